/*
 * Builds each icon state by running a per-pixel colour function over a converted copy of the
 * loaded image, then files the results in one icon.
 */
#include "controls/BarImages.h"

#include "controls/BarColors.h"

namespace boxmoor {
namespace {

template <typename Map> QImage MapPixels(const QImage& loaded, Map map) {
    // A 32-bit format gives each pixel its own colour and alpha; setPixelColor cannot write free
    // colours into a palette-indexed image.
    QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, map(image.pixelColor(x, y)));
    return image;
}

} // namespace

QImage NormalBarImage(const QImage& loaded) {
    return MapPixels(loaded, [](const QColor& c) { return Tint(c, 0.3); });
}

QImage DisabledBarImage(const QImage& loaded, const QColor& shadow) {
    return MapPixels(loaded, [&shadow](const QColor& c) {
        // The weights add up to 100, so grey stays within 0 to 255 and the tint fraction within 0
        // to 1.
        const int grey = (30 * c.red() + 59 * c.green() + 11 * c.blue()) / 100;
        QColor mapped = Tint(shadow, grey / 255.0);
        // Tint carries the shadow's alpha, so the source pixel's own is put back.
        mapped.setAlpha(c.alpha());
        return mapped;
    });
}

QIcon BarIcon(const QPixmap& loaded, const QColor& shadow) {
    QIcon icon;
    const QImage image = loaded.toImage();
    icon.addPixmap(QPixmap::fromImage(NormalBarImage(image)), QIcon::Normal);
    icon.addPixmap(loaded, QIcon::Active);
    icon.addPixmap(QPixmap::fromImage(DisabledBarImage(image, shadow)), QIcon::Disabled);
    return icon;
}

} // namespace boxmoor

/*
 * Turns loaded tool images into the normal, hot and disabled sets of an icon. BarIcon runs each
 * pixmap through NormalBarImage and DisabledBarImage, which differ only in the colour function
 * they give to MapPixels.
 */
#include "controls/BarImages.h"

#include "controls/BarColors.h"

namespace boxmoor {
namespace {

template <typename Map> QImage MapPixels(const QImage& loaded, Map map) {
    // Works on a converted copy, leaving the loaded image untouched. ARGB32 is not premultiplied,
    // so colours under partial alpha survive the round trip, and indexed images become writable by
    // setPixelColor.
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

QImage DisabledBarImage(const QImage& loaded, const QPalette& palette) {
    const BarLook look = BarLook::From(palette);
    const QColor shadow = BarColors::From(palette).shadow;
    return MapPixels(loaded, [&](const QColor& c) {
        // The weights add up to 100, so white stays exactly 255 and the fraction below never
        // exceeds 1.
        const int grey = (30 * c.red() + 59 * c.green() + 11 * c.blue()) / 100;
        // Dark: grey 200 on a bar channel of 40 gives 120. Light: grey 128 on a shadow channel of
        // 160 gives 160 + floor(47.69) = 207.
        QColor mapped = look.dark
                            ? QColor((grey + look.bar.red()) / 2, (grey + look.bar.green()) / 2,
                                     (grey + look.bar.blue()) / 2)
                            : Tint(shadow, grey / 255.0);
        // Both branches start from colours that do not carry the pixel's own alpha, so it is put
        // back here.
        mapped.setAlpha(c.alpha());
        return mapped;
    });
}

QIcon BarIcon(const QList<QPixmap>& loaded, const QPalette& palette) {
    QIcon icon;
    for (const QPixmap& pixmap : loaded) {
        const QImage image = pixmap.toImage();
        const auto add = [&](const QImage& set, QIcon::Mode mode) {
            QPixmap scaled = QPixmap::fromImage(set);
            // The ratio lets the icon tell a 2x pixmap from a larger 1x one, so all three modes
            // must agree on it.
            scaled.setDevicePixelRatio(pixmap.devicePixelRatio());
            icon.addPixmap(scaled, mode);
        };
        add(NormalBarImage(image), QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Active);
        add(DisabledBarImage(image, palette), QIcon::Disabled);
    }
    return icon;
}

} // namespace boxmoor

/*
 * Recolours a picture to suit the window: MakeWatermark goes through a 32-bit copy pixel by pixel,
 * and WatermarkTint supplies the colour for black.
 */
#include "views/Watermark.h"

#include <cmath>

namespace boxmoor {
namespace {

int Rounded(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

QColor WatermarkTint(const QColor& window) {
    const auto darker = [](int c) { return Rounded(c * 250.0 / 255.0); };
    QColor tint(darker(window.red()), darker(window.green()), darker(window.blue()));
    // Rounding leaves channels up to 25 unchanged (25 * 250 / 255 is 24.5, back to 25), so very
    // dark windows also go on to the lighter tint; there 0 becomes 10.
    if (tint.rgb() != window.rgb())
        return tint;
    const auto lighter = [](int c) { return c + Rounded((255 - c) * 10.0 / 255.0); };
    return QColor(lighter(window.red()), lighter(window.green()), lighter(window.blue()));
}

QImage MakeWatermark(const QImage& source, const QColor& window) {
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QRgb tint = WatermarkTint(window).rgb();
    const QRgb background = window.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Drops the top byte, which holds no colour in this format, before comparing.
            const QRgb pixel = line[x] & RGB_MASK;
            if (pixel == 0)
                line[x] = tint;
            else if (pixel == (0xFFFFFFu & RGB_MASK))
                line[x] = background;
        }
    }
    return image;
}

} // namespace boxmoor

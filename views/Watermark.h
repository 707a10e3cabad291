#pragma once

#include <QColor>
#include <QImage>

namespace boxmoor {

// The colour the watermark's black parts take: the window colour a little
// darker, or a little lighter where darker changes nothing (a black window).
QColor WatermarkTint(const QColor& window);

// The list's background picture: the source's pure black pixels become the
// tint, its pure white ones the window colour; everything else stays.
QImage MakeWatermark(const QImage& source, const QColor& window);

} // namespace boxmoor

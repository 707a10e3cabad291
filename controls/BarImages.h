#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPixmap>

namespace boxmoor {

// The image sets of the bars and menus, made from the loaded tool images:
// the normal set is every pixel tinted by 0.3 (lighter); hot buttons show
// the loaded image itself. The disabled set must look fainter than the
// normal one on the bar: on a light palette each pixel's grey value g maps
// onto tint(shadow, g / 255), so black becomes the shadow colour and white
// stays white; on a dark palette, where that would leave dark outlines dark
// and bold, the grey value is pulled halfway towards the bar colour.
// Transparency is kept.
QImage NormalBarImage(const QImage& loaded);
QImage DisabledBarImage(const QImage& loaded, const QPalette& palette);

// An icon whose normal, hot (active) and disabled modes are those sets, one
// pixmap of each per loaded scale (1x, 2x, ... by device pixel ratio).
QIcon BarIcon(const QList<QPixmap>& loaded, const QPalette& palette);

} // namespace boxmoor

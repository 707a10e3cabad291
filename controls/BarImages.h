#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace boxmoor {

// The image sets of the bars and menus, made from the loaded tool images:
// the normal set is every pixel tinted by 0.3 (lighter); the disabled set
// maps each pixel's grey value g onto tint(shadow, g / 255), so black becomes
// the shadow colour and white stays white; hot buttons show the loaded image
// itself. Transparency is kept.
QImage NormalBarImage(const QImage& loaded);
QImage DisabledBarImage(const QImage& loaded, const QColor& shadow);

// An icon whose normal, hot (active) and disabled modes are those sets.
QIcon BarIcon(const QPixmap& loaded, const QColor& shadow);

} // namespace boxmoor

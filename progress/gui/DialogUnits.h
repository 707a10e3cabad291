#pragma once

#include <QFont>
#include <QRect>

namespace boxmoor {

// Converts dialog-template coordinates to pixels from the dialog font's
// average character size: x in quarters of the average width, y in eighths
// of the height, so a layout scales with the font as its template intends.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

private:
    int m_baseX;
    int m_baseY;
};

} // namespace boxmoor

#pragma once

#include "views/ListSettings.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QStringList>

namespace boxmoor {

// The cells of the item modes (icons, small icons, list, tiles), fitted to
// the names shown as the common list control fits them: list and small
// icons get columns as wide as the widest name, icons a fixed column in
// which a name wraps over up to three lines, tiles room for the name beside
// the large icon. The widest name is measured as rows come and kept until
// the next reset, so a folder of many items is measured once.
class ItemCells {
public:
    static constexpr int kSmallIcon = 16;
    static constexpr int kLargeIcon = 32;
    static constexpr int kIconLines = 3;
    static constexpr int kMargin = 4;

    void Reset() { m_widestName = 0; }
    void Measure(const QString& name, const QFontMetrics& metrics);
    int WidestName() const { return m_widestName; }

    // The cell of a row in the mode; nothing for details.
    QSize CellSize(ListMode mode, const QFontMetrics& metrics) const;
    static int IconSize(ListMode mode);

private:
    int m_widestName = 0;
};

// The name as the icons mode shows it: wrapped into lines of at most
// `width` pixels, at word boundaries where it can and anywhere else where it
// must, at most `maxLines` lines, the last one elided when the name goes on.
QStringList WrapName(const QString& name, const QFont& font, int width, int maxLines);

} // namespace boxmoor

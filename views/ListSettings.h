#pragma once

#include <QList>

class QFont;

#include <optional>
#include <vector>

namespace boxmoor {

class SettingsStore;

// The list's modes, with the numbers the "ViewMode" setting stores.
enum class ListMode : int { Icon = 0, Details = 1, SmallIcon = 2, List = 3, Tile = 4 };

// What the "ListView" section keeps of the list between runs.
struct ListLayout {
    ListMode mode = ListMode::Details;
    // Logical column per display position; none keeps the creation order.
    std::optional<std::vector<int>> columnOrder;
    std::vector<int> columnWidths;
};

// Missing values take their defaults (scaled by `fontScale`); a mode outside 0 to 4 is details;
// widths keep their low 16 bits. An order that is not an arrangement of
// the columns is ignored.
ListLayout LoadListLayout(const SettingsStore& settings, int columnCount, double fontScale);

// Writes the mode; order and widths only in details mode, so the layout of
// the last details display survives the other modes.
void SaveListLayout(SettingsStore& settings, const ListLayout& layout);

// The default widths are pixels for the standard 8 pt font at 96 dpi; a
// larger font needs them as much wider, or its columns are cut.
double FontScale(const QFont& font, double dpi);
int DefaultColumnWidth(int column, double fontScale);

// A column of the details list as the fitting of default widths sees it.
struct ColumnFit {
    bool shown = true;
    int defaultWidth = 0; // 0: the user sized the column, which keeps `width`
    int labelWidth = 0;   // the label beside the sort arrow
    int width = 0;        // as it is now
};

// The widths that fit the default columns into `room` pixels, one per
// column (the others keep theirs). They narrow alike, each down to its label
// and the name column to room for a useful part of a name. When even that
// does not fit (a large font in a small window) the size columns give way
// below their labels, down to room for their values, and then the name
// column, down to `leastWidth`: Ratio and Level stay in sight.
std::vector<int> FitColumnWidths(const std::vector<ColumnFit>& columns, int room,
                                 int characterWidth, int leastWidth);

} // namespace boxmoor

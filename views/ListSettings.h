#pragma once

#include <QList>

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

// Missing values take their defaults; a mode outside 0 to 4 is details;
// widths keep their low 16 bits. An order that is not an arrangement of
// the columns is ignored.
ListLayout LoadListLayout(const SettingsStore& settings, int columnCount);

// Writes the mode; order and widths only in details mode, so the layout of
// the last details display survives the other modes.
void SaveListLayout(SettingsStore& settings, const ListLayout& layout);

int DefaultColumnWidth(int column);

} // namespace boxmoor

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace boxmoor {

// The list's columns, in creation order.
enum ListColumn : int {
    kColumnName = 0,
    kColumnType,
    kColumnUncompressed,
    kColumnCompressed,
    kColumnRatio,
    kColumnLevel,
    kListColumnCount
};

inline constexpr int kNoSortColumn = -1;

// One row of the list: a subfolder or a file of the current folder. Sizes,
// level and ratio key are 0 for folders. A folder may hold 200,000 rows, so
// a row keeps its type (name and icon) as an index into the shell icons'
// types, and its members are ordered to leave no padding.
struct ListRow {
    enum Kind : std::uint8_t { Folder = 0, File = 1 };

    QString name;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t storedSize = 0;
    std::int32_t level = 0;
    std::int32_t ratioKey = 0;
    std::uint32_t type = 0; // ShellIcons::TypeIndex
    Kind kind = Folder;
    bool cut = false;
};

// The list's order: folders before files when ascending, files first when
// descending; within a kind by the column, reversed when descending. With
// no sort column all rows compare equal. typeOrder gives each type's place
// in the order of type names (ShellIcons::TypeOrder).
int CompareRows(const ListRow& a, const ListRow& b, int column, bool ascending,
                const std::vector<std::uint32_t>& typeOrder);

// Counts and sums of the status bar.
struct ListTotals {
    int files = 0;
    int folders = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t storedSize = 0;

    void Add(const ListRow& row, int sign = 1);
};

} // namespace boxmoor

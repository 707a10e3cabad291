/*
 * Orders the rows of the list and keeps its running counts and sums. CompareRows settles a folder
 * against a file itself and leaves rows of one kind to CompareSameKind.
 */
#include "views/ListRow.h"

namespace boxmoor {
namespace {

// Compares instead of subtracting, since a difference of unsigned 64-bit sizes would wrap and not
// fit an int.
template <typename T> int CompareValues(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A type the shell icons do not know (none hands one out) comes first.
std::uint32_t PlaceOf(std::uint32_t type, const std::vector<std::uint32_t>& typeOrder) {
    return type < typeOrder.size() ? typeOrder[type] : 0;
}

int CompareSameKind(const ListRow& a, const ListRow& b, int column,
                    const std::vector<std::uint32_t>& typeOrder) {
    switch (column) {
    case kColumnName:
        return a.name.compare(b.name, Qt::CaseInsensitive);
    case kColumnType:
        return CompareValues(PlaceOf(a.type, typeOrder), PlaceOf(b.type, typeOrder));
    case kColumnUncompressed:
        return CompareValues(a.uncompressedSize, b.uncompressedSize);
    case kColumnCompressed:
        return CompareValues(a.storedSize, b.storedSize);
    case kColumnRatio:
        return CompareValues(a.ratioKey, b.ratioKey);
    case kColumnLevel:
        return CompareValues(a.level, b.level);
    // kNoSortColumn ends up here, so rows of one kind tie; a folder and a file have already been
    // told apart by CompareRows.
    default:
        return 0;
    }
}

} // namespace

int CompareRows(const ListRow& a, const ListRow& b, int column, bool ascending,
                const std::vector<std::uint32_t>& typeOrder) {
    if (a.kind != b.kind) {
        const int folderFirst = a.kind == ListRow::Folder ? -1 : 1;
        return ascending ? folderFirst : -folderFirst;
    }
    const int result = CompareSameKind(a, b, column, typeOrder);
    return ascending ? result : -result;
}

// The counts move by `sign` itself but the sizes by one whole row, so `sign` must be 1 or -1. A
// row must be taken out with the sizes it was added with, or the unsigned sums drift or wrap below
// zero.
void ListTotals::Add(const ListRow& row, int sign) {
    if (row.kind == ListRow::Folder) {
        folders += sign;
        return;
    }
    files += sign;
    if (sign > 0) {
        uncompressedSize += row.uncompressedSize;
        storedSize += row.storedSize;
    } else {
        uncompressedSize -= row.uncompressedSize;
        storedSize -= row.storedSize;
    }
}

} // namespace boxmoor

/*
 * Holds the rows of one folder for the list's views and finds them by name while they are
 * filtered, sorted, added and removed. A row stays in m_store under a slot number; m_live lists
 * the slots still in the folder, m_order those the filter shows, and a view's row number is a
 * position in m_order. Both lists stay ascending by slot, which the binary searches and one-pass
 * merges rely on. A removal leaves an empty slot behind, and a sort packs the store and renumbers
 * the slots. The totals cover shown rows only and must follow each change of m_order.
 */
#include "views/ArchiveListModel.h"

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "views/Format.h"
#include "views/ShellIcons.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPalette>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace boxmoor {
namespace {

// Indexed by column number in headerData, so the order here must be that of the column constants.
constexpr res::StringId kHeaders[kListColumnCount] = {
    res::StringId::IDS_COLUMN_NAME,         res::StringId::IDS_COLUMN_TYPE,
    res::StringId::IDS_COLUMN_UNCOMPRESSED, res::StringId::IDS_COLUMN_COMPRESSED,
    res::StringId::IDS_COLUMN_RATIO,        res::StringId::IDS_COLUMN_LEVEL,
};

// Relies on the columns from the uncompressed size onwards being the numeric ones; a text column
// added after it would be aligned right as well.
bool RightAligned(int column) {
    return column >= kColumnUncompressed;
}

// Moves the rows of the source slots, in their order, to the front of the store and
// drops the others, moving each row once: a sort of a big folder needs no
// second store beside the first.
void KeepInOrder(std::vector<ListRow>& store, std::vector<std::uint32_t> sources) {
    const std::size_t kept = sources.size();
    std::vector<char> done(store.size(), 0);
    for (const std::uint32_t slot : sources)
        done[slot] = 1;
    // The slots to drop go to the end, which makes the sources a full permutation; without them a
    // cycle might not lead back to its start. With four rows A B C D and sources 2, 0 the list
    // becomes 2, 0, 1, 3.
    for (std::uint32_t slot = 0; slot < store.size(); ++slot) {
        if (!done[slot])
            sources.push_back(slot);
    }
    // Position i takes the row of slot sources[i]: one cycle after another.
    std::fill(done.begin(), done.end(), 0);
    for (std::size_t start = 0; start < store.size(); ++start) {
        if (done[start])
            continue;
        // The first row of a cycle is held aside, each place then takes the row it is due, and the
        // last place takes the held one. For sources 2, 0, 1, 3, place 0 takes C, place 2 takes B
        // and place 1 takes the held A; D is a cycle of its own. Cutting C A B D to two rows
        // leaves C A.
        ListRow held = std::move(store[start]);
        std::size_t at = start;
        for (; sources[at] != start; at = sources[at]) {
            store[at] = std::move(store[sources[at]]);
            done[at] = 1;
        }
        store[at] = std::move(held);
        done[at] = 1;
    }
    store.resize(kept);
}

} // namespace

CArchiveListModel::CArchiveListModel(const ShellIcons& icons, QObject* parent)
    : QAbstractTableModel(parent), m_icons(icons) {}

// The table is flat: a valid parent is a cell, and cells have no rows below them. Only the rows
// that pass the filter are counted.
int CArchiveListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int CArchiveListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

// Folders have a type text but no sizes, ratio or level, so the folder test must come after the
// type column.
QString CArchiveListModel::CellText(const ListRow& row, int column) const {
    if (column == kColumnName)
        return row.name;
    if (column == kColumnType)
        return m_icons.Type(row.type).typeName;
    if (row.kind == ListRow::Folder)
        return {};
    switch (column) {
    case kColumnUncompressed:
        return FormatSizeWhole(row.uncompressedSize);
    case kColumnCompressed:
        // Not packed yet: the archive knows no stored size.
        if (row.storedSize == 0 && row.uncompressedSize != 0)
            return LoadQString(res::StringId::IDS_SIZE_UNKNOWN);
        return FormatSizeWhole(row.storedSize);
    case kColumnRatio:
        return FormatRatio(row.uncompressedSize, row.storedSize).text;
    case kColumnLevel:
        return QString::number(row.level);
    default:
        return {};
    }
}

QVariant CArchiveListModel::data(const QModelIndex& index, int role) const {
    // Views ask for the data of no row too (a copy key with no current row).
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const ListRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, index.column());
    case Qt::EditRole:
        return index.column() == kColumnName ? QVariant(row.name) : QVariant();
    case Qt::DecorationRole:
        return index.column() == kColumnName ? QVariant(m_icons.Icon(m_icons.Type(row.type).icon))
                                             : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (RightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        if (index.column() != m_shadedColumn)
            return {};
        // Derived from the palette at each request, so the shade follows a change of the colour
        // scheme.
        return QGuiApplication::palette().color(QPalette::Base).darker(104);
    case kCutRole:
        return row.cut;
    default:
        return {};
    }
}

QVariant CArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return LoadQString(kHeaders[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (RightAligned(section) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

Qt::ItemFlags CArchiveListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags editable =
        m_nameEdited && index.column() == kColumnName ? Qt::ItemIsEditable : Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren | editable;
}

// The model does not store the typed name: it passes row and text to the handler, and the row
// changes only when Rename is called. False therefore means that no data was changed here, even
// when the handler accepted the name. Without a handler, flags leaves the names read-only too.
bool CArchiveListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_nameEdited || index.column() != kColumnName ||
        !index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return false;
    m_nameEdited(index.row(), value.toString());
    return false;
}

QHash<QString, CArchiveListModel::Slot>& CArchiveListModel::NamesOf(ListRow::Kind kind) {
    return kind == ListRow::Folder ? m_folderNames : m_fileNames;
}

const QHash<QString, CArchiveListModel::Slot>&
CArchiveListModel::NamesOf(ListRow::Kind kind) const {
    return kind == ListRow::Folder ? m_folderNames : m_fileNames;
}

// The names cover all live rows, hidden ones included, so that Contains can find a row the filter
// hides. The totals are summed over the shown rows alone.
void CArchiveListModel::RebuildIndex() {
    m_folderNames.clear();
    m_fileNames.clear();
    m_totals = {};
    m_folderNames.reserve(static_cast<qsizetype>(m_live.size()));
    m_fileNames.reserve(static_cast<qsizetype>(m_live.size()));
    for (const Slot slot : m_live) {
        const ListRow& row = m_store[slot];
        NamesOf(row.kind).insert(Key(row.name), slot);
    }
    for (const Slot slot : m_order)
        m_totals.Add(m_store[slot]);
}

// The filter outlives the reset and is applied to the new rows at once. Slots start again from
// zero, so any slot kept from before is meaningless afterwards.
void CArchiveListModel::Reset(std::vector<ListRow> rows) {
    beginResetModel();
    m_store = std::move(rows);
    m_live.resize(m_store.size());
    std::iota(m_live.begin(), m_live.end(), Slot{0});
    m_order.clear();
    for (const Slot slot : m_live) {
        if (m_filter.Matches(m_store[slot].name))
            m_order.push_back(slot);
    }
    RebuildIndex();
    endResetModel();
}

// Gives -1 for a slot that is hidden or gone. With an order of 0, 2, 5, slot 5 is at position 2,
// while slot 3 lands on the 5, does not match and gives -1.
int CArchiveListModel::PositionOf(Slot slot) const {
    // Slots only grow between compactions, and removals keep the order, so
    // the order is sorted by slot.
    const auto found = std::lower_bound(m_order.begin(), m_order.end(), slot);
    if (found == m_order.end() || *found != slot)
        return -1;
    return static_cast<int>(found - m_order.begin());
}

CArchiveListModel::Slot CArchiveListModel::SlotOf(ListRow::Kind kind, const QString& name) const {
    const QHash<QString, Slot>& names = NamesOf(kind);
    const auto found = names.constFind(Key(name));
    return found == names.cend() ? kNoSlot : found.value();
}

// The result is -1 both for a name that is not in the folder and for one the filter hides;
// Contains tells the two apart.
int CArchiveListModel::Find(ListRow::Kind kind, const QString& name) const {
    const Slot slot = SlotOf(kind, name);
    return slot == kNoSlot ? -1 : PositionOf(slot);
}

bool CArchiveListModel::Contains(ListRow::Kind kind, const QString& name) const {
    return SlotOf(kind, name) != kNoSlot;
}

// Kind and name are copied before the row is moved away, since the lookup afterwards needs them.
// The result is -1 if the filter hides the new row.
int CArchiveListModel::Append(ListRow row) {
    const ListRow::Kind kind = row.kind;
    const QString name = row.name;
    std::vector<ListRow> rows;
    rows.push_back(std::move(row));
    AppendMany(std::move(rows));
    return Find(kind, name);
}

// A row whose kind and name are already known replaces the old one in its slot and keeps its
// place; others get new slots at the end. The store grows before beginInsertRows, which is
// harmless to the views' row count because that comes from m_order.
void CArchiveListModel::AppendMany(std::vector<ListRow> rows) {
    const Slot firstNew = static_cast<Slot>(m_store.size());
    std::vector<int> changed;
    for (ListRow& row : rows) {
        const Slot existing = SlotOf(row.kind, row.name);
        if (existing == kNoSlot) {
            const Slot slot = static_cast<Slot>(m_store.size());
            NamesOf(row.kind).insert(Key(row.name), slot);
            m_store.push_back(std::move(row));
            m_live.push_back(slot);
            continue;
        }
        // A row new in this batch is counted when it is shown, below.
        const int position = existing < firstNew ? PositionOf(existing) : -1;
        // Only a shown row is part of the totals, so only then is the old row taken out and the
        // new one put in. The old values must be subtracted before the move overwrites them.
        if (position >= 0) {
            m_totals.Add(m_store[existing], -1);
            m_totals.Add(row);
            changed.push_back(position);
        }
        m_store[existing] = std::move(row);
    }
    std::vector<Slot> shown;
    for (Slot slot = firstNew; slot < m_store.size(); ++slot) {
        if (m_filter.Matches(m_store[slot].name))
            shown.push_back(slot);
    }
    EmitRowsChanged(std::move(changed));
    if (shown.empty())
        return;
    // New slots are the highest: their rows go after every shown row.
    const int first = static_cast<int>(m_order.size());
    beginInsertRows({}, first, first + static_cast<int>(shown.size()) - 1);
    m_order.insert(m_order.end(), shown.begin(), shown.end());
    for (const Slot slot : shown)
        m_totals.Add(m_store[slot]);
    endInsertRows();
}

void CArchiveListModel::Show(Slot slot) {
    const auto at = std::lower_bound(m_order.begin(), m_order.end(), slot);
    const auto position = static_cast<int>(at - m_order.begin());
    beginInsertRows({}, position, position);
    m_order.insert(at, slot);
    m_totals.Add(m_store[slot]);
    endInsertRows();
}

// The totals are adjusted before the erase, because afterwards the position belongs to the next
// row.
void CArchiveListModel::Hide(int position) {
    beginRemoveRows({}, position, position);
    m_totals.Add(RowAt(position), -1);
    m_order.erase(m_order.begin() + position);
    endRemoveRows();
}

void CArchiveListModel::Remove(ListRow::Kind kind, const QString& name) {
    RemoveMany({Item{kind, name}}, nullptr);
}

// The row keeps its slot, so it stays where it is even if the new name sorts elsewhere. Whether it
// appears, disappears or is only repainted depends on the filter before and after.
void CArchiveListModel::Rename(ListRow::Kind kind, const QString& oldName, const QString& newName) {
    const Slot slot = SlotOf(kind, oldName);
    if (slot == kNoSlot)
        return;
    QHash<QString, Slot>& names = NamesOf(kind);
    // The old key goes first: if both names have the same key, the reverse order would remove the
    // entry just written.
    names.remove(Key(oldName));
    m_store[slot].name = newName;
    names.insert(Key(newName), slot);
    const int position = PositionOf(slot);
    const bool kept = m_filter.Matches(newName);
    if (position >= 0 && kept)
        EmitRowChanged(position);
    else if (position >= 0)
        Hide(position);
    else if (kept)
        Show(slot);
}

void CArchiveListModel::SetCut(ListRow::Kind kind, const QString& name, bool cut) {
    SetCutMany({Item{kind, name}}, cut);
}

void CArchiveListModel::SetCutMany(const std::vector<Item>& items, bool cut) {
    std::vector<int> changed;
    for (const Item& item : items) {
        const Slot slot = SlotOf(item.kind, item.name);
        // Rows already in the wanted state are passed over, so the views repaint only those that
        // change. A hidden row still gets its mark and shows it once the filter lets it through.
        if (slot == kNoSlot || m_store[slot].cut == cut)
            continue;
        m_store[slot].cut = cut;
        if (const int position = PositionOf(slot); position >= 0)
            changed.push_back(position);
    }
    EmitRowsChanged(std::move(changed));
}

void CArchiveListModel::RemoveMany(const std::vector<Item>& items, QItemSelectionModel* selection) {
    std::vector<Slot> goneSlots;
    goneSlots.reserve(items.size());
    for (const Item& item : items) {
        const Slot slot = SlotOf(item.kind, item.name);
        if (slot == kNoSlot)
            continue;
        // Dropping the name at once also handles an item listed twice: the second lookup finds
        // nothing, so the gone slots hold no duplicates.
        NamesOf(item.kind).remove(Key(item.name));
        goneSlots.push_back(slot);
    }
    if (goneSlots.empty())
        return;
    std::sort(goneSlots.begin(), goneSlots.end());
    // Both lists are sorted by slot: one pass over each.
    const auto without = [&goneSlots](std::vector<Slot>& list) {
        std::vector<Slot> kept;
        kept.reserve(list.size());
        std::set_difference(list.begin(), list.end(), goneSlots.begin(), goneSlots.end(),
                            std::back_inserter(kept));
        list = std::move(kept);
    };
    // Gone from the folder before the views hear of it.
    without(m_live);

    std::vector<int> positions;
    // m_order still has the gone slots at this point, so their positions can be found. As both
    // lists ascend, the positions do too; 2, 3, 7 make two runs.
    for (const Slot slot : goneSlots) {
        if (const int position = PositionOf(slot); position >= 0)
            positions.push_back(position);
    }
    std::size_t runs = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
        runs += i == 0 || positions[i] != positions[i - 1] + 1 ? 1U : 0U;
    // Each run moves the rows below it: past a few runs one reset is cheaper,
    // and the views lay out the folder once.
    constexpr std::size_t kMostRuns = 32;
    if (runs > kMostRuns) {
        // A reset clears the selection model, so the selection is saved as slots first; positions
        // would no longer fit once rows above them are gone. A caller that passes no selection
        // model must expect to lose the selection when the removal takes this path.
        const KeptSelection kept = SelectionSlots(selection);
        beginResetModel();
        for (const int position : positions)
            m_totals.Add(RowAt(position), -1);
        without(m_order);
        endResetModel();
        if (selection)
            RestoreSelection(kept, *selection);
    } else {
        // Runs are removed from the bottom up, so that the positions of those still to come stay
        // right. For 2, 3, 7 row 7 goes first, then rows 2 to 3 in one step.
        for (std::size_t last = positions.size(); last > 0;) {
            std::size_t first = last - 1;
            while (first > 0 && positions[first - 1] + 1 == positions[first])
                --first;
            const int top = positions[first];
            const int bottom = positions[last - 1];
            beginRemoveRows({}, top, bottom);
            for (int position = top; position <= bottom; ++position)
                m_totals.Add(RowAt(position), -1);
            m_order.erase(m_order.begin() + top, m_order.begin() + bottom + 1);
            endRemoveRows();
            last = first;
        }
    }
    // Cleared last, since the totals above still read these rows. The slots themselves remain
    // until the next sort packs the store, which keeps the other slot numbers valid.
    for (const Slot slot : goneSlots)
        m_store[slot] = ListRow{}; // their texts are not needed any more
}

void CArchiveListModel::SetFilter(NameFilter filter, QItemSelectionModel* selection) {
    if (filter == m_filter)
        return;
    const KeptSelection kept = SelectionSlots(selection);
    beginResetModel();
    // Typing on only narrows: the rows shown are the only ones to test.
    const std::vector<Slot>& candidates = filter.Narrows(m_filter) ? m_order : m_live;
    // Built in a list of its own, because the candidates may be m_order itself. The old filter is
    // replaced only after the comparison with it has chosen the candidates.
    std::vector<Slot> order;
    order.reserve(candidates.size());
    for (const Slot slot : candidates) {
        if (filter.Matches(m_store[slot].name))
            order.push_back(slot);
    }
    m_order = std::move(order);
    m_filter = std::move(filter);
    m_totals = {};
    for (const Slot slot : m_order)
        m_totals.Add(m_store[slot]);
    endResetModel();
    if (selection)
        RestoreSelection(kept, *selection);
}

// Slots are kept in place of positions because they survive a filter change or a removal. Ranges
// may cover the same row in different columns, hence the removal of duplicates.
CArchiveListModel::KeptSelection
CArchiveListModel::SelectionSlots(const QItemSelectionModel* selection) const {
    KeptSelection kept;
    if (!selection)
        return kept;
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int position = range.top(); position <= range.bottom(); ++position)
            kept.selected.push_back(m_order[static_cast<std::size_t>(position)]);
    }
    std::sort(kept.selected.begin(), kept.selected.end());
    kept.selected.erase(std::unique(kept.selected.begin(), kept.selected.end()),
                        kept.selected.end());
    if (const QModelIndex index = selection->currentIndex(); index.isValid())
        kept.current = m_order[static_cast<std::size_t>(index.row())];
    return kept;
}

void CArchiveListModel::RestoreSelection(const KeptSelection& kept,
                                         QItemSelectionModel& selection) {
    // Both lists are sorted by slot: the positions come out in order, and
    // runs of them become ranges.
    QItemSelection ranges;
    int runStart = -1;
    int runEnd = -1;
    const auto closeRun = [&] {
        if (runStart >= 0)
            ranges.append(
                QItemSelectionRange(index(runStart, 0), index(runEnd, kListColumnCount - 1)));
    };
    for (const Slot slot : kept.selected) {
        const int position = PositionOf(slot);
        if (position < 0)
            continue;
        // Positions 1, 2, 5 become the ranges 1 to 2 and 5 to 5. The test of the start is needed
        // for position 0, which would otherwise seem to continue a run ending at -1.
        if (position != runEnd + 1 || runStart < 0) {
            closeRun();
            runStart = position;
        }
        runEnd = position;
    }
    closeRun();
    if (kept.current != kNoSlot) {
        // The current row is set without touching the selection, which is replaced as a whole
        // below. If no kept row is shown any more, the selection is left as it stands.
        if (const int position = PositionOf(kept.current); position >= 0)
            selection.setCurrentIndex(index(position, 0), QItemSelectionModel::NoUpdate);
    }
    if (!ranges.isEmpty())
        selection.select(ranges, QItemSelectionModel::ClearAndSelect);
}

void CArchiveListModel::EmitRowChanged(int position) {
    emit dataChanged(index(position, 0), index(position, kListColumnCount - 1));
}

// Takes positions in any order, with repeats: 3, 8, 4, 3 is sorted and sent as rows 3 to 4 and row
// 8.
void CArchiveListModel::EmitRowsChanged(std::vector<int> positions) {
    std::sort(positions.begin(), positions.end());
    for (std::size_t first = 0; first < positions.size();) {
        std::size_t last = first;
        while (last + 1 < positions.size() && positions[last + 1] <= positions[last] + 1)
            ++last;
        emit dataChanged(index(positions[first], 0), index(positions[last], kListColumnCount - 1));
        first = last + 1;
    }
}

// Hidden rows are sorted along with the shown ones, so a later filter change finds them in order.
// Equal rows keep their present order, and the reference wrapper keeps the algorithm from copying
// the comparison object.
void CArchiveListModel::Sort(int column, bool ascending) {
    std::vector<Slot> sorted = m_live;
    const SortOrder before = SlotsBefore(column, ascending);
    std::stable_sort(sorted.begin(), sorted.end(), std::cref(before));
    Arrange(std::move(sorted));
}

// The mark must come from before the append and after the last sort, as a sort renumbers the slots
// it refers to.
void CArchiveListModel::PlaceAppended(AppendMark mark, int column, bool ascending) {
    // New slots are the highest, so the appended rows are the tail of the
    // live slots; the rows before it are in the sort's order already, so
    // one merge places the new ones, however many they are.
    const auto appended = std::lower_bound(m_live.begin(), m_live.end(), mark.slot);
    if (appended == m_live.end())
        return;
    const SortOrder before = SlotsBefore(column, ascending);
    // This leaves m_live out of slot order for a moment; Arrange rebuilds it before anything
    // searches it. In the merge, rows that compare equal keep the older one first.
    std::stable_sort(appended, m_live.end(), std::cref(before));
    std::vector<Slot> merged;
    merged.reserve(m_live.size());
    std::merge(m_live.begin(), appended, appended, m_live.end(), std::back_inserter(merged),
               std::cref(before));
    Arrange(std::move(merged));
}

CArchiveListModel::SortOrder CArchiveListModel::SlotsBefore(int column, bool ascending) const {
    return {m_store, column, ascending, m_icons.TypeOrder()};
}

// The argument must hold each live slot once, since slots left out are dropped from the store.
void CArchiveListModel::Arrange(std::vector<Slot> sorted) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The store is compacted into the new order in place, hidden rows
    // included; each shown slot's new position carries the persistent
    // indexes (selection, current row) along.
    std::vector<char> shown(m_store.size(), 0);
    for (const Slot slot : m_order)
        shown[slot] = 1;
    std::vector<int> newPosition(m_store.size(), -1);
    std::vector<Slot> order;
    order.reserve(m_order.size());
    // After packing, a row's slot is its index in the sorted list, so the new order stores that
    // index, not the old slot. With slots 0 and 3 shown and a sorted list of 3, 1, 0, the order
    // becomes 0, 2: slot 3 moves to position 0 and slot 0 to position 1.
    for (std::size_t position = 0; position < sorted.size(); ++position) {
        if (const Slot slot = sorted[position]; shown[slot]) {
            newPosition[slot] = static_cast<int>(order.size());
            order.push_back(static_cast<Slot>(position));
        }
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        // Needs the old m_order to turn a row into its slot, so this runs before the order is
        // replaced.
        const int position = newPosition[m_order[static_cast<std::size_t>(old.row())]];
        to.append(index(position, old.column()));
    }
    KeepInOrder(m_store, std::move(sorted));
    m_live.resize(m_store.size());
    std::iota(m_live.begin(), m_live.end(), Slot{0});
    m_order = std::move(order);
    RebuildIndex();
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Names that are unknown or hidden are skipped, and if none remain the present selection stays.
// The highest slot is the lowest row in the list, and it becomes the current one.
void CArchiveListModel::SelectItems(const std::vector<Item>& items,
                                    QItemSelectionModel& selection) {
    KeptSelection chosen;
    for (const Item& item : items) {
        const Slot slot = SlotOf(item.kind, item.name);
        if (slot != kNoSlot && PositionOf(slot) >= 0)
            chosen.selected.push_back(slot);
    }
    if (chosen.selected.empty())
        return;
    std::sort(chosen.selected.begin(), chosen.selected.end());
    chosen.selected.erase(std::unique(chosen.selected.begin(), chosen.selected.end()),
                          chosen.selected.end());
    chosen.current = chosen.selected.back();
    RestoreSelection(chosen, selection);
}

void CArchiveListModel::SetShadedColumn(int column) {
    if (column == m_shadedColumn)
        return;
    // The new column is stored before the signals, because views ask for the background again in
    // response. Both the old and the new column need repainting.
    const int previous = std::exchange(m_shadedColumn, column);
    if (m_order.empty())
        return;
    for (const int changed : {previous, column}) {
        if (changed != kNoSortColumn)
            emit dataChanged(index(0, changed), index(rowCount() - 1, changed),
                             {Qt::BackgroundRole});
    }
}

ListTotals CArchiveListModel::TotalsOf(const QItemSelection& selection) const {
    ListTotals totals;
    ForEachRow(selection, [&totals](const ListRow& row) { totals.Add(row); });
    return totals;
}

void CArchiveListModel::ForEachRow(const QItemSelection& selection,
                                   const std::function<void(const ListRow&)>& visit) const {
    // Ranges may overlap; merge their row spans so no row counts twice.
    std::vector<std::pair<int, int>> spans;
    spans.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && range.model() == this)
            spans.emplace_back(range.top(), range.bottom());
    }
    std::sort(spans.begin(), spans.end());
    int next = 0;
    for (const auto& [top, bottom] : spans) {
        // Spans 0 to 4 and 2 to 6 visit rows 0 to 4, then 5 and 6. The row count also bounds the
        // loop, so a selection reaching past the last row reads nothing beyond it.
        for (int row = std::max(top, next); row <= bottom && row < rowCount(); ++row)
            visit(Row(row));
        next = std::max(next, bottom + 1);
    }
}

} // namespace boxmoor

#include "views/ArchiveListModel.h"

#include "platform/QtText.h"
#include "resources/Strings.h"
#include "views/Format.h"
#include "views/ShellIcons.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <numeric>
#include <utility>

namespace boxmoor {
namespace {

constexpr res::StringId kHeaders[kListColumnCount] = {
    res::StringId::IDS_COLUMN_NAME,         res::StringId::IDS_COLUMN_TYPE,
    res::StringId::IDS_COLUMN_UNCOMPRESSED, res::StringId::IDS_COLUMN_COMPRESSED,
    res::StringId::IDS_COLUMN_RATIO,        res::StringId::IDS_COLUMN_LEVEL,
};

bool RightAligned(int column) {
    return column >= kColumnUncompressed;
}

} // namespace

CArchiveListModel::CArchiveListModel(const ShellIcons& icons, QObject* parent)
    : QAbstractTableModel(parent), m_icons(icons) {}

int CArchiveListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int CArchiveListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QString CArchiveListModel::CellText(const ListRow& row, int column) const {
    if (column == kColumnName)
        return row.name;
    if (column == kColumnType)
        return row.typeName;
    if (row.kind == ListRow::Folder)
        return {};
    switch (column) {
    case kColumnUncompressed:
        return FormatSizeWhole(row.uncompressedSize);
    case kColumnCompressed:
        // Not packed yet: the archive knows no stored size.
        if (row.compressedSize == 0 && row.uncompressedSize != 0)
            return LoadQString(res::StringId::IDS_SIZE_UNKNOWN);
        return FormatSizeWhole(row.compressedSize);
    case kColumnRatio:
        return FormatRatio(row.uncompressedSize, row.compressedSize).text;
    case kColumnLevel:
        return QString::number(row.level);
    default:
        return {};
    }
}

QVariant CArchiveListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, index.column());
    case Qt::EditRole:
        return index.column() == kColumnName ? QVariant(row.name) : QVariant();
    case Qt::DecorationRole:
        return index.column() == kColumnName ? QVariant(m_icons.Icon(row.icon)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (RightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        if (index.column() != m_shadedColumn)
            return {};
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

bool CArchiveListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_nameEdited || index.column() != kColumnName ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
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

void CArchiveListModel::RebuildIndex() {
    m_folderNames.clear();
    m_fileNames.clear();
    m_totals = {};
    m_folderNames.reserve(static_cast<qsizetype>(m_order.size()));
    m_fileNames.reserve(static_cast<qsizetype>(m_order.size()));
    for (const Slot slot : m_order) {
        const ListRow& row = m_store[slot];
        NamesOf(row.kind).insert(Key(row.name), slot);
        m_totals.Add(row);
    }
}

void CArchiveListModel::Reset(std::vector<ListRow> rows) {
    beginResetModel();
    m_store = std::move(rows);
    m_order.resize(m_store.size());
    std::iota(m_order.begin(), m_order.end(), Slot{0});
    RebuildIndex();
    endResetModel();
}

int CArchiveListModel::PositionOf(Slot slot) const {
    // Slots only grow between compactions, and removals keep the order, so
    // the order is sorted by slot.
    const auto found = std::lower_bound(m_order.begin(), m_order.end(), slot);
    if (found == m_order.end() || *found != slot)
        return -1;
    return static_cast<int>(found - m_order.begin());
}

int CArchiveListModel::Find(ListRow::Kind kind, const QString& name) const {
    const QHash<QString, Slot>& names = NamesOf(kind);
    const auto found = names.constFind(Key(name));
    return found == names.cend() ? -1 : PositionOf(found.value());
}

int CArchiveListModel::Append(ListRow row) {
    if (const int existing = Find(row.kind, row.name); existing >= 0) {
        ListRow& old = RowAt(existing);
        m_totals.Add(old, -1);
        m_totals.Add(row);
        old = std::move(row);
        EmitRowChanged(existing);
        return existing;
    }
    const int position = static_cast<int>(m_order.size());
    const Slot slot = static_cast<Slot>(m_store.size());
    beginInsertRows({}, position, position);
    NamesOf(row.kind).insert(Key(row.name), slot);
    m_totals.Add(row);
    m_store.push_back(std::move(row));
    m_order.push_back(slot);
    endInsertRows();
    return position;
}

void CArchiveListModel::Remove(int position) {
    if (position < 0 || position >= rowCount())
        return;
    beginRemoveRows({}, position, position);
    const Slot slot = m_order[static_cast<std::size_t>(position)];
    ListRow& row = m_store[slot];
    QHash<QString, Slot>& names = NamesOf(row.kind);
    if (const auto found = names.find(Key(row.name)); found != names.end() && found.value() == slot)
        names.erase(found);
    m_totals.Add(row, -1);
    row = ListRow{}; // its texts are not needed any more
    m_order.erase(m_order.begin() + position);
    endRemoveRows();
}

void CArchiveListModel::Rename(int position, const QString& name) {
    if (position < 0 || position >= rowCount())
        return;
    const Slot slot = m_order[static_cast<std::size_t>(position)];
    ListRow& row = m_store[slot];
    QHash<QString, Slot>& names = NamesOf(row.kind);
    if (const auto found = names.find(Key(row.name)); found != names.end() && found.value() == slot)
        names.erase(found);
    row.name = name;
    names.insert(Key(name), slot);
    EmitRowChanged(position);
}

void CArchiveListModel::SetCut(int position, bool cut) {
    if (position < 0 || position >= rowCount() || RowAt(position).cut == cut)
        return;
    RowAt(position).cut = cut;
    EmitRowChanged(position);
}

void CArchiveListModel::EmitRowChanged(int position) {
    emit dataChanged(index(position, 0), index(position, kListColumnCount - 1));
}

void CArchiveListModel::Sort(int column, bool ascending) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Slot> sorted = m_order;
    std::stable_sort(sorted.begin(), sorted.end(), [&](Slot a, Slot b) {
        return CompareRows(m_store[a], m_store[b], column, ascending) < 0;
    });

    // The store is compacted into the new order; each slot's new position
    // carries the persistent indexes (selection, current row) along.
    std::vector<int> newPosition(m_store.size(), -1);
    std::vector<ListRow> store;
    store.reserve(sorted.size());
    for (const Slot slot : sorted) {
        newPosition[slot] = static_cast<int>(store.size());
        store.push_back(std::move(m_store[slot]));
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        const int position = newPosition[m_order[static_cast<std::size_t>(old.row())]];
        to.append(index(position, old.column()));
    }
    m_store = std::move(store);
    std::iota(m_order.begin(), m_order.end(), Slot{0});
    RebuildIndex();
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CArchiveListModel::SetShadedColumn(int column) {
    if (column == m_shadedColumn)
        return;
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
    // Ranges may overlap; merge their row spans so no row counts twice.
    std::vector<std::pair<int, int>> spans;
    spans.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && range.model() == this)
            spans.emplace_back(range.top(), range.bottom());
    }
    std::sort(spans.begin(), spans.end());
    ListTotals totals;
    int next = 0;
    for (const auto& [top, bottom] : spans) {
        for (int row = std::max(top, next); row <= bottom && row < rowCount(); ++row)
            totals.Add(Row(row));
        next = std::max(next, bottom + 1);
    }
    return totals;
}

} // namespace boxmoor

#pragma once

#include "views/ItemRoles.h"
#include "views/ListRow.h"
#include "views/NameFilter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelection>

#include <functional>
#include <vector>

class QItemSelectionModel;

namespace boxmoor {

class ShellIcons;

// The rows of the list view: plain records, one model reset per folder,
// ranges of inserts and removes for the document's batches of changes (one
// reset when most of the folder goes at once). Rows are
// found by kind and name (case-insensitive) through an index, so following
// the document stays fast in folders of many thousand items. A filter
// hides the rows whose names it does not keep: hidden rows still follow the
// document, and positions, Row and Totals count the shown rows only.
class CArchiveListModel : public QAbstractTableModel {
public:
    explicit CArchiveListModel(const ShellIcons& icons, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edited name goes to the handler, which asks the document to rename;
    // the row changes only when the document reports the rename. Names are
    // editable only while a handler is set.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    using NameEdited = std::function<void(int position, const QString& name)>;
    void SetNameEditedHandler(NameEdited handler) { m_nameEdited = std::move(handler); }

    // The folder's rows; the filter stays.
    void Reset(std::vector<ListRow> rows);
    // Appends the row; a row of the same kind and name, shown or hidden, is
    // updated in place instead, so an item never shows twice. Returns the
    // row's position, -1 when the filter hides it.
    int Append(ListRow row);
    // Append for many rows: new rows arrive as one range at the end; a row
    // named twice ends as the later one.
    void AppendMany(std::vector<ListRow> rows);
    // The position of the shown row; -1 when there is none or it is hidden.
    int Find(ListRow::Kind kind, const QString& name) const;
    // Whether the folder has the item, shown or hidden.
    bool Contains(ListRow::Kind kind, const QString& name) const;
    // By kind and name, shown or hidden; a renamed row shows or hides as the
    // filter takes its new name.
    void Remove(ListRow::Kind kind, const QString& name);
    void Rename(ListRow::Kind kind, const QString& oldName, const QString& newName);
    void SetCut(ListRow::Kind kind, const QString& name, bool cut);
    struct Item {
        ListRow::Kind kind;
        QString name;
    };
    // Remove for many rows, one begin and end per run of neighbouring rows;
    // when the runs are many, one reset after which the selection keeps its
    // rows that stay (selection may be null).
    void RemoveMany(const std::vector<Item>& items, QItemSelectionModel* selection);
    void SetCutMany(const std::vector<Item>& items, bool cut);

    // Shows only the rows whose names the filter keeps: one reset, after
    // which selection (may be null) keeps its rows that stay shown, and its
    // current row if that stays.
    void SetFilter(NameFilter filter, QItemSelectionModel* selection);
    const NameFilter& Filter() const { return m_filter; }
    // Every row of the folder, shown or hidden.
    int ItemCount() const { return static_cast<int>(m_live.size()); }

    // Stable: rows that compare equal keep their order. Selection and
    // current row follow their rows.
    void Sort(int column, bool ascending);
    // The shaded column of the sort display; kNoSortColumn for none.
    void SetShadedColumn(int column);
    int ShadedColumn() const { return m_shadedColumn; }

    const ListRow& Row(int position) const {
        return m_store[m_order[static_cast<std::size_t>(position)]];
    }
    const ListTotals& Totals() const { return m_totals; }
    ListTotals TotalsOf(const QItemSelection& selection) const;
    // Each shown row of the selection once, in order.
    void ForEachRow(const QItemSelection& selection,
                    const std::function<void(const ListRow&)>& visit) const;

private:
    using Slot = std::uint32_t;
    QHash<QString, Slot>& NamesOf(ListRow::Kind kind);
    const QHash<QString, Slot>& NamesOf(ListRow::Kind kind) const;
    static QString Key(const QString& name) { return name.toCaseFolded(); }
    static constexpr Slot kNoSlot = UINT32_MAX;
    Slot SlotOf(ListRow::Kind kind, const QString& name) const;
    void RebuildIndex();
    void Show(Slot slot);
    void Hide(int position);
    int PositionOf(Slot slot) const;
    ListRow& RowAt(int position) { return m_store[m_order[static_cast<std::size_t>(position)]]; }
    QString CellText(const ListRow& row, int column) const;
    void EmitRowChanged(int position);
    // One dataChanged per run of the positions (sorted here).
    void EmitRowsChanged(std::vector<int> positions);
    struct KeptSelection {
        std::vector<Slot> selected; // sorted
        Slot current = kNoSlot;
    };
    KeptSelection SelectionSlots(const QItemSelectionModel* selection) const;
    void RestoreSelection(const KeptSelection& kept, QItemSelectionModel& selection);

    const ShellIcons& m_icons;
    // Rows stay in their slot of the store until the next reset or sort;
    // the live slots are every row of the folder and the order lists those
    // shown, by position; both stay sorted by slot, so a removal moves only
    // slot numbers.
    std::vector<ListRow> m_store;
    std::vector<Slot> m_live;
    std::vector<Slot> m_order;
    QHash<QString, Slot> m_folderNames;
    QHash<QString, Slot> m_fileNames;
    ListTotals m_totals; // of the shown rows
    NameFilter m_filter;
    int m_shadedColumn = kNoSortColumn;
    NameEdited m_nameEdited;
};

} // namespace boxmoor

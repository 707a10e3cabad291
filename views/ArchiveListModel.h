#pragma once

#include "views/ItemRoles.h"
#include "views/ListRow.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelection>

#include <functional>
#include <vector>

namespace boxmoor {

class ShellIcons;

// The rows of the list view: plain records, one model reset per folder,
// single inserts and removes for the document's notifications. Rows are
// found by kind and name (case-insensitive) through an index, so following
// the document stays fast in folders of many thousand items.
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

    void Reset(std::vector<ListRow> rows);
    // Appends the row; a row of the same kind and name is updated in place
    // instead, so an item never shows twice. Returns the row's position.
    int Append(ListRow row);
    void Remove(int position);
    // -1 when there is no such row.
    int Find(ListRow::Kind kind, const QString& name) const;
    void Rename(int position, const QString& name);
    void SetCut(int position, bool cut);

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

private:
    using Slot = std::uint32_t;
    QHash<QString, Slot>& NamesOf(ListRow::Kind kind);
    const QHash<QString, Slot>& NamesOf(ListRow::Kind kind) const;
    static QString Key(const QString& name) { return name.toCaseFolded(); }
    void RebuildIndex();
    int PositionOf(Slot slot) const;
    ListRow& RowAt(int position) { return m_store[m_order[static_cast<std::size_t>(position)]]; }
    QString CellText(const ListRow& row, int column) const;
    void EmitRowChanged(int position);

    const ShellIcons& m_icons;
    // Rows stay in their slot of the store until the next reset or sort;
    // the order lists the live slots by position, so a removal moves only
    // slot numbers.
    std::vector<ListRow> m_store;
    std::vector<Slot> m_order;
    QHash<QString, Slot> m_folderNames;
    QHash<QString, Slot> m_fileNames;
    ListTotals m_totals;
    int m_shadedColumn = kNoSortColumn;
    NameEdited m_nameEdited;
};

} // namespace boxmoor

#pragma once

#include "document/DocMessages.h"
#include "platform/CommandRouter.h"
#include "views/ArchiveListModel.h"
#include "views/ContextMenu.h"
#include "views/ItemCells.h"
#include "views/ListItemViews.h"
#include "views/ListSettings.h"
#include "views/SelectionSummary.h"
#include "views/ShellIcons.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QDropEvent;
class QHeaderView;
class QHelpEvent;
class QItemSelectionModel;
class QStackedWidget;

class QDragMoveEvent;

namespace boxmoor {

class CBoxmoorDoc;
class DragAutoScroll;
class IStatusPanes;
class SettingsStore;

// The right-hand pane: the subfolders and files of the document's current
// folder in one of five modes (icons, details, small icons, list, tiles),
// sortable by any column, following the document's notifications row by
// row. It never changes the archive; its totals go to the status bar.
class CArchiveListView : public QWidget, public IDocView, public ICommandTarget {
public:
    struct Options {
        bool tileSupport = true;
    };

    // The view attaches itself to the document (which may be null: then it
    // shows nothing and takes no command) and reads its layout from the
    // "ListView" settings.
    CArchiveListView(CBoxmoorDoc* document, SettingsStore& settings, QWidget* parent = nullptr);
    CArchiveListView(CBoxmoorDoc* document, SettingsStore& settings, Options options,
                     QWidget* parent = nullptr);
    ~CArchiveListView() override;

    // Where the counts and sums go; none by default.
    void SetStatusPanes(IStatusPanes* panes);
    // The route the context menus' commands take; without one they reach
    // only this view.
    void SetCommandRouter(CommandRouter* router);
    // How the window's menus show commands, for the context menu's entries.
    void SetCommandLook(CommandLook look) { m_look = std::move(look); }

    // The first display of a document: once the view is set up, and after
    // every New and Open.
    void OnInitialUpdate() {
        ClearFilter();
        Refresh(false);
    }
    void Refresh(bool keepSort);

    bool HasTileSupport() const { return m_options.tileSupport; }
    ListMode ViewMode() const { return m_mode; }
    void SetViewMode(ListMode mode);
    void SaveSettings();

    // A header click or an "Arrange Icons By" command: the same column again
    // turns ascending into descending, anything else sorts ascending.
    void SortByColumn(int column);

    // Shows only the rows of the folder whose names contain the text or
    // match it as a pattern (see NameFilter); the document is not touched.
    // An empty text shows every row. Changing folder clears the filter, as
    // file managers do; a refresh of the same folder keeps it.
    void SetFilter(const QString& text);
    const QString& FilterText() const { return m_model.Filter().Text(); }
    // Told whenever the view changes the filter itself (a new folder, Esc).
    void SetFilterChangedHandler(std::function<void(const QString&)> handler) {
        m_filterChanged = std::move(handler);
    }
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }

    const QString& StatusText(int pane) const {
        return m_statusTexts[static_cast<std::size_t>(pane)];
    }

    CArchiveListModel& Model() { return m_model; }
    QItemSelectionModel& Selection() const;
    QAbstractItemView& ActiveItemView() const;
    QHeaderView& Header() const;

    void OnDocumentEvents(std::span<const DocEvent> events) override;
    void OnUpdate(IDocView* sender, int hint) override;

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateItemViews();
    void ConfigureItemView(QAbstractItemView& view);
    void ApplyLayout(const ListLayout& layout);
    double HeaderFontScale() const;
    // Default widths wider together than the list are narrowed alike, down
    // to what each label needs, so that a large font does not push the last
    // columns out of sight; until the user sizes a column.
    void FitDefaultWidths();
    void ApplyMode(ListMode mode);
    // Widens the item modes' cells for the names of rows first to last (all
    // of them: measured afresh).
    void MeasureNames(int first, int last);
    void FitItemCells();

    ListRow FolderRow(const QString& name, bool cut) const;
    ListRow FileRow(const QString& name, std::uint64_t size, std::uint64_t storedSize,
                    std::int32_t level, bool cut);
    std::optional<QString> NameInCurrentFolder(const QString& path) const;
    void ShowNewFolder();
    // The rows the events bring: none when the item is not in the folder.
    std::optional<ListRow> AddedRow(const doc::FileAdded& file);
    std::optional<ListRow> CopiedRow(const ItemPath& copy);
    std::optional<ListRow> ChangedRow(const doc::FileAdded& file);
    // A file that arrived below a folder of the current folder the list does
    // not show yet (an import or copy made it): the folder's row.
    std::optional<ListRow> FolderOnTheWay(const ItemPath& path) const;
    void OnItemRenamed(ListRow::Kind kind, const ItemPath& from, const ItemPath& to);

    void ShowSortDisplay();
    void ClearSortDisplay();

    void ClearFilter();
    void UpdateStatus();
    void WriteStatus();

    // Editing commands, rename and properties (ArchiveListEditing.cpp).
    struct Gathered {
        QStringList files;   // relative to the current folder
        QStringList folders; // full paths, trailing backslash
        int folderCount = 0; // the selected folders and every folder below them
    };
    Gathered GatherSelection() const;
    std::optional<CommandState> QueryEditCommand(int id) const;
    bool RunEditCommand(int id);
    void DeleteSelection();
    void CreateNewFolder();
    void ExtractSelection();
    // The level every selected row has when only files are selected and
    // they agree; none otherwise.
    const SelectionSummary::Facts& SelectedFacts() const;
    void SetSelectionLevel(std::int32_t level);
    void ShowProperties();
    // typed: the editor's text in place of the name (after a refused name).
    void StartRename(ListRow::Kind kind, const QString& name, const QString& typed = {});
    void FinishRename(ListRow::Kind kind, const QString& oldName, const QString& newName);

    std::vector<int> SelectedRows() const;
    bool CanOpenSelection() const;
    void OpenSelection();
    void ActivateRow(int row);
    void ShowContextMenu(const QPoint& viewportPos);
    bool RunBrowserCommand(const QEvent& event);
    bool ShowCutOffLabel(const QHelpEvent& help);
    bool ShowCutOffHeaderLabel(const QHelpEvent& help);

    // Cut, Copy, Paste, dragging and dropping (ArchiveListTransfer.cpp).
    struct DropPlace {
        QString folder;        // where a drop goes
        QModelIndex folderRow; // the folder row under the cursor, if any
        bool onFile = false;   // a file row is under the cursor
    };
    std::optional<CommandState> QueryTransferCommand(int id) const;
    bool RunTransferCommand(int id);
    void StartDragOfSelection();
    DropPlace DropPlaceAt(const QAbstractItemView& view, const QPoint& position) const;
    std::uint32_t DropEffectFor(const QDropEvent& event, const QString& folder) const;
    // Sets the drop effect of the drag's place and its folder row's
    // highlight; false where nothing can be dropped.
    bool AnswerDragPosition(const QAbstractItemView& view, QDragMoveEvent& move);
    void SetDropHighlight(const QModelIndex& folderRow);
    bool HandleDragEvent(QAbstractItemView& view, QEvent& event);

    CBoxmoorDoc* m_document;
    SettingsStore& m_settings;
    Options m_options;
    ShellIcons m_icons;
    CArchiveListModel m_model;
    // A cache that const queries fill.
    mutable SelectionSummary m_selectionSummary;
    CommandRouter m_ownRoute;
    CommandRouter* m_route = &m_ownRoute;
    CommandLook m_look;
    IStatusPanes* m_statusPanes = nullptr;

    QStackedWidget* m_stack = nullptr;
    DetailsItemView* m_details = nullptr;
    IconItemView* m_items = nullptr;
    ListItemDelegate* m_itemsDelegate = nullptr;
    ItemCells m_cells;
    bool m_cellsStale = true; // the rows' names are not measured yet

    ListMode m_mode = ListMode::Details;
    int m_sortColumn = kNoSortColumn;
    bool m_ascending = true;
    std::array<QString, 3> m_statusTexts;
    bool m_statusSuppressed = false;
    DragAutoScroll* m_dragScroll = nullptr;
    std::function<void(const QString&)> m_filterChanged;
    // Per column: its default width and what its label needs, or 0 for a
    // width the user chose.
    std::vector<int> m_defaultWidths;
    std::vector<int> m_labelWidths;
    bool m_fittingWidths = false;
};

} // namespace boxmoor

/*
 * Shows the document's current folder as a details table or as icon, list or tile cells, two item
 * views over one model and one selection. Refresh reads the folder from the document into the
 * model, then sorts, measures and writes the status; later changes come back from the document as
 * events, and opening or renaming an item is asked of the document rather than done on the rows.
 * Commands go through QueryCommand and RunCommand, which try the same groups in the same order.
 * Three flags hold back side effects: m_statusSuppressed during refills and menus, m_fittingWidths
 * while code sets widths, and m_cellsStale until names must be measured.
 */
#include "views/ArchiveListView.h"

#include "document/BoxmoorDoc.h"
#include "platform/QtText.h"
#include "resources/Commands.h"
#include "resources/Menus.h"
#include "views/ContextMenu.h"
#include "views/DragAutoScroll.h"
#include "views/Format.h"
#include "views/ItemCells.h"
#include "views/NavigationCommands.h"
#include "views/RightButtonDrag.h"
#include "views/StatusPanes.h"
#include "views/WaitCursor.h"
#include "views/Watermark.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace boxmoor {
namespace {

using namespace res;

// The "Arrange Icons By" commands and their columns; the Level column is
// sorted by its header only.
std::optional<int> ArrangeColumn(int id) {
    // An empty answer marks an id that arranges nothing, so QueryCommand and RunCommand can go on
    // to their own switch.
    switch (id) {
    case ID_ARRANGE_BY_NAME:
        return kColumnName;
    case ID_ARRANGE_BY_TYPE:
        return kColumnType;
    case ID_ARRANGE_BY_UNCOMPRESSED:
        return kColumnUncompressed;
    case ID_ARRANGE_BY_COMPRESSED:
        return kColumnCompressed;
    case ID_ARRANGE_BY_RATIO:
        return kColumnRatio;
    default:
        return std::nullopt;
    }
}

// Opening tells the user itself why a file did not open; the view has
// nothing to add.
void OpenFileOf(CBoxmoorDoc& document, const QString& name) {
    static_cast<void>(document.OpenItem(name));
}

} // namespace

CArchiveListView::CArchiveListView(CBoxmoorDoc* document, SettingsStore& settings, QWidget* parent)
    : CArchiveListView(document, settings, Options{}, parent) {}

// The item views come first because the layout is applied to their header. The document may be
// null: the view is then not registered, and without a name handler no name can be edited.
CArchiveListView::CArchiveListView(CBoxmoorDoc* document, SettingsStore& settings, Options options,
                                   QWidget* parent)
    : QWidget(parent), m_document(document), m_settings(settings), m_options(options),
      m_model(m_icons), m_ownRoute([this] { return std::vector<ICommandTarget*>{this}; }) {
    CreateItemViews();
    ApplyLayout(LoadListLayout(m_settings, kListColumnCount, HeaderFontScale()));
    if (m_document) {
        m_document->AddView(this);
        m_model.SetNameEditedHandler([this](int position, const QString& name) {
            // Kind and old name are copied now, since the position may belong to another row by
            // the time the timer fires. With this as the timer's context, the call is dropped if
            // the view is destroyed first.
            const ListRow& row = m_model.Row(position);
            // After the editor has closed: the answer may be a message box.
            QTimer::singleShot(0, this, [this, kind = row.kind, oldName = row.name, name] {
                FinishRename(kind, oldName, name);
            });
        });
    }
}

// The layout is read from the header, a child widget that QWidget's destructor deletes later, so
// it still exists here.
CArchiveListView::~CArchiveListView() {
    SaveSettings();
    if (m_document)
        m_document->RemoveView(this);
}

// Builds both item views on the shared model and wires their signals. ApplyLayout has to run
// afterwards, as it picks the mode and sets widths on the header made here.
void CArchiveListView::CreateItemViews() {
    m_stack = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_details = new DetailsItemView(m_stack);
    m_details->setModel(&m_model);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own click sorting stays off; a header click goes to SortByColumn, which keeps the
    // arrow, the shading and the model's order together.
    m_details->setSortingEnabled(false);
    m_details->setItemDelegate(new CutDimmingDelegate(m_details));
    QHeaderView& header = *m_details->header();
    header.setSectionsMovable(true);
    header.setSectionsClickable(true);
    header.setStretchLastSection(false);
    header.setSortIndicatorShown(false);
    connect(&header, &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    // Brings the header's tool tip events to eventFilter, for ShowCutOffHeaderLabel.
    header.viewport()->installEventFilter(this);
    // A width the user gives ends the fitting of the defaults.
    connect(&header, &QHeaderView::sectionResized, this, [this] {
        // The signal also comes when code resizes a section, and the flag tells the two apart.
        // Zeros in all columns mean that no width is a default any more, so FitDefaultWidths
        // leaves them alone from then on.
        if (!m_fittingWidths)
            m_defaultWidths.assign(kListColumnCount, 0);
    });

    m_items = new IconItemView(m_stack);
    m_items->setModel(&m_model);
    // Has to follow setModel, which gives the view a selection model of its own. Sharing one keeps
    // selection and current row when the mode changes, and lets Selection() serve both views.
    m_items->setSelectionModel(m_details->selectionModel());
    m_items->setUniformItemSizes(true);
    m_items->setResizeMode(QListView::Adjust);
    m_items->setMovement(QListView::Static);
    m_items->setWrapping(true);
    m_itemsDelegate = new ListItemDelegate(m_items);
    m_items->setItemDelegate(m_itemsDelegate);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_items)}) {
        ConfigureItemView(*view);
        view->setAccessibleName(LoadQString(res::StringId::IDS_ACCESSIBLE_CONTENTS));
        view->setAccessibleDescription(LoadQString(res::StringId::IDS_ACCESSIBLE_CONTENTS_ABOUT));
    }
    m_stack->addWidget(m_details);
    m_stack->addWidget(m_items);
    m_details->SetStartDrag([this] { StartDragOfSelection(); });
    m_items->SetStartDrag([this] { StartDragOfSelection(); });
    m_dragScroll = new DragAutoScroll(this);

    if (m_options.tileSupport) {
        const QImage source(ToQString(kWatermarkPath));
        // A picture that cannot be loaded gives a null image, and the list goes without a
        // watermark.
        if (!source.isNull()) {
            const QImage watermark = MakeWatermark(source, palette().color(QPalette::Base));
            m_details->SetWatermark(watermark);
            m_items->SetWatermark(watermark);
        }
    }

    // Qt calls slots in the order they were connected, so the invalidating ones have to stay above
    // those that call UpdateStatus; otherwise the status bar would show the totals of the previous
    // selection.
    QItemSelectionModel* selection = m_details->selectionModel();
    // Ahead of the status bar's connections: they read the summary.
    const auto stale = [this] { m_selectionSummary.Invalidate(); };
    connect(selection, &QItemSelectionModel::selectionChanged, this, stale);
    connect(selection, &QItemSelectionModel::modelChanged, this, stale);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, stale);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(&m_model, &QAbstractItemModel::modelReset, this, stale);
    // A row updated in place can change its sizes while the selection stays the same, so this
    // signal makes the summary stale too.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, stale);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, stale);
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { UpdateStatus(); });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateStatus(); });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { MeasureNames(first, last); });
    // An empty role list means, by Qt's convention, that anything may have changed, so it counts
    // as a change of names.
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // The sort column's shading changes no name.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    MeasureNames(from.row(), to.row());
            });
    // Model resets have no such connection: Refresh, SetFilter and OnDocumentEvents call
    // UpdateStatus themselves when they are done.
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateStatus(); });
}

void CArchiveListView::ConfigureItemView(QAbstractItemView& view) {
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // F2 is the Rename command's; a slow second click edits as well, through
    // the item view's own trigger (SlowClickEditView), not Qt's.
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    view.setTextElideMode(Qt::ElideRight);
    view.setDragEnabled(true);
    view.viewport()->setAcceptDrops(true);
    view.installEventFilter(this);
    // The filter sits on both objects because Qt sends key and focus events to the view, but drag
    // and tool tip events to its viewport.
    view.viewport()->installEventFilter(this);
    connect(&view, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { ActivateRow(index.row()); });
    connect(&view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(pos); });
    AddContextMenuKey(view);
    new RightButtonDrag(view, [this](const QPoint&) { StartDragOfSelection(); });
}

QItemSelectionModel& CArchiveListView::Selection() const {
    return *m_details->selectionModel();
}

QAbstractItemView& CArchiveListView::ActiveItemView() const {
    if (m_mode == ListMode::Details)
        return *m_details;
    return *m_items;
}

QHeaderView& CArchiveListView::Header() const {
    return *m_details->header();
}

// The texts last worked out are written at once, so new panes do not wait for the next change.
// Null detaches the panes.
void CArchiveListView::SetStatusPanes(IStatusPanes* panes) {
    m_statusPanes = panes;
    WriteStatus();
}

// Null brings back the view's own route, which holds this view alone, so the context menu still
// has a target for its commands.
void CArchiveListView::SetCommandRouter(CommandRouter* router) {
    m_route = router ? router : &m_ownRoute;
}

// ---- layout and modes -------------------------------------------------------

double CArchiveListView::HeaderFontScale() const {
    const QHeaderView& header = Header();
    return FontScale(header.font(), header.logicalDpiY());
}

// Fits the columns that still have a default width to the viewport; 0 in m_defaultWidths marks a
// width the user chose. With defaults of 200 and 0 in two columns, the first may be resized and
// the second keeps its size. The size test covers a resize event that comes before ApplyLayout has
// filled the vectors.
void CArchiveListView::FitDefaultWidths() {
    if (m_defaultWidths.size() != static_cast<std::size_t>(kListColumnCount))
        return;
    QHeaderView& header = Header();
    std::vector<ColumnFit> columns;
    bool anyDefault = false;
    for (int column = 0; column < kListColumnCount; ++column) {
        const auto at = static_cast<std::size_t>(column);
        // Chosen and hidden columns are passed along as well, so the fitting knows the room they
        // take, but a hidden default alone is no reason to fit.
        columns.push_back({!header.isSectionHidden(column), m_defaultWidths[at], m_labelWidths[at],
                           header.sectionSize(column)});
        anyDefault = anyDefault || (columns.back().shown && m_defaultWidths[at] != 0);
    }
    if (!anyDefault)
        return;
    const std::vector<int> widths =
        FitColumnWidths(columns, m_details->viewport()->width(),
                        header.fontMetrics().averageCharWidth(), header.minimumSectionSize());
    // Without the flag, the first resizeSection below would look like the user's doing and clear
    // all defaults in the middle of the loop.
    const QScopedValueRollback fitting(m_fittingWidths, true);
    for (std::size_t at = 0; at < widths.size(); ++at) {
        if (m_defaultWidths[at] != 0)
            header.resizeSection(static_cast<int>(at), widths[at]);
    }
}

// Puts the saved order, widths and mode on the views. The mode comes last, once the columns are in
// place.
void CArchiveListView::ApplyLayout(const ListLayout& layout) {
    QHeaderView& header = Header();
    if (layout.columnOrder) {
        for (int position = 0; position < kListColumnCount; ++position) {
            const int column = (*layout.columnOrder)[static_cast<std::size_t>(position)];
            // Working from left to right, a move shifts only sections at or after the position, so
            // those already placed stay. For an order beginning 2, 0, 1, the first step brings
            // column 2 to the front and leaves 0 and 1 following it.
            header.moveSection(header.visualIndex(column), position);
        }
    }
    // A default width is at least what the header's label needs beside the
    // sort arrow, so that no label is cut in this desktop's font; a width the
    // user chose stays as it is.
    const bool arrowShown = header.isSortIndicatorShown();
    // sectionSizeHint counts the arrow only while the indicator is shown, so it is on for the
    // measuring and put back afterwards.
    header.setSortIndicatorShown(true);
    // The constructor loads the layout with this same scale. With another one, the comparison with
    // DefaultColumnWidth would fail and defaults would pass for chosen widths.
    const double fontScale = HeaderFontScale();
    const QScopedValueRollback fitting(m_fittingWidths, true);
    m_defaultWidths.assign(kListColumnCount, 0);
    m_labelWidths.assign(kListColumnCount, 0);
    for (int column = 0; column < kListColumnCount; ++column) {
        const auto at = static_cast<std::size_t>(column);
        const int width = layout.columnWidths[at];
        // A width equal to the default counts as the default, even if the user dragged it there.
        // With a default of 100 and a label needing 120, a saved 100 becomes 120, while a saved 90
        // stays 90 and leaves 0 in m_defaultWidths.
        if (width == DefaultColumnWidth(column, fontScale)) {
            m_labelWidths[at] = header.sectionSizeHint(column);
            m_defaultWidths[at] = std::max(width, m_labelWidths[at]);
        }
        header.resizeSection(column, m_defaultWidths[at] ? m_defaultWidths[at] : width);
    }
    header.setSortIndicatorShown(arrowShown);
    ListMode mode = layout.mode;
    // A saved Tile mode has to end in some mode, so it falls back to Details here; SetViewMode
    // just leaves the present mode as it is.
    if (mode == ListMode::Tile && !m_options.tileSupport)
        mode = ListMode::Details;
    ApplyMode(mode);
}

void CArchiveListView::SetViewMode(ListMode mode) {
    if (mode == ListMode::Tile && !m_options.tileSupport)
        return;
    ApplyMode(mode);
}

// The focus is read before m_mode changes, because ActiveItemView() follows m_mode and would name
// the new view. A view that had the focus hands it on to its successor.
void CArchiveListView::ApplyMode(ListMode mode) {
    const bool hadFocus = ActiveItemView().hasFocus();
    m_mode = mode;
    if (mode != ListMode::Details) {
        m_items->setViewMode(mode == ListMode::Icon ? QListView::IconMode : QListView::ListMode);
        // List fills columns from top to bottom; Icon and Tile fill rows from left to right. Tile
        // is Qt's ListMode with this flow.
        m_items->setFlow(mode == ListMode::List ? QListView::TopToBottom : QListView::LeftToRight);
        m_items->setWrapping(true);
        const int iconSize = ItemCells::IconSize(mode);
        m_items->setIconSize(QSize(iconSize, iconSize));
        // Needs m_mode already set: it returns at once for Details, and this is where names left
        // unmeasured there get measured.
        FitItemCells();
    }
    QAbstractItemView& active = ActiveItemView();
    m_stack->setCurrentWidget(&active);
    // Focus given to this widget as a whole goes to the view that is shown.
    setFocusProxy(&active);
    if (hadFocus)
        active.setFocus(Qt::OtherFocusReason);
}

// Keeps the item cells fitted to the names of rows first to last. A range over all rows starts
// afresh: in a list of 100, rows 0 to 99 mark the cells stale, while 97 to 99 are measured on top
// of the rest. Refresh of an empty folder passes 0 and -1, which also counts as the whole list and
// so drops the old folder's sizes.
void CArchiveListView::MeasureNames(int first, int last) {
    // Details has no cells: the names are measured when an item mode needs
    // them, so a big folder costs nothing there.
    if (m_mode == ListMode::Details || (first == 0 && last + 1 == m_model.rowCount()))
        m_cellsStale = true;
    if (m_mode == ListMode::Details)
        return;
    // When the cells are stale, FitItemCells measures all rows anyway, so measuring the range
    // first would be work done twice.
    if (!m_cellsStale) {
        const QFontMetrics metrics = m_items->fontMetrics();
        for (int row = first; row <= last; ++row)
            m_cells.Measure(m_model.Row(row).name, metrics);
    }
    FitItemCells();
}

// The test for Details comes before the flag is cleared, so stale cells stay marked until an item
// mode asks for them.
void CArchiveListView::FitItemCells() {
    if (m_mode == ListMode::Details)
        return;
    if (std::exchange(m_cellsStale, false)) {
        m_cells.Reset();
        const QFontMetrics metrics = m_items->fontMetrics();
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_cells.Measure(m_model.Row(row).name, metrics);
    }
    // Delegate and grid get the same cell, so what is painted matches the room the view gives it.
    const QSize cell = m_cells.CellSize(m_mode, m_items->fontMetrics());
    m_itemsDelegate->SetMode(m_mode, cell);
    m_items->setGridSize(cell);
    // The items keep one size, measured again only when the layout restarts.
    m_items->setUniformItemSizes(false);
    m_items->setUniformItemSizes(true);
}

// The counterpart of ApplyLayout: the order is listed by position on screen, the widths by column
// number, and both have to stay that way for the next load to put them back.
void CArchiveListView::SaveSettings() {
    ListLayout layout;
    layout.mode = m_mode;
    const QHeaderView& header = Header();
    std::vector<int> order;
    for (int position = 0; position < kListColumnCount; ++position)
        order.push_back(header.logicalIndex(position));
    for (int column = 0; column < kListColumnCount; ++column)
        layout.columnWidths.push_back(header.sectionSize(column));
    layout.columnOrder = std::move(order);
    SaveListLayout(m_settings, layout);
}

// ---- refresh and rows ---------------------------------------------------------

void CArchiveListView::Refresh(bool keepSort) {
    // Refills the list from the document. With keepSort the present sort is applied again, if
    // there is one; otherwise the list goes back to ascending by name.
    if (!m_document)
        return;
    const WaitCursor wait;
    {
        // The reset and the sort can change the selection, which would update the status half way.
        // The block ends before UpdateStatus below because that call does nothing while the flag
        // is set.
        const QScopedValueRollback suppress(m_statusSuppressed, true);
        setUpdatesEnabled(false);
        std::vector<ListRow> rows;
        m_document->EnumCurrentSubfolders(
            [&](const QString& name, bool cut) { rows.push_back(FolderRow(name, cut)); });
        m_document->EnumCurrentFiles([&](const DocFileListing& file) {
            rows.push_back(FileRow(file.name, file.size, file.storedSize, file.level, file.isCut));
        });
        // The model keeps its filter through a reset, so the row counts below are of the shown
        // rows.
        m_model.Reset(std::move(rows));
        // Once per folder: a filter's resets keep the cells, so that the
        // layout holds still while the user types.
        MeasureNames(0, m_model.rowCount() - 1);
        // With no row shown there is no arrow or shading, and m_sortColumn becomes kNoSortColumn.
        // ShowArrivals reads that and leaves new rows in the order they came.
        if (m_model.rowCount() == 0) {
            ClearSortDisplay();
        } else if (keepSort && m_sortColumn != kNoSortColumn) {
            // Arrow and shading are still those of the last sort, so just the rows need ordering.
            m_model.Sort(m_sortColumn, m_ascending);
        } else {
            // The document hands out folders and files ordered by name.
            ClearSortDisplay();
            // Set after ClearSortDisplay, which resets m_sortColumn. No Sort call is needed, as
            // the rows already come in this order.
            m_sortColumn = kColumnName;
            m_ascending = true;
            ShowSortDisplay();
        }
        setUpdatesEnabled(true);
    }
    UpdateStatus();
}

// ---- sorting ----------------------------------------------------------------

void CArchiveListView::SortByColumn(int column) {
    // A column that is not the sorted one starts ascending; the sorted one changes direction.
    // Clicking Size-like columns twice thus gives ascending, then descending, and a third click
    // ascending again.
    if (column < 0 || column >= kListColumnCount)
        return;
    // Worked out before ClearSortDisplay, which forgets the column it is compared with.
    const bool ascending = !(column == m_sortColumn && m_ascending);
    ClearSortDisplay();
    m_sortColumn = column;
    m_ascending = ascending;
    m_model.Sort(column, ascending);
    ShowSortDisplay();
}

void CArchiveListView::ShowSortDisplay() {
    QHeaderView& header = Header();
    // The header's arrow points up for what it calls descending.
    header.setSortIndicator(m_sortColumn, m_ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    header.setSortIndicatorShown(true);
    m_model.SetShadedColumn(m_sortColumn);
}

// Besides hiding arrow and shading it forgets the sort column, so callers that set a new one do so
// afterwards. m_ascending is left as it was.
void CArchiveListView::ClearSortDisplay() {
    Header().setSortIndicatorShown(false);
    m_model.SetShadedColumn(kNoSortColumn);
    m_sortColumn = kNoSortColumn;
}

// ---- filter -------------------------------------------------------------------

void CArchiveListView::SetFilter(const QString& text) {
    // The same text again would cost a reset of the model for nothing.
    if (text == FilterText())
        return;
    // The model needs the selection to carry it over its reset: rows that stay shown stay
    // selected, and the current row is kept if it is among them.
    m_model.SetFilter(NameFilter(text), &Selection());
    // What stays selected stays in sight.
    if (const QModelIndex current = Selection().currentIndex(); current.isValid())
        ActiveItemView().scrollTo(current);
    UpdateStatus();
}

// For clearing that starts in the view itself, on Escape or in a new folder. Only here is
// m_filterChanged told, with an empty text; a caller of SetFilter gets no echo. A second call
// finds the filter empty and returns.
void CArchiveListView::ClearFilter() {
    if (FilterText().isEmpty())
        return;
    SetFilter({});
    if (m_filterChanged)
        m_filterChanged({});
}

// ---- status bar ---------------------------------------------------------------

void CArchiveListView::UpdateStatus() {
    // Works out the texts and writes them. While suppressed it leaves the old texts, so whoever
    // sets the flag calls this again after releasing it, as Refresh and ShowContextMenu do.
    if (m_statusSuppressed || !m_document)
        return;
    const bool selected = Selection().hasSelection();
    const ListTotals totals = selected ? SelectedFacts().totals : m_model.Totals();
    QString counts = FormatItemCounts(totals.files, totals.folders, selected);
    // With a filter set, the count also tells how much is hidden: 12 shown rows of 300 items pass
    // 12 and 300.
    if (!FilterText().isEmpty())
        counts += FormatShownOf(m_model.rowCount(), m_model.ItemCount());
    m_statusTexts = {counts, FormatSizeCompact(totals.uncompressedSize),
                     FormatSizeCompact(totals.storedSize)};
    WriteStatus();
}

void CArchiveListView::WriteStatus() {
    // Kept apart from UpdateStatus so that the ready texts can be written again without counting
    // anything.
    if (!m_statusPanes || !m_document)
        return;
    for (int pane = 0; pane < kStatusPaneCount; ++pane)
        m_statusPanes->SetPaneText(pane, m_statusTexts[static_cast<std::size_t>(pane)]);
}

// Other text may have stood in the panes, such as a command prompt, so idle time puts the list's
// own back, though not while a menu is open.
void CArchiveListView::OnUpdate(IDocView*, int hint) {
    if (hint == kIdleUpdateHint && !m_statusSuppressed)
        WriteStatus();
}

// ---- commands -----------------------------------------------------------------

std::vector<int> CArchiveListView::SelectedRows() const {
    // Turns the selection's ranges into sorted row numbers without repeats. Ranges come in no
    // fixed order and may share rows across columns: 5 to 6, 2 to 3 and again 2 to 3 give 2, 3, 5,
    // 6.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : Selection().selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

const SelectionSummary::Facts& CArchiveListView::SelectedFacts() const {
    return m_selectionSummary.Of(m_model, Selection());
}

// Either exactly one folder or any number of files from one up. One folder with a file, two
// folders, or nothing selected cannot be opened.
bool CArchiveListView::CanOpenSelection() const {
    const ListTotals& selected = SelectedFacts().totals;
    return (selected.folders == 1 && selected.files == 0) ||
           (selected.files >= 1 && selected.folders == 0);
}

void CArchiveListView::OpenSelection() {
    // Names first: navigating refills the list.
    std::vector<ListRow> rows;
    // The rows are copied, not referred to, because opening an item may change the model while the
    // loop below still runs.
    for (const int row : SelectedRows())
        rows.push_back(m_model.Row(row));
    for (const ListRow& row : rows) {
        if (row.kind == ListRow::Folder) {
            // The current folder's path can take the name directly, as it already ends in a
            // separator. Nothing after a folder is opened, since the list then shows another
            // place.
            m_document->NavigateTo(m_document->GetCurrentFolder() + row.name);
            return;
        }
        OpenFileOf(*m_document, row.name);
    }
}

void CArchiveListView::ActivateRow(int row) {
    if (!m_document || row < 0 || row >= m_model.rowCount())
        return;
    // A copy, because Row() returns a reference into the model's store, which navigating refills.
    const ListRow record = m_model.Row(row);
    if (record.kind == ListRow::Folder)
        m_document->NavigateTo(m_document->GetCurrentFolder() + record.name);
    else
        OpenFileOf(*m_document, record.name);
}

// The first group that knows the id answers, even if its answer is disabled; an empty result means
// the view does not know the command. RunCommand asks in its own sequence, but the ids are handled
// by the same groups.
std::optional<CommandState> CArchiveListView::QueryCommand(int id) {
    if (const auto navigation = QueryNavigationCommand(m_document, id))
        return navigation;
    if (const auto transfer = QueryTransferCommand(id))
        return transfer;
    if (const auto editing = QueryEditCommand(id))
        return editing;
    // The second field is the check mark: it is set for the column now sorted by, and for none
    // when the list has no sort.
    if (const auto column = ArrangeColumn(id))
        return CommandState{m_document != nullptr, *column == m_sortColumn};
    const bool haveDocument = m_document != nullptr;
    switch (id) {
    case ID_ITEM_OPEN:
        return CommandState{haveDocument && CanOpenSelection(), std::nullopt};
    case ID_EDIT_SELECT_ALL:
        return CommandState{haveDocument && m_model.rowCount() > 0, std::nullopt};
    case ID_VIEW_REFRESH:
        return CommandState{haveDocument, std::nullopt};
    default:
        return std::nullopt;
    }
}

void CArchiveListView::RunCommand(int id) {
    if (!m_document)
        return;
    // The query serves just to tell whether the id is a navigation command; whether it is enabled
    // is not looked at here.
    if (QueryNavigationCommand(m_document, id)) {
        RunNavigationCommand(*m_document, id);
        return;
    }
    if (const auto column = ArrangeColumn(id)) {
        SortByColumn(*column);
        return;
    }
    if (RunTransferCommand(id))
        return;
    if (RunEditCommand(id))
        return;
    switch (id) {
    case ID_ITEM_OPEN:
        OpenSelection();
        break;
    case ID_EDIT_SELECT_ALL:
        // The model exposes shown rows only, so rows hidden by the filter are not selected.
        ActiveItemView().selectAll();
        break;
    case ID_VIEW_REFRESH:
        Refresh(true);
        break;
    default:
        break;
    }
}

void CArchiveListView::ShowContextMenu(const QPoint& viewportPos) {
    QAbstractItemView& view = ActiveItemView();
    const bool onRow = view.indexAt(viewportPos).isValid();
    view.setFocus(Qt::MouseFocusReason);
    // The menu of the empty space is about the folder, not what was selected.
    if (!onRow)
        view.selectionModel()->clearSelection();
    {
        // The frame's command prompts stay visible while the menu is open.
        const QScopedValueRollback suppress(m_statusSuppressed, true);
        // On a row the menu gets ID_ITEM_OPEN as its last argument, and 0 on empty space. Commands
        // go through m_route, so a router set from outside can bring in further targets.
        RunContextMenu(LoadMenu(onRow ? MenuId::ListItem : MenuId::ListSpace), *m_route, m_look,
                       this, view.viewport()->mapToGlobal(viewportPos), onRow ? ID_ITEM_OPEN : 0);
    }
    // Updates were held back while the menu was open, so whatever its command changed in rows or
    // selection reaches the panes here.
    UpdateStatus();
}

// The qualified name picks the free function; unqualified, the lookup would stop at this member.
// The refresh passed along does not keep the sort but returns to order by name.
bool CArchiveListView::RunBrowserCommand(const QEvent& event) {
    return boxmoor::RunBrowserCommand(m_document, event, [this] { Refresh(false); });
}

bool CArchiveListView::ShowCutOffHeaderLabel(const QHelpEvent& help) {
    // A label the fitting cut for a large font is shown whole.
    QHeaderView& header = Header();
    const int column = header.logicalIndexAt(help.pos());
    // Outside all sections the column is -1. The event counts as handled in this case too, so no
    // other tool tip appears.
    if (column < 0 || header.sectionSize(column) >= header.sectionSizeHint(column)) {
        QToolTip::hideText();
        return true;
    }
    // Given this rectangle, Qt hides the tip once the mouse leaves the section.
    const QRect section(header.sectionViewportPosition(column), 0, header.sectionSize(column),
                        header.height());
    QToolTip::showText(help.globalPos(),
                       m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                       header.viewport(), section);
    return true;
}

bool CArchiveListView::ShowCutOffLabel(const QHelpEvent& help) {
    // Only a label the row has no room for gets its tool tip.
    QAbstractItemView& view = ActiveItemView();
    const QModelIndex index = view.indexAt(help.pos());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view.visualRect(index);
    // The name column also holds the icon. With an icon 16 wide and a text of 100, the label needs
    // 100 + 16 + 8 = 124: a cell of 124 shows no tip, one of 120 does.
    const int decoration = index.column() == kColumnName ? view.iconSize().width() + 8 : 8;
    // An invalid index passes harmlessly through the lines above, giving an empty text and an
    // empty rectangle, and is turned away here.
    if (!index.isValid() ||
        view.fontMetrics().horizontalAdvance(text) + decoration <= cell.width()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help.globalPos(), text, view.viewport(), cell);
    return true;
}

// Sees the events of both item views, their viewports and the header's viewport; returning true
// keeps an event from its receiver. The resize and focus steps do their work and let the event go
// on.
bool CArchiveListView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_details->viewport())
        FitDefaultWidths();
    if (event->type() == QEvent::FocusIn)
        UpdateStatus();
    // Escape is taken only while a filter is set; without one it goes on to its usual handling.
    if (event->type() == QEvent::KeyPress && watched == &ActiveItemView() &&
        static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape && !FilterText().isEmpty()) {
        ClearFilter();
        return true;
    }
    if (event->type() == QEvent::ToolTip && watched == ActiveItemView().viewport())
        return ShowCutOffLabel(static_cast<const QHelpEvent&>(*event));
    if (event->type() == QEvent::ToolTip && watched == Header().viewport())
        return ShowCutOffHeaderLabel(static_cast<const QHelpEvent&>(*event));
    // Limited to the shown view's viewport, whose coordinates DropPlaceAt expects. Events that are
    // not about dragging come back false and go on to the browser commands.
    if (watched == ActiveItemView().viewport() && HandleDragEvent(ActiveItemView(), *event))
        return true;
    if (RunBrowserCommand(*event))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace boxmoor

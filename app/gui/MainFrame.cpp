/*
 * Builds the main window from its bars, the tree, the list and the splitter, and ties it to the
 * document, the open and save flow and the settings. A command goes through the router, which asks
 * CommandChain for its targets; QueryCommand tells the state of a command and RunCommand carries
 * it out. A timer runs the enable rules again, so bars, menus and title follow the document. The
 * constructor registers the frame with the document, the flow and the program, and the destructor
 * undoes this in a set order. Placement is stored at destruction, the bar layout already at the
 * close.
 */
#include "app/gui/MainFrame.h"

#include "app/gui/ArchiveTestDlg.h"
#include "app/gui/AsyncExtractWindow.h"
#include "app/gui/CommandActions.h"
#include "app/gui/DocumentFlow.h"
#include "app/gui/EditorKeys.h"
#include "app/gui/FilterBox.h"
#include "app/gui/FrameDropTarget.h"
#include "app/gui/FramePlacement.h"
#include "app/gui/RecentFileList.h"
#include "app/gui/ViewModes.h"
#include "controls/HWToolbar.h"
#include "controls/SimpleSplitter.h"
#include "document/BoxmoorDoc.h"
#include "platform/MessageBox.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "platform/Settings.h"
#include "platform/WindowRef.h"
#include "resources/Commands.h"
#include "resources/Strings.h"
#include "views/AccessibleValue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace boxmoor {
namespace {

using namespace res;

constexpr QStringView kBarStateKey = u"State";
constexpr QStringView kStatusBarKey = u"StatusBar";
constexpr int kSplitterFlags =
    CSimpleSplitter::Vertical | CSimpleSplitter::NoEdge | CSimpleSplitter::NotifyParent;
constexpr int kSizePaneWidth = 100;
// Four runs a second, so a change made elsewhere shows in the bars after a quarter of a second at
// most while the event loop is free.
constexpr int kIdleInterval = 250; // ms between idle enable-rule runs
// Room for the default columns of the list beside the tree.
constexpr QSize kFirstSize(1024, 640);
// Added to the style's title bar height: a style that says 24 makes RestorePlacement reckon with
// 32 pixels.
constexpr int kTitleBarRoom = 8;

constexpr int kNoticeTime = 5000;  // ms a notice stays in the status bar
constexpr int kModalEndRetry = 20; // ms before a close meets no dialog left

// "&Undo", or "&Undo Delete" when there is a step to name.
QString HistoryCommandText(const QString& step, StringId plain, StringId named) {
    return step.isEmpty() ? LoadQString(plain) : FormatMessageText(LoadQString(named), {step});
}

// Relies on the arrange commands having consecutive numbers with "by name" first and "by ratio"
// last. An unrelated command numbered between them would be sent to the list.
bool IsArrangeCommand(int id) {
    return id >= ID_ARRANGE_BY_NAME && id <= ID_ARRANGE_BY_RATIO;
}

// The list's mode each view-mode command sets.
std::optional<ListMode> ModeOfCommand(int id) {
    // An empty result sends QueryCommand and RunCommand on to their other cases.
    switch (id) {
    case ID_VIEW_TILES:
        return ListMode::Tile;
    case ID_VIEW_ICONS:
        return ListMode::Icon;
    case ID_VIEW_LIST:
        return ListMode::List;
    case ID_VIEW_DETAILS:
        return ListMode::Details;
    default:
        return std::nullopt;
    }
}

// The client area: lays the panes and the splitter out whenever it resizes.
class FrameClient : public QWidget {
public:
    // The callback reaches LayoutClient, which uses the splitter, so the splitter has to exist
    // before the first resize event arrives.
    explicit FrameClient(QWidget* parent, std::function<void()> layout)
        : QWidget(parent), m_layout(std::move(layout)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_layout();
    }

private:
    std::function<void()> m_layout;
};

} // namespace

// The order of the steps matters. The actions come before the bars that show them, the filter box
// before the client that passes it to EditorKeys, and both bars before their state is restored.
// The router gets a callback instead of a fixed list, so each route is worked out from the focus
// of that moment.
CMainFrame::CMainFrame(CBoxmoorDoc& document, DocumentFlow& flow, SettingsStore& settings,
                       ICommandTarget& application, CArchiveListView::Options listOptions)
    : m_document(document), m_flow(flow), m_settings(settings), m_application(application),
      m_router([this] { return CommandChain(); }) {
    setObjectName(QStringLiteral("MainFrame"));
    m_actions = new CommandActions(*this, m_router);
    CreateBars();
    CreateClient(listOptions);
    RestorePlacement();
    // Qt finds the tool bar of a saved layout by its object name, so this has to follow
    // CreateBars, and the name "Standard" must stay the same for stored layouts to apply.
    RestoreBarState();
    new CMainFrameDropTarget(*this, [this](const QString& path) { m_flow.OpenDocument(path); });
    UpdateViewButtonFace();
    m_asyncExtract = std::make_unique<AsyncExtractWindow>(*this);

    m_flow.SetOwner(this);
    // Each load ends in InitialUpdate. The callback holds this frame, which is why the destructor
    // replaces it with an empty one.
    m_flow.SetAfterLoad([this] { InitialUpdate(); });
    m_document.SetFrame(this);
    SetMainWindow(this);
    // The document may already hold an archive (named on the command line, or
    // built by a script without an output file): show it from the start.
    InitialUpdate();
    // Without this run the commands would wait for the first tick of the timer to get their
    // states.
    UpdateCommands();

    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::OnIdle);
    idle->start(kIdleInterval);
}

void CMainFrame::OnIdle() {
    // A modal window (a progress window over a load or a save) has the
    // program's attention; the document may be busy on its worker.
    if (QApplication::activeModalWidget())
        return;
    UpdateCommands();
    m_document.OnIdle();
}

// The child widgets are deleted only by the base class after this body, so the splitter can still
// be asked for its ratio here. The extraction window goes first, while the frame it was given is
// still whole.
CMainFrame::~CMainFrame() {
    m_asyncExtract.reset();
    FramePlacement(m_settings).Store(*this, m_splitter->Ratio());
    // The document lets go of the frame before the queue is emptied below; the flow and the main
    // window setting follow once no queued notice is left.
    m_document.SetFrame(nullptr);
    // The document's modified notices are posted calls that hold this frame:
    // let the ones still queued reach it while it exists.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    m_flow.SetOwner(nullptr);
    m_flow.SetAfterLoad({});
    SetMainWindow(nullptr);
}

void CMainFrame::CreateBars() {
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(LoadQString(StringId::IDS_ACCESSIBLE_MENU_BAR));
    // The first menu of the resource becomes m_fileMenu, as the pointer is null only on the first
    // pass. Another menu put in front would receive the recent files.
    for (const MenuItem& item : LoadMenu(MenuId::Main)) {
        const QString title = ToQString(item.text);
        QMenu* menu = m_actions->BuildMenu(item.items, title, bar);
        bar->addMenu(menu);
        if (!m_fileMenu)
            m_fileMenu = menu;
    }
    // The entries are built anew at each opening, so the menu needs no notice when the list of
    // recent files changes.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::FillRecentFilesMenu);

    m_standardBar = new CHWToolbar(QStringLiteral("Standard"), this);
    m_standardBar->setObjectName(QStringLiteral("Standard"));
    m_standardBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_standardBar->setIconSize({kToolImageSize, kToolImageSize});
    for (const ToolBarButton& button : LoadToolBar(ToolBarId::Standard)) {
        // Command 0 marks a separator in the tool bar resource.
        if (button.command == 0)
            m_standardBar->addSeparator();
        else
            m_standardBar->addAction(m_actions->Action(button.command));
    }
    addToolBar(Qt::TopToolBarArea, m_standardBar);

    // The View button cycles the modes; its arrow opens the mode menu.
    QMenu* modes = m_actions->BuildMenu(LoadMenu(MenuId::ViewModes), QString(), this);
    // This is the same action whose icon UpdateViewButtonFace changes, so the button shows the
    // current mode.
    m_standardBar->SetDropDown(m_actions->Action(ID_VIEW_CYCLE), modes);

    // The filter box at the bar's far end, as file managers place theirs.
    auto* spacer = new QWidget(m_standardBar);
    // The empty widget takes up the free width and so pushes the filter box to the end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_standardBar->addWidget(spacer);
    // The list does not exist yet. Both callbacks capture the frame and read m_list when they are
    // called, which is after CreateClient has set it.
    m_filterBox = new FilterBox(
        m_standardBar, [this](const QString& text) { m_list->SetFilter(text); },
        [this] { m_list->setFocus(Qt::OtherFocusReason); });
    m_standardBar->addWidget(m_filterBox);

    QStatusBar* status = statusBar();
    status->setAccessibleName(LoadQString(StringId::IDS_ACCESSIBLE_STATUS_BAR));
    const StringId paneNames[] = {StringId::IDS_ACCESSIBLE_PANE_PROMPT,
                                  StringId::IDS_ACCESSIBLE_PANE_UNCOMPRESSED,
                                  StringId::IDS_ACCESSIBLE_PANE_COMPRESSED};
    // The names go by pane number, so the pane count may not exceed the three entries of
    // paneNames.
    for (int pane = 0; pane < kStatusPaneCount; ++pane) {
        m_panes[pane] = new QLabel(status);
        NameValueLabel(*m_panes[pane], LoadQString(paneNames[pane]));
    }
    m_panes[0]->setObjectName(QStringLiteral("pane.prompt"));
    m_panes[1]->setObjectName(QStringLiteral("pane.%1").arg(ID_PANE_UNCOMPRESSED));
    m_panes[2]->setObjectName(QStringLiteral("pane.%1").arg(ID_PANE_COMPRESSED));
    // The prompt pane stretches and is covered while showMessage displays a notice. The size panes
    // are added as permanent widgets, so they stay visible meanwhile.
    status->addWidget(m_panes[0], 1);
    for (QLabel* pane : {m_panes[1], m_panes[2]}) {
        pane->setMinimumWidth(kSizePaneWidth);
        pane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        status->addPermanentWidget(pane);
    }
}

void CMainFrame::CreateClient(CArchiveListView::Options listOptions) {
    m_client = new FrameClient(this, [this] { LayoutClient(); });
    setCentralWidget(m_client);
    m_tree = new CArchiveTreeView(&m_document, m_client);
    m_tree->SetCommandRouter(&m_router);
    m_list = new CArchiveListView(&m_document, m_settings, listOptions, m_client);
    m_list->SetStatusPanes(this);
    m_list->SetCommandRouter(&m_router);
    // Gives both views the action objects the bars use, so a command is one and the same action
    // everywhere.
    const CommandLook look = [this](int command) { return m_actions->Action(command); };
    m_tree->SetCommandLook(look);
    m_list->SetCommandLook(look);
    // The tree is the first pane, so the ratio set next and stored by the destructor is the tree's
    // share: 0.3 gives it three tenths of the width.
    m_splitter = CSimpleSplitter::Create(m_tree, m_list, kSplitterFlags);
    m_splitter->SetRatio(FramePlacement(m_settings).StoredTreeShare());
    // The way back from the list to the box: typing calls SetFilter, and a filter changed in the
    // list is written into the box.
    m_list->SetFilterChangedHandler([this](const QString& text) { m_filterBox->setText(text); });
    new EditorKeys(this, {m_tree, m_list, m_filterBox});
    m_list->setFocus();
}

// The panes are children of the client, so they are laid out in its own coordinates, which start
// at 0,0.
void CMainFrame::LayoutClient() {
    m_splitter->LayoutPanes(m_client->rect());
}

void CMainFrame::InitialUpdate() {
    m_tree->OnInitialUpdate();
    m_list->OnInitialUpdate();
    UpdateTitle();
}

// A stored rectangle wins. On a first start the window gets 1024 x 640 in the middle of the
// primary screen, on a screen area 1920 wide with its left edge 448 pixels in. Either result then
// passes through KeepOnScreen, since the screens may have changed since the last run.
void CMainFrame::RestorePlacement() {
    const FramePlacement placement(m_settings);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The title bar is the window manager's; this is room enough for the
    // usual ones, and the frame is never placed above the screen.
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) + kTitleBarRoom;
    // Without a primary screen there is nothing to centre on, so the current geometry stands in
    // for the edges that are not stored.
    const QRect wanted = placement.HasStoredRect() || !primary
                             ? placement.StoredRect(geometry())
                             : CentredOn(primary->availableGeometry(), kFirstSize, titleHeight);
    setGeometry(KeepOnScreen(wanted, areas, titleHeight));
    // Only noted here. The geometry set above stays the restored size, and whoever shows the
    // window asks StartsMaximized.
    m_startsMaximized = placement.StoredZoomed();
}

void CMainFrame::RestoreBarState() {
    // Given no bytes, restoreState returns false and leaves the layout made by CreateBars. It
    // covers tool bars but not the status bar, which therefore has its own key and starts visible.
    restoreState(m_settings.Read(settings::MainBarState, kBarStateKey).toByteArray());
    statusBar()->setVisible(m_settings.Read(settings::MainBarState, kStatusBarKey, true).toBool());
}

void CMainFrame::SaveBarState() {
    m_settings.Write(settings::MainBarState, kBarStateKey, saveState());
    // Asks whether the bar would show if the frame did. Plain isVisible would report a hidden bar
    // whenever the frame itself is hidden.
    m_settings.Write(settings::MainBarState, kStatusBarKey, statusBar()->isVisibleTo(this));
}

// Ends one modal window per call and comes back after 20 ms, so nested dialogs close from the
// innermost outwards. Only a call that finds none left closes the frame.
void CMainFrame::CloseWithoutQuestions() {
    // Set before any dialog ends and not set back, so a close that arrives from elsewhere in the
    // meantime does not ask either.
    m_asksBeforeClosing = false;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A progress dialog cancels its work and closes when the work has
        // stopped; the close is tried again once the dialog's loop is left.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // With the frame as its context, the pending call is dropped if the frame is destroyed
        // first.
        QTimer::singleShot(kModalEndRetry, this, [this] { CloseWithoutQuestions(); });
        return;
    }
    close();
}

// The bar state is written before the question, so it is stored even when the user then decides to
// stay.
void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveBarState();
    // A false answer from SaveModified keeps the window and the document open. After
    // CloseWithoutQuestions it is not called at all.
    if (m_asksBeforeClosing && !m_flow.SaveModified()) {
        event->ignore();
        return;
    }
    m_document.CloseDocument();
    event->accept();
}

QString CMainFrame::FrameTitle(const QString& documentTitle, bool modified) {
    // A modified "a.zip" gives "Boxmoor [a.zip*]". All three texts go in with one arg call, so a
    // document name that itself contains "%2" is left as it is.
    return QStringLiteral("%1 [%2%3]")
        .arg(LoadQString(res::StringId::IDS_APP_TITLE), documentTitle,
             modified ? QStringLiteral("*") : QString());
}

void CMainFrame::UpdateTitle() {
    // This runs at every idle tick, so the title is set only when it differs.
    const QString title = FrameTitle(m_document.GetTitle(), m_document.IsModified());
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::UpdateCommands() {
    m_actions->Update();
    UpdateTitle();
}

void CMainFrame::OnDocumentModified(CBoxmoorDoc&) {
    UpdateTitle();
}

void CMainFrame::ShowRegistration(bool registered) {
    if (registered)
        statusBar()->showMessage(LoadQString(StringId::IDS_ASSOCIATIONS_REGISTERED), kNoticeTime);
    else
        MessageBoxFromIds(WindowRef::FromWidget(this), MB_OK | MB_ICONERROR,
                          StringId::IDS_APP_TITLE, StringId::IDS_ASSOCIATIONS_NOT_WRITTEN);
}

void CMainFrame::OnHistoryCleared(CBoxmoorDoc&) {
    statusBar()->showMessage(LoadQString(StringId::IDS_DOC_HISTORY_CLEARED), kNoticeTime);
}

HRESULT CMainFrame::OnAsyncExtractBegin(CBoxmoorDoc* document) {
    return m_asyncExtract->Begin(document);
}

void CMainFrame::OnAsyncExtractEnd(CBoxmoorDoc*) {
    m_asyncExtract->End();
}

// A posted call has no caller waiting for the HRESULT, so it is dropped on purpose.
void CMainFrame::OnAsyncExtractBegin(CBoxmoorDoc& document) {
    static_cast<void>(OnAsyncExtractBegin(&document));
}

void CMainFrame::OnAsyncExtractEnd(CBoxmoorDoc& document, std::uint32_t) {
    OnAsyncExtractEnd(&document);
}

CProgressContext* CMainFrame::AsyncExtractProgress() {
    return m_asyncExtract->Progress();
}

// A pane number out of range is ignored here, and PaneText answers it with an empty string.
void CMainFrame::SetPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < kStatusPaneCount)
        SetLabelValue(*m_panes[pane], text);
}

QString CMainFrame::PaneText(int pane) const {
    return pane >= 0 && pane < kStatusPaneCount ? m_panes[pane]->text() : QString();
}

// The view comes first, so it can answer a command before the frame does; what both leave goes to
// the application.
std::vector<ICommandTarget*> CMainFrame::CommandChain() {
    return {ActiveView(), this, &m_application};
}

// Does not return null once the views exist: with the focus in the filter box or nowhere, the list
// counts as active.
ICommandTarget* CMainFrame::ActiveView() {
    if (TreeHasFocus())
        return m_tree;
    return m_list;
}

bool CMainFrame::TreeHasFocus() const {
    // The frame's own focus child: it stays while a menu, a dialog or another
    // program has the keyboard, so the commands keep their view.
    const QWidget* focus = focusWidget();
    // The ancestor test counts an editor opened inside the tree as the tree. No focus child means
    // false.
    return focus && (focus == m_tree || m_tree->isAncestorOf(focus));
}

// From the filter box this leads to the tree, because only a focused tree sends the focus to the
// list.
void CMainFrame::FocusOtherPane() {
    // With two panes, next and previous are the same: the other one.
    (TreeHasFocus() ? static_cast<QWidget*>(m_list) : m_tree)->setFocus(Qt::OtherFocusReason);
}

// An empty result means that the command is not the frame's and is left to the next target. The
// second value of a state is the check mark, empty for commands that have none, and the third
// replaces the command's text.
std::optional<CommandState> CMainFrame::QueryCommand(int id) {
    if (const auto mode = ModeOfCommand(id)) {
        // Tiles are offered only where the list supports them; the current mode carries the check
        // mark.
        const bool available = *mode != ListMode::Tile || m_list->HasTileSupport();
        return CommandState{available, m_list->ViewMode() == *mode};
    }
    // The route holds only the active view. Asking the list directly keeps the arrange commands
    // working while the tree has the focus.
    if (IsArrangeCommand(id))
        return m_list->QueryCommand(id);
    switch (id) {
    case ID_FILE_OPEN:
        return CommandState{true, std::nullopt};
    case ID_FILE_SAVE_ARCHIVE:
        return CommandState{m_document.IsModified(), std::nullopt};
    case ID_FILE_SAVE_ARCHIVE_AS:
    case ID_FILE_SAVE:
    case ID_FILE_TEST_ARCHIVE:
    case ID_VIEW_CYCLE:
        return CommandState{true, std::nullopt};
    case ID_VIEW_TOOLBAR:
        return CommandState{true, m_standardBar->isVisibleTo(this)};
    case ID_VIEW_STATUS_BAR:
        return CommandState{true, statusBar()->isVisibleTo(this)};
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
    case ID_EDIT_FILTER:
        return CommandState{true, std::nullopt};
    case ID_EDIT_UNDO:
        return CommandState{m_document.CanUndo(), std::nullopt,
                            HistoryCommandText(m_document.UndoName(), StringId::IDS_FRAME_UNDO,
                                               StringId::IDS_FRAME_UNDO_STEP)};
    case ID_EDIT_REDO:
        return CommandState{m_document.CanRedo(), std::nullopt,
                            HistoryCommandText(m_document.RedoName(), StringId::IDS_FRAME_REDO,
                                               StringId::IDS_FRAME_REDO_STEP)};
    default:
        return std::nullopt;
    }
}

// Has to accept the same commands that QueryCommand answers. The mode and arrange commands return
// early, so their check marks change at the next idle tick.
void CMainFrame::RunCommand(int id) {
    if (const auto mode = ModeOfCommand(id)) {
        SetListMode(*mode);
        return;
    }
    if (IsArrangeCommand(id)) {
        m_list->RunCommand(id);
        return;
    }
    switch (id) {
    case ID_FILE_OPEN:
        m_flow.OpenWithDialog();
        break;
    case ID_FILE_SAVE_ARCHIVE:
    case ID_FILE_SAVE:
        m_flow.Save();
        break;
    case ID_FILE_SAVE_ARCHIVE_AS:
        m_flow.SaveAs();
        break;
    case ID_FILE_TEST_ARCHIVE:
        TestArchiveWithDialog(m_document.GetPathName(), this, m_document.IsModified());
        break;
    case ID_VIEW_CYCLE:
        SetListMode(NextViewMode(m_list->ViewMode(), m_list->HasTileSupport()));
        break;
    case ID_VIEW_TOOLBAR:
        // Uses the same test as the check mark in QueryCommand, so the command always turns the
        // state shown there around.
        m_standardBar->setVisible(!m_standardBar->isVisibleTo(this));
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        break;
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        FocusOtherPane();
        break;
    case ID_EDIT_FILTER:
        // The filter box sits in the tool bar, so a hidden bar has to appear before the box can be
        // entered.
        m_standardBar->show();
        m_filterBox->Enter();
        break;
    case ID_EDIT_UNDO:
        m_document.Undo();
        break;
    case ID_EDIT_REDO:
        m_document.Redo();
        break;
    default:
        break;
    }
    // Shows the effect at once, such as the next step's name after an undo, instead of at the next
    // tick.
    UpdateCommands();
}

// The settings are saved while the list is still in the mode it leaves. A request for tiles
// without tile support changes nothing, and the button's face is taken from the list's real mode,
// not from the one asked for.
void CMainFrame::SetListMode(ListMode mode) {
    m_list->SaveSettings();
    if (mode != ListMode::Tile || m_list->HasTileSupport())
        m_list->SetViewMode(mode);
    UpdateViewButtonFace();
}

void CMainFrame::UpdateViewButtonFace() {
    m_actions->Action(ID_VIEW_CYCLE)
        ->setIcon(
            CommandActions::StripImage(kToolBarImagesPath, ViewButtonImage(m_list->ViewMode())));
}

// Entries of the last opening are known by their "recentFile" property. The loop runs over a copy
// of the action list, so removing from the menu does not disturb it.
void CMainFrame::FillRecentFilesMenu() {
    QAction* placeholder = m_actions->Action(ID_FILE_MRU_FILE1);
    for (QAction* action : m_fileMenu->actions()) {
        if (action->property("recentFile").isValid()) {
            m_fileMenu->removeAction(action);
            action->deleteLater();
        }
    }
    const QStringList& entries = m_flow.RecentFiles().Entries();
    // The fixed action shows only while the list is empty; otherwise it is hidden and marks the
    // place for the entries.
    placeholder->setVisible(entries.isEmpty());
    for (int i = 0; i < entries.size(); ++i) {
        auto* entry = new QAction(RecentFileList::MenuText(i, entries[i]), m_fileMenu);
        entry->setProperty("recentFile", i);
        // The third entry, i = 2, runs ID_FILE_MRU_FILE1 + 2. The command numbers must stay
        // consecutive for all eight entries the list can hold.
        const int command = ID_FILE_MRU_FILE1 + i;
        entry->setEnabled(m_router.Query(command).enabled);
        connect(entry, &QAction::triggered, this, [this, command] { m_router.Run(command); });
        // Each entry goes directly before the placeholder and so after the earlier ones, which
        // keeps the newest on top.
        m_fileMenu->insertAction(placeholder, entry);
    }
}

} // namespace boxmoor

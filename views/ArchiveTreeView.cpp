/*
 * Keeps a tree of the archive's folders in step with the document, in both directions. A change of
 * the current item navigates the document, and the document's events come back through
 * OnDocumentEvents to alter the model. A name typed in the editor goes by way of FinishRename, and
 * the item waits for the document to report the rename. Commands are offered to navigation, then
 * transfer, then editing, and the rest are handled here, on the item CommandTarget returns.
 */
#include "views/ArchiveTreeView.h"

#include "document/BoxmoorDoc.h"
#include "platform/QtText.h"
#include "resources/Commands.h"
#include "resources/Menus.h"
#include "resources/Strings.h"
#include "views/ContextMenu.h"
#include "views/DragAutoScroll.h"
#include "views/ListItemViews.h"
#include "views/NavigationCommands.h"
#include "views/RightButtonDrag.h"
#include "views/WaitCursor.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace boxmoor {
namespace {

using namespace res;

std::u16string_view Text(StringId id) {
    return LoadString(id);
}

} // namespace

CArchiveTreeView::CArchiveTreeView(CBoxmoorDoc* document, QWidget* parent)
    : QTreeView(parent), m_document(document),
      m_ownRoute([this] { return std::vector<ICommandTarget*>{this}; }) {
    setModel(&m_model);
    setHeaderHidden(true);
    // Lets the view measure one row for all, which holds only while every row has the same height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 is the Rename command's; a slow second click edits as well.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    AddContextMenuKey(*this);
    setItemDelegate(new CutDimmingDelegate(this));
    setFrameShape(QFrame::StyledPanel);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAccessibleName(LoadQString(res::StringId::IDS_ACCESSIBLE_FOLDERS));
    setAccessibleDescription(LoadQString(res::StringId::IDS_ACCESSIBLE_FOLDERS_ABOUT));
    m_dragScroll = new DragAutoScroll(this);
    new RightButtonDrag(*this, [this](const QPoint& at) { StartDragOf(indexAt(at)); });
    m_expandTimer.setSingleShot(true);
    // The target may have been removed while the timer ran; the persistent index is then invalid
    // and nothing expands.
    connect(&m_expandTimer, &QTimer::timeout, this, [this] {
        if (m_dropTarget.isValid())
            expand(m_dropTarget);
    });
    // setModel created this selection model. Setting a model again would replace it and leave this
    // connection behind on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    if (m_document) {
        m_document->AddView(this);
        // The deferred call carries the path and not the node, which may be gone by the time the
        // event loop gets to it. With this as its context, the call is dropped if the view is
        // destroyed first.
        m_model.SetNameEditedHandler([this](FolderNode* node, const QString& name) {
            // After the editor has closed: the answer may be a message box.
            QTimer::singleShot(0, this, [this, path = CFolderTreeModel::PathOf(node), name] {
                FinishRename(path, name);
            });
        });
    }
}

// The document must still be alive here, since it is told to forget the view.
CArchiveTreeView::~CArchiveTreeView() {
    if (m_document)
        m_document->RemoveView(this);
}

// Null goes back to the view's own route, so m_route is never null and contextMenuEvent can
// dereference it. The router is not owned and must outlive its use here.
void CArchiveTreeView::SetCommandRouter(CommandRouter* router) {
    m_route = router ? router : &m_ownRoute;
}

// Needs a document; Rebuild and OnDocumentEvents check for one before they call it.
QString CArchiveTreeView::RootText() const {
    return RootItemText(m_document->GetTitle());
}

void CArchiveTreeView::Rebuild() {
    if (!m_document)
        return;
    const WaitCursor wait;
    std::vector<CFolderTreeModel::Folder> folders;
    m_document->EnumAllFolders([&](const QString& path, bool cut) {
        folders.push_back({path, cut});
    });
    // Build replaces the nodes, so a pointer to an old one must not outlive it.
    m_contextItem = nullptr;
    m_model.Build(RootText(), folders);
    // The reset leaves every item collapsed; opening the root brings the top folders back into
    // sight.
    expand(m_model.IndexOf(m_model.Root()));
    Select(m_model.Ensure(m_document->GetCurrentFolder()));
}

FolderNode* CArchiveTreeView::CommandTarget() const {
    return m_contextItem ? m_contextItem : m_model.NodeOf(currentIndex());
}

// Making the item current emits currentChanged, and so navigates the document. If the item is
// current already, nothing is emitted, which stops the document and the tree from calling each
// other in turn.
void CArchiveTreeView::Select(FolderNode* node) {
    const QModelIndex index = m_model.IndexOf(node);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void CArchiveTreeView::OnCurrentChanged(const QModelIndex& current) {
    if (const FolderNode* node = m_model.NodeOf(current); node && m_document)
        m_document->NavigateTo(CFolderTreeModel::PathOf(node));
}

// ---- following the document ---------------------------------------------------

void CArchiveTreeView::OnDocumentEvents(std::span<const DocEvent> events) {
    if (!m_document)
        return;
    // Files arrive folder by folder: one look-up per run of one folder.
    std::optional<ItemPath> lastFolder;
    const auto ensureFolderOf = [&](const ItemPath& file) {
        ItemPath folder = file.Parent();
        if (lastFolder && *lastFolder == folder)
            return;
        m_model.Ensure(folder.Str());
        lastFolder = std::move(folder);
    };
    for (const DocEvent& event : events) {
        if (!std::holds_alternative<doc::FileAdded>(event) &&
            !std::holds_alternative<doc::ItemCopied>(event) &&
            !std::holds_alternative<doc::FileRenamed>(event))
            lastFolder.reset();
        // Each kind of event needs a handler for this to compile, so those that concern only files
        // and add no folder are listed with empty ones.
        std::visit(Overloaded{
                       [&](const doc::FolderAdded& folder) { m_model.Ensure(folder.path.Str()); },
                       [&](const doc::FileAdded& file) { ensureFolderOf(file.path); },
                       [&](const doc::FileRenamed& renamed) { ensureFolderOf(renamed.to); },
                       [&](const doc::ItemCopied& copied) { ensureFolderOf(copied.copy); },
                       [&](const doc::FolderChanged& folder) {
                           Select(m_model.Ensure(folder.path.Str()));
                       },
                       [&](const doc::FolderRenamed& renamed) {
                           m_model.MoveFolder(renamed.from.Str(), renamed.to.Str());
                       },
                       [&](const doc::FolderRemoved& folder) { OnFolderRemoved(folder.path); },
                       [&](const doc::FolderCut& folder) {
                           m_model.SetCut(m_model.Ensure(folder.path.Str()), folder.cut);
                       },
                       [&](const doc::Reload&) { m_model.SetRootText(RootText()); },
                       [](const doc::FileRemoved&) {},
                       [](const doc::FileChanged&) {},
                       [](const doc::FileCut&) {},
                   },
                   event);
    }
}

// Uses Find and not Ensure, so that a folder without an item is not inserted just to be removed.
// The root always stays.
void CArchiveTreeView::OnFolderRemoved(const ItemPath& path) {
    FolderNode* node = m_model.Find(path.Str());
    if (!node || node == m_model.Root())
        return;
    // Must come before Remove, while both nodes can still be read. It clears the context item if
    // that is the removed folder or lies below it. Paths end in '\', so "\AB\" does not count as
    // lying in "\A\".
    if (m_contextItem && CFolderTreeModel::PathOf(m_contextItem)
                             .startsWith(CFolderTreeModel::PathOf(node), Qt::CaseInsensitive))
        m_contextItem = nullptr;
    m_model.Remove(node);
}

void CArchiveTreeView::OnUpdate(IDocView*, int) {}

// ---- commands -----------------------------------------------------------------

std::optional<CommandState> CArchiveTreeView::QueryCommand(int id) {
    if (const auto navigation = QueryNavigationCommand(m_document, id))
        return navigation;
    const FolderNode* target = m_document ? CommandTarget() : nullptr;
    if (const auto transfer = QueryTransferCommand(id, target))
        return transfer;
    if (const auto editing = QueryEditCommand(id, target))
        return editing;
    switch (id) {
    case ID_ITEM_OPEN:
        return CommandState{target != nullptr, std::nullopt};
    case ID_TREE_EXPAND:
    case ID_TREE_COLLAPSE:
        return CommandState{target && !target->children.empty(), std::nullopt};
    case ID_VIEW_REFRESH:
        return CommandState{m_document != nullptr, std::nullopt};
    default:
        return std::nullopt;
    }
}

void CArchiveTreeView::RunCommand(int id) {
    if (!m_document)
        return;
    // Only asks whether the id is a navigation command; the enabled flag in the answer is not
    // looked at.
    if (QueryNavigationCommand(m_document, id)) {
        RunNavigationCommand(*m_document, id);
        return;
    }
    FolderNode* target = CommandTarget();
    if (RunTransferCommand(id, target))
        return;
    if (RunEditCommand(id, target))
        return;
    switch (id) {
    case ID_ITEM_OPEN:
        if (target) {
            // Navigates directly because Select emits nothing when the target is already the
            // current item.
            m_document->NavigateTo(CFolderTreeModel::PathOf(target));
            Select(target);
        }
        break;
    case ID_TREE_EXPAND:
        expand(m_model.IndexOf(target));
        break;
    case ID_TREE_COLLAPSE:
        collapse(m_model.IndexOf(target));
        break;
    case ID_VIEW_REFRESH:
        Rebuild();
        break;
    default:
        break;
    }
}

// ---- mouse and keyboard -------------------------------------------------------

void CArchiveTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!selectionModel() || !selectionModel()->isSelected(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // The option is const, so the selection's style goes into a copy.
    QStyleOptionViewItem row = option;
    StyleSelection(row, hasFocus());
    QTreeView::drawRow(painter, row, index);
}

void CArchiveTreeView::mousePressEvent(QMouseEvent* event) {
    if (RunBrowserCommand(*event))
        return;
    // A right click leaves the selection alone: the context menu acts on
    // the clicked item without navigating to it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (DefersPress(*event)) {
        // Qt's event does not outlast this handler, so a press kept for later has to be a clone.
        m_pendingPress.reset(event->clone());
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CArchiveTreeView::keyPressEvent(QKeyEvent* event) {
    if (RunBrowserCommand(*event))
        return;
    QTreeView::keyPressEvent(event);
}

bool CArchiveTreeView::RunBrowserCommand(const QEvent& event) {
    // The qualified name reaches the free function; unqualified, it would find this member, which
    // hides it.
    return boxmoor::RunBrowserCommand(m_document, event, [this] { Rebuild(); });
}

void CArchiveTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse names the clicked item (empty space shows nothing); the
    // menu key the selected one.
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    FolderNode* item = m_model.NodeOf(byMouse ? indexAt(event->pos()) : currentIndex());
    if (!item)
        return;
    // From here until the menu has closed and its command has run, CommandTarget returns this item
    // in place of the selected one.
    m_contextItem = item;
    // The menu's commands take the route of the view with the focus.
    setFocus(Qt::MouseFocusReason);
    const std::span<const MenuItem> resource = LoadMenu(MenuId::Tree);
    // Copied because the first entry is replaced below to suit the item's state.
    std::vector<MenuItem> items(resource.begin(), resource.end());
    // An open item with children offers Collapse and any other Expand. For an item without
    // children Expand is shown but disabled, since QueryCommand requires children.
    const bool collapses = !item->children.empty() && isExpanded(m_model.IndexOf(item));
    const int first = collapses ? ID_TREE_COLLAPSE : ID_TREE_EXPAND;
    if (!items.empty())
        items.front() =
            MenuItem{MenuItem::Kind::Command,
                     first,
                     Text(collapses ? StringId::IDS_TREE_COLLAPSE : StringId::IDS_TREE_EXPAND),
                     {}};
    const QPoint where =
        byMouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(currentIndex()).center());
    RunContextMenu(items, *m_route, m_look, this, where, first);
    // RunContextMenu returns only after the chosen command has run, so the target is dropped no
    // sooner than that.
    m_contextItem = nullptr;
}

} // namespace boxmoor

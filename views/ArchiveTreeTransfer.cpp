// The tree's Cut, Copy and Paste, and the tree as a drag source and a drop
// target for archive items.
#include "document/BoxmoorDoc.h"
#include "document/transfer/Transfer.h"
#include "platform/gui/X11DirectSave.h"
#include "platform/gui/X11DragDataServer.h"
#include "resources/Commands.h"
#include "views/ArchiveTreeView.h"
#include "views/DragAutoScroll.h"
#include "views/DragImage.h"
#include "views/DropMenu.h"
#include "views/ListItemViews.h"
#include "views/WaitCursor.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace boxmoor {

using namespace res;

namespace {

// How long a drag rests on a collapsed folder before it opens.
constexpr int kExpandDelay = 1000; // ms

} // namespace

// Moves folders out of and into the tree through the clipboard and by dragging. Cut, Copy and a
// drag all start from Gather; pastes and drops try the archive's own items and files from disk. A
// left press on an unselected folder is held in m_pendingPress until it becomes either a drag or a
// click. While a drag is over the tree, SetDropTarget keeps the highlight and the expand timer in
// step with the cursor, and DropEffectFor decides what a drop there would do.
std::optional<CommandState> CArchiveTreeView::QueryTransferCommand(int id,
                                                                   const FolderNode* target) const {
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
        return CommandState{target != nullptr, std::nullopt};
    case ID_EDIT_PASTE:
        // The target is tested first, so without one neither the document nor the clipboard is
        // looked at.
        return CommandState{
            target && (ClipboardOffersInProcItems(*m_document) || ClipboardOffersDiskItems()),
            std::nullopt};
    default:
        return std::nullopt;
    }
}

bool CArchiveTreeView::RunTransferCommand(int id, FolderNode* target) {
    if (!target)
        return false;
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY: {
        Gathered gathered = Gather(*target, nullptr);
        PutItemsOnClipboard(m_document, std::move(gathered.files), gathered.folders, gathered.base,
                            id == ID_EDIT_CUT);
        return true;
    }
    case ID_EDIT_PASTE: {
        const WaitCursor wait;
        const QString folder = CFolderTreeModel::PathOf(target);
        // Archive items take precedence: disk items are imported only when the in-process paste
        // reports false.
        if (!PasteInProcItems(*m_document, folder) && ClipboardOffersDiskItems())
            ImportDiskItemsLater(*this, *m_document, folder, ClipboardDiskItems());
        return true;
    }
    default:
        return false;
    }
}

void CArchiveTreeView::StartDragOf(const QModelIndex& index) {
    const FolderNode* node = m_model.NodeOf(index);
    if (!m_document || !node)
        return;
    Gathered gathered = Gather(*node, nullptr);
    QStyleOptionViewItem option;
    // The view's own style option makes the image look like the row, and the cursor is mapped to
    // viewport coordinates to match the row's position.
    initViewItemOption(&option);
    std::optional<DragImage> image =
        RenderDragImage(*this, option, {index}, viewport()->mapFromGlobal(QCursor::pos()));
    StartDrag(m_document, std::move(gathered.files), gathered.folders, gathered.base, this,
              std::move(image), CreateDirectSaveOffer(), CreateDragDataServer());
}

void CArchiveTreeView::startDrag(Qt::DropActions) {
    // Reached for drags that Qt itself detects, on a row whose press was not held back; that press
    // has already made the row current.
    StartDragOf(currentIndex());
}

// A press on an item that is not selected waits for the release before it
// selects (and so opens) the folder: dragging a folder leaves the current
// folder alone.
void CArchiveTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pendingPress) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // The distance is horizontal plus vertical travel. With a drag distance of 10, a move of 4 and
    // 3 pixels is 7 and still counts as a click; 6 and 4 starts the drag.
    if ((event->position() - m_pendingPress->position()).manhattanLength() <
        QApplication::startDragDistance())
        return;
    // The row comes from where the button went down, not from where the cursor is now. The held
    // press is dropped before the drag starts, so that a later release cannot replay it and select
    // the folder.
    const QPersistentModelIndex pressed = indexAt(m_pendingPress->position().toPoint());
    m_pendingPress.reset();
    StartDragOf(pressed);
}

void CArchiveTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pendingPress) {
        // No drag came of it, so the held press is replayed just ahead of its release and the tree
        // sees an ordinary click. It goes straight to the base class, which does not hold it back
        // again, and the move empties the member first.
        const std::unique_ptr<QMouseEvent> press = std::move(m_pendingPress);
        QTreeView::mousePressEvent(press.get());
    }
    QTreeView::mouseReleaseEvent(event);
}

// visualRect covers the item but not the branch area to its left, which is how a press on the
// expand button is told apart. A selected row needs no delay, as pressing it opens no other
// folder.
bool CArchiveTreeView::DefersPress(const QMouseEvent& event) const {
    const QModelIndex index = indexAt(event.position().toPoint());
    // The expand button and modified clicks go to the tree at once.
    return m_document && event.button() == Qt::LeftButton && event.modifiers() == Qt::NoModifier &&
           index.isValid() && !selectionModel()->isSelected(index) &&
           visualRect(index).contains(event.position().toPoint());
}

std::uint32_t CArchiveTreeView::DropEffectFor(const QDropEvent& event) const {
    // Blank space below the rows has no node and takes no drop.
    if (!m_model.NodeOf(indexAt(event.position().toPoint())))
        return DROPEFFECT_NONE;
    // Data that is not this document's in-process items can only be copied in, and only if it
    // offers disk items. In-process items move unless Ctrl is held.
    if (!InProcInfoOf(event.mimeData(), *m_document))
        return OffersDiskItems(event.mimeData()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return event.modifiers() & Qt::ControlModifier ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CArchiveTreeView::SetDropTarget(const QModelIndex& index) {
    // The timer restarts only when the row changes, so small movements within a folder do not put
    // off its opening. Expanded or childless rows stop it, as does an invalid index, which also
    // clears the highlight.
    if (index != m_dropTarget) {
        m_dropTarget = index;
        if (index.isValid() && !isExpanded(index) && m_model.rowCount(index) > 0)
            m_expandTimer.start(kExpandDelay);
        else
            m_expandTimer.stop();
    }
    static_cast<CutDimmingDelegate*>(itemDelegate())->SetDropHighlight(index);
    viewport()->update();
}

void CArchiveTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_document ||
        (!InProcInfoOf(event->mimeData(), *m_document) && !OffersDiskItems(event->mimeData()))) {
        event->ignore();
        return;
    }
    m_dragScroll->Start(*this);
    // An enter event is also a move event, so the first position gets its highlight and answer the
    // same way as later ones.
    dragMoveEvent(event);
    // Kept where it cannot fall (blank space), or no move would come to the
    // folders where it can.
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void CArchiveTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_document) {
        event->ignore();
        return;
    }
    // This comes before the effect is known, so a row that refuses the drop is still highlighted
    // and can still expand.
    SetDropTarget(indexAt(event->position().toPoint()));
    const std::uint32_t effect = DropEffectFor(*event);
    if (effect == DROPEFFECT_NONE) {
        event->ignore();
        return;
    }
    // The cast relies on the copy and move effects having the same values as Qt's drop actions.
    event->setDropAction(static_cast<Qt::DropAction>(effect));
    event->accept();
}

void CArchiveTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    m_dragScroll->Stop();
    SetDropTarget({});
    event->accept();
}

void CArchiveTreeView::dropEvent(QDropEvent* event) {
    // Scrolling, the expand timer and the highlight end first, so none of them stays active during
    // the menu or the transfer.
    m_dragScroll->Stop();
    SetDropTarget({});
    std::uint32_t effect = m_document ? DropEffectFor(*event) : DROPEFFECT_NONE;
    const FolderNode* node = m_model.NodeOf(indexAt(event->position().toPoint()));
    const bool fromDisk = OffersDiskItems(event->mimeData());
    // A right-button drag's menu comes before the wait cursor.
    if (!fromDisk)
        effect = ChosenDropEffect(*event, *viewport(), effect);
    const WaitCursor wait;
    // For disk items the effect comes unchanged from DropEffectFor, so a copy here means that
    // there is a document and a folder under the cursor.
    if (effect == DROPEFFECT_COPY && fromDisk) {
        ImportDiskItemsLater(*this, *m_document, CFolderTreeModel::PathOf(node),
                             DiskItemsOf(event->mimeData()));
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // The drop is accepted, with the effect actually used, only if the transfer succeeds;
    // otherwise the event is ignored.
    if (effect != DROPEFFECT_NONE &&
        DropInProcItems(*m_document, event->mimeData(), CFolderTreeModel::PathOf(node), effect)) {
        event->setDropAction(static_cast<Qt::DropAction>(effect));
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace boxmoor

// The list's Cut, Copy and Paste, and the list as a drag source and a drop
// target for archive items.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/transfer/Transfer.h"
#include "platform/gui/X11DirectSave.h"
#include "platform/gui/X11DragDataServer.h"
#include "resources/Commands.h"
#include "views/ArchiveListView.h"
#include "views/DragAutoScroll.h"
#include "views/DragImage.h"
#include "views/DropMenu.h"
#include "views/WaitCursor.h"

#include <QDragMoveEvent>
#include <QDropEvent>

namespace boxmoor {

using namespace res;

// An empty answer means the id belongs to none of these three commands, and QueryCommand then asks
// the next group. A CommandState with its first field false means the command is known here but
// disabled. Without a document all three are disabled, and the && keeps the clipboard from being
// asked with a null pointer.
std::optional<CommandState> CArchiveListView::QueryTransferCommand(int id) const {
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
        return CommandState{m_document && Selection().hasSelection(), std::nullopt};
    case ID_EDIT_PASTE:
        return CommandState{
            m_document && (ClipboardOffersInProcItems(*m_document) || ClipboardOffersDiskItems()),
            std::nullopt};
    default:
        return std::nullopt;
    }
}

// Returns whether the id is one of its own, not whether anything was moved: a paste that finds
// nothing still returns true, so RunCommand stops looking. m_document is used without a test
// because RunCommand has already returned when there is none.
bool CArchiveListView::RunTransferCommand(int id) {
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY: {
        // Cut and Copy share one path and differ in the last argument alone. The rows themselves
        // are not touched here; their dimming follows from the document's cut events.
        Gathered gathered = GatherSelection();
        PutItemsOnClipboard(m_document, std::move(gathered.files), gathered.folders,
                            m_document->GetCurrentFolder(), id == ID_EDIT_CUT);
        return true;
    }
    case ID_EDIT_PASTE: {
        const WaitCursor wait;
        // Archive items go first. Disk items are taken when that paste returns false and the
        // clipboard offers some, so one paste never brings in both.
        if (!PasteInProcItems(*m_document, m_document->GetCurrentFolder()) &&
            ClipboardOffersDiskItems())
            ImportDiskItemsLater(*this, *m_document, m_document->GetCurrentFolder(),
                                 ClipboardDiskItems());
        return true;
    }
    default:
        return false;
    }
}

// Both item views start their drags here, and so does the right-button drag set up in
// ConfigureItemView.
void CArchiveListView::StartDragOfSelection() {
    if (!m_document || !Selection().hasSelection())
        return;
    Gathered gathered = GatherSelection();
    QAbstractItemView& view = ActiveItemView();
    QModelIndexList names;
    // One index per row, in the name column: a row selected across six columns would otherwise be
    // drawn six times.
    for (const int row : SelectedRows())
        names.append(m_model.index(row, kColumnName));
    const QStyleOptionViewItem option =
        m_mode == ListMode::Details ? m_details->ItemOption() : m_items->ItemOption();
    std::optional<DragImage> image =
        RenderDragImage(view, option, names, view.viewport()->mapFromGlobal(QCursor::pos()));
    StartDrag(m_document, std::move(gathered.files), gathered.folders,
              m_document->GetCurrentFolder(), &view, std::move(image), CreateDirectSaveOffer(),
              CreateDragDataServer());
}

CArchiveListView::DropPlace CArchiveListView::DropPlaceAt(const QAbstractItemView& view,
                                                          const QPoint& position) const {
    DropPlace place;
    place.folder = m_document->GetCurrentFolder();
    const QModelIndex index = view.indexAt(position);
    if (!index.isValid())
        return place;
    const ListRow& row = m_model.Row(index.row());
    if (row.kind == ListRow::File) {
        place.onFile = true;
        return place;
    }
    place.folderRow = index;
    place.folder += row.name + paths::kSeparator;
    return place;
}

// Disk items are always copied. Archive items move unless Ctrl is held, and get no effect when the
// target is the folder they came from.
std::uint32_t CArchiveListView::DropEffectFor(const QDropEvent& event,
                                              const QString& folder) const {
    const std::optional<BoxmoorInProcInfo> info = InProcInfoOf(event.mimeData(), *m_document);
    if (!info)
        return OffersDiskItems(event.mimeData()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    // Items dragged over their own folder have nowhere to go.
    if (paths::SamePath(info->sourceFolder, folder))
        return DROPEFFECT_NONE;
    return event.modifiers() & Qt::ControlModifier ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Returns false without answering the event when nothing can fall here, since the callers differ:
// an enter is still accepted, a move is ignored. The highlight is set before that test, so an
// invalid folderRow also clears the mark of the last position.
bool CArchiveListView::AnswerDragPosition(const QAbstractItemView& view, QDragMoveEvent& move) {
    const DropPlace place = DropPlaceAt(view, move.position().toPoint());
    SetDropHighlight(place.folderRow);
    const std::uint32_t effect = DropEffectFor(move, place.folder);
    if (effect == DROPEFFECT_NONE)
        return false;
    // The cast needs the DROPEFFECT values for copy and move to equal Qt's CopyAction and
    // MoveAction.
    move.setDropAction(static_cast<Qt::DropAction>(effect));
    move.accept();
    return true;
}

// Both delegates are told, whichever view is shown, so neither keeps an old mark. The cast relies
// on CreateItemViews having given the details view a CutDimmingDelegate.
void CArchiveListView::SetDropHighlight(const QModelIndex& folderRow) {
    static_cast<CutDimmingDelegate*>(m_details->itemDelegate())->SetDropHighlight(folderRow);
    m_itemsDelegate->SetDropHighlight(folderRow);
    ActiveItemView().viewport()->update();
}

// Returns true when the event is dealt with, even if the drag was refused; eventFilter then keeps
// it from the item view's own drag handling.
bool CArchiveListView::HandleDragEvent(QAbstractItemView& view, QEvent& event) {
    if (!m_document)
        return false;
    switch (event.type()) {
    case QEvent::DragEnter: {
        // Taken whenever the data is understood, also where it cannot fall:
        // a refused entry would get no moves to the places where it can.
        auto& enter = static_cast<QDragEnterEvent&>(event);
        if (!InProcInfoOf(enter.mimeData(), *m_document) && !OffersDiskItems(enter.mimeData())) {
            enter.ignore();
            return true;
        }
        m_dragScroll->Start(view);
        if (!AnswerDragPosition(view, enter)) {
            enter.setDropAction(Qt::IgnoreAction);
            enter.accept();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto& move = static_cast<QDragMoveEvent&>(event);
        if (!AnswerDragPosition(view, move))
            move.ignore();
        return true;
    }
    case QEvent::DragLeave:
        m_dragScroll->Stop();
        SetDropHighlight({});
        return true;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        // Qt sends no DragLeave after a drop, so scrolling and highlight have to be ended here as
        // well.
        m_dragScroll->Stop();
        SetDropHighlight({});
        const DropPlace place = DropPlaceAt(view, drop.position().toPoint());
        // Disk items skip the effect and its menu, as they are copied in any case. Archive items
        // that fall on a file get DROPEFFECT_NONE and end in ignore() below.
        const bool fromDisk = OffersDiskItems(drop.mimeData());
        // A right-button drag's menu comes before the wait cursor.
        const std::uint32_t effect =
            fromDisk || place.onFile
                ? DROPEFFECT_NONE
                : ChosenDropEffect(drop, *view.viewport(), DropEffectFor(drop, place.folder));
        const WaitCursor wait;
        if (fromDisk) {
            // Files from disk go into the folder row they fall on, as its
            // highlight said, and elsewhere into the current folder.
            ImportDiskItemsLater(*this, *m_document, place.folder, DiskItemsOf(drop.mimeData()));
            drop.setDropAction(Qt::CopyAction);
            drop.accept();
            return true;
        }
        if (effect != DROPEFFECT_NONE &&
            DropInProcItems(*m_document, drop.mimeData(), place.folder, effect)) {
            drop.setDropAction(static_cast<Qt::DropAction>(effect));
            drop.accept();
        } else {
            // Reached when the effect is none, when it falls on a file, or when DropInProcItems
            // returns false.
            drop.ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace boxmoor

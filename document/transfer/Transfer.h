#pragma once

#include "document/InProcTransfer.h"
#include "document/transfer/ArchiveDataSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

class QMimeData;
class QObject;

namespace boxmoor {

class CBoxmoorDoc;

// Cut, Copy, Paste and dragging of archive items, as the views use them.
// A selection is handed over as the files relative to the source folder
// (selected folders expanded into all their files), the selected folders'
// full paths (trailing backslash) and the source folder itself.

// Cut (cut = true) and Copy: a new data object on the clipboard. Nothing
// changes when there is nothing to put there.
void PutItemsOnClipboard(CBoxmoorDoc* document, QStringList relativeFiles,
                         const QStringList& folders, const QString& sourceFolder, bool cut);

// A drag of the items from dragSource with copy and move allowed;
// returns the effect the drag ended with (DROPEFFECT_NONE when nothing
// started). A move that a view of this program performed has removed the
// items at their old place when this returns; another program's move
// counts only with Shift alone held at the drop, else it is a copy. With a
// direct-save offer, a receiver that speaks the protocol has the items
// written into its folder; the data server answers the receivers that the
// toolkit leaves unanswered.
std::uint32_t StartDrag(CBoxmoorDoc* document, QStringList relativeFiles,
                        const QStringList& folders, const QString& sourceFolder,
                        QObject* dragSource, std::optional<DragImage> image,
                        std::unique_ptr<IDirectSaveOffer> directSave,
                        std::unique_ptr<IDragDataServer> dataServer);

// The drop effect the clipboard's data prefers; DROPEFFECT_COPY when it
// names none.
std::uint32_t GetClipboardDropEffect();

// After a successful paste of the clipboard's items: reports the paste
// back to their data object; a move then empties the clipboard, which
// releases the object and so removes the items at their old place.
void CompletePaste();

// Archive items that data of this process offers: both private formats,
// the info record naming this process, and, for a data object of this
// program, the archive it was made for still open in document.
struct InProcItems {
    BoxmoorInProcInfo info;
    QStringList paths;
};
// The info record alone is what the effect of a drag and the enable rule
// of Paste need.
std::optional<BoxmoorInProcInfo> InProcInfoOf(const QMimeData* data, const CBoxmoorDoc& document);
std::optional<InProcItems> InProcItemsOf(const QMimeData* data, const CBoxmoorDoc& document);
bool ClipboardOffersInProcItems(const CBoxmoorDoc& document);

// The program's own paste into destFolder: true when the clipboard held
// items of this process and the document copied them (the paste then
// completed); false leaves clipboard and source as they are.
bool PasteInProcItems(CBoxmoorDoc& document, const QString& destFolder);
// The program's own drop into destFolder with the drop's effect: true when
// the document copied the items.
bool DropInProcItems(CBoxmoorDoc& document, const QMimeData* data, const QString& destFolder,
                     std::uint32_t effect);

// Files and folders that a file manager hands over, as URIs: text/uri-list,
// else x-special/gnome-copied-files (a cut there is taken as a copy; the
// source files stay where they are). Data of this program's own archive
// items never counts: its file list would extract them.
bool OffersDiskItems(const QMimeData* data);
QList<QUrl> DiskItemsOf(const QMimeData* data);
bool ClipboardOffersDiskItems();
QList<QUrl> ClipboardDiskItems();
// The document's ImportDiskItems into destFolder, posted to receiver so
// that it runs once the drop or the paste has been answered; nothing when
// the receiver is gone by then.
void ImportDiskItemsLater(QObject& receiver, CBoxmoorDoc& document, const QString& destFolder,
                          QList<QUrl> items);

} // namespace boxmoor

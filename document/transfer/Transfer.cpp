#include "document/transfer/Transfer.h"

#include "document/BoxmoorDoc.h"

#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace boxmoor {

using namespace transfer;

namespace {

QStringList FullPaths(const QString& sourceFolder, const QStringList& relativeFiles) {
    QStringList full;
    full.reserve(relativeFiles.size());
    for (const QString& relative : relativeFiles)
        full.append(sourceFolder + relative);
    return full;
}

// The data object made for the items, or nothing when there are none.
std::unique_ptr<COleArchiveDataSource> PreparedSource(CBoxmoorDoc* document,
                                                      QStringList& relativeFiles,
                                                      const QStringList& folders,
                                                      const QString& sourceFolder, bool cut) {
    auto source = std::make_unique<COleArchiveDataSource>();
    if (!source->Prepare(document, relativeFiles, sourceFolder, cut))
        return nullptr;
    source->SetItemPaths(FullPaths(sourceFolder, relativeFiles), folders);
    return source;
}

QByteArray Read(const QMimeData& data, QStringView format) {
    return data.data(format.toString());
}

bool Offers(const QMimeData& data, QStringView format) {
    return data.hasFormat(format.toString());
}

// How often a drag looks whether it has left the program's windows.
constexpr int kDepartureInterval = 100; // ms

// Whether the pointer is over a window of this program; the drag's own
// picture, which follows the pointer, does not count.
bool PointerOverProgram() {
    const QPoint pointer = QCursor::pos();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [&pointer](const QWindow* window) {
        return window->isVisible() && !window->flags().testFlag(Qt::WindowTransparentForInput) &&
               window->frameGeometry().contains(pointer);
    });
}

// A receiver in another program asks for the files only after the drop,
// and on X11 the drag's source answers on its user-interface thread, so the
// receiver waits for the whole extraction, up to a time limit of its own.
// The disk copies therefore start as soon as the drag leaves the program's
// windows, and are mostly written by the time the button is released; a
// drag that stays inside the program makes none.
QPointer<QTimer> StartCopiesOnDeparture(QDrag& drag,
                                        const QPointer<COleArchiveDataSource>& source) {
    auto* watch = new QTimer(&drag);
    QObject::connect(watch, &QTimer::timeout, &drag, [watch, source] {
        if (PointerOverProgram())
            return;
        watch->stop();
        if (const COleArchiveDataSource* live = source.data(); live && live->Copies())
            live->Copies()->Start();
    });
    watch->start(kDepartureInterval);
    return watch;
}

// File managers move the files of a drop whenever they lie on the disk of
// the drop folder, asked or not, and the files given to them are only
// copies: a move by another program takes the items out of the archive
// only when the user asked for one, with Shift alone held at the drop
// (Ctrl with it asks for a link).
std::uint32_t EffectOnArchive(std::uint32_t performed, bool droppedInProgram) {
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    const bool moveAsked = keys.testFlag(Qt::ShiftModifier) && !keys.testFlag(Qt::ControlModifier);
    if (performed == DROPEFFECT_MOVE && !droppedInProgram && !moveAsked)
        return DROPEFFECT_COPY;
    return performed;
}

// The items of data are in their new place: a move may take them from the
// old one.
void MarkTakenInProgram(const QMimeData* data) {
    // The clipboard and the drop hand the data out read-only.
    if (const auto* source = dynamic_cast<const COleArchiveDataSource*>(data))
        const_cast<COleArchiveDataSource*>(source)->SetTakenInProgram();
}

} // namespace

void PutItemsOnClipboard(CBoxmoorDoc* document, QStringList relativeFiles,
                         const QStringList& folders, const QString& sourceFolder, bool cut) {
    if (auto source = PreparedSource(document, relativeFiles, folders, sourceFolder, cut))
        source.release()->PutOnClipboard(cut); // the clipboard owns it now
}

std::uint32_t StartDrag(CBoxmoorDoc* document, QStringList relativeFiles,
                        const QStringList& folders, const QString& sourceFolder,
                        QObject* dragSource, std::optional<DragImage> image,
                        std::unique_ptr<IDirectSaveOffer> directSave,
                        std::unique_ptr<IDragDataServer> dataServer) {
    auto prepared = PreparedSource(document, relativeFiles, folders, sourceFolder, false);
    if (!prepared)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(dragSource);
    prepared->SetDirectSave(std::move(directSave));
    prepared->SetDragDataServer(std::move(dataServer));
    // The offer and the server need the drag's window, which exists once the
    // drag loop runs: a call queued now runs first thing in it.
    QTimer::singleShot(0, drag, [source = QPointer(prepared.get())] {
        if (source)
            source->OnDragRunning();
    });
    if (image && !image->pixmap.isNull()) {
        drag->setPixmap(image->pixmap);
        drag->setHotSpot(image->hotSpot);
        prepared->InitDragImage(std::move(*image));
    }
    const QPointer<COleArchiveDataSource> source = prepared.get();
    const QPointer<QDrag> running = drag;
    const QPointer<QTimer> departure = StartCopiesOnDeparture(*drag, source);
    drag->setMimeData(prepared.release()); // the drag owns it now
    // A plain drag proposes a copy; Shift proposes a move. No link: a file
    // manager would link to the copies, which go with the archive.
    const auto performed =
        static_cast<std::uint32_t>(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction));
    delete departure.data();
    // A view of this program took the drop and has read everything.
    const QDrag* ended = running.data();
    const bool droppedInProgram = ended && ended->target();
    const std::uint32_t effect = EffectOnArchive(performed, droppedInProgram);
    // Qt deletes the drag and its data later; a receiver outside the program
    // may still read them until then, and their release completes a move.
    COleArchiveDataSource* const live = source.data();
    if (!live)
        return effect;
    if (!live->IsInOperation())
        live->SetPerformedEffect(effect);
    if (droppedInProgram)
        live->ReleaseNow();
    return effect;
}

std::uint32_t GetClipboardDropEffect() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (const auto* own = dynamic_cast<const COleArchiveDataSource*>(data))
        return own->IsCut() ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    if (data && Offers(*data, kPreferredDropEffectFormat)) {
        if (const std::optional<std::uint32_t> effect =
                DecodeDropEffect(Read(*data, kPreferredDropEffectFormat)))
            return *effect;
    }
    return DROPEFFECT_COPY;
}

void CompletePaste() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard hands its data out read-only; a data object of this
    // program takes the receiver's reports.
    auto* source = const_cast<COleAsyncDataSource*>(
        dynamic_cast<const COleAsyncDataSource*>(clipboard->mimeData()));
    if (!source)
        return;
    const QByteArray pasteSucceeded = Read(*source, kPasteSucceededFormat);
    if (!pasteSucceeded.isEmpty())
        source->SetData(kPasteSucceededFormat, pasteSucceeded);
    std::uint32_t effect = DROPEFFECT_COPY;
    if (!Read(*source, kPerformedDropEffectFormat).isEmpty()) {
        effect = GetClipboardDropEffect();
        source->SetData(kPerformedDropEffectFormat, EncodeDropEffect(effect));
    }
    if (effect == DROPEFFECT_MOVE)
        clipboard->clear();
}

namespace {

// Only a data object of this program for the archive open now: a record
// that merely names this process may have been forged by another one. Its
// entries are read as they are; the byte formats are for other processes.
const COleArchiveDataSource* OwnSourceOf(const QMimeData* data, const CBoxmoorDoc& document) {
    const auto* source = dynamic_cast<const COleArchiveDataSource*>(data);
    if (!source || source->Document() != &document || source->Entries().empty())
        return nullptr;
    return source;
}

} // namespace

std::optional<BoxmoorInProcInfo> InProcInfoOf(const QMimeData* data, const CBoxmoorDoc& document) {
    const COleArchiveDataSource* source = OwnSourceOf(data, document);
    if (!source)
        return std::nullopt;
    return BoxmoorInProcInfo{CurrentProcessId(),
                             static_cast<std::uint32_t>(source->Entries().size()),
                             source->SourceFolder()};
}

std::optional<InProcItems> InProcItemsOf(const QMimeData* data, const CBoxmoorDoc& document) {
    const COleArchiveDataSource* source = OwnSourceOf(data, document);
    if (!source)
        return std::nullopt;
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(source->Entries().size()));
    for (const COleArchiveDataSource::Entry& entry : source->Entries())
        paths.append(entry.fullPath);
    return InProcItems{*InProcInfoOf(data, document), std::move(paths)};
}

bool ClipboardOffersInProcItems(const CBoxmoorDoc& document) {
    return InProcInfoOf(QGuiApplication::clipboard()->mimeData(), document).has_value();
}

bool PasteInProcItems(CBoxmoorDoc& document, const QString& destFolder) {
    const std::optional<InProcItems> items =
        InProcItemsOf(QGuiApplication::clipboard()->mimeData(), document);
    if (!items ||
        !document.CopyItems(items->info, items->info.sourceFolder, destFolder, items->paths,
                            static_cast<DropEffect>(GetClipboardDropEffect())))
        return false;
    MarkTakenInProgram(QGuiApplication::clipboard()->mimeData());
    CompletePaste();
    return true;
}

bool DropInProcItems(CBoxmoorDoc& document, const QMimeData* data, const QString& destFolder,
                     std::uint32_t effect) {
    const std::optional<InProcItems> items = InProcItemsOf(data, document);
    if (!items || !document.CopyItems(items->info, items->info.sourceFolder, destFolder,
                                      items->paths, static_cast<DropEffect>(effect)))
        return false;
    MarkTakenInProgram(data);
    return true;
}

bool OffersDiskItems(const QMimeData* data) {
    return data && !dynamic_cast<const COleArchiveDataSource*>(data) &&
           (Offers(*data, kUriListFormat) || Offers(*data, kGnomeCopiedFilesFormat));
}

QList<QUrl> DiskItemsOf(const QMimeData* data) {
    if (!OffersDiskItems(data))
        return {};
    if (Offers(*data, kUriListFormat))
        return DecodeUriList(Read(*data, kUriListFormat));
    return DecodeGnomeCopiedFiles(Read(*data, kGnomeCopiedFilesFormat));
}

bool ClipboardOffersDiskItems() {
    return OffersDiskItems(QGuiApplication::clipboard()->mimeData());
}

QList<QUrl> ClipboardDiskItems() {
    return DiskItemsOf(QGuiApplication::clipboard()->mimeData());
}

void ImportDiskItemsLater(QObject& receiver, CBoxmoorDoc& document, const QString& destFolder,
                          QList<QUrl> items) {
    QMetaObject::invokeMethod(
        &receiver,
        [&document, destFolder, items = std::move(items)] {
            // The import has told the user what went wrong.
            static_cast<void>(document.ImportDiskItems(destFolder, items));
        },
        Qt::QueuedConnection);
}

} // namespace boxmoor

#include "document/transfer/ArchiveDataSource.h"

#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/transfer/ReleasedCopies.h"
#include "platform/UiThread.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSysInfo>

namespace boxmoor {

using namespace transfer;

namespace {

// The lists of extracted copies; the copied-files ones say "copy" or "cut".
bool IsFileListFormat(QStringView format) {
    return format == kUriListFormat || format == kGnomeCopiedFilesFormat ||
           format == kMateCopiedFilesFormat;
}

// Empties the clipboard when it still holds the object (the object goes
// with it); other data stays.
void ClearClipboardOf(const QPointer<COleArchiveDataSource>& object) {
    if (!object || !QGuiApplication::instance())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->mimeData() == object.data())
        clipboard->clear();
}

// Writes the items into folder after the exchange with the receiver has
// ended, behind the extraction's progress window; a move removes them from
// the archive once all are written.
void PostDirectSave(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                    std::shared_ptr<ExtractedCopies> copies, QStringList relativeFiles,
                    QString sourceFolder, QString folder,
                    std::shared_ptr<const std::uint32_t> performedEffect, QStringList filePaths,
                    QStringList folderPaths) {
    PostToUiThread([document, session = std::move(session), copies = std::move(copies),
                    relativeFiles = std::move(relativeFiles),
                    sourceFolder = std::move(sourceFolder), folder = std::move(folder),
                    performedEffect = std::move(performedEffect), filePaths = std::move(filePaths),
                    folderPaths = std::move(folderPaths)]() mutable {
        // The copies the drag started for a file list are not wanted now, and
        // the archive serves one extraction at a time.
        copies->Cancel();
        if (session.expired())
            return;
        const HRESULT result =
            document->ExtractFiles(relativeFiles, folder, sourceFolder, WindowRef(), false);
        // The drag may still be running when the receiver asks: the effect
        // is read once the items are written, and a move not known by then
        // stays a copy, so nothing leaves the archive unwritten.
        if (result == S_OK && *performedEffect == DROPEFFECT_MOVE && !session.expired())
            static_cast<void>(document->DeleteItems(filePaths, folderPaths));
    });
}

} // namespace

COleArchiveDataSource::COleArchiveDataSource() {
    SetAsyncMode(true);
}

COleArchiveDataSource::~COleArchiveDataSource() {
    ReleaseNow();
}

CBoxmoorDoc* COleArchiveDataSource::Document() const {
    return m_session.expired() ? nullptr : m_document;
}

bool COleArchiveDataSource::Prepare(CBoxmoorDoc* document, QStringList& relativePaths,
                                    const QString& sourceFolder, bool cut) {
    m_cut = cut;
    m_document = document;
    m_session = document ? document->GetArchiveSession() : std::weak_ptr<ArchiveSession>();
    m_sourceFolder = sourceFolder;
    if (!document || !document->GetArchive() || relativePaths.isEmpty())
        return false;
    for (QString& relative : relativePaths) {
        relative = paths::WithBackslashes(relative);
        m_entries.push_back({sourceFolder + relative, relative});
    }
    m_copies = std::make_shared<ExtractedCopies>(document, m_session, sourceFolder, relativePaths);
    DelayRenderData(kPreferredDropEffectFormat);
    DelayRenderData(kInProcDataFormat);
    CacheData(kInProcInfoFormat, RenderInProcInfo());
    DelayRenderData(kUriListFormat);
    DelayRenderData(kGnomeCopiedFilesFormat);
    DelayRenderData(kMateCopiedFilesFormat);
    // Without it Qt makes text from the file list, which extracts.
    CacheData(kTextFormat, RenderArchivePaths());
    if (cut) {
        const QByteArray move = RenderDropEffect();
        CacheData(kPreferredDropEffectFormat, move);
        CacheData(kPerformedDropEffectFormat, move);
        CacheData(kPasteSucceededFormat, move);
        CacheData(kKdeCutSelectionFormat, EncodeKdeCutSelection());
    }
    return true;
}

void COleArchiveDataSource::SetItemPaths(QStringList filePaths, QStringList folderPaths) {
    m_filePaths = std::move(filePaths);
    m_folderPaths = std::move(folderPaths);
}

void COleArchiveDataSource::SetDirectSave(std::unique_ptr<IDirectSaveOffer> offer) {
    m_directSave = std::move(offer);
    if (m_directSave)
        DelayRenderData(kDirectSaveFormat);
}

void COleArchiveDataSource::SetDragDataServer(std::unique_ptr<IDragDataServer> server) {
    m_dragDataServer = std::move(server);
}

void COleArchiveDataSource::OnDragRunning() {
    if (m_dragDataServer)
        m_dragDataServer->Serve(*this);
    if (m_directSave && !m_entries.empty())
        m_directSave->Offer(m_entries.front().relativePath.section(paths::kSeparator, 0, 0));
}

void COleArchiveDataSource::PutOnClipboard(bool cut) {
    m_cut = cut;
    // Releases the object that was there: its pending cut is cleared before
    // the new marks are set.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(this);
    // Another program may empty the clipboard without taking it over, as
    // Thunar does after pasting a cut; Qt keeps the object then, and the
    // release is run here.
    QObject::connect(clipboard, &QClipboard::dataChanged, this, [this, clipboard] {
        if (clipboard->mimeData() != this)
            ReleaseNow();
    });
    if (const auto session = m_session.lock())
        session->WhenEnded([object = QPointer(this)] { ClearClipboardOf(object); });
    if (cut) {
        if (CBoxmoorDoc* document = Document())
            document->MarkCut(m_filePaths, m_folderPaths);
    }
}

void COleArchiveDataSource::ReleaseNow() {
    if (m_released)
        return;
    m_released = true;
    CBoxmoorDoc* document = Document();
    if (!document)
        return;
    // Moved items lose their marks too, before they go: a later item of the
    // same name is not cut, and no view makes an item again for a mark.
    if (m_cut)
        document->ClearCut(m_filePaths, m_folderPaths);
    const bool moved = m_performedEffect == DROPEFFECT_MOVE;
    // A view of this program has the items in their new place by now; a
    // receiver of files is watched until it has taken them.
    if (moved && m_takenInProgram)
        static_cast<void>(document->RemoveMovedItems(m_filePaths, m_folderPaths));
    else
        ReleasedCopies::Watch(document, m_session, m_copies,
                              {m_sourceFolder, m_filePaths, m_folderPaths}, moved,
                              m_copiesQuietTime);
}

std::optional<QByteArray> COleArchiveDataSource::OnRenderData(QStringView format) const {
    // Private data of an archive that is no longer open names nothing.
    if (format == kInProcDataFormat)
        return Document() ? std::optional(RenderInProcData()) : std::nullopt;
    if (format == kPreferredDropEffectFormat)
        return RenderDropEffect();
    if (format == kDirectSaveFormat && m_directSave)
        return RenderDirectSave();
    if (IsFileListFormat(format))
        return RenderFileList(format);
    return std::nullopt;
}

bool COleArchiveDataSource::IsWithdrawn(QStringView format) const {
    return IsFileListFormat(format) && m_copies &&
           m_copies->GetState() == ExtractedCopies::State::Failed;
}

QStringList COleArchiveDataSource::formats() const {
    QStringList offered = COleAsyncDataSource::formats();
    offered.removeIf([this](const QString& format) { return IsWithdrawn(format); });
    return offered;
}

bool COleArchiveDataSource::hasFormat(const QString& format) const {
    return COleAsyncDataSource::hasFormat(format) && !IsWithdrawn(format);
}

std::optional<QByteArray> COleArchiveDataSource::RenderFileList(QStringView format) const {
    // The loop runs while the copies are made, and the clipboard may let
    // this object go meanwhile: keep what is needed afterwards.
    const std::shared_ptr<ExtractedCopies> copies = m_copies;
    const bool cut = m_cut;
    const QString wanted = format.toString();
    const std::optional<QStringList> paths = copies->LocalPaths();
    if (!paths)
        return std::nullopt;
    return wanted == kUriListFormat ? EncodeUriList(*paths) : EncodeGnomeCopiedFiles(*paths, cut);
}

QByteArray COleArchiveDataSource::RenderArchivePaths() const {
    QStringList lines;
    for (const Entry& entry : m_entries)
        lines.append(entry.fullPath);
    return lines.join(u'\n').toUtf8();
}

void COleArchiveDataSource::OnSetData(QStringView format, const QByteArray& data) {
    if (format == kPasteSucceededFormat) {
        m_pasteSucceeded = true;
    } else if (format == kPerformedDropEffectFormat) {
        if (const std::optional<std::uint32_t> effect = DecodeDropEffect(data))
            SetPerformedEffect(*effect);
    }
}

QByteArray COleArchiveDataSource::RenderInProcInfo() const {
    return EncodeInProcInfo(
        {CurrentProcessId(), static_cast<std::uint32_t>(m_entries.size()), m_sourceFolder});
}

QByteArray COleArchiveDataSource::RenderInProcData() const {
    QStringList fullPaths;
    fullPaths.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry& entry : m_entries)
        fullPaths.append(entry.fullPath);
    return EncodePathList(fullPaths);
}

void COleArchiveDataSource::SetPerformedEffect(std::uint32_t effect) {
    if (m_directSaveEffect)
        *m_directSaveEffect = effect;
    else
        m_performedEffect = effect;
}

QByteArray COleArchiveDataSource::RenderDropEffect() const {
    return EncodeDropEffect(m_cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
}

QByteArray COleArchiveDataSource::RenderDirectSave() const {
    const QByteArray address = m_directSave->RequestedAddress();
    // Asked before the receiver wrote its address: the offer stands.
    if (address.isEmpty())
        return QByteArray(1, kDirectSaveFailure);
    m_directSave->Withdraw();
    CBoxmoorDoc* document = Document();
    if (!document)
        return QByteArray(1, kDirectSaveError);
    const std::optional<QString> folder = DirectSaveFolder(address, QSysInfo::machineHostName());
    if (!folder || !QFileInfo(*folder).isDir())
        return QByteArray(1, kDirectSaveFailure);
    QStringList relativeFiles;
    for (const Entry& entry : m_entries)
        relativeFiles.append(entry.relativePath);
    // From now on the direct save takes the move over; the release removes
    // nothing.
    m_directSaveEffect = std::make_shared<std::uint32_t>(m_performedEffect);
    m_performedEffect = DROPEFFECT_COPY;
    PostDirectSave(document, m_session, m_copies, std::move(relativeFiles), m_sourceFolder, *folder,
                   m_directSaveEffect, m_filePaths, m_folderPaths);
    return QByteArray(1, kDirectSaveSuccess);
}

HRESULT COleArchiveDataSource::OnStartOperation() {
    if (CBoxmoorDoc* document = Document())
        document->PostToFrame(
            [document](IDocFrame& frame) { frame.OnAsyncExtractBegin(*document); });
    return S_OK;
}

HRESULT COleArchiveDataSource::OnEndOperation(HRESULT, std::uint32_t effects) {
    const bool cut = m_cut;
    if (CBoxmoorDoc* document = Document()) {
        const std::uint32_t effect = cut ? DROPEFFECT_MOVE : effects;
        document->PostToFrame(
            [document, effect](IDocFrame& frame) { frame.OnAsyncExtractEnd(*document, effect); });
    }
    if (effects == DROPEFFECT_MOVE)
        m_cut = true;
    // Last: emptying the clipboard may release this very object.
    if (cut)
        ClearClipboardOf(this);
    return S_OK;
}

} // namespace boxmoor

// The document's lifecycle, modified flag and notifications.
#include "document/BoxmoorDoc.h"

#include "document/ArchiveTest.h"
#include "document/DiskPaths.h"
#include "document/EmptyFolders.h"
#include "document/SinkScope.h"
#include "engine/IArchiveFile.h"
#include "platform/BatchState.h"
#include "platform/Settings.h"
#include "platform/UiThread.h"
#include "progress/ProgressSinks.h"

#include <QFileInfo>

namespace boxmoor {

namespace {

std::unique_ptr<IArchiveFile> NewArchive() {
    return CreateArchiveFile();
}

} // namespace

// Later opens make their archives with NewArchive as well, so the first archive and its successors
// are of the same kind.
CBoxmoorDoc::CBoxmoorDoc(DocumentServices services, std::chrono::milliseconds copySettleTime)
    : CBoxmoorDoc(std::move(services), NewArchive, NewArchive(), copySettleTime) {}

// The given archive serves only until the first successful open, which replaces it with one from
// NewArchive.
CBoxmoorDoc::CBoxmoorDoc(DocumentServices services, std::unique_ptr<IArchiveFile> archive)
    : CBoxmoorDoc(std::move(services), NewArchive, std::move(archive), CCopyWatcher::kSettleTime) {}

CBoxmoorDoc::CBoxmoorDoc(DocumentServices services, ArchiveFactory makeArchive)
    : CBoxmoorDoc(std::move(services), std::move(makeArchive), nullptr, CCopyWatcher::kSettleTime) {
    // Made here and not in the call above: makeArchive is moved from there, and the order in which
    // arguments are evaluated is not fixed. Until this line the document has no archive.
    m_pArchive = m_makeArchive();
}

CBoxmoorDoc::CBoxmoorDoc(DocumentServices services, ArchiveFactory makeArchive,
                         std::unique_ptr<IArchiveFile> archive,
                         std::chrono::milliseconds copySettleTime)
    : CDocument(std::move(services)), m_makeArchive(std::move(makeArchive)),
      m_pArchive(std::move(archive)), m_session(std::make_shared<ArchiveSession>()),
      m_openedCopies(*this, m_navigation, m_listing, m_editor, m_importer, copySettleTime) {}

CBoxmoorDoc::~CBoxmoorDoc() = default;

// Called before the archive is renewed or replaced, so the history is dropped while the archive
// its nodes belong to still exists.
void CBoxmoorDoc::ResetState() {
    m_navigation.Reset();
    m_cutMarks.Reset();
    // Clipboard data and drags of the archive before this one end here.
    m_session = std::make_shared<ArchiveSession>();
    m_history.Clear();
    DeleteTempFiles();
}

bool CBoxmoorDoc::OnNewDocument() {
    // Comes first, so marks, history and temporary files are gone even if one of the steps below
    // fails.
    ResetState();
    if (!CDocument::OnNewDocument())
        return false;
    return SUCCEEDED(m_pArchive->New());
}

bool CBoxmoorDoc::OnOpenDocument(const QString& path) {
    // A file that cannot even be read leaves the document as the views show it.
    if (!CDocument::OnOpenDocument(path))
        return false;
    // The file loads into an archive of its own, so that a file that does
    // not load leaves the document, its edits and its history as they were.
    std::unique_ptr<IArchiveFile> loaded = m_makeArchive();
    // The callbacks work on the new archive, not on m_pArchive, so Cancel stops this load and
    // leaves the document's own archive alone.
    IArchiveFile& archive = *loaded;
    const HRESULT result = Services().RunProgressDialog(
        ProgressKind::OneBar,
        [&](CProgressContext& context) {
            SinkScope<CProgressDlgSink> sink(archive, &context);
            return archive.Open(disk::ToEngine(path));
        },
        [&archive] { archive.SetCancel(true); }, Services().batch().CallerWindow());
    if (FAILED(result)) {
        // A cancelled load has no fault to explain, so the message goes without a reason.
        if (!Services().batch().Silent())
            ShowLoadError(path, result == E_ABORT ? std::nullopt : archive.LastLoadProblem());
        Services().batch().SetResultCode(result);
        DidNotLoad();
        // True although nothing was loaded: the failure has been reported through the message, the
        // batch result code and DidNotLoad. A caller cannot take true as proof that the archive
        // was replaced.
        return true;
    }
    // From here on nothing can fail, so the old state is given up only once its replacement is
    // ready.
    ResetState();
    m_pArchive = std::move(loaded);
    return true;
}

void CBoxmoorDoc::ShowLoadError(const QString& path, const std::optional<CheckProblem>& problem) {
    QString text = FormatMessageText(LoadQString(res::StringId::IDS_DOC_LOAD_ERROR_TEXT), {path});
    if (problem) {
        // The reason's text takes the whole first message as its first insert, so the two are
        // nested and not joined.
        text = FormatMessageText(LoadQString(res::StringId::IDS_DOC_LOAD_ERROR_REASON),
                                 {text, DescribeFault(*problem)});
    }
    Services().ShowMessageBox(WindowRef(), text,
                              LoadQString(res::StringId::IDS_DOC_LOAD_ERROR_CAPTION),
                              MB_OK | MB_ICONERROR);
}

bool CBoxmoorDoc::OnSaveDocument(const QString& path) {
    // The user is not to find out by opening the archive again.
    if (const std::size_t empty = CountFoldersWithoutFiles(*m_pArchive);
        empty > 0 && !Services().batch().Silent())
        Services().MessageBoxFromIds(
            WindowRef(), MB_OK | MB_ICONINFORMATION, res::StringId::IDS_APP_TITLE,
            res::StringId::IDS_DOC_EMPTY_FOLDERS_NOT_KEPT, {QString::number(empty)});
    // A failed or cancelled save keeps the old title and the modified flag, so the edits still
    // count as unsaved.
    if (FAILED(RunSave(path, WindowRef())))
        return false;
    SetTitle(QFileInfo(path).fileName());
    SetModifiedFlag(false);
    NotifyViews(doc::Reload{});
    return true;
}

HRESULT CBoxmoorDoc::SaveToPath(const QString& path, const WindowRef& owner) {
    // Title, modified flag and views stay as they are, unlike in OnSaveDocument; the undo history
    // is still cleared on success.
    return RunSave(path, owner);
}

HRESULT CBoxmoorDoc::UpdateAtPath(const QString& path, const WindowRef& owner,
                                  ReuseOutcome& outcome) {
    return RunSave(path, owner, &outcome);
}

// With update null this is a plain save. Otherwise ReuseUnchanged runs first against the file at
// the same path, and its failure ends the run before Save touches anything. Both steps report to
// the same window through one sink.
HRESULT CBoxmoorDoc::RunSave(const QString& path, const WindowRef& owner, ReuseOutcome* update) {
    // Read from the settings on each save, so a changed limit holds from the next one on.
    m_pArchive->SetCompressionThreads(CompressionThreadCap(Services().settings()));
    const std::u16string archivePath = disk::ToEngine(path);
    const HRESULT result = Services().RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            SinkScope<CProgressExDlgSink> sink(*m_pArchive, &context);
            if (update) {
                if (const HRESULT hr = m_pArchive->ReuseUnchanged(archivePath, update); FAILED(hr))
                    return hr;
            }
            return m_pArchive->Save(archivePath);
        },
        [this] { CancelArchive(); }, owner);
    // The nodes kept for undo point into the archive file just replaced.
    if (SUCCEEDED(result))
        m_history.Clear();
    return result;
}

void CBoxmoorDoc::OnCloseDocument() {
    // Done before the base class closes the document, while this object is still fully usable.
    DeleteTempFiles();
    CDocument::OnCloseDocument();
}

void CBoxmoorDoc::OnIdle() {
    UpdateAllViews(nullptr, kIdleUpdateHint);
    m_openedCopies.OfferSavedCopies();
}

void CBoxmoorDoc::SetModifiedFlag(bool modified) {
    CDocument::SetModifiedFlag(modified);
    // The frame is told later and gets the document, not the flag, so it reads the state that
    // holds by then.
    PostToFrame([this](IDocFrame& frame) { frame.OnDocumentModified(*this); });
}

void CBoxmoorDoc::PostToFrame(std::function<void(IDocFrame&)> call) {
    if (!m_frame)
        return;
    PostToUiThread(
        [this, alive = std::weak_ptr<const Lifetime>(m_lifetime), call = std::move(call)] {
            // The lifetime is tested first because m_frame is a member and may be read only while
            // the document exists. The frame is tested again since it may have been detached
            // between posting and running.
            if (alive.lock() && m_frame)
                call(*m_frame);
        });
}

void CBoxmoorDoc::NotifyViews(DocEvent event) {
    m_notifier.Post(std::move(event));
}

} // namespace boxmoor

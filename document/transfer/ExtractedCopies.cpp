#include "document/transfer/ExtractedCopies.h"

#include "document/ArchivePaths.h"
#include "document/ArchiveSession.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "progress/ProgressContext.h"

#ifdef BOXMOOR_HAVE_MOUNT
#include "mount/SelectionMount.h"
#endif

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <utility>

namespace boxmoor {

namespace {

// The copies being extracted now, if any.
ExtractedCopies* g_running = nullptr;

// A folder of its own below the private temporary folder temp; empty when
// none can be made.
QString NewCopiesFolder(const QString& temp) {
    if (temp.isEmpty())
        return {};
    QTemporaryDir folder(disk::Join(temp, QStringLiteral("copies-XXXXXX")));
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
}

// Before the mount's folder goes: removing files through the mount would
// look like a receiver taking them.
void StopMount(const std::weak_ptr<mount::SelectionMount>& mount) {
#ifdef BOXMOOR_HAVE_MOUNT
    if (const auto live = mount.lock())
        live->Stop();
#else
    static_cast<void>(mount);
#endif
}

} // namespace

ExtractedCopies::ExtractedCopies(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                                 QString sourceFolder, QStringList relativePaths)
    : m_document(document), m_session(std::move(session)), m_sourceFolder(std::move(sourceFolder)),
      m_relativePaths(std::move(relativePaths)) {}

ExtractedCopies::~ExtractedCopies() {
    Cancel();
}

void ExtractedCopies::Cancel() {
    if (m_state != State::Running)
        return;
    // The worker's reports wait for this thread: let the loop run until
    // it has stopped.
    m_context->SetCancelled();
    if (IArchiveFile* archive = m_document->GetArchive())
        archive->SetCancel(true);
    WaitForEnd();
}

void ExtractedCopies::Start() {
    if (m_state != State::NotStarted)
        return;
    // One archive serves one thread at a time.
    while (g_running)
        g_running->WaitForEnd();
    if (m_state != State::NotStarted)
        return; // started by a request that came in meanwhile
    if (!Begin())
        Fail();
}

bool ExtractedCopies::Begin() {
    if (m_session.expired() || !m_document->GetArchive())
        return false;
    m_folder = NewCopiesFolder(m_document->Services().tempFolder());
    if (m_folder.isEmpty())
        return false;
    const bool mounted = Mount();
    if (const auto session = m_session.lock())
        session->WhenEnded([folder = m_folder, mount = std::weak_ptr(m_mount)] {
            StopMount(mount);
            QDir(folder).removeRecursively();
        });
    if (mounted) {
        m_state = State::Done;
        return true;
    }

    IDocFrame* frame = m_document->GetFrame();
    if (frame) {
        frame->OnAsyncExtractBegin(*m_document);
        m_context = frame->AsyncExtractProgress();
        if (!m_context)
            return false;
    } else {
        m_ownContext = std::make_unique<CProgressContext>();
        m_context = m_ownContext.get();
    }

    m_state = State::Running;
    g_running = this;
    m_worker.reset(QThread::create([this] {
        m_result = m_document->ExtractBehind(*m_context, m_relativePaths, m_sourceFolder, m_folder);
    }));
    QObject::connect(m_worker.get(), &QThread::finished, &m_receiver, [this] { Finish(); });
    m_worker->start();
    return true;
}

void ExtractedCopies::Finish() {
    if (m_state != State::Running)
        return;
    g_running = nullptr;
    m_state = SUCCEEDED(m_result) ? State::Done : State::Failed;
    if (IDocFrame* frame = m_document->GetFrame(); frame && !m_ownContext)
        frame->OnAsyncExtractEnd(*m_document, DROPEFFECT_COPY);
    m_context = nullptr;
    if (m_state == State::Failed)
        Fail();
    for (QEventLoop* waiting : std::exchange(m_waiting, {}))
        waiting->quit();
}

bool ExtractedCopies::Mount() {
#ifdef BOXMOOR_HAVE_MOUNT
    // The mount reads the archive file: it must hold what the document shows.
    const QString archiveFile = m_document->GetPathName();
    if (archiveFile.isEmpty() || m_document->IsModified())
        return false;
    std::vector<mount::SelectionMount::File> files;
    for (const QString& relative : m_relativePaths) {
        if (!paths::HasDotComponent(relative))
            files.push_back({(m_sourceFolder + relative).toStdU16String(),
                             QFile::encodeName(disk::WithSlashes(relative)).toStdString()});
    }
    std::string reason;
    m_mount = mount::SelectionMount::Start(QFile::encodeName(archiveFile).toStdString(), files,
                                           QFile::encodeName(m_folder).toStdString(), reason);
    return m_mount != nullptr;
#else
    return false;
#endif
}

void ExtractedCopies::Unmount() {
    m_earlierMounts.push_back(std::move(m_mount));
    for (const std::shared_ptr<mount::SelectionMount>& mount : m_earlierMounts)
        StopMount(mount);
    m_earlierMounts.clear();
}

bool ExtractedCopies::InUse() const {
#ifdef BOXMOOR_HAVE_MOUNT
    const auto reading = [](const std::shared_ptr<mount::SelectionMount>& mount) {
        return mount && mount->OpenFiles() > 0;
    };
    return reading(m_mount) ||
           std::any_of(m_earlierMounts.cbegin(), m_earlierMounts.cend(), reading);
#else
    return false;
#endif
}

void ExtractedCopies::Fail() {
    m_state = State::Failed;
    Unmount();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

void ExtractedCopies::Discard() {
    if (m_state == State::Done)
        Fail();
}

void ExtractedCopies::WaitForEnd() {
    if (m_state != State::Running)
        return;
    // Finish ends the loop; a waiter for other copies touches them no more
    // afterwards, as they may be gone by then.
    QEventLoop loop;
    m_waiting.push_back(&loop);
    loop.exec();
}

std::optional<QStringList> ExtractedCopies::LocalPaths() {
    // A file manager pastes a cut by moving the files out of our folder; a
    // later paste gets them extracted afresh, into a folder of their own.
    if (m_state == State::Done && !AllCopiesPresent()) {
        m_state = State::NotStarted;
        // A receiver may still be moving items out of the earlier mount (a
        // file manager reads the clipboard again meanwhile): it stays until
        // the copies go.
        if (m_mount)
            m_earlierMounts.push_back(std::move(m_mount));
        m_folder.clear();
    }
    Start();
    WaitForEnd();
    if (m_state != State::Done || m_session.expired())
        return std::nullopt;
    return TopItems();
}

bool ExtractedCopies::AllCopiesPresent() const {
    return std::all_of(
        m_relativePaths.cbegin(), m_relativePaths.cend(), [this](const QString& relative) {
            return paths::HasDotComponent(relative) ||
                   QFileInfo::exists(disk::Join(m_folder, disk::WithSlashes(relative)));
        });
}

QStringList ExtractedCopies::TopItems() const {
    QStringList items;
    QSet<QString> seen;
    for (const QString& relative : m_relativePaths) {
        if (paths::HasDotComponent(relative))
            continue; // never extracted
        const QString top = relative.section(paths::kSeparator, 0, 0);
        if (!seen.contains(top.toLower())) {
            seen.insert(top.toLower());
            items.append(disk::Join(m_folder, top));
        }
    }
    return items;
}

} // namespace boxmoor

#include "document/transfer/ExtractedCopies.h"

#include "document/ArchivePaths.h"
#include "document/ArchiveSession.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "platform/TempFolder.h"
#include "progress/ProgressContext.h"

#include <QDir>
#include <QEventLoop>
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

// A folder of its own below the private temporary folder; empty when none
// can be made.
QString NewCopiesFolder() {
    const QString temp = AppTempFolderPath();
    if (temp.isEmpty())
        return {};
    QTemporaryDir folder(disk::Join(temp, QStringLiteral("copies-XXXXXX")));
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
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
    m_folder = NewCopiesFolder();
    if (m_folder.isEmpty())
        return false;
    if (const auto session = m_session.lock())
        session->WhenEnded([folder = m_folder] { QDir(folder).removeRecursively(); });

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

void ExtractedCopies::Fail() {
    m_state = State::Failed;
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

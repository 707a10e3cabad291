/*
 * Follows the disk copies of archive items after their release and, for a move, takes items out of
 * the archive as their copies disappear. Folder changes run RemoveTaken and restart the quiet
 * timer, whose timeout leads to End; after a plain copy only the timer runs. What is left in
 * m_pending is what no receiver has been seen to take.
 */
#include "document/transfer/ReleasedCopies.h"

#include "document/ArchivePaths.h"
#include "document/ArchiveSession.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

namespace boxmoor {

void ReleasedCopies::Watch(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                           std::shared_ptr<ExtractedCopies> copies, Items items, bool moved,
                           std::chrono::milliseconds quietTime) {
    const auto open = session.lock();
    if (!open || !copies || copies->GetState() != ExtractedCopies::State::Done)
        return;
    // Owned by the application, so that the end of the program takes it too.
    QPointer object(new ReleasedCopies(document, std::move(session), std::move(copies),
                                       std::move(items), moved, quietTime));
    // The pointer turns null once the object has deleted itself, so a later close of the archive
    // deletes nothing twice.
    open->WhenEnded([object] { delete object.data(); });
}

ReleasedCopies::ReleasedCopies(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                               std::shared_ptr<ExtractedCopies> copies, Items items, bool moved,
                               std::chrono::milliseconds quietTime)
    : QObject(QCoreApplication::instance()), m_document(document), m_session(std::move(session)),
      m_copies(std::move(copies)), m_pending(std::move(items)), m_moved(moved) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietTime);
    connect(&m_quiet, &QTimer::timeout, this, [this] { End(); });
    if (m_moved) {
        // Copies taken before the watcher exists cause no signal, so they are looked for here.
        RemoveTaken();
        // Receivers that move after the drop delete the copies later.
        QStringList folders = {m_copies->Folder()};
        // The watcher does not look into subfolders by itself, so each one is added.
        QDirIterator below(m_copies->Folder(), QDir::Dirs | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (below.hasNext())
            folders.append(below.next());
        m_watcher.addPaths(folders);
        connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            RemoveTaken();
            m_quiet.start();
        });
    }
    m_quiet.start();
}

QString ReleasedCopies::CopyOf(const QString& archivePath) const {
    if (!archivePath.startsWith(m_pending.sourceFolder, Qt::CaseInsensitive))
        return {};
    QString relative = archivePath.mid(m_pending.sourceFolder.size());
    if (relative.endsWith(paths::kSeparator))
        relative.chop(1);
    if (relative.isEmpty() || paths::HasDotComponent(relative))
        return {};
    return disk::Join(m_copies->Folder(), disk::WithSlashes(relative));
}

bool ReleasedCopies::Taken(const QString& archivePath) const {
    const QString copy = CopyOf(archivePath);
    return !copy.isEmpty() && !QFileInfo::exists(copy);
}

void ReleasedCopies::RemoveTaken() {
    if (m_session.expired() || !m_moved)
        return;
    const auto takeFrom = [this](QStringList& pending) {
        QStringList taken;
        // Paths found taken leave the pending list here, so that a later change does not remove
        // them from the archive again.
        pending.removeIf([this, &taken](const QString& path) {
            if (!Taken(path))
                return false;
            taken.append(path);
            return true;
        });
        return taken;
    };
    const QStringList files = takeFrom(m_pending.filePaths);
    const QStringList folders = takeFrom(m_pending.folderPaths);
    if (!files.isEmpty() || !folders.isEmpty())
        static_cast<void>(m_document->RemoveMovedItems(files, folders));
}

void ReleasedCopies::End() {
    // A receiver still reading the mount keeps it.
    if (m_copies->InUse()) {
        // The timer is single-shot: without this restart End would not run again.
        m_quiet.start();
        return;
    }
    // Must precede Discard, which deletes the copies: after it a missing file no longer shows what
    // the receiver took.
    RemoveTaken();
    m_copies->Discard();
    deleteLater();
}

} // namespace boxmoor

#pragma once

#include "document/transfer/ExtractedCopies.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

namespace boxmoor {

class ArchiveSession;
class CBoxmoorDoc;

// Extracted copies whose data object has been released: a receiver may
// still be taking them. After a move, an item leaves the archive only once
// the receiver has taken its copy away (a move ends by deleting its
// source); an item whose copy stays behind stays too. The copies are
// removed once nothing changed in their folder for the quiet time; the
// object then deletes itself, and also when the archive is closed.
class ReleasedCopies : public QObject {
public:
    struct Items {
        QString sourceFolder;
        QStringList filePaths;
        QStringList folderPaths;
    };

    // moved: the receiver reported a move of the items.
    static void Watch(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                      std::shared_ptr<ExtractedCopies> copies, Items items, bool moved,
                      std::chrono::milliseconds quietTime);

private:
    ReleasedCopies(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                   std::shared_ptr<ExtractedCopies> copies, Items items, bool moved,
                   std::chrono::milliseconds quietTime);

    // Removes the moved items whose copies are gone.
    void RemoveTaken();
    void End();
    // Where the copy of an archive path was extracted; empty for one that
    // was never extracted.
    QString CopyOf(const QString& archivePath) const;
    bool Taken(const QString& archivePath) const;

    CBoxmoorDoc* m_document;
    std::weak_ptr<ArchiveSession> m_session;
    std::shared_ptr<ExtractedCopies> m_copies;
    Items m_pending;
    bool m_moved;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
};

} // namespace boxmoor

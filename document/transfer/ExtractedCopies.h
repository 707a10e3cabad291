#pragma once

#include "engine/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QEventLoop;
class QThread;

namespace boxmoor {

namespace mount {
class SelectionMount;
}

class ArchiveSession;
class CBoxmoorDoc;
class CProgressContext;

// Disk copies of archive items for receivers that take files, not archive
// data (file managers through text/uri-list, a drop into a folder): on the
// first request (and again on a later one once some of them are gone) the
// items appear in a folder of their own in the program's private temporary
// folder, handed out as the local paths of the items taken: each file
// directly in the source folder and each top folder, which holds its
// subfolders.
//
// Where the archive file holds the items as the document shows them (the
// document is saved and unchanged) and a mount can be made, the folder is a
// private mount of the items (see mount::SelectionMount): the answer comes
// at once whatever their size, receivers read at their own pace, and no
// copy is written. A receiver may delete what it took there, as a move
// does; the archive is not touched by that.
//
// Otherwise the files are extracted: the extraction runs on a worker thread behind the frame's
// "Extract" window, whose main bar counts the files; the user-interface thread keeps its loop
// running meanwhile, so every window repaints, while the window keeps the user from changing the
// archive. Only one extraction runs at a time: a second one waits for the first. Cancel, or any
// failure, removes the partial files, and every later request of the same copies fails.
//
// The copies, or the mount, stay after the object goes, since a receiver
// may still be copying them, until Discard (see ReleasedCopies) or the
// close of the archive they came from (New, Open, the end of the program).
class ExtractedCopies {
public:
    // relativePaths: every file of the items, below sourceFolder (a folder
    // path of the archive with its trailing backslash).
    ExtractedCopies(CBoxmoorDoc* document, std::weak_ptr<ArchiveSession> session,
                    QString sourceFolder, QStringList relativePaths);
    // A running extraction is cancelled and waited for.
    ~ExtractedCopies();
    ExtractedCopies(const ExtractedCopies&) = delete;
    ExtractedCopies& operator=(const ExtractedCopies&) = delete;

    // Starts the extraction without waiting for it, unless it ran already.
    void Start();
    // Stops a running extraction and waits until it has: its partial files
    // go, and later requests fail.
    void Cancel();
    // The local paths of the items, extracting them first if not yet done.
    // Nothing when the extraction failed or was cancelled, or when the
    // archive is no longer open. Call it on the user-interface thread; the
    // loop runs while it waits, so the object that called it may be gone
    // when it returns.
    std::optional<QStringList> LocalPaths();
    // Removes the extracted files, or the mount, once no receiver reads
    // them any more; later requests fail.
    void Discard();
    // Whether a receiver holds a file of the mount open now.
    bool InUse() const;

    enum class State { NotStarted, Running, Done, Failed };
    State GetState() const { return m_state; }
    // The folder the items are extracted into; empty before the start.
    const QString& Folder() const { return m_folder; }

private:
    bool Begin();
    // Mounts the items in the folder; false where that cannot be done.
    bool Mount();
    void Unmount();
    void Finish();
    void Fail();
    // Runs the loop until the extraction of these copies has ended.
    void WaitForEnd();
    // Whether every extracted file is still where it was written.
    bool AllCopiesPresent() const;
    QStringList TopItems() const;

    CBoxmoorDoc* m_document;
    std::weak_ptr<ArchiveSession> m_session;
    QString m_sourceFolder;
    QStringList m_relativePaths;
    QString m_folder;
    State m_state = State::NotStarted;
    HRESULT m_result = S_OK;
    // Without a frame the extraction reports to a context no window shows.
    std::unique_ptr<CProgressContext> m_ownContext;
    CProgressContext* m_context = nullptr;
    std::unique_ptr<QThread> m_worker;
    QObject m_receiver; // the worker's end is delivered to it
    std::vector<QEventLoop*> m_waiting;
    // Its type is known only where the mount is built.
    std::shared_ptr<mount::SelectionMount> m_mount;
    std::vector<std::shared_ptr<mount::SelectionMount>> m_earlierMounts;
};

} // namespace boxmoor

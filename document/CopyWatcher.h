#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QString>

#include <chrono>
#include <vector>

namespace boxmoor {

// A copy of an archive item that a program has open, and where it came from.
struct WatchedCopy {
    QString diskPath;    // the copy in the private temporary folder
    QString archivePath; // the item it was extracted from
};

// Watches the private copies of archive items handed to their programs and
// tells which of them the programs saved with new content. A save is
// noticed however the program writes: in place, or as a new file renamed
// over the old one (the folder is watched too, and the file watched again
// when it reappears). The writes of one save come as a burst of events; a
// copy counts as saved only once its events have settled, so that a burst
// gives one answer. A copy whose program deleted it is no longer watched.
//
// Content is compared by digest, so a program that saves what was already
// there changes nothing. UI thread only.
class CCopyWatcher {
public:
    // Long enough for the writes of one save, short enough to feel at once.
    static constexpr std::chrono::milliseconds kSettleTime{400};

    explicit CCopyWatcher(std::chrono::milliseconds settleTime);

    // The copy as it is now holds what the archive holds. Watching a copy
    // again only updates where it came from.
    void Watch(const WatchedCopy& copy);
    // Stops watching every copy (before they are deleted).
    void Clear();
    bool IsWatched(const QString& diskPath) const;

    // The copies saved with content not offered before, whose events have
    // settled; each is offered once per content. Deleted copies leave the
    // watch here.
    std::vector<WatchedCopy> TakeSavedCopies();
    // The archive took the copy's content from `taken` (a file made from it).
    void MarkWrittenBack(const QString& diskPath, const QString& taken);
    // The copies whose content differs from what the archive got from them,
    // looked at now (also those not yet settled, or declined before).
    std::vector<WatchedCopy> CopiesNotWrittenBack();

private:
    struct Entry {
        WatchedCopy copy;
        QByteArray inArchive; // digest of what the archive holds
        QByteArray offered;   // digest of the content last offered or written back
        bool eventsPending = false;
        QElapsedTimer sinceEvent;
    };

    void OnPathChanged(const QString& path);
    Entry* Find(const QString& diskPath);
    void Forget(std::size_t index);

    std::chrono::milliseconds m_settleTime;
    QFileSystemWatcher m_watcher;
    std::vector<Entry> m_entries;
};

} // namespace boxmoor

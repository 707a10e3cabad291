/*
 * Turns file-system events into a list of copies with new content by comparing SHA-256 digests.
 * Watch takes the first digest, OnPathChanged only marks entries and restarts their timers, and
 * TakeSavedCopies does the reading later; nothing here signals a result, so it has to be polled.
 * After Watch, inArchive moves only on a write-back, while offered also moves when a save is
 * reported. A declined save is therefore not offered twice, yet CopiesNotWrittenBack still lists
 * it.
 */
#include "document/CopyWatcher.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace boxmoor {
namespace {

// Empty when the file cannot be read. Only a regular file is read: a pipe
// put in the copy's place would block the open for ever.
QByteArray DigestOf(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    // A file of zero bytes still has a 32-byte digest, so an empty result can only mean a failed
    // read.
    return hash.result();
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

CCopyWatcher::CCopyWatcher(std::chrono::milliseconds settleTime) : m_settleTime(settleTime) {
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher,
                     [this](const QString& path) { OnPathChanged(path); });
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher,
                     [this](const QString& path) { OnPathChanged(path); });
}

void CCopyWatcher::Watch(const WatchedCopy& copy) {
    // The digests of a known copy stay. Taking them anew would pass off a save not yet written
    // back as the archive's content.
    if (Entry* known = Find(copy.diskPath)) {
        known->copy.archivePath = copy.archivePath;
        return;
    }
    Entry entry{copy, {}, {}, false, {}};
    entry.inArchive = DigestOf(entry.copy.diskPath);
    entry.offered = entry.inArchive;
    m_entries.push_back(std::move(entry));
    m_watcher.addPath(copy.diskPath);
    const QString folder = FolderOf(copy.diskPath);
    // Copies can share a folder, which is then watched once for all of them.
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void CCopyWatcher::Clear() {
    m_entries.clear();
    // Qt warns when it is given an empty list to remove.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
}

bool CCopyWatcher::IsWatched(const QString& diskPath) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.copy.diskPath == diskPath; });
}

void CCopyWatcher::OnPathChanged(const QString& path) {
    // A file event names the copy; a folder event may be a copy renamed into
    // place or removed, so every copy of the folder is looked at.
    for (Entry& entry : m_entries) {
        if (entry.copy.diskPath != path && FolderOf(entry.copy.diskPath) != path)
            continue;
        entry.eventsPending = true;
        // Each event restarts the wait: with 400 ms to settle, events at 0, 100 and 300 ms make
        // the copy ready at 700 ms.
        entry.sinceEvent.start();
        // A file replaced by a rename is a new file: the old watch ended with it.
        if (QFileInfo::exists(entry.copy.diskPath) &&
            !m_watcher.files().contains(entry.copy.diskPath))
            m_watcher.addPath(entry.copy.diskPath);
    }
}

std::vector<WatchedCopy> CCopyWatcher::TakeSavedCopies() {
    std::vector<WatchedCopy> saved;
    // Going backwards lets Forget erase entry i, since only entries already visited shift down.
    // The reverse at the end restores the watch order.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        Entry& entry = m_entries[i];
        if (!entry.eventsPending || entry.sinceEvent.elapsed() < m_settleTime.count())
            continue;
        entry.eventsPending = false;
        if (!QFileInfo::exists(entry.copy.diskPath)) {
            Forget(i);
            continue;
        }
        if (!m_watcher.files().contains(entry.copy.diskPath))
            m_watcher.addPath(entry.copy.diskPath);
        const QByteArray digest = DigestOf(entry.copy.diskPath);
        // The pending mark is already cleared, so a copy that could not be read waits for its next
        // event.
        if (digest.isEmpty() || digest == entry.offered)
            continue;
        entry.offered = digest;
        saved.push_back(entry.copy);
    }
    std::reverse(saved.begin(), saved.end());
    return saved;
}

void CCopyWatcher::MarkWrittenBack(const QString& diskPath, const QString& taken) {
    if (Entry* entry = Find(diskPath)) {
        // The digest comes from the taken file, not the copy, which may have been saved again
        // since and must then still count as different. If taken cannot be read, the digest is
        // empty and any readable copy counts as not written back.
        entry->inArchive = DigestOf(taken);
        entry->offered = entry->inArchive;
    }
}

std::vector<WatchedCopy> CCopyWatcher::CopiesNotWrittenBack() {
    std::vector<WatchedCopy> changed;
    for (Entry& entry : m_entries) {
        // Neither offered nor the pending mark is touched, so asking here does not use up a save
        // that TakeSavedCopies has yet to report.
        const QByteArray digest = DigestOf(entry.copy.diskPath);
        if (!digest.isEmpty() && digest != entry.inArchive)
            changed.push_back(entry.copy);
    }
    return changed;
}

// The pointer holds only until m_entries grows or shrinks.
CCopyWatcher::Entry* CCopyWatcher::Find(const QString& diskPath) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.copy.diskPath == diskPath;
    });
    return found == m_entries.end() ? nullptr : &*found;
}

void CCopyWatcher::Forget(std::size_t index) {
    // Copied out first, because the erase destroys or overwrites the entry's own string. The
    // folder stays watched until Clear.
    const QString path = m_entries[index].copy.diskPath;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_watcher.files().contains(path))
        m_watcher.removePath(path);
}

} // namespace boxmoor

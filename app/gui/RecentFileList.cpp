/*
 * Keeps a bounded list of distinct paths in memory and moves it to and from numbered settings
 * keys. Read replaces the list from the store, Add and Remove change only the copy in memory, and
 * Write puts it back. MenuText works only from the index and path it is given.
 */
#include "app/gui/RecentFileList.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace boxmoor {
namespace {

QString EntryKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

// Menu texts longer than this show the start of the path, an ellipsis and
// the file name.
constexpr qsizetype kMenuPathLength = 60;

} // namespace

void RecentFileList::Read(const SettingsStore& store) {
    m_entries.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        // Empty and repeated values are skipped, so the entries behind them move up.
        const QString path = store.Read(settings::RecentFileList, EntryKey(i)).toString();
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries.push_back(path);
    }
}

void RecentFileList::Write(SettingsStore& store) const {
    for (int i = 0; i < kMaxEntries; ++i) {
        // Slots past the end are removed, or a dropped entry would return at the next Read.
        if (i < m_entries.size())
            store.Write(settings::RecentFileList, EntryKey(i), m_entries[i]);
        else
            store.Remove(settings::RecentFileList, EntryKey(i));
    }
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    // Cleaning makes "/a/../b" and "/b" equal, so removeAll finds the older entry.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_entries.removeAll(absolute);
    m_entries.push_front(absolute);
    while (m_entries.size() > kMaxEntries)
        m_entries.pop_back();
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

QString RecentFileList::MenuText(int index, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kMenuPathLength) {
        const QString name = QFileInfo(path).fileName();
        // A 16-character name leaves 60 - 16 - 4 = 40 characters of head; a name of 56 or more
        // leaves none.
        const qsizetype head = std::max<qsizetype>(0, kMenuPathLength - name.size() - 4);
        shown = QStringLiteral("%1\u2026/%2").arg(shown.left(head), name);
    }
    // An '&' in a path must show as itself, not as a mnemonic.
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

} // namespace boxmoor

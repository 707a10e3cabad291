// The marks of the last Cut.
#include "document/CutMarks.h"

#include "document/DocumentCore.h"

namespace boxmoor {

void CCutMarks::Reset() {
    m_cutFiles = {};
    m_cutFolders = {};
}

// Replaces the marks of an earlier cut instead of adding to them. Both sets are filled before the
// first notification, so a view that asks IsFileCut while handling one gets the new answer.
void CCutMarks::MarkCut(const QStringList& files, const QStringList& folders) {
    m_cutFiles = paths::PathSet(files);
    m_cutFolders = paths::PathSet(folders);
    for (const QString& folder : folders)
        m_core.NotifyViews(doc::FolderCut{ItemPath(folder), true});
    for (const QString& file : files)
        m_core.NotifyViews(doc::FileCut{ItemPath(file), true});
}

// Drops every mark, whatever the lists hold; they only choose which items the views are told
// about.
void CCutMarks::ClearCut(const QStringList& files, const QStringList& folders) {
    Reset();
    for (const QString& folder : folders)
        m_core.NotifyViews(doc::FolderCut{ItemPath(folder), false});
    for (const QString& file : files)
        m_core.NotifyViews(doc::FileCut{ItemPath(file), false});
}

bool CCutMarks::IsFileCut(const QString& path) const {
    return m_cutFiles.Contains(path);
}

bool CCutMarks::IsFolderCut(const QString& path) const {
    return m_cutFolders.Contains(path);
}

} // namespace boxmoor

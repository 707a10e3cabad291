// Navigation, history and cut marks of the document.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"

namespace boxmoor {

namespace {

constexpr qsizetype kMaxBackEntries = 64;

} // namespace

// Going to the folder that is already current leaves both stacks alone and tells no view.
void CBoxmoorDoc::NavigateTo(const QString& folder) {
    const QString target = paths::NormalizedFolder(folder);
    if (paths::SamePath(target, m_strFolder))
        return;
    if (m_backStack.size() >= kMaxBackEntries)
        m_backStack.removeFirst();
    // This must come before ChangeFolder, which overwrites m_strFolder.
    m_backStack.append(m_strFolder);
    m_forwardStack.clear();
    ChangeFolder(target);
}

bool CBoxmoorDoc::GoBack() {
    return StepThroughHistory(m_backStack, m_forwardStack);
}

bool CBoxmoorDoc::GoForward() {
    return StepThroughHistory(m_forwardStack, m_backStack);
}

// Back and forward are the same move with the stacks swapped. With A, B on the back stack and C
// current, going back shows B, leaves A behind and puts C on the forward stack. Each step takes
// one entry and adds one, so no cap is needed here.
bool CBoxmoorDoc::StepThroughHistory(QStringList& from, QStringList& to) {
    if (from.isEmpty()) {
        if (m_beep)
            m_beep();
        return false;
    }
    const QString target = from.takeLast();
    to.append(m_strFolder);
    if (!paths::SamePath(target, m_strFolder))
        ChangeFolder(target);
    return true;
}

// The member is set before the views are told, so a view that lists the current folder while
// handling the message gets the new one.
void CBoxmoorDoc::ChangeFolder(const QString& folder) {
    m_strFolder = folder;
    NotifyViews(DocNotification::ForPath(WM_DOC_FOLDERCHANGED, m_strFolder));
}

// From "\a\b\" the chop leaves "\a\b" and the truncation "\a", which NavigateTo normalizes. The
// answer is true even when the folder stays the same.
bool CBoxmoorDoc::GoUp() {
    QString parent = m_strFolder;
    parent.chop(1);
    parent.truncate(parent.lastIndexOf(paths::kSeparator));
    NavigateTo(parent);
    return true;
}

bool CBoxmoorDoc::IsInCurrentFolder(const QString& path) const {
    return paths::SamePath(paths::ParentFolder(path), m_strFolder);
}

// The current folder's trailing separator keeps "\ab\x" from matching "\a\". On false the path is
// untouched.
bool CBoxmoorDoc::StripCurrentFolder(QString& path) const {
    if (!path.startsWith(m_strFolder, Qt::CaseInsensitive))
        return false;
    path.remove(0, m_strFolder.size());
    return true;
}

void CBoxmoorDoc::MarkCut(const QStringList& files, const QStringList& folders) {
    m_cutFiles = paths::PathSet(files);
    m_cutFolders = paths::PathSet(folders);
    for (const QString& folder : folders)
        NotifyViews(DocNotification::ForPath(WM_DOC_FOLDERCUT, folder));
    for (const QString& file : files)
        NotifyViews(DocNotification::ForPath(WM_DOC_FILECUT, file));
}

void CBoxmoorDoc::ClearCut(const QStringList& files, const QStringList& folders) {
    m_cutFiles = {};
    m_cutFolders = {};
    for (const QString& folder : folders)
        NotifyViews(DocNotification::ForPath(WM_DOC_FOLDERUNCUT, folder));
    for (const QString& file : files)
        NotifyViews(DocNotification::ForPath(WM_DOC_FILEUNCUT, file));
}

bool CBoxmoorDoc::IsFileCut(const QString& path) const {
    return m_cutFiles.Contains(path);
}

bool CBoxmoorDoc::IsFolderCut(const QString& path) const {
    return m_cutFolders.Contains(path);
}

} // namespace boxmoor

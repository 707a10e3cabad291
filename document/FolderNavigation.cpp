// The current folder and the back and next history.
#include "document/FolderNavigation.h"

#include "document/ArchivePaths.h"
#include "document/DocumentCore.h"

namespace boxmoor {

namespace {

constexpr qsizetype kMaxBackEntries = 64;

} // namespace

CFolderNavigation::CFolderNavigation(IDocumentCore& core)
    : m_core(core), m_strFolder(paths::kSeparator) {}

void CFolderNavigation::Reset() {
    m_strFolder = QString(paths::kSeparator);
    m_backStack.clear();
    m_forwardStack.clear();
}

void CFolderNavigation::NavigateTo(const QString& folder) {
    const QString target = paths::NormalizedFolder(folder);
    if (paths::SamePath(target, m_strFolder))
        return;
    if (m_backStack.size() >= kMaxBackEntries)
        m_backStack.removeFirst();
    m_backStack.append(m_strFolder);
    m_forwardStack.clear();
    ChangeFolder(target);
}

bool CFolderNavigation::GoBack() {
    return StepThroughHistory(m_backStack, m_forwardStack);
}

bool CFolderNavigation::GoForward() {
    return StepThroughHistory(m_forwardStack, m_backStack);
}

bool CFolderNavigation::StepThroughHistory(QStringList& from, QStringList& to) {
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

void CFolderNavigation::ChangeFolder(const QString& folder) {
    m_strFolder = folder;
    m_core.NotifyViews(doc::FolderChanged{ItemPath(m_strFolder)});
}

bool CFolderNavigation::GoUp() {
    QString parent = m_strFolder;
    parent.chop(1);
    parent.truncate(parent.lastIndexOf(paths::kSeparator));
    NavigateTo(parent);
    return true;
}

bool CFolderNavigation::IsInCurrentFolder(const QString& path) const {
    return paths::SamePath(paths::ParentFolder(path), m_strFolder);
}

bool CFolderNavigation::StripCurrentFolder(QString& path) const {
    if (!path.startsWith(m_strFolder, Qt::CaseInsensitive))
        return false;
    path.remove(0, m_strFolder.size());
    return true;
}

} // namespace boxmoor

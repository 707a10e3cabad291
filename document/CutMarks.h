#pragma once

#include "document/ArchivePaths.h"

#include <QString>
#include <QStringList>

namespace boxmoor {

class IDocumentCore;

// The files and folders marked by the last Cut, which the views show dimmed.
class CCutMarks {
public:
    explicit CCutMarks(IDocumentCore& core) : m_core(core) {}

    void MarkCut(const QStringList& files, const QStringList& folders);
    void ClearCut(const QStringList& files, const QStringList& folders);
    bool IsFileCut(const QString& path) const;
    bool IsFolderCut(const QString& path) const;
    bool HasCutFiles() const { return !m_cutFiles.IsEmpty(); }
    // No marks, as a new archive starts; tells no view.
    void Reset();

private:
    IDocumentCore& m_core;
    paths::PathSet m_cutFiles;
    paths::PathSet m_cutFolders;
};

} // namespace boxmoor

#pragma once

#include "document/DocMessages.h"
#include "engine/IArchiveFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace boxmoor {

class CCutMarks;
class CFolderNavigation;
class IDocumentCore;

// A file of the current folder as the listing hands it to a view.
struct DocFileListing {
    QString name;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::int32_t level = 0;
    bool isCut = false;
};

// The listing services the views and the transfer code read the archive by;
// false (and no call) without an archive or when the archive's listing fails.
class CArchiveListing {
public:
    CArchiveListing(const IDocumentCore& core, const CFolderNavigation& navigation,
                    const CCutMarks& cutMarks)
        : m_core(core), m_navigation(navigation), m_cutMarks(cutMarks) {}

    using FolderCallback = std::function<void(const QString& nameOrPath, bool isCut)>;
    using FileCallback = std::function<void(const DocFileListing& file)>;
    bool EnumCurrentSubfolders(const FolderCallback& callback) const;
    bool EnumAllFolders(const FolderCallback& callback) const;
    bool EnumCurrentFiles(const FileCallback& callback) const;
    // The sizes and level of the file at the archive path, as the views show
    // them; a query that fails leaves its value at 0.
    doc::FileAdded ReadFileInfo(const QString& path) const;
    static doc::FileAdded FileInfoOf(const QString& path, const FileListing& file);
    // Every file below folder, depth first, as a path with base's length cut
    // off; folderCount (may be null) counts the subfolders met.
    bool CollectFiles(QStringList& out, const QString& folder, const QString& base,
                      int* folderCount) const;
    bool CollectAllFiles(QStringList& out) const;

private:
    const IDocumentCore& m_core;
    const CFolderNavigation& m_navigation;
    const CCutMarks& m_cutMarks;
};

} // namespace boxmoor

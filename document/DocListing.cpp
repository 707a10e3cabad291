// The listing services the views and the transfer code read the archive by.
#include "document/ArchivePaths.h"
#include "document/ArchiveSizes.h"
#include "document/BoxmoorDoc.h"
#include "engine/IArchiveFile.h"
#include "platform/QtText.h"

#include <vector>

namespace boxmoor {

namespace {

// The names a listing gave; an empty list when the archive made no array.
const StringArray& Names(const StringArrayPtr& array) {
    // The fallback is static because the function returns a reference, which must outlive the
    // call. The other branch refers into the caller's array, so callers hold their pointer in a
    // local while they loop.
    static const StringArray kNone;
    return array ? *array : kNone;
}

} // namespace

// An empty folder is a success without a single callback. False means there is no callback, no
// archive or no listing.
bool CBoxmoorDoc::EnumCurrentSubfolders(const FolderCallback& callback) const {
    StringArrayPtr names;
    if (!callback || !m_pArchive ||
        FAILED(m_pArchive->GetSubfolders(paths::ToWide(m_strFolder), &names)))
        return false;
    for (const std::u16string& name : Names(names)) {
        const QString folderName = ToQString(name);
        // The callback gets the bare name, but cut marks are looked up by full path with a
        // trailing separator: in "\a\" the subfolder "b" is asked for as "\a\b\".
        callback(folderName, IsFolderCut(m_strFolder + folderName + paths::kSeparator));
    }
    return true;
}

// Here the archive's own paths go unchanged both to the callback and to the cut lookup.
bool CBoxmoorDoc::EnumAllFolders(const FolderCallback& callback) const {
    StringArrayPtr folders;
    if (!callback || !m_pArchive || FAILED(m_pArchive->GetFolderList(&folders)))
        return false;
    for (const std::u16string& folder : Names(folders)) {
        const QString path = ToQString(folder);
        callback(path, IsFolderCut(path));
    }
    return true;
}

bool CBoxmoorDoc::EnumCurrentFiles(const FileCallback& callback) const {
    std::vector<FileListing> listing;
    if (!callback || !m_pArchive ||
        FAILED(m_pArchive->GetFileListing(paths::ToWide(m_strFolder), &listing)))
        return false;
    for (const FileListing& entry : listing) {
        DocFileListing file;
        file.name = ToQString(entry.name);
        file.storedSize = entry.storedSize;
        file.size = entry.size;
        file.level = entry.level;
        // Most folders hold no cut file: no path to build for them.
        file.isCut = !m_cutFiles.IsEmpty() && IsFileCut(m_strFolder + file.name);
        callback(file);
    }
    return true;
}

// Callers cannot tell a failed query from a real 0, which is also a level SetCompression accepts.
// ApplyLevels sends the result to the views, and WriteBack takes the level to keep from it.
DOCFILEINFO CBoxmoorDoc::ReadFileInfo(const QString& path) const {
    // A query that fails leaves its value at 0.
    DOCFILEINFO info;
    info.path = path;
    if (!m_pArchive)
        return info;
    const std::u16string wide = paths::ToWide(path);
    info.compressedSize = ArchiveStoredSize(*m_pArchive, wide).value_or(0);
    info.uncompressedSize = ArchiveFileSize(*m_pArchive, wide).value_or(0);
    std::int32_t level = 0;
    if (SUCCEEDED(m_pArchive->GetCompression(wide, &level)))
        info.compressionLevel = level;
    return info;
}

// Results are appended to out. After a failure part way, the names found so far stay in it. Folder
// must end with a separator, since names are joined straight onto it.
bool CBoxmoorDoc::CollectFiles(QStringList& out, const QString& folder, const QString& base,
                               int* folderCount) const {
    if (folder.isEmpty() || base.isEmpty() || !m_pArchive)
        return false;
    // Depth first, a folder's files before its subfolders, without
    // recursion: the folders still to visit wait on a list.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        const std::u16string wideFolder = paths::ToWide(current);
        StringArrayPtr files;
        if (FAILED(m_pArchive->GetFiles(wideFolder, &files)))
            return false;
        // Base is cut off by length, without a comparison, so folder has to start with it: base
        // "\a\" turns "\a\b\c.txt" into "b\c.txt".
        for (const std::u16string& name : Names(files))
            out.append((current + ToQString(name)).mid(base.size()));
        StringArrayPtr subfolders;
        if (FAILED(m_pArchive->GetSubfolders(wideFolder, &subfolders)))
            return false;
        const StringArray& names = Names(subfolders);
        // Added to, not set, so the caller provides the starting value. The start folder itself is
        // not counted.
        if (folderCount)
            *folderCount += static_cast<int>(names.size());
        // Pushed in reverse because the list is taken from its end: of x and y, x goes on last and
        // is visited with its whole subtree before y.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            pending.push_back(current + ToQString(*name) + paths::kSeparator);
    }
    return true;
}

bool CBoxmoorDoc::CollectAllFiles(QStringList& out) const {
    const QString root(paths::kSeparator);
    return CollectFiles(out, root, root, nullptr);
}

} // namespace boxmoor

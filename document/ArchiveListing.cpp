// The listing services the views and the transfer code read the archive by.
#include "document/ArchiveListing.h"

#include "document/ArchivePaths.h"
#include "document/CutMarks.h"
#include "document/DocumentCore.h"
#include "document/FolderNavigation.h"
#include "engine/IArchiveFile.h"
#include "platform/QtText.h"

#include <vector>

namespace boxmoor {

namespace {

// The names a listing gave; an empty list when the archive made no array.
const StringArray& Names(const StringArrayPtr& array) {
    // One empty array shared by all calls, so that a reference can be returned in both cases.
    // Otherwise the reference points into the caller's array: the callers below keep the
    // StringArrayPtr in a local for as long as they walk the names.
    static const StringArray kNone;
    return array ? *array : kNone;
}

} // namespace

// Hands the callback bare names but asks for the cut mark by full folder path. With "\a\" as the
// current folder and "b" as a name, the callback gets "b" and the mark is looked up under "\a\b\".
// The current folder must therefore end in a backslash.
bool CArchiveListing::EnumCurrentSubfolders(const FolderCallback& callback) const {
    IArchiveFile* archive = m_core.GetArchive();
    const QString& folder = m_navigation.GetCurrentFolder();
    StringArrayPtr names;
    if (!callback || !archive || FAILED(archive->GetSubfolders(paths::ToWide(folder), &names)))
        return false;
    for (const std::u16string& name : Names(names)) {
        const QString folderName = ToQString(name);
        callback(folderName, m_cutMarks.IsFolderCut(folder + folderName + paths::kSeparator));
    }
    return true;
}

bool CArchiveListing::EnumAllFolders(const FolderCallback& callback) const {
    IArchiveFile* archive = m_core.GetArchive();
    StringArrayPtr folders;
    if (!callback || !archive || FAILED(archive->GetFolderList(&folders)))
        return false;
    // These entries are used as paths as they come: unlike in EnumCurrentSubfolders, nothing is
    // joined before the cut mark is looked up.
    for (const std::u16string& folder : Names(folders)) {
        const QString path = ToQString(folder);
        callback(path, m_cutMarks.IsFolderCut(path));
    }
    return true;
}

bool CArchiveListing::EnumCurrentFiles(const FileCallback& callback) const {
    IArchiveFile* archive = m_core.GetArchive();
    const QString& folder = m_navigation.GetCurrentFolder();
    std::vector<FileListing> listing;
    if (!callback || !archive || FAILED(archive->GetFileListing(paths::ToWide(folder), &listing)))
        return false;
    for (const FileListing& entry : listing) {
        DocFileListing file;
        file.name = ToQString(entry.name);
        file.storedSize = entry.storedSize;
        file.size = entry.size;
        file.level = entry.level;
        // Most folders hold no cut file: no path to build for them.
        file.isCut = m_cutMarks.HasCutFiles() && m_cutMarks.IsFileCut(folder + file.name);
        callback(file);
    }
    return true;
}

doc::FileAdded CArchiveListing::ReadFileInfo(const QString& path) const {
    // A query that fails leaves its value at 0.
    doc::FileAdded info;
    // Set before the early return, so that the result names its file even when the sizes stay at
    // 0.
    info.path = ItemPath(path);
    IArchiveFile* archive = m_core.GetArchive();
    if (!archive)
        return info;
    if (const std::optional<FileListing> file = archive->Stat(paths::ToWide(path)))
        return FileInfoOf(path, *file);
    return info;
}

doc::FileAdded CArchiveListing::FileInfoOf(const QString& path, const FileListing& file) {
    doc::FileAdded info;
    info.path = ItemPath(path);
    info.storedSize = file.storedSize;
    info.uncompressedSize = file.size;
    info.compressionLevel = file.level;
    return info;
}

// Both folder and base must end in a backslash, and folder must start with base, which is not
// checked: only base's length is used. For folder "\a\b\" and base "\a\", the file "c.txt" comes
// out as "b\c.txt". Paths are appended to what out already holds, and a failure halfway leaves
// those gathered so far in it.
bool CArchiveListing::CollectFiles(QStringList& out, const QString& folder, const QString& base,
                                   int* folderCount) const {
    IArchiveFile* archive = m_core.GetArchive();
    if (folder.isEmpty() || base.isEmpty() || !archive)
        return false;
    // Depth first, a folder's files before its subfolders, without
    // recursion: the folders still to visit wait on a list.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        const std::u16string wideFolder = paths::ToWide(current);
        StringArrayPtr files;
        if (FAILED(archive->GetFiles(wideFolder, &files)))
            return false;
        for (const std::u16string& name : Names(files))
            out.append((current + ToQString(name)).mid(base.size()));
        StringArrayPtr subfolders;
        if (FAILED(archive->GetSubfolders(wideFolder, &subfolders)))
            return false;
        const StringArray& names = Names(subfolders);
        // Adds to the caller's number, which must be set beforehand. The starting folder itself is
        // not counted.
        if (folderCount)
            *folderCount += static_cast<int>(names.size());
        // Pushed in reverse because the list is taken from its end: for "x" and "y", "y" goes in
        // first, then "x" is visited next with everything below it before "y" gets its turn.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            pending.push_back(current + ToQString(*name) + paths::kSeparator);
    }
    return true;
}

bool CArchiveListing::CollectAllFiles(QStringList& out) const {
    // The root serves as base too, so just the leading backslash is cut: "\a\b.txt" becomes
    // "a\b.txt".
    const QString root(paths::kSeparator);
    return CollectFiles(out, root, root, nullptr);
}

} // namespace boxmoor

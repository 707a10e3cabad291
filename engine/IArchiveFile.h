#pragma once

#include "engine/CheckProblem.h"
#include "engine/Guid.h"
#include "engine/IArchiveProgress.h"
#include "engine/IEntryStream.h"
#include "engine/Result.h"
#include "engine/ReuseOutcome.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

class CDiskDestination;
class CArchiveNode;

// A file or folder taken out of the tree whole. It keeps its nodes, and with
// them every file's data source, alive as long as it is held: no data is
// copied.
using DetachedItem = std::shared_ptr<CArchiveNode>;

// S_OK when every file of the item whose data lies in a disk file finds that
// file as it was when it was added (size and modification time); S_FALSE,
// with the disk path of the first one that changed or is gone, otherwise.
[[nodiscard]] HRESULT FindChangedDiskFile(const DetachedItem& item, std::u16string* diskPath);

// One file of a list extraction: its archive path and where it goes below the
// destination (native, '/' separated).
struct FolderExtraction {
    std::u16string filePath;
    std::u16string relativePath;
};

// Where a file's data lies.
enum class EntrySource : std::uint8_t {
    Disk = 0,       // still in a disk file
    Archive = 1,    // in the open archive file
    CrcPending = 2, // the CRC data file during a save; its data does not exist yet
};

// The lists of GetFolderList, GetSubfolders and GetFiles. A null pointer is the
// "no array" of an empty list; passing a null out argument builds and drops it.
using StringArray = std::vector<std::u16string>;
using StringArrayPtr = std::unique_ptr<StringArray>;

// A file as Stat and GetFileListing describe it.
struct FileListing {
    std::u16string name;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::int32_t level = 0;
};

// The in-memory archive: a tree of folders and files, the header flags and
// GUID, and the archive file it was loaded from or last saved to.
//
// Archive paths begin with '\' (or '/'), separate names with either, and "\"
// is the root. Operations marked strict refuse a path that the ANSI code page
// cannot hold with E_INVALIDARG; creating operations also refuse the names
// "." and ".." and an empty file name (E_INVALIDARG), and loading refuses
// an archive that holds them. Disk paths are native paths in wide text (see
// NativeToWide).
//
// An entry stream reports to the sinks that were advised when it was made:
// keep them alive, or make streams with no sink advised, as long as it lives.
//
// One thread at a time uses an archive (a debug build asserts it); only
// SetCancel may be called from another thread while a long operation runs.
// Open and Save clear cancel themselves; call ClearCancel before an
// extraction or a stream.
class IArchiveFile {
public:
    virtual ~IArchiveFile() = default;

    [[nodiscard]] virtual HRESULT Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) = 0;
    [[nodiscard]] virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

    [[nodiscard]] virtual HRESULT New() = 0;
    // E_INVALIDARG when the file cannot be opened, E_FAIL for a damaged file
    // or a cancel, E_OUTOFMEMORY when the tables cannot be allocated.
    [[nodiscard]] virtual HRESULT Open(std::u16string_view archivePath) = 0;
    // Why the last Open refused a file it read but did not show in a message
    // (a short header, tables that do not fit); none after other failures.
    virtual std::optional<CheckProblem> LastLoadProblem() const { return std::nullopt; }
    [[nodiscard]] virtual HRESULT Save(std::u16string_view archivePath) = 0;

    [[nodiscard]] virtual HRESULT CreateFolder(std::u16string_view folderPath) = 0; // strict
    [[nodiscard]] virtual HRESULT RemoveFolder(std::u16string_view folderPath) = 0;
    // A file whose data lies in a disk file, at level (0 to 9, else
    // E_INVALIDARG), in one look-up; added (may be null) receives its
    // listing. A file already at filePath stays as it is (S_OK), added
    // untouched.
    [[nodiscard]] virtual HRESULT AddFile(std::u16string_view filePath,
                                          std::u16string_view diskPath, std::int32_t level,
                                          FileListing* added) = 0;              // strict
    [[nodiscard]] virtual HRESULT RemoveFile(std::u16string_view filePath) = 0; // strict
    [[nodiscard]] virtual HRESULT MoveFile(std::u16string_view oldPath,
                                           std::u16string_view newPath) = 0; // new strict
    [[nodiscard]] virtual HRESULT CopyFile(std::u16string_view sourcePath,
                                           std::u16string_view targetPath) = 0; // target strict
    // Refuses (E_FAIL) moving the root or a folder into its own subtree.
    // Takes the file (strict) or folder at path out of the tree, answering as
    // RemoveFile and RemoveFolder do; E_FAIL for the root.
    [[nodiscard]] virtual HRESULT DetachItem(std::u16string_view path, bool isFolder,
                                             DetachedItem* item) = 0;
    // Puts a detached item back at path (strict), its name path's last one,
    // creating the folders on the way; E_FAIL when that name is taken.
    [[nodiscard]] virtual HRESULT AttachItem(std::u16string_view path,
                                             const DetachedItem& item) = 0;
    [[nodiscard]] virtual HRESULT MoveFolder(std::u16string_view oldPath,
                                             std::u16string_view newPath) = 0; // new strict

    // E_INVALIDARG for a level outside 0 to 9, which no save could write.
    [[nodiscard]] virtual HRESULT SetCompression(std::u16string_view filePath,
                                                 std::int32_t level) = 0; // strict
    // The file's name, sizes and level; none when the path (strict) names no
    // file.
    [[nodiscard]] virtual std::optional<FileListing> Stat(std::u16string_view filePath) = 0;

    // "\" first, then every folder depth first in name order, each with a
    // trailing backslash. Always S_OK.
    [[nodiscard]] virtual HRESULT GetFolderList(StringArrayPtr* folders) = 0;
    [[nodiscard]] virtual HRESULT GetSubfolders(std::u16string_view folderPath,
                                                StringArrayPtr* names) = 0; // strict
    [[nodiscard]] virtual HRESULT GetFiles(std::u16string_view folderPath,
                                           StringArrayPtr* names) = 0; // strict
    // The folder's files as GetFiles orders them, each with its sizes and
    // level; files is replaced, and may be null.
    [[nodiscard]] virtual HRESULT GetFileListing(std::u16string_view folderPath,
                                                 std::vector<FileListing>* files) = 0; // strict

    // count may be null; too small a buffer gives E_OUTOFMEMORY with the needed
    // size in *count.
    [[nodiscard]] virtual HRESULT ExtractToBuffer(std::u16string_view filePath, void* buffer,
                                                  std::uint32_t bufferSize,
                                                  std::uint32_t* count) = 0;
    [[nodiscard]] virtual HRESULT ExtractToFile(std::u16string_view filePath,
                                                std::u16string_view diskPath) = 0;
    // Extracts each file into its relativePath below the destination, in
    // their order, making its folders there; a symbolic link on the way is
    // refused (E_FAIL), as is a file that cannot be made. Stops at the first
    // failure, which is reported with the path and the reason and returned. Compressed entries are
    // inflated ahead on worker threads (as many as a save deflates on) and written here in order,
    // so the files, reports and failures are those of one thread. beforeFile (may be empty) runs
    // here before each file, with its index; when it answers false the extraction stops with S_OK.
    [[nodiscard]] virtual HRESULT
    ExtractFilesToFolder(std::span<const FolderExtraction> files, CDiskDestination& destination,
                         const std::function<bool(std::size_t)>& beforeFile) = 0;
    // E_POINTER for a null out argument; the stream comes with one reference.
    [[nodiscard]] virtual HRESULT OpenFileStream(std::u16string_view filePath,
                                                 IEntryStream** stream) = 0;

    virtual void SetCancel(bool cancel) = 0;
    virtual void ClearCancel() = 0;

    // A copy of a Disk file's disk path (path may be null); E_FAIL for others.
    [[nodiscard]] virtual HRESULT GetSourcePath(std::u16string_view filePath,
                                                std::u16string* path) = 0;
    [[nodiscard]] virtual bool FolderExists(std::u16string_view folderPath) = 0;
    [[nodiscard]] virtual bool FileExists(std::u16string_view filePath) = 0;

    [[nodiscard]] virtual bool GetRetail() = 0;
    [[nodiscard]] virtual bool GetDownload() = 0;
    [[nodiscard]] virtual bool GetCrc() = 0;
    virtual void SetRetail(bool on) = 0;
    virtual void SetDownload(bool on) = 0;
    virtual void SetCrc(bool on) = 0;    // also marks the archive modified
    virtual void SetGuid(GUID guid) = 0; // used by the next save
    virtual void SetWriteCrcFile(bool on) = 0;
    // The most threads a save deflates on and a list extraction inflates on;
    // 0 (the start) is one per core. The archive's bytes and the extracted
    // files are the same at any count.
    virtual void SetCompressionThreads(std::uint32_t count) = 0;
    // Before a save over the archive at archivePath: its entries whose content
    // the disk files added here still have, exactly, at their level, are
    // copied from it instead of packed again (see UnchangedEntries.h).
    // outcome says whether the file there could serve; S_OK then.
    [[nodiscard]] virtual HRESULT ReuseUnchanged(std::u16string_view archivePath,
                                                 ReuseOutcome* outcome) = 0;
};

// A new, empty archive (CArchiveFile), not attached to any file.
std::unique_ptr<IArchiveFile> CreateArchiveFile();
// The same, building the CRC data file of its saves in its own folder
// (native) rather than the process's: for programs that hold several.
std::unique_ptr<IArchiveFile> CreateArchiveFile(std::string tempFolder);

} // namespace boxmoor

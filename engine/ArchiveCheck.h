#pragma once

#include "engine/ArchiveCatalog.h"
#include "engine/IArchiveProgress.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

// What can be wrong with an archive file.
enum class CheckFault {
    // The archive as a whole; nothing further is tested.
    NotAnArchive,
    TablesDamaged,
    // The folder record (first) whose files run past the file table; the
    // files before it are tested.
    FilesOverrun,
    // A record of the tables (first: its index).
    FolderPathOutside,
    FileNameOutside,
    // A file (entry).
    NameRefused,        // a name the archive's tree cannot hold
    NameRepeated,       // a second file of the same path
    DataOutsideFile,    // first: where the data ends, second: the file's size
    StoredSizeDiffers,  // stored as is; first: stored size, second: size
    UnknownLevel,       // first: the level recorded
    StreamDamaged,      // the zlib stream is not valid
    StreamCutShort,     // the stored data ends inside the zlib stream
    StreamEndsEarly,    // first: stored bytes left after the stream's end
    ContentTooLarge,    // first: the declared size; the content is larger
    ContentSizeDiffers, // first: bytes of content, second: the declared size
    ReadFailed,
    CrcDiffers,   // first: the CRC recorded, second: the content's CRC
    NotInCrcFile, // missing from the CRC data file
    ListedTwice,  // more than one record of the CRC data file names it
    // The CRC data file (the entry is the CRC data file's).
    CrcFileCutShort,      // it ends inside its header or a record
    CrcFileCountDiffers,  // first: its count, second: the files of the archive
    CrcFileNamesDiffer,   // first: its names length, second: the paths' length
    CrcFileExcessRecords, // it holds more records than the archive holds files
    UnknownInCrcFile,     // a record names no file; `path` holds the record's path
};

struct CheckProblem {
    CheckFault fault;
    // The entry the problem is about, an index into the catalog's entries;
    // kNoEntry for the archive and its records.
    std::size_t entry;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    // The record's path for UnknownInCrcFile, cut to kMaxRecordPath bytes.
    std::string path;

    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
};

struct CheckReport {
    ArchiveCatalog catalog;
    std::vector<CheckProblem> problems; // at most kMaxProblems, in the order found
    std::uint64_t moreProblems = 0;     // found beyond kMaxProblems
    std::uint64_t filesTested = 0;
    bool hasCrcDataFile = false;

    static constexpr std::size_t kMaxProblems = 10000;
    static constexpr std::size_t kMaxRecordPath = 4096;
    bool Clean() const { return problems.empty(); }
};

// Tests an archive file without loading it: the tables against the file,
// every file's data inside the file, every zlib stream complete, valid and of
// the declared size, and the CRC data file's records against the content
// and the file table. Reports SetTitle, SetStatus per file, SetPos over the
// files (0 to 100) and SetSubPos within each file; tests cancel between
// pieces.
//
// S_OK when everything holds; E_FAIL when a problem was found (the report
// lists them) or on cancel; E_INVALIDARG when the file cannot be opened;
// E_OUTOFMEMORY.
[[nodiscard]] HRESULT CheckArchive(std::u16string_view archivePath, IArchiveProgress& progress,
                                   const std::atomic<bool>& cancel, CheckReport& report);

} // namespace boxmoor

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    // A folder record whose path the archive's tree cannot hold (first: its
    // index; `path` holds the path).
    FolderRefused,
    // The folder records name more path than an archive of this size
    // holds; the folders beyond are not tested.
    FolderPathsOverBudget,
    // A file (entry).
    NameRefused,        // a name the archive's tree cannot hold
    NameRepeated,       // a second file of the same path
    PathTooLong,        // a path longer than the tree holds
    NameIsFolder,       // a folder has the file's path
    DataOverlaps,       // its data shares bytes with that of the file in `path`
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
    CrcFileExcessRecords, // more records than the archive has files; `path`: the first extra
    UnknownInCrcFile,     // a record names no file; `path` holds the record's path
};

struct CheckProblem {
    CheckFault fault;
    // The entry the problem is about, an index into the catalog's entries;
    // kNoEntry for the archive and its records.
    std::size_t entry;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    // The path the fault names (see above), cut to kMaxRecordPath bytes.
    std::string path = {};

    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
};

} // namespace boxmoor

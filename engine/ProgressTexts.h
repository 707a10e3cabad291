/*
 * Holds the fixed English texts that go to the progress sinks and message boxes, as views of
 * string literals that stay valid for the whole run. A text ending in a colon and space or in two
 * line breaks is a prefix, to which the caller appends a name or path; the others stand alone.
 * Being inline, each constant is one object shared by all sources that include it.
 */
#pragma once

#include <string_view>

// The engine's own status, title and message texts.
namespace boxmoor::texts {

inline constexpr std::u16string_view kLoad = u"Load";
// BeginSavePhase sets this title again at the start of every phase.
inline constexpr std::u16string_view kSave = u"Save";
inline constexpr std::u16string_view kReadingFileHeader = u"Reading file header...";
inline constexpr std::u16string_view kImporting = u"Imporing: ";
// The two line breaks put the appended path in a paragraph of its own, so they must stay at the
// end.
inline constexpr std::u16string_view kFolderCreateFailedText =
    u"Failed to create the following folder\n\n";
inline constexpr std::u16string_view kFolderCreateFailed = u"Folder Create Failed";
inline constexpr std::u16string_view kFileCreateFailedText =
    u"Failed to create the following file\n\n";
inline constexpr std::u16string_view kFileCreateFailed = u"File Create Failed";

inline constexpr std::u16string_view kGeneratingFileHeader = u"Generating file header...";
inline constexpr std::u16string_view kUpdatingFileHeader = u"Updating file header...";
// Differs from kFileCreateFailedText only in the full stop after "file".
inline constexpr std::u16string_view kSaveCreateFailedText =
    u"Failed to create the following file.\n\n";
inline constexpr std::u16string_view kFileCreateError = u"File Create Error";
inline constexpr std::u16string_view kFileWriteError = u"File Write Error";
inline constexpr std::u16string_view kSaveWriteFailedText =
    u"Failed to write the following file, so the archive was not saved.\n\n";
// The compiler joins the two literals, so the space before the first closing quote is what
// separates "following" from "file".
inline constexpr std::u16string_view kSaveRenameFailedText =
    u"The archive was written, but could not take its name; it is kept as the following "
    u"file.\n\n";
inline constexpr std::u16string_view kComputingCounts = u"Computing file and folder count...";
inline constexpr std::u16string_view kAllocatingHeader = u"Allocating header buffer...";
inline constexpr std::u16string_view kSortingFolders = u"Constructing sorted folder list...";
inline constexpr std::u16string_view kConnectingFolders = u"Connecting folders...";
inline constexpr std::u16string_view kSavingFileHeader = u"Saving file header...";
inline constexpr std::u16string_view kSavingStringTable = u"Saving string table...";
inline constexpr std::u16string_view kSavingCoreHeader = u"Saving core header...";
inline constexpr std::u16string_view kSavingFiles = u"Saving files...";
inline constexpr std::u16string_view kSavingUpdatedCoreHeader = u"Saving updated core header...";
inline constexpr std::u16string_view kUpdatingInternalData = u"Updating internal data...";

// Packer::StartFile appends the archive path: "docs/a.txt" shows as "Packing: docs/a.txt". It
// makes a std::u16string first, since two views cannot be joined with a plus.
inline constexpr std::u16string_view kPacking = u"Packing: ";
// Shown under the packing status when the bytes go through unchanged, whether the source is a disk
// file or archive data whose level stays the same.
inline constexpr std::u16string_view kCopying = u"Copying...";
// Serves disk files with a level above 0 as well as archive data that was stored uncompressed.
inline constexpr std::u16string_view kCompressing = u"Compressing...";
inline constexpr std::u16string_view kDecompressing = u"Decompressing...";
inline constexpr std::u16string_view kRecompressing = u"Recompressing...";
// Packer::PackDisk appends the node's disk path and uses kFileOpenFailed as the caption.
inline constexpr std::u16string_view kOpenFailedText =
    u"Failed to open the following file for read.  The file may have been deleted or is "
    u"locked.\n\n";
inline constexpr std::u16string_view kFileOpenFailed = u"File Open Failed";

inline constexpr std::u16string_view kExtracting = u"Extracting: ";
inline constexpr std::u16string_view kExtractFailed = u"Extract Failed";
inline constexpr std::u16string_view kExtractFailedText =
    u"Failed to extract the following file\n\n";
// Starts with "Its", so it reads properly only after a text that has already named the file.
inline constexpr std::u16string_view kEntryDamaged =
    u"Its data in the archive is damaged: it does not hold the content its record declares.";
// The closing space is part of the text, as something has to follow the colon.
inline constexpr std::u16string_view kSourceUnreadable =
    u"The disk file it was added from cannot be read: ";

inline constexpr std::u16string_view kAddingCrcFile = u"Adding CRC file...";
inline constexpr std::u16string_view kCheckingExistingFile = u"Checking for existing file...";
inline constexpr std::u16string_view kGeneratingCrcFile = u"Generating CRC data file...";
inline constexpr std::u16string_view kWritingHeader = u"Writing header...";

inline constexpr std::u16string_view kTest = u"Test";
inline constexpr std::u16string_view kReadingTables = u"Reading tables...";
inline constexpr std::u16string_view kTesting = u"Testing: ";

} // namespace boxmoor::texts

#pragma once

#include "engine/ArchiveNode.h"
#include "engine/IArchiveProgress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

// The string table of a save: each distinct text once, zero-terminated and
// padded to a multiple of 4, in the order first asked for.
class CNameTable {
public:
    // Room for count texts without growing the index.
    void Reserve(std::size_t count);
    std::uint32_t Add(std::string_view text);
    const std::string& Bytes() const { return m_bytes; }

private:
    // The index finds a text by its place in the bytes, so that a million
    // names cost no allocation each; a slot is small, so that more of them
    // stay in the cache.
    struct Slot {
        std::uint32_t offset = kEmpty;
        std::uint32_t tag = 0; // the high half of the text's hash
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    // The text that starts at offset, up to its terminator.
    std::string_view TextAt(std::uint32_t offset) const;
    void Grow(std::size_t slots);

    std::string m_bytes;
    std::vector<Slot> m_slots; // open addressing; the count is a power of two
    std::size_t m_used = 0;
};

// The tables of one save, built from the tree: which folders are recorded,
// the string table, and the core header (file records, then folder records)
// with offsets and sizes still zero. Building takes O(n log n) for n folders
// and files; the bytes are those of inserting each folder by binary search.
class SaveLayout {
public:
    // Pass 1: finds the recorded folders (those with a file in their subtree).
    void Count(const CArchiveFolderNode& root);
    std::uint32_t FileCount() const { return m_fileCount; }
    std::uint32_t FolderCount() const { return static_cast<std::uint32_t>(m_walk.size()); }
    // Allocates the zeroed core header; false when it cannot.
    bool Allocate();

    // Pass 2: the string table, the sorted folder table and the file table
    // grouped by folder; reports SetSubPos with twice the files placed so far.
    void BuildTables(IArchiveProgress& progress);
    // Pass 3: firstChild and nextSibling.
    void Connect();

    const std::string& StringTable() const { return m_names.Bytes(); }
    const std::vector<std::byte>& CoreHeader() const { return m_core; }
    // Files in file-table order.
    const std::vector<CArchiveFileNode*>& TableFiles() const { return m_tableFiles; }
    // Files in the walk order of the CRC data file: a folder's files before
    // its subfolders, depth first.
    const std::vector<CArchiveFileNode*>& WalkFiles() const { return m_walkFiles; }
    // Sum of the files' full archive path lengths, leading backslash included.
    std::uint64_t NamesLength() const { return m_namesLength; }
    void SetFileRecord(std::size_t tableIndex, std::uint64_t dataOffset, std::uint64_t storedSize,
                       std::uint64_t size);

private:
    struct WalkFolder {
        const CArchiveFolderNode* node;
        std::string path;    // full path, no leading backslash
        std::int64_t parent; // walk index, -1 for the root
        std::uint32_t tableIndex = 0;
        std::uint32_t pathOffset = 0;
    };
    void Walk(const CArchiveFolderNode& folder, std::string path, std::int64_t parent);
    std::byte* FileRecord(std::size_t index);
    std::byte* FolderRecord(std::size_t index);

    std::vector<WalkFolder> m_walk; // recorded folders, depth first in name order
    std::vector<CArchiveFileNode*> m_walkFiles;
    std::vector<CArchiveFileNode*> m_tableFiles;
    std::uint32_t m_fileCount = 0;
    std::uint64_t m_namesLength = 0;
    CNameTable m_names;
    std::vector<std::byte> m_core;
};

} // namespace boxmoor

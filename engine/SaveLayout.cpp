/*
 * Turns an archive tree into the string table and core header of a save, in passes that must run
 * in order. Count fixes the recorded folders and the number of files, Allocate sizes the header
 * from them, BuildTables sorts the folders and writes names and levels, and Connect links the
 * sorted folder records. Two orders coexist: walk order, in which parents are known, and table
 * order, in which records are stored; tableIndex translates the first into the second.
 */
#include "engine/SaveLayout.h"

#include "engine/ArchiveFormat.h"
#include "engine/PieceProgress.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

namespace boxmoor {
namespace {

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

} // namespace

// Keeps the index at most half full: for 20 texts the size goes 16, 32, 64, and the twentieth Add
// needs 40 slots, so it does not grow.
void CNameTable::Reserve(std::size_t count) {
    std::size_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    if (slots > m_slots.size())
        Grow(slots);
}

std::string_view CNameTable::TextAt(std::uint32_t offset) const {
    return std::string_view(m_bytes.c_str() + offset);
}

void CNameTable::Grow(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.offset == kEmpty)
            continue;
        // The slot keeps just part of the hash, so finding its place in the larger index needs the
        // text hashed again; the tag moves along unchanged.
        std::size_t at = Hash(TextAt(slot.offset)) & mask;
        while (m_slots[at].offset != kEmpty)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

std::uint32_t CNameTable::Add(std::string_view text) {
    // Growing comes before the search because it moves the slots. It also leaves empty slots
    // behind, without which the probe loop could not end on a new text.
    if (2 * (m_used + 1) > m_slots.size())
        Grow(std::max<std::size_t>(16, 2 * m_slots.size()));
    const std::size_t hash = Hash(text);
    const std::uint32_t tag = Tag(hash);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    for (; m_slots[at].offset != kEmpty; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        // An equal tag is just a hint. The bound keeps the terminator read inside the bytes, and
        // the terminator itself stops "ab" from matching a stored "abc".
        if (slot.tag == tag && slot.offset + text.size() < m_bytes.size() &&
            std::memcmp(m_bytes.data() + slot.offset, text.data(), text.size()) == 0 &&
            m_bytes[slot.offset + text.size()] == '\0')
            return slot.offset;
    }
    const auto offset = static_cast<std::uint32_t>(m_bytes.size());
    m_slots[at] = {offset, tag};
    ++m_used;
    m_bytes.append(text);
    // Adds one to four zeros, so a terminator is there even when the length is a multiple of 4: 5
    // characters take 3 zeros, 4 take 4.
    m_bytes.append(4 - text.size() % 4, '\0');
    return offset;
}

void SaveLayout::Count(const CArchiveFolderNode& root) {
    m_walk.clear();
    m_walkFiles.clear();
    m_fileCount = 0;
    m_namesLength = 0;
    Walk(root, std::string(), -1);
}

// Records folder when its subtree holds a file; the walk lists a folder
// before its subfolders, so a recorded folder is added first and taken back
// when nothing below it turned out to hold a file.
void SaveLayout::Walk(const CArchiveFolderNode& folder, std::string path, std::int64_t parent) {
    const std::size_t index = m_walk.size();
    const std::size_t filesBefore = m_walkFiles.size();
    // For file x.txt in folder a this is 1 + 1 + 1 = 3, and with the name 8, the length of
    // \a\x.txt; in the root it is 1.
    const std::uint64_t folderPathLength = 1 + (path.empty() ? 0 : path.size() + 1);
    for (const auto& file : folder.Files()) {
        m_walkFiles.push_back(file.get());
        m_namesLength += folderPathLength + file->name.size();
    }
    m_walk.push_back(WalkFolder{&folder, std::move(path), parent});
    for (const auto& sub : folder.Subfolders()) {
        // Looked up anew for each subfolder, since the recursion appends to m_walk and may move
        // its elements.
        const std::string& base = m_walk[index].path;
        Walk(*sub, base.empty() ? sub->name : base + '\\' + sub->name,
             static_cast<std::int64_t>(index));
    }
    // Subfolders without files have already been taken back by their own calls, so this drops just
    // the folder itself. For a tree without files even the root goes.
    if (m_walkFiles.size() == filesBefore)
        m_walk.resize(index);
    else
        m_fileCount += static_cast<std::uint32_t>(folder.Files().size());
}

bool SaveLayout::Allocate() {
    const std::size_t bytes =
        format::kFileRecordSize * m_fileCount + format::kFolderRecordSize * m_walk.size();
    try {
        m_core.assign(bytes, std::byte{0});
        m_tableFiles.reserve(m_fileCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::byte* SaveLayout::FileRecord(std::size_t index) {
    return m_core.data() + format::kFileRecordSize * index;
}

std::byte* SaveLayout::FolderRecord(std::size_t index) {
    return m_core.data() + format::kFileRecordSize * m_fileCount +
           format::kFolderRecordSize * index;
}

void SaveLayout::BuildTables(IArchiveProgress& progress) {
    // Strings in the order the walk first needs them.
    SubPosReporter report(progress);
    std::uint32_t placed = 0;
    std::vector<std::vector<std::uint32_t>> nameOffsets(m_walk.size());
    m_names.Reserve(m_walk.size() + m_fileCount);
    for (std::size_t w = 0; w < m_walk.size(); ++w) {
        WalkFolder& folder = m_walk[w];
        folder.pathOffset = m_names.Add(folder.path);
        const bool lastFolder = w + 1 == m_walk.size();
        report.Report(static_cast<std::int32_t>(2 * placed),
                      lastFolder && folder.node->Files().empty());
        for (const auto& file : folder.node->Files()) {
            nameOffsets[w].push_back(m_names.Add(file->name));
            ++placed;
            // The reporter reads the clock: every 256th file is often enough.
            const bool last = lastFolder && placed == m_fileCount;
            if (last || placed % 256 == 0)
                report.Report(static_cast<std::int32_t>(2 * placed), last);
        }
    }

    // Paths are unique under the folded comparison, so sorting them gives the
    // table that inserting one by one by binary search would give.
    std::vector<std::string> keys;
    keys.reserve(m_walk.size());
    for (const WalkFolder& folder : m_walk)
        keys.push_back(Folded(folder.path));
    // Sorts positions instead of the folders, because parent and nameOffsets refer to walk
    // positions. The orders can differ: folders a, a\b and "a b" are walked in that sequence, but
    // a space sorts before a backslash, so the table holds a, "a b", a\b.
    std::vector<std::uint32_t> order(m_walk.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });

    for (std::uint32_t t = 0; t < order.size(); ++t) {
        WalkFolder& folder = m_walk[order[t]];
        folder.tableIndex = t;
        std::byte* record = FolderRecord(t);
        format::Put32(record + format::folder_record::kPathOffset, folder.pathOffset);
        format::Put32(record + format::folder_record::kFileCount,
                      static_cast<std::uint32_t>(folder.node->Files().size()));
        const auto& offsets = nameOffsets[order[t]];
        std::size_t f = 0;
        for (const auto& file : folder.node->Files()) {
            // The list's length is the next free record, so entry i of m_tableFiles describes file
            // record i.
            std::byte* fileRecord = FileRecord(m_tableFiles.size());
            format::Put32(fileRecord + format::file_record::kNameOffset, offsets[f++]);
            format::Put32(fileRecord + format::file_record::kCompression,
                          static_cast<std::uint32_t>(file->level));
            m_tableFiles.push_back(file.get());
        }
    }
}

void SaveLayout::Connect() {
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Zero is the table index of a real folder, so the zeroed links must be overwritten before any
    // are set.
    for (std::size_t w = 0; w < m_walk.size(); ++w) {
        format::Put32(FolderRecord(m_walk[w].tableIndex) + format::folder_record::kFirstChild,
                      kNone);
        format::Put32(FolderRecord(m_walk[w].tableIndex) + format::folder_record::kNextSibling,
                      kNone);
    }
    // The walk lists each folder's recorded subfolders in name order.
    std::vector<std::int64_t> lastChild(m_walk.size(), -1);
    // Starts past the root, whose parent is -1. With root, a, a\b and "a b" at table places 0, 1,
    // 3 and 2, the root's first child becomes 1, a's first child 3 and a's next sibling 2.
    for (std::size_t w = 1; w < m_walk.size(); ++w) {
        const auto parent = static_cast<std::size_t>(m_walk[w].parent);
        const std::uint32_t me = m_walk[w].tableIndex;
        if (lastChild[parent] < 0)
            format::Put32(
                FolderRecord(m_walk[parent].tableIndex) + format::folder_record::kFirstChild, me);
        else
            format::Put32(
                FolderRecord(m_walk[static_cast<std::size_t>(lastChild[parent])].tableIndex) +
                    format::folder_record::kNextSibling,
                me);
        lastChild[parent] = static_cast<std::int64_t>(w);
    }
}

void SaveLayout::SetFileRecord(std::size_t tableIndex, std::uint64_t dataOffset,
                               std::uint64_t storedSize, std::uint64_t size) {
    std::byte* record = FileRecord(tableIndex);
    format::Put64(record + format::file_record::kDataOffset, dataOffset);
    format::Put64(record + format::file_record::kStoredSize, storedSize);
    format::Put64(record + format::file_record::kSize, size);
}

} // namespace boxmoor

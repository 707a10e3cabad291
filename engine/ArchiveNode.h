#pragma once

#include "engine/ChildList.h"
#include "engine/IArchiveFile.h"
#include "engine/NameOrder.h"
#include "engine/NodeRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boxmoor {

class CArchiveFolderNode;

// The disk file of a file added from disk: its path (native bytes, half the
// size of wide text), and its modification time (ns) when it was added,
// which tells whether it still holds that data. Both live in one block;
// files loaded from an archive, nearly all of a big one, have none and pay
// one pointer.
class DiskOrigin {
public:
    DiskOrigin() = default;
    explicit DiskOrigin(std::string_view native, std::int64_t modified = 0);
    DiskOrigin(const DiskOrigin& other) : DiskOrigin(other.View(), other.Modified()) {}
    DiskOrigin(DiskOrigin&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    DiskOrigin& operator=(DiskOrigin other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~DiskOrigin();

    std::string_view View() const {
        return m_block ? std::string_view(reinterpret_cast<const char*>(m_block + 1), m_block->size)
                       : std::string_view();
    }
    std::string Native() const { return std::string(View()); }
    std::u16string Wide() const;
    bool empty() const { return !m_block; }
    std::int64_t Modified() const { return m_block ? m_block->modified : 0; }

private:
    // The path's bytes follow it.
    struct Block {
        std::int64_t modified;
        std::size_t size;
    };
    Block* m_block = nullptr;
};

// A file node's name. A node made with its name keeps the name's bytes in
// its own block, behind its members, so that a file costs one allocation; a
// later name (a rename) that does not fit there takes a block of its own.
class FileNodeName {
public:
    FileNodeName(const FileNodeName&) = delete;
    FileNodeName& operator=(const FileNodeName&) = delete;
    ~FileNodeName() {
        if (m_own)
            delete[] m_text;
    }
    FileNodeName& operator=(std::string_view text);

    std::string_view View() const { return {m_text, m_size}; }
    operator std::string_view() const { return View(); }
    std::size_t size() const { return m_size; }

private:
    friend class CArchiveFileNode;
    // place: the text.size() bytes the node keeps for its name.
    FileNodeName(char* place, std::string_view text);

    char* m_text;
    std::uint32_t m_size;
    std::uint16_t m_room; // the node's place, while the name is there
    bool m_own = false;   // whether m_text is a block of its own
};

// The members are ordered so that a node takes no padding: a big archive
// holds a million of them (80 bytes and the name's, in one block). The
// source sits in the name's spare byte.
class CArchiveFileNode final : public CArchiveNode {
public:
    // Null when memory runs out.
    static NodeRef<CArchiveFileNode> Make(std::string_view name);
    // Frees the one block Make took.
    static void operator delete(void* block) { ::operator delete(block); }

    std::uint32_t crcValue = 0;
    DiskOrigin diskPath;
    std::uint64_t dataOffset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::int32_t storedLevel = 0;
    std::int32_t level = 0;
    CArchiveFolderNode* parent = nullptr;
    [[no_unique_address]] FileNodeName name;
    EntrySource source = EntrySource::Disk;

private:
    explicit CArchiveFileNode(std::string_view fileName)
        : name(reinterpret_cast<char*>(this + 1), fileName) {}
};

// Children are kept in name order; a parent holds one reference on each child.
class CArchiveFolderNode final : public CArchiveNode {
public:
    std::string name;
    CArchiveFolderNode* parent = nullptr;

    const ChildList<CArchiveFolderNode>& Subfolders() const { return m_subfolders; }
    const ChildList<CArchiveFileNode>& Files() const { return m_files; }

    CArchiveFolderNode* FindSubfolder(std::string_view childName) const;
    CArchiveFileNode* FindFile(std::string_view childName) const;
    // False when a child of that name is there already.
    bool InsertSubfolder(NodeRef<CArchiveFolderNode> folder);
    bool InsertFile(NodeRef<CArchiveFileNode> file);
    // The detached child keeps living as long as the returned reference does.
    NodeRef<CArchiveFolderNode> DetachSubfolder(CArchiveFolderNode* folder);
    NodeRef<CArchiveFileNode> DetachFile(CArchiveFileNode* file);
    // Takes all children of a folder that has none yet, in any order (as a
    // load finds them), sorting each list once. False, with the name, when
    // two children of one kind share a name; nothing is taken then.
    bool AdoptChildren(std::vector<NodeRef<CArchiveFolderNode>> subfolders,
                       std::vector<NodeRef<CArchiveFileNode>> files, std::string& duplicate);

private:
    ChildList<CArchiveFolderNode> m_subfolders;
    ChildList<CArchiveFileNode> m_files;
};

// The length of the longest path of a folder or file below folder,
// relative to it ("b\x.txt"); 0 when it is empty.
std::size_t LongestPathBelow(const CArchiveFolderNode& folder);

// "\a\b\x.txt" for a file; "\a\b" for a folder, "" for the root.
std::string FullPath(const CArchiveFileNode& file);
std::string FullPath(const CArchiveFolderNode& folder);

} // namespace boxmoor

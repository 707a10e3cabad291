#pragma once

#include "engine/IArchiveFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boxmoor {

// Names compare byte by byte after folding ASCII capitals to lower case.
int CompareNames(std::string_view a, std::string_view b);
char FoldAscii(char c);

// Base of the tree's nodes: a plain (not atomic) reference count starting at
// 0; the node destroys itself when Release brings it back to 0.
class CArchiveNode {
public:
    virtual ~CArchiveNode() = default;
    void AddRef() { ++m_refs; }
    void Release() {
        if (--m_refs == 0)
            delete this;
    }

protected:
    CArchiveNode() = default;
    CArchiveNode(const CArchiveNode&) = delete;
    CArchiveNode& operator=(const CArchiveNode&) = delete;

private:
    std::uint32_t m_refs = 0;
};

// Holds one reference on a node.
template <typename Node> class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node* node) : m_node(node) {
        if (m_node)
            m_node->AddRef();
    }
    NodeRef(const NodeRef& other) : NodeRef(other.m_node) {}
    NodeRef(NodeRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    NodeRef& operator=(NodeRef other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }
    ~NodeRef() {
        if (m_node)
            m_node->Release();
    }

    Node* get() const { return m_node; }
    Node* operator->() const { return m_node; }
    Node& operator*() const { return *m_node; }
    explicit operator bool() const { return m_node != nullptr; }

private:
    Node* m_node = nullptr;
};

class CArchiveFolderNode;

// The disk file of a file added from disk: its path, and its modification
// time (ns) when it was added, which tells whether it still holds that data.
// Files loaded from an archive, nearly all of a big one, have none and pay
// one pointer for both.
class DiskOrigin {
public:
    DiskOrigin() = default;
    DiskOrigin(std::u16string_view path, std::int64_t modified = 0)
        : m_origin(path.empty()
                       ? nullptr
                       : std::make_unique<Origin>(Origin{std::u16string(path), modified})) {}
    DiskOrigin(const DiskOrigin& other) : DiskOrigin(other.View(), other.Modified()) {}
    DiskOrigin(DiskOrigin&&) noexcept = default;
    DiskOrigin& operator=(DiskOrigin other) noexcept {
        m_origin = std::move(other.m_origin);
        return *this;
    }
    ~DiskOrigin() = default;

    std::u16string_view View() const {
        return m_origin ? std::u16string_view(m_origin->path) : u"";
    }
    operator std::u16string_view() const { return View(); }
    bool empty() const { return !m_origin; }
    std::int64_t Modified() const { return m_origin ? m_origin->modified : 0; }

private:
    struct Origin {
        std::u16string path;
        std::int64_t modified = 0;
    };
    std::unique_ptr<Origin> m_origin;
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

// The members are ordered so that a node takes no padding beyond the
// allocator's: a big archive holds a million of them (88 bytes and the
// name's, in one block).
class CArchiveFileNode final : public CArchiveNode {
public:
    // Null when memory runs out.
    static NodeRef<CArchiveFileNode> Make(std::string_view name);
    // Frees the one block Make took.
    static void operator delete(void* block) { ::operator delete(block); }

    EntrySource source = EntrySource::Disk;
    FileNodeName name;
    DiskOrigin diskPath;
    std::uint64_t dataOffset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::int32_t storedLevel = 0;
    std::int32_t level = 0;
    std::uint32_t crcValue = 0;
    CArchiveFolderNode* parent = nullptr;

private:
    explicit CArchiveFileNode(std::string_view fileName)
        : name(reinterpret_cast<char*>(this + 1), fileName) {}
};

// Children are kept sorted by name and found by binary search; a parent holds
// one reference on each child.
class CArchiveFolderNode final : public CArchiveNode {
public:
    std::string name;
    CArchiveFolderNode* parent = nullptr;

    const std::vector<NodeRef<CArchiveFolderNode>>& Subfolders() const { return m_subfolders; }
    const std::vector<NodeRef<CArchiveFileNode>>& Files() const { return m_files; }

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
    std::vector<NodeRef<CArchiveFolderNode>> m_subfolders;
    std::vector<NodeRef<CArchiveFileNode>> m_files;
};

// The length of the longest path of a folder or file below folder,
// relative to it ("b\x.txt"); 0 when it is empty.
std::size_t LongestPathBelow(const CArchiveFolderNode& folder);

// "\a\b\x.txt" for a file; "\a\b" for a folder, "" for the root.
std::string FullPath(const CArchiveFileNode& file);
std::string FullPath(const CArchiveFolderNode& folder);

} // namespace boxmoor

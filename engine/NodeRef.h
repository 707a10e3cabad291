#pragma once

#include <cstdint>
#include <utility>

namespace boxmoor {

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

} // namespace boxmoor

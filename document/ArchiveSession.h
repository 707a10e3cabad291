#pragma once

#include <functional>
#include <vector>

namespace boxmoor {

// Stands for the archive the document holds now: the document replaces it
// on every New and Open and drops it when it goes. Whatever names the
// archive's items from outside the document (the clipboard, a drag) keeps a
// weak reference and acts on the document only while the session lives, so
// it can never act on another archive; it may also ask to be called when
// the session ends.
class ArchiveSession {
public:
    ArchiveSession() = default;
    ~ArchiveSession();
    ArchiveSession(const ArchiveSession&) = delete;
    ArchiveSession& operator=(const ArchiveSession&) = delete;

    void WhenEnded(std::function<void()> call) { m_whenEnded.push_back(std::move(call)); }

private:
    std::vector<std::function<void()>> m_whenEnded;
};

} // namespace boxmoor

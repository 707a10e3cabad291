/*
 * Ending a session runs its callbacks in the order they were registered. Weak references to it
 * have already expired by then.
 */
#include "document/ArchiveSession.h"

namespace boxmoor {

ArchiveSession::~ArchiveSession() {
    for (const std::function<void()>& call : m_whenEnded)
        call();
}

} // namespace boxmoor

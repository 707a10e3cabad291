/*
 * Passes filled buffers from a caller to one writing thread and back again under one mutex.
 * HandOver queues a buffer and returns a free one, Run writes the oldest without holding the lock,
 * and the first error stays in m_error, ends the writing and reaches the caller through HandOver
 * or Drain.
 */
#include "engine/WriteBehind.h"

#include <cerrno>

namespace boxmoor {

// The thread is the last member, so what Run uses is ready before it starts.
WriteBehind::WriteBehind(PosixFile& file) : m_file(file), m_thread([this] { Run(); }) {}

WriteBehind::~WriteBehind() {
    {
        const Lock lock(m_mutex);
        m_stop = true;
    }
    m_writerWake.notify_one();
    m_thread.join();
}

void WriteBehind::Run() {
    Lock lock(m_mutex);
    for (;;) {
        m_writerWake.wait(lock, [this] { return m_stop || m_queueHead < m_queue.size(); });
        if (m_stop)
            return;
        auto [buffer, used] = std::move(m_queue[m_queueHead++]);
        if (m_queueHead == m_queue.size()) {
            m_queue.clear();
            m_queueHead = 0;
        }
        // After a failure the rest is only given back, so the caller never waits for it.
        if (m_error == 0) {
            // The buffer has left the queue but is not written yet; Drain would return too early
            // without this.
            m_writing = true;
            lock.unlock();
            // Cleared so that a failure that sets no errno becomes EIO and not a stale value.
            errno = 0;
            const bool written = m_file.WriteAll(buffer.get(), used);
            const int error = written ? 0 : (errno != 0 ? errno : EIO);
            lock.lock();
            m_writing = false;
            if (m_error == 0)
                m_error = error;
        }
        m_free.push_back(std::move(buffer));
        m_callerWake.notify_one();
    }
}

WriteBehind::Buffer WriteBehind::TakeFree(Lock& lock) {
    if (m_free.empty() && m_made < kBuffers) {
        ++m_made;
        return std::make_unique<std::byte[]>(kBufferSize);
    }
    m_callerWake.wait(lock, [this] { return !m_free.empty(); });
    Buffer buffer = std::move(m_free.back());
    m_free.pop_back();
    return buffer;
}

WriteBehind::Buffer WriteBehind::FreeBuffer() {
    Lock lock(m_mutex);
    return TakeFree(lock);
}

WriteBehind::Buffer WriteBehind::HandOver(Buffer full, std::size_t used) {
    Lock lock(m_mutex);
    if (m_error != 0)
        return nullptr;
    m_queue.emplace_back(std::move(full), used);
    m_writerWake.notify_one();
    return TakeFree(lock);
}

int WriteBehind::Drain() {
    Lock lock(m_mutex);
    m_callerWake.wait(lock, [this] { return m_queueHead == m_queue.size() && !m_writing; });
    return m_error;
}

} // namespace boxmoor

#include "engine/OutputFile.h"

#include "engine/ArchiveState.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace boxmoor {

bool OutputFile::Create(const std::string& path) {
    return Open(PosixFile::Create(path));
}

bool OutputFile::Open(PosixFile file) {
    m_behind.reset();
    m_file = std::move(file);
    m_ok = m_file.IsOpen();
    m_error = m_ok ? 0 : errno;
    if (m_ok && (!m_buffer || m_capacity != kPieceSize)) {
        m_buffer = std::make_unique<std::byte[]>(kPieceSize);
        m_capacity = kPieceSize;
    }
    m_used = 0;
    m_position = 0;
    return m_ok;
}

// Keeps the first failure's reason; a write that moved nothing has none.
bool OutputFile::Failed() {
    if (m_ok || m_error == 0)
        m_error = errno != 0 ? errno : EIO;
    m_ok = false;
    return false;
}

void OutputFile::StartWriteBehind() {
    if (!m_ok || m_behind)
        return;
    try {
        auto behind = std::make_unique<WriteBehind>(m_file);
        if (!Flush())
            return;
        m_buffer = behind->FreeBuffer();
        m_capacity = WriteBehind::kBufferSize;
        m_behind = std::move(behind);
    } catch (const std::system_error&) {
        // no thread to be had: this one writes
    }
}

bool OutputFile::Write(const void* data, std::size_t count) {
    if (!m_ok)
        return false;
    if (count == 0)
        return true;
    m_position += count;
    if (m_behind)
        return Fill(static_cast<const std::byte*>(data), count);
    // A whole piece goes out as it is: copying it into the buffer first
    // would save no system call.
    if (count < kPieceSize && m_used + count <= kPieceSize) {
        std::memcpy(m_buffer.get() + m_used, data, count);
        m_used += count;
        return true;
    }
    return (Flush() && m_file.WriteAll(data, count)) || Failed();
}

bool OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
    return (Flush() && m_file.WriteAllAt(data, count, offset)) || Failed();
}

// Write-behind: every byte goes through the buffers, since the caller
// reuses its own as soon as this returns.
bool OutputFile::Fill(const std::byte* data, std::size_t count) {
    while (count > 0) {
        const std::size_t room = std::min(count, m_capacity - m_used);
        std::memcpy(m_buffer.get() + m_used, data, room);
        m_used += room;
        data += room;
        count -= room;
        if (m_used == m_capacity && !HandOver())
            return false;
    }
    return true;
}

bool OutputFile::HandOver() {
    m_buffer = m_behind->HandOver(std::move(m_buffer), m_used);
    m_used = 0;
    return m_buffer || FailedBehind();
}

bool OutputFile::FailedBehind() {
    errno = m_behind->Drain();
    return Failed();
}

bool OutputFile::Flush() {
    if (m_behind) {
        if (m_ok && m_used > 0)
            HandOver();
        if (m_ok && m_behind->Drain() != 0)
            FailedBehind();
    } else if (m_ok && m_used > 0 && !m_file.WriteAll(m_buffer.get(), m_used)) {
        Failed();
    }
    m_used = 0;
    return m_ok;
}

bool OutputFile::Sync() {
    return (Flush() && m_file.Sync()) || Failed();
}

void OutputFile::Close() {
    m_behind.reset();
    m_file.Close();
    m_used = 0;
    m_ok = false;
}

} // namespace boxmoor

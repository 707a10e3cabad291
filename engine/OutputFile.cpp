#include "engine/OutputFile.h"

#include "engine/ArchiveState.h"

#include <cerrno>
#include <cstring>

namespace boxmoor {

bool OutputFile::Create(const std::string& path) {
    return Opened(PosixFile::Create(path));
}

bool OutputFile::CreateUnique(std::string& pattern, int suffixLength) {
    return Opened(PosixFile::CreateUnique(pattern, suffixLength));
}

bool OutputFile::Opened(PosixFile file) {
    m_file = std::move(file);
    m_ok = m_file.IsOpen();
    m_error = m_ok ? 0 : errno;
    if (m_ok && !m_buffer)
        m_buffer = std::make_unique<std::byte[]>(kPieceSize);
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

bool OutputFile::Write(const void* data, std::size_t count) {
    if (!m_ok)
        return false;
    if (count == 0)
        return true;
    m_position += count;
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

bool OutputFile::Flush() {
    if (m_ok && m_used > 0 && !m_file.WriteAll(m_buffer.get(), m_used))
        Failed();
    m_used = 0;
    return m_ok;
}

bool OutputFile::Sync() {
    return (Flush() && m_file.Sync()) || Failed();
}

void OutputFile::Close() {
    m_file.Close();
    m_used = 0;
    m_ok = false;
}

} // namespace boxmoor

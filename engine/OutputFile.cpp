#include "engine/OutputFile.h"

#include "engine/ArchiveState.h"

#include <cstring>

namespace boxmoor {

bool OutputFile::Create(const std::string& path) {
    m_file = PosixFile::Create(path);
    m_ok = m_file.IsOpen();
    if (m_ok && !m_buffer)
        m_buffer = std::make_unique<std::byte[]>(kPieceSize);
    m_used = 0;
    m_position = 0;
    return m_ok;
}

bool OutputFile::Write(const void* data, std::size_t count) {
    if (!m_ok)
        return false;
    if (count == 0)
        return true;
    m_position += count;
    if (m_used + count <= kPieceSize) {
        std::memcpy(m_buffer.get() + m_used, data, count);
        m_used += count;
        return true;
    }
    m_ok = Flush() && m_file.WriteAll(data, count);
    return m_ok;
}

bool OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
    m_ok = Flush() && m_file.WriteAllAt(data, count, offset);
    return m_ok;
}

bool OutputFile::Flush() {
    if (m_ok && m_used > 0)
        m_ok = m_file.WriteAll(m_buffer.get(), m_used);
    m_used = 0;
    return m_ok;
}

bool OutputFile::Sync() {
    m_ok = Flush() && m_file.Sync();
    return m_ok;
}

void OutputFile::Close() {
    m_file.Close();
    m_used = 0;
    m_ok = false;
}

} // namespace boxmoor

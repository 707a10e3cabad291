#pragma once

#include "engine/ByteSink.h"
#include "engine/PosixFile.h"
#include "engine/WriteBehind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace boxmoor {

// A file written front to back through one 65,536-byte buffer, so that many
// small files cost few system calls (whole pieces skip it), or through the
// buffers of a write-behind thread. Every failure is sticky: once a write
// failed, Ok() stays false.
class OutputFile final : public IByteSink {
public:
    bool Create(const std::string& path);
    // Writes into a file made elsewhere; false when it is not open.
    bool Open(PosixFile file);
    // From now on the file is written on a thread of its own while the
    // caller goes on; failures still show at the next Write, Flush or Sync.
    // Without a thread to be had, nothing changes.
    void StartWriteBehind();
    bool Write(const void* data, std::size_t count) override;
    // Writes at an earlier position, after what is buffered.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t count);
    bool Flush();
    // Flushes and forces the bytes to the disk.
    bool Sync();
    void Close();

    std::uint64_t Position() const { return m_position; }
    bool Ok() const { return m_ok; }
    // The errno of the first failure since the file was made; 0 if none.
    int Error() const { return m_error; }

private:
    PosixFile m_file;
    std::unique_ptr<WriteBehind> m_behind;
    std::unique_ptr<std::byte[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::uint64_t m_position = 0;
    bool m_ok = false;
    int m_error = 0;
    bool Failed();
    bool Fill(const std::byte* data, std::size_t count);
    bool HandOver();
    bool FailedBehind();
};

} // namespace boxmoor

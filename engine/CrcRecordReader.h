#pragma once

#include "engine/ContentReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace boxmoor {

// Reads a CRC data file's content as it streams from its entry: the count
// and names length, then one record at a time, so that memory stays at one
// path however large the file claims to be.
class CrcRecordReader {
public:
    struct Record {
        std::string path; // without the leading backslash, 8-bit ANSI
        std::uint32_t crc = 0;
    };

    // buffer: a 65,536-byte piece buffer.
    CrcRecordReader(IContentReader& source, std::byte* buffer)
        : m_source(source), m_buffer(buffer) {}

    // S_OK; E_FAIL when the content ends before the two words or the source
    // fails.
    [[nodiscard]] HRESULT ReadHeader(std::uint32_t& count, std::uint32_t& namesLength);
    // S_OK with the next record; S_FALSE at the end of the content; E_FAIL
    // when the content ends inside a record or the source fails.
    [[nodiscard]] HRESULT Next(Record& record);
    // True once a read failed in the source rather than at the content's end.
    bool SourceFailed() const { return m_sourceFailed; }

private:
    // False when fewer than count bytes remain.
    bool Take(void* out, std::size_t count);
    bool AtEnd();
    bool Fill();

    IContentReader& m_source;
    std::byte* m_buffer;
    std::size_t m_have = 0;
    std::size_t m_used = 0;
    bool m_sourceFailed = false;
};

} // namespace boxmoor

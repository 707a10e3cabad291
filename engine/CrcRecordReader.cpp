/*
 * Parses the header and records from a stream of pieces: ReadHeader comes first, then Next per
 * record, both drawing on Take, which refills the one buffer through Fill as needed.
 */
#include "engine/CrcRecordReader.h"

#include "engine/ArchiveFormat.h"
#include "engine/ArchiveState.h"

#include <algorithm>
#include <cstring>

namespace boxmoor {

bool CrcRecordReader::Fill() {
    m_used = 0;
    m_have = 0;
    if (FAILED(m_source.Next(m_buffer, kPieceSize, m_have))) {
        m_sourceFailed = true;
        // A source may fail and still report some bytes; they are dropped.
        m_have = 0;
    }
    return m_have > 0;
}

bool CrcRecordReader::Take(void* out, std::size_t count) {
    auto* to = static_cast<std::byte*>(out);
    while (count > 0) {
        if (m_used == m_have && !Fill())
            return false;
        // A value may straddle two pieces: with 3 of 8 bytes left, 3 are copied, the buffer is
        // refilled and 5 follow.
        const std::size_t part = std::min(count, m_have - m_used);
        std::memcpy(to, m_buffer + m_used, part);
        m_used += part;
        to += part;
        count -= part;
    }
    return true;
}

bool CrcRecordReader::AtEnd() {
    return m_used == m_have && !Fill();
}

HRESULT CrcRecordReader::ReadHeader(std::uint32_t& count, std::uint32_t& namesLength) {
    std::byte words[8];
    if (!Take(words, sizeof words))
        return E_FAIL;
    count = format::Get32(words);
    namesLength = format::Get32(words + 4);
    return S_OK;
}

HRESULT CrcRecordReader::Next(Record& record) {
    // Testing for the end before the length is read tells a clean end from a cut record.
    if (AtEnd())
        return m_sourceFailed ? E_FAIL : S_FALSE;
    std::byte length[2];
    if (!Take(length, sizeof length))
        return E_FAIL;
    // Bytes 2C 01 give 44 + 256 = 300; two bytes keep the path within 65,535.
    record.path.resize(static_cast<std::size_t>(length[0]) | static_cast<std::size_t>(length[1])
                                                                 << 8);
    std::byte crc[4];
    if (!Take(record.path.data(), record.path.size()) || !Take(crc, sizeof crc))
        return E_FAIL;
    record.crc = format::Get32(crc);
    return S_OK;
}

} // namespace boxmoor

#pragma once

#include "engine/Guid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace boxmoor {

// A file's CRC: the reflected CRC-32 of its content followed by its base name
// (no folder, no extension) in ASCII capitals.
class FileCrc {
public:
    void Update(const std::byte* data, std::size_t count);
    std::uint32_t Finish(std::string_view fileName) const;
    // The CRC-32 of the content so far; one of content joined from parts
    // can take its place.
    std::uint32_t Value() const { return m_crc; }
    void SetValue(std::uint32_t crc) { m_crc = crc; }

private:
    std::uint32_t m_crc = 0;
};

// The upper-cased name part that follows the content.
std::string CrcNamePart(std::string_view fileName);

// "<32 lower-case hex digits>.crc" for the GUID of a save.
std::string CrcDataFileName(const GUID& guid);

} // namespace boxmoor

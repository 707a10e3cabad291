/*
 * Chains one CRC-32 over content chunks in arrival order, then over the capitalised name; Finish
 * leaves the running value unchanged.
 */
#include "engine/FileCrc.h"

#include "engine/Crc32.h"

namespace boxmoor {

void FileCrc::Update(const std::byte* data, std::size_t count) {
    m_crc = Crc32Update(m_crc, data, count);
}

std::uint32_t FileCrc::Finish(std::string_view fileName) const {
    const std::string name = CrcNamePart(fileName);
    return Crc32Update(m_crc, name.data(), name.size());
}

std::string CrcNamePart(std::string_view fileName) {
    // Only the last extension goes: "a.tar.gz" gives "A.TAR". Without a dot, rfind returns npos
    // and substr keeps the whole name.
    const std::size_t dot = fileName.rfind('.');
    std::string name(fileName.substr(0, dot));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string CrcDataFileName(const GUID& guid) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    const auto put = [&](std::uint64_t value, int digits) {
        // Highest nibble first with leading zeros kept, so 0x1A in 8 digits becomes "0000001a".
        for (int i = digits - 1; i >= 0; --i)
            name += kHex[(value >> (4 * i)) & 0xF];
    };
    put(guid.Data1, 8);
    put(guid.Data2, 4);
    put(guid.Data3, 4);
    for (const std::uint8_t b : guid.Data4)
        put(b, 2);
    return name + ".crc";
}

} // namespace boxmoor

#include "engine/FileCrc.h"

#include <zlib.h>

#include <algorithm>

namespace boxmoor {
namespace {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    while (count > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        count -= piece;
    }
    return crc;
}

} // namespace

void FileCrc::Update(const std::byte* data, std::size_t count) { m_crc = Crc32(m_crc, data, count); }

std::uint32_t FileCrc::Finish(std::string_view fileName) const
{
    const std::string name = CrcNamePart(fileName);
    return Crc32(m_crc, name.data(), name.size());
}

std::string CrcNamePart(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    std::string name(fileName.substr(0, dot));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string CrcDataFileName(const GUID& guid)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    const auto put = [&](std::uint64_t value, int digits) {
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

/*
 * Converts the archive header and the integers of the table records between native values and
 * little-endian bytes, whatever the byte order of the machine. ParseHeader and WriteHeader mirror
 * each other over the same 48 bytes, so a field moved in one must move in the other. No function
 * here knows the length of its buffer: the caller must supply all the bytes a call touches.
 */
#pragma once

#include "engine/Guid.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace boxmoor::format {

// 4 bytes of magic, seven 32-bit fields and a 16-byte GUID: 4 + 28 + 16 = 48.
inline constexpr std::size_t kHeaderSize = 48;
inline constexpr std::size_t kFileRecordSize = 32;
inline constexpr std::size_t kFolderRecordSize = 16;
inline constexpr std::uint32_t kVersion = 3;
inline constexpr char kMagic[4] = {'K', 'V', 'A', 'R'};

// Little-endian fields at a byte position.
inline std::uint32_t Get32(const std::byte* at) {
    std::uint32_t v = 0;
    // Goes from the highest byte down, so the first byte ends up lowest: 01 02 00 00 gives 0x0201,
    // which is 513.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(at[i]);
    return v;
}
inline std::uint64_t Get64(const std::byte* at) {
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<std::uint64_t>(Get32(at)) | static_cast<std::uint64_t>(Get32(at + 4)) << 32;
}
inline void Put32(std::byte* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::byte>(v >> (8 * i));
}
inline void Put64(std::byte* at, std::uint64_t v) {
    Put32(at, static_cast<std::uint32_t>(v));
    Put32(at + 4, static_cast<std::uint32_t>(v >> 32));
}

struct ArchiveHeader {
    std::uint32_t version = kVersion;
    std::uint32_t stringTableSize = 0;
    std::uint32_t folderCount = 0;
    std::uint32_t fileCount = 0;
    std::uint32_t retail = 0;
    std::uint32_t download = 0;
    std::uint32_t crc = 0;
    GUID guid;
};

// False when the magic or the version is wrong.
inline bool ParseHeader(const std::byte* bytes, ArchiveHeader& header) {
    // On a wrong magic, header keeps its old values; on a wrong version it has been filled in all
    // the same.
    if (std::memcmp(bytes, kMagic, 4) != 0)
        return false;
    header.version = Get32(bytes + 4);
    header.stringTableSize = Get32(bytes + 8);
    header.folderCount = Get32(bytes + 12);
    header.fileCount = Get32(bytes + 16);
    header.retail = Get32(bytes + 20);
    header.download = Get32(bytes + 24);
    header.crc = Get32(bytes + 28);
    header.guid.Data1 = Get32(bytes + 32);
    header.guid.Data2 = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[36]) |
                                                   static_cast<std::uint8_t>(bytes[37]) << 8);
    header.guid.Data3 = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[38]) |
                                                   static_cast<std::uint8_t>(bytes[39]) << 8);
    std::memcpy(header.guid.Data4, bytes + 40, 8);
    return header.version == kVersion;
}

inline void WriteHeader(std::byte* bytes, const ArchiveHeader& header) {
    std::memcpy(bytes, kMagic, 4);
    Put32(bytes + 4, header.version);
    Put32(bytes + 8, header.stringTableSize);
    Put32(bytes + 12, header.folderCount);
    Put32(bytes + 16, header.fileCount);
    Put32(bytes + 20, header.retail);
    Put32(bytes + 24, header.download);
    Put32(bytes + 28, header.crc);
    Put32(bytes + 32, header.guid.Data1);
    bytes[36] = static_cast<std::byte>(header.guid.Data2);
    bytes[37] = static_cast<std::byte>(header.guid.Data2 >> 8);
    bytes[38] = static_cast<std::byte>(header.guid.Data3);
    bytes[39] = static_cast<std::byte>(header.guid.Data3 >> 8);
    std::memcpy(bytes + 40, header.guid.Data4, 8);
}

// Field offsets inside the records.
namespace file_record {
// The gaps give the widths: three 8-byte fields from 4 to 28, then 4 bytes that end the 32-byte
// record.
inline constexpr std::size_t kNameOffset = 0, kDataOffset = 4, kStoredSize = 12, kSize = 20,
                             kCompression = 28;
}
namespace folder_record {
inline constexpr std::size_t kPathOffset = 0, kFirstChild = 4, kNextSibling = 8, kFileCount = 12;
}

} // namespace boxmoor::format

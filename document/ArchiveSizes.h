#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace boxmoor {

class IArchiveFile;

// A file's sizes as one number, from the archive's two 32-bit words; nothing
// when the archive holds no file under that strict path.
std::optional<std::uint64_t> ArchiveFileSize(IArchiveFile& archive, std::u16string_view path);
std::optional<std::uint64_t> ArchiveStoredSize(IArchiveFile& archive, std::u16string_view path);

} // namespace boxmoor

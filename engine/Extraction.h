#pragma once

#include "engine/ArchiveState.h"
#include "engine/DiskDestination.h"
#include "engine/Result.h"

#include <cstdint>
#include <string_view>

namespace boxmoor {

// One file's content into memory or into a disk file, from its disk file or
// from the open archive file, through the archive's work buffers.
[[nodiscard]] HRESULT ExtractToBuffer(ArchiveState& state, std::u16string_view filePath,
                                      void* buffer, std::uint32_t bufferSize, std::uint32_t* count);
[[nodiscard]] HRESULT ExtractToFile(ArchiveState& state, std::u16string_view filePath,
                                    std::u16string_view diskPath);
// Into relativePath below the destination, made without following links.
[[nodiscard]] HRESULT ExtractToFolder(ArchiveState& state, std::u16string_view filePath,
                                      CDiskDestination& destination,
                                      std::u16string_view relativePath);

} // namespace boxmoor

#pragma once

#include "engine/ArchiveState.h"
#include "engine/DiskDestination.h"
#include "engine/IArchiveFile.h"
#include "engine/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace boxmoor {

// One file's content into memory or into a disk file, from its disk file or
// from the open archive file, through the archive's work buffers.
[[nodiscard]] HRESULT ExtractToBuffer(ArchiveState& state, std::u16string_view filePath,
                                      void* buffer, std::uint32_t bufferSize, std::uint32_t* count);
[[nodiscard]] HRESULT ExtractToFile(ArchiveState& state, std::u16string_view filePath,
                                    std::u16string_view diskPath);
// The files one after another below the destination, made without following
// links, compressed ones
// inflated ahead on worker threads; stops at the first failure, or with S_OK
// when beforeFile answers false.
[[nodiscard]] HRESULT ExtractFilesToFolder(ArchiveState& state,
                                           std::span<const FolderExtraction> files,
                                           CDiskDestination& destination,
                                           const std::function<bool(std::size_t)>& beforeFile);

} // namespace boxmoor

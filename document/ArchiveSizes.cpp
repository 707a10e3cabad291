/*
 * Both size queries go through one helper that takes the archive's method as a member pointer, so
 * the failure check and the joining of the two words exist once.
 */
#include "document/ArchiveSizes.h"

#include "engine/IArchiveFile.h"

namespace boxmoor {

namespace {

using SizeQuery = HRESULT (IArchiveFile::*)(std::u16string_view, std::uint32_t*, std::uint32_t*);

std::optional<std::uint64_t> QuerySize(IArchiveFile& archive, SizeQuery query,
                                       std::u16string_view path) {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if (FAILED((archive.*query)(path, &high, &low)))
        return std::nullopt;
    // The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined;
    // high 1 and low 5 give 4294967301.
    return (std::uint64_t{high} << 32) | low;
}

} // namespace

std::optional<std::uint64_t> ArchiveFileSize(IArchiveFile& archive, std::u16string_view path) {
    return QuerySize(archive, &IArchiveFile::GetSize, path);
}

std::optional<std::uint64_t> ArchiveStoredSize(IArchiveFile& archive, std::u16string_view path) {
    return QuerySize(archive, &IArchiveFile::GetStoredSize, path);
}

} // namespace boxmoor

#pragma once

#include "engine/Result.h"

#include <cstdint>

namespace boxmoor {

enum class StreamSeek : std::uint32_t { Set = 0, Current = 1, End = 2 };

// A read-only, reference-counted stream over one file of an archive, made by
// IArchiveFile::OpenFileStream with one reference that the receiver releases.
// AddRef and Release are atomic, so a stream may be read and released on any
// thread. A stream keeps its own handle, buffers and a copy of what it needs
// of the entry, so it stays usable after the archive is edited or destroyed;
// a cancel of the archive it came from still stops it.
class IEntryStream {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

    // Reads up to count bytes; *read (may be null) gets the number delivered,
    // 0 at the end of the content. E_POINTER for a null buffer, E_INVALIDARG
    // for a count of 0, E_FAIL when cancelled or the data is damaged.
    [[nodiscard]] virtual HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) = 0;
    [[nodiscard]] virtual HRESULT Write(const void* buffer, std::uint32_t count,
                                        std::uint32_t* written) = 0;
    // Archive data serves only (Set, 0), a rewind, and (Current, 0), which
    // reports the position within the content; disk data seeks freely.
    // newPosition may be null.
    [[nodiscard]] virtual HRESULT Seek(std::int64_t move, StreamSeek origin,
                                       std::uint64_t* newPosition) = 0;
    [[nodiscard]] virtual HRESULT SetSize(std::uint64_t size) = 0;
    // Moves at most 65,536 bytes per call into target via its Write.
    [[nodiscard]] virtual HRESULT CopyTo(IEntryStream* target, std::uint64_t count,
                                         std::uint64_t* read, std::uint64_t* written) = 0;
    [[nodiscard]] virtual HRESULT Commit(std::uint32_t flags) = 0;
    [[nodiscard]] virtual HRESULT Revert() = 0;
    [[nodiscard]] virtual HRESULT LockRegion(std::uint64_t offset, std::uint64_t count,
                                             std::uint32_t type) = 0;
    [[nodiscard]] virtual HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count,
                                               std::uint32_t type) = 0;
    // Always E_NOTIMPL: a consumer cannot learn the size from the stream.
    [[nodiscard]] virtual HRESULT Stat(std::uint64_t* size, std::uint32_t flags) = 0;
    [[nodiscard]] virtual HRESULT Clone(IEntryStream** clone) = 0;

protected:
    virtual ~IEntryStream() = default;
};

} // namespace boxmoor

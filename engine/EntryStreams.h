#pragma once

#include "engine/ArchiveState.h"
#include "engine/ContentReader.h"
#include "engine/IEntryStream.h"

#include <atomic>
#include <optional>
#include <string>

namespace boxmoor {

// Common part of the two entry streams: the atomic reference count, the
// operations a read-only stream refuses, CopyTo, and what a stream keeps of
// its archive: a copy of the sinks and the shared cancel flag.
class CEntryStream : public IEntryStream {
public:
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    [[nodiscard]] HRESULT Write(const void* buffer, std::uint32_t count,
                                std::uint32_t* written) override;
    [[nodiscard]] HRESULT SetSize(std::uint64_t size) override;
    [[nodiscard]] HRESULT CopyTo(IEntryStream* target, std::uint64_t count, std::uint64_t* read,
                                 std::uint64_t* written) override;
    [[nodiscard]] HRESULT Commit(std::uint32_t flags) override;
    [[nodiscard]] HRESULT Revert() override;
    [[nodiscard]] HRESULT LockRegion(std::uint64_t offset, std::uint64_t count,
                                     std::uint32_t type) override;
    [[nodiscard]] HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count,
                                       std::uint32_t type) override;
    [[nodiscard]] HRESULT Stat(std::uint64_t* size, std::uint32_t flags) override;
    [[nodiscard]] HRESULT Clone(IEntryStream** clone) override;

protected:
    CEntryStream(const ArchiveState& state, std::u16string_view path);
    bool Cancelled() const { return m_cancel->load(std::memory_order_relaxed); }
    // The checks and the status report every Read starts with: S_OK to go on.
    [[nodiscard]] HRESULT BeginRead(const void* buffer, std::uint32_t count);

    CArchiveProgressBroadcaster m_progress;
    CancelFlag m_cancel;
    std::u16string m_path;
    WorkBuffer m_copyBuffer;

private:
    std::atomic<std::uint32_t> m_refs{0};
};

// Reads a file added from disk, through its own handle.
class CDiskEntryStream final : public CEntryStream {
public:
    CDiskEntryStream(const ArchiveState& state, const CArchiveFileNode& node,
                     std::u16string_view path);
    [[nodiscard]] HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
    [[nodiscard]] HRESULT Seek(std::int64_t move, StreamSeek origin,
                               std::uint64_t* newPosition) override;

private:
    PosixFile m_file;
};

// Reads an entry's data from the archive file through its own handle,
// inflating a compressed entry on the fly.
class CArchiveEntryStream final : public CEntryStream {
public:
    CArchiveEntryStream(const ArchiveState& state, const CArchiveFileNode& node,
                        std::u16string_view path);
    [[nodiscard]] HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
    [[nodiscard]] HRESULT Seek(std::int64_t move, StreamSeek origin,
                               std::uint64_t* newPosition) override;

private:
    PosixFile m_file;
    WorkBuffer m_input;
    bool m_compressed;
    SubPosReporter m_report;
    std::optional<ArchiveContentReader> m_reader; // absent without a handle
};

// OpenFileStream's work once the file is found: a stream with one reference.
[[nodiscard]] HRESULT MakeEntryStream(const ArchiveState& state, const CArchiveFileNode& node,
                                      std::u16string_view path, IEntryStream** stream);

} // namespace boxmoor

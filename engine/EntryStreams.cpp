/*
 * Serves one entry's content as a read-only, reference-counted stream, taken from a disk file or
 * from the archive. MakeEntryStream picks the class by the node's source and hands it over with
 * one reference. The base class counts references and checks calls in BeginRead; the derived
 * classes supply Read and Seek, and CopyTo works through Read. The file is opened in the
 * constructor, but a failed open shows up only at the first Read or Seek.
 */
#include "engine/EntryStreams.h"

#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <new>

#include <unistd.h>

namespace boxmoor {

// The count starts at 0, so MakeEntryStream must add the first reference. The path is copied, so
// the caller's text may go away.
CEntryStream::CEntryStream(const ArchiveState& state, std::u16string_view path)
    : m_progress(state.progress), m_cancel(state.cancel), m_path(path) {}

std::uint32_t CEntryStream::AddRef() {
    return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t CEntryStream::Release() {
    // The ordering lets the thread that brings the count to 0 see the other threads' last uses
    // before it deletes. Whoever does not reach 0 must not touch a member after this line, hence
    // the local left.
    const std::uint32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CEntryStream::Write(const void*, std::uint32_t, std::uint32_t*) {
    return E_NOTIMPL;
}
HRESULT CEntryStream::SetSize(std::uint64_t) {
    return E_NOTIMPL;
}
HRESULT CEntryStream::Commit(std::uint32_t) {
    return E_NOTIMPL;
}
HRESULT CEntryStream::Revert() {
    return E_NOTIMPL;
}
HRESULT CEntryStream::LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) {
    return E_NOTIMPL;
}
HRESULT CEntryStream::UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) {
    return E_NOTIMPL;
}
HRESULT CEntryStream::Stat(std::uint64_t*, std::uint32_t) {
    return E_NOTIMPL;
}
HRESULT CEntryStream::Clone(IEntryStream**) {
    return E_NOTIMPL;
}

HRESULT CEntryStream::BeginRead(const void* buffer, std::uint32_t count) {
    if (Cancelled())
        return E_FAIL;
    // The status goes out before the arguments are checked, so a call with a null buffer or a
    // count of 0 still reports the path.
    m_progress.SetStatus(std::u16string(texts::kExtracting) + m_path);
    if (!buffer)
        return E_POINTER;
    if (count == 0)
        return E_INVALIDARG;
    return S_OK;
}

// Moves at most one piece per call, so a caller has to loop: with pieces of 65,536 bytes, a count
// of 200,000 moves no more than 65,536. A count of 0 fails with E_INVALIDARG from BeginRead.
HRESULT CEntryStream::CopyTo(IEntryStream* target, std::uint64_t count, std::uint64_t* read,
                             std::uint64_t* written) {
    if (Cancelled())
        return E_FAIL;
    if (!target)
        return E_POINTER;
    // Compared in 64 bits before the cast; casting first would turn a count of 2^32 + 1 into 1.
    const auto n = static_cast<std::uint32_t>(count < kPieceSize ? count : kPieceSize);
    std::uint32_t got = 0;
    if (const HRESULT hr = Read(m_copyBuffer.data(), n, &got); FAILED(hr))
        return hr;
    std::uint32_t put = 0;
    if (const HRESULT hr = target->Write(m_copyBuffer.data(), got, &put); FAILED(hr))
        return hr;
    if (read)
        *read = got;
    if (written)
        *written = put;
    return S_OK;
}

CDiskEntryStream::CDiskEntryStream(const ArchiveState& state, const CArchiveFileNode& node,
                                   std::u16string_view path)
    : CEntryStream(state, path), m_file(PosixFile::OpenForRead(node.diskPath.Native())) {}

HRESULT CDiskEntryStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
    if (const HRESULT hr = BeginRead(buffer, count); hr != S_OK)
        return hr;
    if (!m_file.IsOpen())
        return E_NOTIMPL;
    const std::int64_t got = m_file.Read(buffer, count);
    if (read)
        *read = got > 0 ? static_cast<std::uint32_t>(got) : 0;
    return S_OK;
}

HRESULT CDiskEntryStream::Seek(std::int64_t move, StreamSeek origin, std::uint64_t* newPosition) {
    if (Cancelled())
        return E_FAIL;
    if (!m_file.IsOpen())
        return E_NOTIMPL;
    const int whence = origin == StreamSeek::Set       ? SEEK_SET
                       : origin == StreamSeek::Current ? SEEK_CUR
                                                       : SEEK_END;
    // Moves the offset of this stream's own descriptor, from which its next Read goes on.
    const off_t at = ::lseek(m_file.Fd(), static_cast<off_t>(move), whence);
    if (at < 0)
        return E_FAIL;
    if (newPosition)
        *newPosition = static_cast<std::uint64_t>(at);
    return S_OK;
}

CArchiveEntryStream::CArchiveEntryStream(const ArchiveState& state, const CArchiveFileNode& node,
                                         std::u16string_view path)
    : CEntryStream(state, path), m_file(PosixFile::OpenForRead(state.archive.path)),
      m_compressed(node.storedLevel != 0), m_report(m_progress) {
    // The reader is given m_file, m_input and m_report, so it is declared after them and destroyed
    // before them.
    if (m_file.IsOpen()) {
        m_reader.emplace(m_file, node.dataOffset, node.storedSize, node.size,
                         m_compressed ? ArchiveContentReader::Mode::Inflate
                                      : ArchiveContentReader::Mode::Stored,
                         m_input.data(), *m_cancel, m_report);
    }
}

HRESULT CArchiveEntryStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
    // Set first, so that the failures below and the end of the content leave 0 bytes reported.
    if (read)
        *read = 0;
    if (!m_reader || !m_reader->Started())
        return E_FAIL;
    if (const HRESULT hr = BeginRead(buffer, count); hr != S_OK)
        return hr;
    if (m_reader->Finished())
        return S_OK;
    m_progress.SetSubStatus(m_compressed ? texts::kDecompressing : texts::kCopying);
    std::size_t got = 0;
    const HRESULT hr = m_reader->Next(static_cast<std::byte*>(buffer), count, got);
    if (FAILED(hr))
        return hr;
    if (read)
        *read = static_cast<std::uint32_t>(got);
    return S_OK;
}

HRESULT CArchiveEntryStream::Seek(std::int64_t move, StreamSeek origin,
                                  std::uint64_t* newPosition) {
    if (!m_reader || Cancelled())
        return E_FAIL;
    // Inflating runs forward only, so any place but the start or the current one is refused, for
    // stored entries too. Set with 0 rewinds; Current with 0 just asks for the position.
    if (move != 0 || origin == StreamSeek::End)
        return E_NOTIMPL;
    if (origin == StreamSeek::Set && !m_reader->Rewind())
        return E_FAIL;
    // The position within the content, which is what a reader of a stream
    // expects (not a position in the archive file).
    if (newPosition)
        *newPosition = m_reader->Produced();
    return S_OK;
}

HRESULT MakeEntryStream(const ArchiveState& state, const CArchiveFileNode& node,
                        std::u16string_view path, IEntryStream** stream) {
    CEntryStream* made = nullptr;
    if (node.source == EntrySource::Disk)
        made = new (std::nothrow) CDiskEntryStream(state, node, path);
    else if (node.source == EntrySource::Archive)
        made = new (std::nothrow) CArchiveEntryStream(state, node, path);
    else
        return E_FAIL;
    if (!made)
        return E_OUTOFMEMORY;
    // This reference is the caller's; the Release that drops the last one deletes the stream.
    made->AddRef();
    *stream = made;
    return S_OK;
}

} // namespace boxmoor

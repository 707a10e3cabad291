#include "engine/Extraction.h"

#include "engine/ArchivePath.h"
#include "engine/ContentReader.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <unistd.h>

namespace boxmoor {
namespace {

constexpr std::uint64_t k4GiB = 1ull << 32;

// Receives the content piece by piece; false when it cannot take a piece.
using PieceSink = std::function<bool(const std::byte*, std::size_t)>;

HRESULT Drain(IContentReader& reader, std::byte* piece, const PieceSink& sink) {
    for (;;) {
        std::size_t got = 0;
        if (const HRESULT hr = reader.Next(piece, kPieceSize, got); FAILED(hr))
            return hr;
        if (got == 0)
            return S_OK;
        if (!sink(piece, got))
            return E_OUTOFMEMORY;
    }
}

ArchiveContentReader::Mode ModeOf(const CArchiveFileNode& node) {
    return node.storedLevel == 0 ? ArchiveContentReader::Mode::Stored
                                 : ArchiveContentReader::Mode::Inflate;
}

HRESULT StartCommon(ArchiveState& state, std::u16string_view filePath) {
    state.progress.SetSubRange(0, 100);
    state.progress.SetSubPos(0);
    state.progress.SetStatus(std::u16string(texts::kExtracting) + std::u16string(filePath));
    return S_OK;
}

HRESULT LookUp(ArchiveState& state, std::u16string_view filePath, CArchiveFileNode*& node) {
    ArchivePath path;
    if (const HRESULT hr = ParseArchivePath(filePath, PathCheck::Loose, path); FAILED(hr))
        return hr;
    node = FindFile(*state.root, path);
    return node ? S_OK : E_FAIL;
}

// Reads the archive entry's content into buffer (already checked to hold
// size bytes); content beyond the buffer means the entry is damaged.
HRESULT ArchiveToBuffer(ArchiveState& state, ArchiveContentReader& reader, std::byte* buffer,
                        std::uint32_t bufferSize, std::uint32_t& produced) {
    produced = 0;
    for (;;) {
        const std::size_t room = std::min<std::size_t>(kPieceSize, bufferSize - produced);
        std::byte* target = room ? buffer + produced : state.output.data();
        std::size_t got = 0;
        if (const HRESULT hr = reader.Next(target, room ? room : kPieceSize, got); FAILED(hr))
            return hr;
        if (got == 0)
            return S_OK;
        if (!room)
            return E_FAIL;
        produced += static_cast<std::uint32_t>(got);
    }
}

HRESULT FromDisk(ArchiveState& state, const CArchiveFileNode& node, std::byte* buffer,
                 std::uint32_t bufferSize, std::uint32_t* count, const PieceSink* sink) {
    state.progress.SetSubStatus(texts::kCopying);
    std::uint64_t size = 0;
    PosixFile file = PosixFile::OpenForRead(WideToNative(node.diskPath), &size);
    if (!file.IsOpen())
        return E_FAIL;
    SubPosReporter report(state.progress);
    DiskContentReader reader(file, size, *state.cancel, report);
    if (sink)
        return Drain(reader, state.input.data(), *sink);

    if (size >= k4GiB)
        return E_FAIL;
    if (bufferSize < size) {
        if (count)
            *count = static_cast<std::uint32_t>(size);
        return E_OUTOFMEMORY;
    }
    std::uint32_t done = 0;
    for (;;) {
        std::size_t got = 0;
        const std::size_t room = std::min<std::size_t>(kPieceSize, bufferSize - done);
        if (const HRESULT hr = reader.Next(buffer + done, room, got); FAILED(hr))
            return hr;
        done += static_cast<std::uint32_t>(got);
        if (got == 0 || reader.Finished())
            break;
    }
    if (count)
        *count = done;
    return S_OK;
}

HRESULT FromArchive(ArchiveState& state, const CArchiveFileNode& node, std::byte* buffer,
                    std::uint32_t bufferSize, std::uint32_t* count, const PieceSink* sink) {
    if (!sink && (node.size >= k4GiB || bufferSize < node.size)) {
        if (count)
            *count = static_cast<std::uint32_t>(node.size);
        return E_OUTOFMEMORY;
    }
    if (!state.archive.file.IsOpen())
        return E_FAIL;
    state.progress.SetSubStatus(node.storedLevel == 0 ? texts::kCopying : texts::kDecompressing);
    SubPosReporter report(state.progress);
    ArchiveContentReader reader(state.archive.file, node.dataOffset, node.storedSize, node.size,
                                ModeOf(node), state.input.data(), *state.cancel, report);
    if (!reader.Started())
        return E_FAIL;
    if (sink)
        return Drain(reader, state.output.data(), *sink);
    std::uint32_t produced = 0;
    const HRESULT hr = ArchiveToBuffer(state, reader, buffer, bufferSize, produced);
    if (SUCCEEDED(hr) && count)
        *count = produced;
    return hr;
}

HRESULT Extract(ArchiveState& state, const CArchiveFileNode& node, std::byte* buffer,
                std::uint32_t bufferSize, std::uint32_t* count, const PieceSink* sink) {
    switch (node.source) {
    case EntrySource::Disk:
        return FromDisk(state, node, buffer, bufferSize, count, sink);
    case EntrySource::Archive:
        return FromArchive(state, node, buffer, bufferSize, count, sink);
    case EntrySource::CrcPending:
        break;
    }
    return E_NOTIMPL;
}

} // namespace

HRESULT ExtractToBuffer(ArchiveState& state, std::u16string_view filePath, void* buffer,
                        std::uint32_t bufferSize, std::uint32_t* count) {
    StartCommon(state, filePath);
    if (!buffer)
        return E_POINTER;
    CArchiveFileNode* node = nullptr;
    if (const HRESULT hr = LookUp(state, filePath, node); FAILED(hr))
        return hr;
    return Extract(state, *node, static_cast<std::byte*>(buffer), bufferSize, count, nullptr);
}

namespace {

void ReportFailure(ArchiveState& state, std::u16string_view what, std::u16string_view reason) {
    state.progress.ShowError(std::u16string(texts::kExtractFailedText) + std::u16string(what) +
                                 u"\n\n" + std::u16string(reason),
                             texts::kExtractFailed);
}

// Writes the node's content into out, an empty file just made; on failure
// removes it and says why, unless the user cancelled.
HRESULT ExtractInto(ArchiveState& state, std::u16string_view filePath, const CArchiveFileNode& node,
                    PosixFile& out, const std::string& outPath,
                    const std::function<void()>& removeOut) {
    int writeError = 0;
    const PieceSink sink = [&](const std::byte* data, std::size_t n) {
        if (out.WriteAll(data, n))
            return true;
        writeError = errno != 0 ? errno : EIO;
        return false;
    };
    errno = 0;
    const HRESULT hr = Extract(state, node, nullptr, 0, nullptr, &sink);
    out.Close();
    if (SUCCEEDED(hr))
        return hr;
    removeOut();
    if (writeError != 0)
        ReportFailure(state, NativeToWide(outPath), NativeToWide(std::strerror(writeError)));
    else if (node.source == EntrySource::Disk)
        ReportFailure(state, filePath, std::u16string(texts::kSourceUnreadable) + node.diskPath);
    else if (hr == E_FAIL && !state.Cancelled())
        ReportFailure(state, filePath, texts::kEntryDamaged);
    return hr;
}

} // namespace

HRESULT ExtractToFile(ArchiveState& state, std::u16string_view filePath,
                      std::u16string_view diskPath) {
    StartCommon(state, filePath);
    CArchiveFileNode* node = nullptr;
    if (const HRESULT hr = LookUp(state, filePath, node); FAILED(hr))
        return hr;
    const std::string target = WideToNative(diskPath);
    // Extracting a file added from disk onto its own disk file would
    // truncate the only copy of its content; it is there already.
    if (node->source == EntrySource::Disk) {
        const PosixFile source = PosixFile::OpenForRead(WideToNative(node->diskPath));
        if (SameFile(source, target))
            return S_OK;
    }
    PosixFile out = PosixFile::Create(target);
    if (!out.IsOpen()) {
        ReportFailure(state, diskPath, NativeToWide(std::strerror(errno)));
        return E_FAIL;
    }
    return ExtractInto(state, filePath, *node, out, target,
                       [&target] { ::unlink(target.c_str()); });
}

HRESULT ExtractToFolder(ArchiveState& state, std::u16string_view filePath,
                        CDiskDestination& destination, std::u16string_view relativePath) {
    StartCommon(state, filePath);
    CArchiveFileNode* node = nullptr;
    if (const HRESULT hr = LookUp(state, filePath, node); FAILED(hr))
        return hr;
    const std::string relative = WideToNative(relativePath);
    DiskFailure failure;
    PosixFile out = destination.CreateFile(relative, failure);
    if (!out.IsOpen()) {
        ReportFailure(state, NativeToWide(failure.path), NativeToWide(failure.Reason()));
        return E_FAIL;
    }
    return ExtractInto(state, filePath, *node, out, destination.Folder() + '/' + relative,
                       [&destination] { destination.RemoveCreated(); });
}

} // namespace boxmoor

/*
 * Extracts entries into a caller's buffer, into one disk file, or as a list into a destination
 * folder. A path is looked up to its node, and the node's source decides whether a disk file or
 * the archive is read, piece by piece, into the buffer or a byte sink. A file being written gets
 * its name only at commit; a failure removes it. A list is looked up whole before the first write,
 * so that an EntryPool can inflate compressed entries on workers while the calling thread writes
 * the files in list order.
 */
#include "engine/Extraction.h"

#include "engine/ArchivePath.h"
#include "engine/ContentReader.h"
#include "engine/EntryPool.h"
#include "engine/LeftoverFiles.h"
#include "engine/ProgressTexts.h"
#include "engine/SystemError.h"
#include "engine/TextCodec.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

namespace boxmoor {
namespace {

// The first size that a 32-bit count cannot hold, and so the bound for extracting to a buffer.
constexpr std::uint64_t k4GiB = 1ull << 32;

// Success with a got of 0 means the end, so an empty entry writes nothing. A refusal by the sink
// becomes E_OUTOFMEMORY whatever its cause; FileSink keeps the real one for ExtractInto.
HRESULT Drain(IContentReader& reader, std::byte* piece, IByteSink& sink) {
    for (;;) {
        std::size_t got = 0;
        if (const HRESULT hr = reader.Next(piece, kPieceSize, got); FAILED(hr))
            return hr;
        if (got == 0)
            return S_OK;
        if (!sink.Write(piece, got))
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

// When the path does not parse, node is left as it was; when no file is found it is set to null.
// Callers may use it only after a success.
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
        // With a bufferSize of 100,000 and full pieces of 65,536 bytes, room is 65,536, then
        // 34,464, then 0. As got is at most room, produced cannot pass bufferSize.
        const std::size_t room = std::min<std::size_t>(kPieceSize, bufferSize - produced);
        // A full buffer does not yet prove that the content has ended. One more read, into the
        // scratch buffer state.output, tells: 0 bytes is a proper end, anything more fails below
        // without reaching the caller's memory.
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
                 std::uint32_t bufferSize, std::uint32_t* count, IByteSink* sink) {
    state.progress.SetSubStatus(texts::kCopying);
    std::uint64_t size = 0;
    // The size comes from this open, not from the node, so the checks below fit the file as it is
    // now.
    PosixFile file = PosixFile::OpenForRead(node.diskPath.Native(), &size);
    if (!file.IsOpen())
        return E_FAIL;
    SubPosReporter report(state.progress);
    DiskContentReader reader(file, size, *state.cancel, report);
    // Writing to a sink goes piece by piece, so the 4 GiB bound and the buffer check below do not
    // apply to it.
    if (sink)
        return Drain(reader, state.input.data(), *sink);

    if (size >= k4GiB)
        return E_FAIL;
    // Checked before the first read, so the buffer stays untouched. For a file of 10 bytes and a
    // buffer of 4, count becomes 10 and the caller can come back with enough room.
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
        // Testing Finished() as well as got lets the loop end with the last piece, without another
        // Next call whose room would be 0 when the buffer is exactly full.
        if (got == 0 || reader.Finished())
            break;
    }
    if (count)
        *count = done;
    return S_OK;
}

// Whether the node's content comes out of a zlib stream in the archive: the
// work an extraction hands to its workers.
bool IsInflated(const CArchiveFileNode& node) {
    return node.source == EntrySource::Archive && node.storedLevel != 0;
}

// An archive entry's content into sink, read and inflated in the given
// 65,536-byte buffers; a worker thread may run it.
HRESULT ArchiveEntryInto(const OpenArchiveFile& archive, const CArchiveFileNode& node,
                         const std::atomic<bool>& cancel, IArchiveProgress& progress,
                         std::byte* input, std::byte* piece, IByteSink& sink) {
    // The archive, buffers and progress are parameters because a worker must not use the input,
    // output and progress of ArchiveState, which belong to the calling thread. The open archive
    // and the cancel flag are what the workers share.
    if (!archive.file.IsOpen())
        return E_FAIL;
    progress.SetSubStatus(node.storedLevel == 0 ? texts::kCopying : texts::kDecompressing);
    SubPosReporter report(progress);
    ArchiveContentReader reader(archive.file, node.dataOffset, node.storedSize, node.size,
                                ModeOf(node), input, cancel, report);
    if (!reader.Started())
        return E_FAIL;
    return Drain(reader, piece, sink);
}

HRESULT FromArchive(ArchiveState& state, const CArchiveFileNode& node, std::byte* buffer,
                    std::uint32_t bufferSize, std::uint32_t* count, IByteSink* sink) {
    // Here state.input takes what is read from the archive and state.output the finished pieces on
    // their way to the sink.
    if (sink)
        return ArchiveEntryInto(state.archive, node, *state.cancel, state.progress,
                                state.input.data(), state.output.data(), *sink);
    if (node.size >= k4GiB || bufferSize < node.size) {
        if (count)
            *count = static_cast<std::uint32_t>(node.size);
        return E_OUTOFMEMORY;
    }
    // Tested after the size, so a caller with too small a buffer gets E_OUTOFMEMORY even when the
    // archive file is not open.
    if (!state.archive.file.IsOpen())
        return E_FAIL;
    state.progress.SetSubStatus(node.storedLevel == 0 ? texts::kCopying : texts::kDecompressing);
    SubPosReporter report(state.progress);
    ArchiveContentReader reader(state.archive.file, node.dataOffset, node.storedSize, node.size,
                                ModeOf(node), state.input.data(), *state.cancel, report);
    if (!reader.Started())
        return E_FAIL;
    std::uint32_t produced = 0;
    const HRESULT hr = ArchiveToBuffer(state, reader, buffer, bufferSize, produced);
    // A failure midway leaves count alone, although part of the content may already be in the
    // buffer.
    if (SUCCEEDED(hr) && count)
        *count = produced;
    return hr;
}

// A sink takes precedence: when one is given, buffer, bufferSize and count are ignored, and
// ExtractInto passes null and 0 for them.
HRESULT Extract(ArchiveState& state, const CArchiveFileNode& node, std::byte* buffer,
                std::uint32_t bufferSize, std::uint32_t* count, IByteSink* sink) {
    switch (node.source) {
    case EntrySource::Disk:
        return FromDisk(state, node, buffer, bufferSize, count, sink);
    case EntrySource::Archive:
        return FromArchive(state, node, buffer, bufferSize, count, sink);
    // No content is read for such a node; it ends in E_NOTIMPL below.
    case EntrySource::CrcPending:
        break;
    }
    return E_NOTIMPL;
}

} // namespace

HRESULT ExtractToBuffer(ArchiveState& state, std::u16string_view filePath, void* buffer,
                        std::uint32_t bufferSize, std::uint32_t* count) {
    StartCommon(state, filePath);
    // A null buffer is refused even with a bufferSize of 0. To learn the size of an entry below 4
    // GiB, a caller passes a real pointer with a bufferSize of 0 and reads count.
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

// Writes into a disk file and keeps why a write failed.
class FileSink final : public IByteSink {
public:
    explicit FileSink(PosixFile& file) : m_file(file) {}
    bool Write(const void* data, std::size_t count) override {
        // Cleared first, so that an old error is not taken for the reason of this write's failure.
        errno = 0;
        if (m_file.WriteAll(data, count))
            return true;
        // EIO stands in when the failed write left no errno. Error() is thus nonzero after a
        // failed write, which is how ExtractInto tells a write failure from a read failure.
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    int Error() const { return m_error; }

private:
    PosixFile& m_file;
    int m_error = 0;
};

// Writes the node's content into out, an empty file just made and not yet
// under its own name (outPath), from the pool when its workers inflate it;
// commit gives it that name once it is complete. On failure removes it and
// says why, unless the user cancelled.
HRESULT ExtractInto(ArchiveState& state, std::u16string_view filePath, const CArchiveFileNode& node,
                    PosixFile& out, const std::string& outPath,
                    const std::function<bool(DiskFailure&)>& commit,
                    const std::function<void()>& removeOut, EntryPool* pool) {
    FileSink sink(out);
    std::uint64_t unused = 0;
    // DrainNext is not told which entry is wanted: it gives the pool's next one. The caller must
    // therefore pass the pool for exactly the nodes it was built from, in the same order.
    const HRESULT hr = pool ? pool->DrainNext(state.progress, sink, unused)
                            : Extract(state, node, nullptr, 0, nullptr, &sink);
    if (SUCCEEDED(hr)) {
        DiskFailure failure;
        // Runs while out is still open, because the folder's commit works on the open file.
        const bool committed = commit(failure);
        out.Close();
        if (committed)
            return hr;
        removeOut();
        ReportFailure(state, NativeToWide(failure.path), NativeToWide(failure.Reason()));
        return E_FAIL;
    }
    out.Close();
    removeOut();
    // A failed write also arrives as E_OUTOFMEMORY, so the sink is asked first; a full disk is
    // then named as such. For an archive entry, a code other than E_FAIL, such as a worker running
    // out of memory, is returned without a message.
    if (sink.Error() != 0)
        ReportFailure(state, NativeToWide(outPath), NativeToWide(SystemErrorText(sink.Error())));
    else if (node.source == EntrySource::Disk)
        ReportFailure(state, filePath,
                      std::u16string(texts::kSourceUnreadable) + node.diskPath.Wide());
    else if (hr == E_FAIL && !state.Cancelled())
        ReportFailure(state, filePath, texts::kEntryDamaged);
    return hr;
}

// One file looked up already (found is the lookup's result) into
// relativePath below the destination; its content comes from the pool when
// one is given.
HRESULT ExtractFoundToFolder(ArchiveState& state, std::u16string_view filePath, HRESULT found,
                             const CArchiveFileNode* node, CDiskDestination& destination,
                             std::u16string_view relativePath, EntryPool* pool) {
    StartCommon(state, filePath);
    // Tested after StartCommon, so progress names a file that was not found too. Past this line
    // node is not null.
    if (FAILED(found))
        return found;
    const std::string relative = WideToNative(relativePath);
    DiskFailure failure;
    PosixFile out = destination.CreateFile(relative, failure);
    if (!out.IsOpen()) {
        ReportFailure(state, NativeToWide(failure.path), NativeToWide(failure.Reason()));
        return E_FAIL;
    }
    // Used just for the message when a write fails; the destination works with the relative path.
    const std::string outPath = destination.Folder() + '/' + relative;
    return ExtractInto(
        state, filePath, *node, out, outPath,
        [&destination, &out](DiskFailure& why) { return destination.Commit(out, why); },
        [&destination] { destination.RemoveCreated(); }, pool);
}

// The files of a list extraction, looked up before the first is written so
// that workers can inflate the compressed ones ahead of the writing thread.
class ListExtraction {
public:
    ListExtraction(ArchiveState& state, std::span<const FolderExtraction> files)
        : m_state(state), m_files(files) {
        m_found.reserve(files.size());
        for (const FolderExtraction& file : files) {
            Found found;
            // A failed lookup is kept rather than returned, so the files before it are still
            // extracted and the failure comes up at its place in the list.
            found.hr = LookUp(state, file.filePath, found.node);
            if (SUCCEEDED(found.hr) && IsInflated(*found.node))
                m_inflated.push_back(found.node);
            m_found.push_back(found);
        }
    }

    HRESULT Run(CDiskDestination& destination, const std::function<bool(std::size_t)>& beforeFile) {
        // Being local, the pool stops and joins its workers on any return from here, while the
        // nodes they work on still exist.
        std::optional<EntryPool> pool = StartInflating();
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            // A false answer ends the extraction as a success, with this file and the later ones
            // not written.
            if (beforeFile && !beforeFile(i))
                return S_OK;
            const Found& found = m_found[i];
            // The same test as in the constructor, so that one DrainNext matches one element of
            // m_inflated. For a stored A and compressed B and C, pool entry 0 is B and 1 is C;
            // draining for A would write B's content under A's name.
            EntryPool* inflated =
                pool && SUCCEEDED(found.hr) && IsInflated(*found.node) ? &*pool : nullptr;
            const HRESULT hr =
                ExtractFoundToFolder(m_state, m_files[i].filePath, found.hr, found.node,
                                     destination, m_files[i].relativePath, inflated);
            // Stopping at the first failure also keeps the pool in step: a file that could not be
            // created leaves its entry undrained, and nothing is drained after it.
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

private:
    struct Found {
        HRESULT hr = E_FAIL;
        CArchiveFileNode* node = nullptr;
    };

    // Workers inflate when more than one thread may work; otherwise this
    // thread does everything itself.
    std::optional<EntryPool> StartInflating() {
        const unsigned threads = WorkerThreads(m_state.workerThreads);
        if (threads < 2 || m_inflated.empty())
            return std::nullopt;
        // Captures references to members, so this object must outlive the pool. The index counts
        // within m_inflated, not within the list of files.
        auto inflate = [&state = m_state, &nodes = m_inflated](
                           std::size_t index, IArchiveProgress& progress, IByteSink& out,
                           WorkerBuffers& buffers, std::uint64_t&) {
            return ArchiveEntryInto(state.archive, *nodes[index], *state.cancel, progress,
                                    buffers.input.data(), buffers.output.data(), out);
        };
        try {
            // Built in place because a pool can be neither copied nor moved: its threads hold its
            // address.
            return std::optional<EntryPool>(std::in_place, m_inflated.size(), std::move(inflate),
                                            threads, *m_state.cancel);
        } catch (const std::system_error&) {
            return std::nullopt; // no thread to be had: this one inflates everything
        }
    }

    ArchiveState& m_state;
    std::span<const FolderExtraction> m_files;
    // One result per file, at the file's own index in m_files.
    std::vector<Found> m_found;
    std::vector<CArchiveFileNode*> m_inflated; // in list order
};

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
        // Compares the opened source with the target rather than the two path texts, which may
        // differ for one file.
        const PosixFile source = PosixFile::OpenForRead(node->diskPath.Native());
        if (SameFile(source, target))
            return S_OK;
    }
    FileBeside beside;
    PosixFile out = beside.Create(target);
    if (!out.IsOpen()) {
        // errno still holds the reason from Create, so no call that could change it may come in
        // between.
        ReportFailure(state, diskPath, NativeToWide(SystemErrorText(errno)));
        return E_FAIL;
    }
    // A single file gets no pool: this thread reads, inflates and writes it.
    return ExtractInto(
        state, filePath, *node, out, target,
        [&beside, &target](DiskFailure& failure) {
            if (beside.Commit())
                return true;
            // The code is kept at once, because ExtractInto closes and removes the file before it
            // turns the failure into text.
            failure = {target, errno};
            return false;
        },
        [&beside] { beside.Discard(); }, nullptr);
}

HRESULT ExtractFilesToFolder(ArchiveState& state, std::span<const FolderExtraction> files,
                             CDiskDestination& destination,
                             const std::function<bool(std::size_t)>& beforeFile) {
    // The temporary lives until Run has returned, and so outlasts the pool that refers to its
    // members.
    return ListExtraction(state, files).Run(destination, beforeFile);
}

} // namespace boxmoor

/*
 * Compares the disk files of an archive tree with the entries of an archive already on disk and
 * makes identical ones copy from it. ReuseUnchangedEntries reads the catalog, pairs files with
 * entries by folded path, size and level, and lets worker threads compare the pairs. The nodes are
 * changed after the last check that can turn the archive down, so an early return leaves them as
 * they were. Candidates point into both the catalog and the tree, which must therefore stay put
 * until the end.
 */
#include "engine/UnchangedEntries.h"

#include "engine/ArchiveCatalog.h"
#include "engine/EntryPool.h"
#include "engine/FileCrc.h"
#include "engine/Packer.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace boxmoor {
namespace {

// Both sides of the path lookup pass through this, so Read.TXT and read.txt meet; bytes outside A
// to Z stay as they are.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A disk file and the old entry that may hold its content.
struct Candidate {
    CArchiveFileNode* node;
    const CatalogEntry* entry;
    bool same = false;
    std::uint32_t crc = 0; // of the content, before the name
};

void CollectCandidates(const CArchiveFolderNode& folder,
                       const std::unordered_map<std::string, const CatalogEntry*>& entries,
                       const ArchiveCatalog& catalog, std::vector<Candidate>& out) {
    for (const auto& file : folder.Files()) {
        if (file->source != EntrySource::Disk)
            continue;
        const auto found = entries.find(LowerAscii(FullPath(*file).substr(1)));
        if (found == entries.end())
            continue;
        const CatalogEntry& entry = *found->second;
        // The level has to match because the entry's stored bytes are later taken over under the
        // node's own level.
        if (entry.size == file->size && entry.level == static_cast<std::uint32_t>(file->level) &&
            catalog.DataInsideFile(entry))
            out.push_back({file.get(), &entry});
    }
    for (const auto& sub : folder.Subfolders())
        CollectCandidates(*sub, entries, catalog, out);
}

// Whether the disk file holds exactly the entry's content, and the CRC of it.
// The entry must end exactly where its stored bytes do, or copying them would
// not give what packing the file gives.
bool SameContent(const ArchiveCatalog& catalog, Candidate& candidate, WorkerBuffers& buffers,
                 const std::atomic<bool>& cancel) {
    std::uint64_t size = 0;
    PosixFile disk = PosixFile::OpenForRead(candidate.node->diskPath.Native(), &size);
    // The size is checked again because the file may have changed since the node's size was
    // recorded.
    if (!disk.IsOpen() || size != candidate.entry->size)
        return false;
    CArchiveProgressBroadcaster quiet; // nobody follows a comparison
    SubPosReporter report(quiet);
    ArchiveContentReader old =
        catalog.ContentOf(*candidate.entry, buffers.input.data(), cancel, report);
    if (!old.Started())
        return false;
    std::byte* fromOld = buffers.output.data();
    std::byte* fromDisk = buffers.intermediate.data();
    FileCrc crc;
    std::uint64_t done = 0;
    for (;;) {
        std::size_t got = 0;
        if (FAILED(old.Next(fromOld, kPieceSize, got)))
            return false;
        if (got == 0)
            break;
        // The old entry sets the pace: the disk read asks for as many bytes as the entry just
        // gave, so a short read counts as a difference.
        if (disk.Read(fromDisk, got) != static_cast<std::int64_t>(got) ||
            std::memcmp(fromOld, fromDisk, got) != 0)
            return false;
        crc.Update(fromDisk, got);
        done += got;
        if (old.Finished())
            break;
    }
    // Equal pieces are not enough: the entry may have ended early, or have stored bytes left over
    // after its content.
    if (done != size || old.Unused() != 0)
        return false;
    candidate.crc = crc.Value();
    return true;
}

// Compares the candidates on worker threads, one candidate at a time each.
HRESULT CompareAll(const ArchiveCatalog& catalog, std::vector<Candidate>& candidates,
                   unsigned threads, const std::atomic<bool>& cancel) {
    // Hands out candidate indexes; a worker writes to just the candidate it drew, so the list
    // needs no lock.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        WorkerBuffers buffers;
        for (std::size_t i = next++; i < candidates.size(); i = next++) {
            if (cancel.load(std::memory_order_relaxed))
                return;
            candidates[i].same = SameContent(catalog, candidates[i], buffers, cancel);
        }
    };
    // Declared after what the threads use, so that an exception from work() still joins them
    // first.
    std::vector<std::jthread> workers;
    // The caller counts as one worker: 8 threads and 3 candidates give 3, so two are started; no
    // candidates give 1 and start none.
    const unsigned count = static_cast<unsigned>(
        std::min<std::size_t>(threads, std::max<std::size_t>(candidates.size(), 1)));
    for (unsigned i = 1; i < count; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads compare as well
        }
    }
    work();
    // Joins the threads; the results are complete after this.
    workers.clear();
    return cancel.load() ? E_FAIL : S_OK;
}

} // namespace

HRESULT ReuseUnchangedEntries(ArchiveState& state, std::string_view path, ReuseOutcome& outcome) {
    if (state.archive.file.IsOpen())
        return E_UNEXPECTED;
    ArchiveCatalog catalog;
    if (FAILED(catalog.Read(NativeToWide(path)))) {
        outcome = catalog.LastFailure() == ArchiveCatalog::Failure::CannotOpen
                      ? ReuseOutcome::Missing
                      : ReuseOutcome::Damaged;
        return S_OK;
    }
    if (!catalog.Damage().empty() || catalog.LastFailure() != ArchiveCatalog::Failure::None) {
        outcome = ReuseOutcome::Damaged;
        return S_OK;
    }
    const GUID oldGuid = catalog.Header().guid;
    if (state.guidGiven && state.givenGuid != oldGuid) {
        outcome = ReuseOutcome::Foreign;
        return S_OK;
    }

    std::unordered_map<std::string, const CatalogEntry*> entries;
    // When two entries share a folded path, emplace keeps the first.
    for (const CatalogEntry& entry : catalog.Entries())
        entries.emplace(LowerAscii(entry.Path()), &entry);
    std::vector<Candidate> candidates;
    if (state.root)
        CollectCandidates(*state.root, entries, catalog, candidates);
    if (const HRESULT hr =
            CompareAll(catalog, candidates, WorkerThreads(state.workerThreads), *state.cancel);
        FAILED(hr))
        return hr;

    OpenArchiveFile& archive = state.archive;
    archive.file = PosixFile::OpenForRead(std::string(path), &archive.size);
    // The path is opened a second time and may lead to another file by now, where the catalog's
    // offsets would mean nothing.
    if (!archive.file.IsOpen() || !SameFile(catalog.File(), std::string(path))) {
        archive.Close();
        outcome = ReuseOutcome::Missing;
        return S_OK;
    }
    archive.path = path;
    for (const Candidate& candidate : candidates) {
        if (!candidate.same)
            continue;
        CArchiveFileNode& node = *candidate.node;
        node.source = EntrySource::Archive;
        node.dataOffset = candidate.entry->dataOffset;
        node.storedSize = candidate.entry->storedSize;
        node.storedLevel = node.level;
        FileCrc crc;
        // Continues from the content's CRC, so the name is added without reading the file again.
        crc.SetValue(candidate.crc);
        node.crcValue = crc.Finish(DiskFileName(node.diskPath.Wide()));
        state.knownCrcs.insert(&node);
    }
    if (!state.guidGiven) {
        state.givenGuid = oldGuid;
        state.guidGiven = true;
    }
    state.modified = true;
    outcome = ReuseOutcome::Reused;
    return S_OK;
}

} // namespace boxmoor

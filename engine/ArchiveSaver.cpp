#include "engine/ArchiveSaver.h"

#include "engine/ArchiveFormat.h"
#include "engine/CrcDataFile.h"
#include "engine/DiskReadAhead.h"
#include "engine/EntryPool.h"
#include "engine/FileCrc.h"
#include "engine/LeftoverFiles.h"
#include "engine/OutputFile.h"
#include "engine/Packer.h"
#include "engine/PieceProgress.h"
#include "engine/ProgressPhase.h"
#include "engine/ProgressTexts.h"
#include "engine/SaveLayout.h"
#include "engine/SystemError.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace boxmoor {
namespace {

// Where the main bar of a full save stands once each step is done, in percent;
// the files share the span from kTablesWritten to kFilesPacked.
namespace full_save_pos {
constexpr std::int32_t kCounted = 1;
constexpr std::int32_t kAllocated = 2;
constexpr std::int32_t kSorted = 3;
constexpr std::int32_t kConnected = 4;
constexpr std::int32_t kHeaderWritten = 5;
constexpr std::int32_t kStringTableWritten = 6;
constexpr std::int32_t kTablesWritten = 7;
constexpr std::int32_t kFilesPacked = 98;
constexpr std::int32_t kDone = 100;

// After file index of count.
std::int32_t AfterFile(std::uint64_t index, std::uint64_t count) {
    // The product is 64-bit, so a large file count does not overflow it. For the first of 4 files,
    // 91 * 1 / 4 gives 22 and the bar stands at 29; the last gives 91 and so 98. count must not be
    // 0, which holds because the call sits inside the loop over the files.
    return static_cast<std::int32_t>((kFilesPacked - kTablesWritten) * (index + 1) / count +
                                     kTablesWritten);
}
} // namespace full_save_pos

// The same for a save that rewrites the header alone.
namespace header_save_pos {
constexpr std::int32_t kRead = 10;
constexpr std::int32_t kParsed = 33;
constexpr std::int32_t kUpdated = 66;
constexpr std::int32_t kDone = 100;
} // namespace header_save_pos

// Makes a finished rename durable: the folder entry is flushed too.
void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/data/a" gives "/data", "/a" gives "/", and a bare "a" gives the current folder.
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // A failure here is not reported: the rename has already happened, and the save counts as
    // done.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The body of a full save, from the tables to the completed core header.
class FullSaveWriter {
public:
    FullSaveWriter(ArchiveState& state, OutputFile& out, const GUID& saveGuid, CrcDataFile* crcFile)
        : m_state(state), m_progress(state.progress), m_out(out), m_saveGuid(saveGuid),
          m_crcFile(crcFile), m_window(state.archive.file),
          m_packer(SaveThreadContext(state, m_deflater, m_window), out) {}

    HRESULT Run();
    const SaveLayout& Layout() const { return m_layout; }

private:
    HRESULT BuildTables();
    HRESULT WriteHeaderAndTables();
    HRESULT PackFiles();
    HRESULT PackCrcDataFile();
    HRESULT PackOne(std::size_t index, CArchiveFileNode& node, bool asDisk,
                    DiskReadAhead* ahead = nullptr);
    HRESULT DrainDeflated(std::size_t index, EntryPool& pool);
    // A file deflated in blocks, each made by produce (block, its sums, its
    // stored size), in order.
    template <typename Produce> HRESULT PackInBlocks(std::size_t index, Produce produce);
    HRESULT DrainBlocks(std::size_t index, EntryPool& pool);
    HRESULT PackBlocksHere(std::size_t index);
    std::optional<EntryPool> StartDeflating();
    std::optional<DiskReadAhead> StartReadingAhead(bool deflating) const;
    // The file's archive path for the progress texts, valid until the next
    // call; a folder's part is made once for all its files.
    std::u16string_view ArchivePathOf(const CArchiveFileNode& node);
    bool Cancelled() const { return m_state.Cancelled(); }

    ArchiveState& m_state;
    CArchiveProgressBroadcaster& m_progress;
    OutputFile& m_out;
    GUID m_saveGuid;
    CrcDataFile* m_crcFile;
    ReusedDeflateStream m_deflater;
    ArchiveReadWindow m_window;
    Packer m_packer;
    SaveLayout m_layout;
    std::uint64_t m_coreStart = 0;
    // The pool's units: a whole file, or one block of a file deflated in
    // blocks, whose sums the workers leave here for the drain.
    std::shared_ptr<std::vector<BlockSums>> m_unitSums;
    std::size_t m_drainedUnits = 0;
    // By file-table index, decided before any worker starts: a worker that
    // opens a file gives its node the size it has now, which must not turn
    // a planned whole file into one of blocks halfway.
    std::vector<bool> m_inBlocks;
    const CArchiveFolderNode* m_pathFolder = nullptr;
    std::u16string m_folderPath;
    std::u16string m_path;
};

// A pool unit that is a whole file, not one of its blocks.
constexpr std::uint64_t kWholeFile = ~std::uint64_t{0};

// The steps depend on each other: the tables fix the sizes of everything in front of the data, and
// the data fixes the offsets and stored sizes that the tables must hold. This is why the core
// header is written twice.
HRESULT FullSaveWriter::Run() {
    // The node must be in the tree before BuildTables counts it, or the CRC data file would have
    // no record and PackCrcDataFile would not find it.
    if (m_crcFile && FAILED(m_crcFile->AddNode()))
        return E_FAIL;
    if (const HRESULT hr = BuildTables(); FAILED(hr))
        return hr;
    if (const HRESULT hr = WriteHeaderAndTables(); FAILED(hr))
        return hr;
    if (const HRESULT hr = PackFiles(); FAILED(hr))
        return hr;
    // PackFiles tests the flag before each file, so a request that came during the last one is
    // still noticed here.
    if (Cancelled())
        return E_FAIL;
    if (m_crcFile) {
        if (const HRESULT hr = PackCrcDataFile(); FAILED(hr))
            return hr;
    }
    m_progress.SetStatus(texts::kSavingUpdatedCoreHeader);
    m_progress.SetPos(full_save_pos::kFilesPacked);
    m_progress.SetSubStatus({});
    m_progress.SetSubRange(0, 100);
    // The records are filled in now. The core header has the same size as at its first writing, so
    // it covers exactly those bytes and the data behind it stays where it is.
    if (!m_out.WriteAt(m_coreStart, m_layout.CoreHeader().data(), m_layout.CoreHeader().size()))
        return E_OUTOFMEMORY;
    m_progress.SetPos(full_save_pos::kDone);
    return S_OK;
}

// Counting comes first because Allocate needs the counts, and the tables are filled only after
// their memory exists. A cancel between the steps gives the same E_FAIL as a failed allocation.
HRESULT FullSaveWriter::BuildTables() {
    m_layout.Count(*m_state.root);
    m_progress.SetSubPos(100);
    m_progress.SetPos(full_save_pos::kCounted);
    m_progress.SetSubStatus(texts::kAllocatingHeader);
    if (!m_layout.Allocate() || Cancelled())
        return E_FAIL;

    m_progress.SetSubPos(100);
    m_progress.SetPos(full_save_pos::kAllocated);
    m_progress.SetSubStatus(texts::kSortingFolders);
    // One step per file and folder: 3 files and 2 folders give a range of 0 to 5.
    m_progress.SetSubRange(
        0, static_cast<std::int32_t>(m_layout.FileCount() + m_layout.FolderCount()));
    m_layout.BuildTables(m_progress);

    m_progress.SetSubStatus(texts::kConnectingFolders);
    m_progress.SetSubRange(0, 100);
    m_progress.SetPos(full_save_pos::kSorted);
    if (Cancelled())
        return E_FAIL;
    m_layout.Connect();
    return S_OK;
}

// Writes front to back, from the start of the new file: header, string table, core header.
// ArchiveTables reads the same order back, so the sizes and counts in the header must match the
// bytes that follow.
HRESULT FullSaveWriter::WriteHeaderAndTables() {
    m_progress.SetSubPos(100);
    m_progress.SetPos(full_save_pos::kConnected);
    m_progress.SetSubPos(0);
    m_progress.SetStatus(texts::kSavingFileHeader);
    m_progress.SetSubStatus({});
    if (Cancelled())
        return E_FAIL;
    format::ArchiveHeader header;
    header.stringTableSize = static_cast<std::uint32_t>(m_layout.StringTable().size());
    header.folderCount = m_layout.FolderCount();
    header.fileCount = m_layout.FileCount();
    header.retail = m_state.retail ? 1 : 0;
    header.download = m_state.download ? 1 : 0;
    header.crc = m_state.crc ? 1 : 0;
    header.guid = m_saveGuid;
    std::byte bytes[format::kHeaderSize];
    format::WriteHeader(bytes, header);
    if (!m_out.Write(bytes, sizeof bytes))
        return E_OUTOFMEMORY;

    m_progress.SetPos(full_save_pos::kHeaderWritten);
    m_progress.SetStatus(texts::kSavingStringTable);
    m_progress.SetSubStatus({});
    if (!m_out.Write(m_layout.StringTable().data(), m_layout.StringTable().size()))
        return E_OUTOFMEMORY;

    // Taken before the core header goes out: with a string table of 40 bytes this is kHeaderSize +
    // 40.
    m_coreStart = m_out.Position();
    m_progress.SetPos(full_save_pos::kStringTableWritten);
    m_progress.SetStatus(texts::kSavingCoreHeader);
    m_progress.SetSubStatus({});
    if (Cancelled())
        return E_FAIL;
    // This pass reserves the space, as the entries' offsets and stored sizes are not known yet;
    // Run overwrites it later.
    if (!m_out.Write(m_layout.CoreHeader().data(), m_layout.CoreHeader().size()))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT FullSaveWriter::PackOne(std::size_t index, CArchiveFileNode& node, bool asDisk,
                                DiskReadAhead* ahead) {
    const std::uint64_t dataOffset = m_out.Position();
    const std::u16string_view path = ArchivePathOf(node);
    std::uint64_t storedSize = 0;
    HRESULT hr = E_INVALIDARG;
    if (asDisk || node.source == EntrySource::Disk)
        hr = m_packer.PackDisk(node, path, storedSize, ahead);
    else if (node.source == EntrySource::Archive)
        hr = m_packer.PackArchive(node, path, storedSize);
    if (SUCCEEDED(hr))
        m_layout.SetFileRecord(index, dataOffset, storedSize, node.size);
    return hr;
}

std::u16string_view FullSaveWriter::ArchivePathOf(const CArchiveFileNode& node) {
    if (node.parent != m_pathFolder) {
        m_pathFolder = node.parent;
        m_folderPath = AnsiToWide(FullPath(*node.parent));
    }
    m_path.assign(m_folderPath);
    m_path += u'\\';
    m_path += AnsiToWide(node.name);
    return m_path;
}

HRESULT FullSaveWriter::PackFiles() {
    if (Cancelled())
        return E_FAIL;
    m_progress.SetPos(full_save_pos::kTablesWritten);
    m_progress.SetStatus(texts::kSavingFiles);
    m_progress.SetSubStatus({});
    m_progress.SetSubRange(0, 100);
    const auto& files = m_layout.TableFiles();
    const std::uint64_t count = files.size();
    m_inBlocks.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        m_inBlocks[i] = m_state.deflateBlocks.Splits(*files[i]);
    std::optional<EntryPool> pool = StartDeflating();
    std::optional<DiskReadAhead> ahead = StartReadingAhead(pool.has_value());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Cancelled())
            return E_FAIL;
        CArchiveFileNode& node = *files[i];
        if (node.source == EntrySource::CrcPending)
            continue;
        m_progress.SetSubPos(0);
        HRESULT hr = S_OK;
        if (m_inBlocks[i]) {
            hr = pool ? DrainBlocks(i, *pool) : PackBlocksHere(i);
        } else if (pool && NeedsDeflate(node)) {
            ++m_drainedUnits;
            hr = DrainDeflated(i, *pool);
        } else {
            hr = PackOne(i, node, false, ahead ? &*ahead : nullptr);
        }
        if (FAILED(hr))
            return hr;
        m_progress.SetSubPos(100);
        m_progress.SetPos(full_save_pos::AfterFile(i, count));
    }
    return S_OK;
}

// Workers deflate ahead of this thread when more than one thread may work;
// one thread packs everything itself.
std::optional<EntryPool> FullSaveWriter::StartDeflating() {
    const unsigned threads = WorkerThreads(m_state.workerThreads);
    if (threads < 2)
        return std::nullopt;
    struct Unit {
        CArchiveFileNode* node;
        std::uint64_t block;
    };
    const DeflateBlocks& blocks = m_state.deflateBlocks;
    std::vector<Unit> units;
    const auto& files = m_layout.TableFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        CArchiveFileNode* node = files[i];
        if (m_inBlocks[i]) {
            for (std::uint64_t block = 0; block < blocks.Count(node->size); ++block)
                units.push_back({node, block});
        } else if (NeedsDeflate(*node)) {
            units.push_back({node, kWholeFile});
        }
    }
    if (units.empty())
        return std::nullopt;
    const std::size_t count = units.size();
    m_unitSums = std::make_shared<std::vector<BlockSums>>(count);
    auto deflate = [&state = m_state, units = std::move(units), sums = m_unitSums](
                       std::size_t index, IArchiveProgress& progress, IByteSink& out,
                       WorkerBuffers& buffers, std::uint64_t& storedSize) {
        Packer packer(ContextOver(state, progress, buffers.input, buffers.output,
                                  buffers.intermediate, buffers.deflater, nullptr),
                      out);
        const Unit& unit = units[index];
        CArchiveFileNode& node = *unit.node;
        const std::u16string path = AnsiToWide(FullPath(node));
        if (unit.block != kWholeFile)
            return packer.PackDiskBlock(node, path, state.deflateBlocks, unit.block, (*sums)[index],
                                        storedSize);
        return node.source == EntrySource::Disk ? packer.PackDisk(node, path, storedSize)
                                                : packer.PackArchive(node, path, storedSize);
    };
    try {
        return std::optional<EntryPool>(std::in_place, count, std::move(deflate), threads,
                                        *m_state.cancel);
    } catch (const std::system_error&) {
        return std::nullopt; // no thread to be had: this one packs everything
    }
}

// When more than one thread may work, the disk files this thread packs are
// opened and read on threads of their own, ahead of the writes: every one
// not handed to the workers, in the order PackFiles packs them.
std::optional<DiskReadAhead> FullSaveWriter::StartReadingAhead(bool deflating) const {
    const unsigned threads = WorkerThreads(m_state.workerThreads);
    if (threads < 2)
        return std::nullopt;
    std::vector<const CArchiveFileNode*> nodes;
    const auto& files = m_layout.TableFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const CArchiveFileNode* node = files[i];
        if (node->source == EntrySource::Disk && !(deflating && NeedsDeflate(*node)) &&
            !m_inBlocks[i])
            nodes.push_back(node);
    }
    if (nodes.empty())
        return std::nullopt;
    const std::size_t count = nodes.size();
    // Each path is made when its file is opened, never all of them at once.
    auto pathOf = [nodes = std::move(nodes)](std::size_t index) {
        return nodes[index]->diskPath.Native();
    };
    try {
        // Two readers keep up with the writes of many small files; one more
        // would only add hand-overs.
        return std::optional<DiskReadAhead>(std::in_place, count, std::move(pathOf),
                                            std::min(threads - 1, 2u), *m_state.cancel);
    } catch (const std::system_error&) {
        return std::nullopt; // no thread to be had: this one opens and reads them
    }
}

// The counterpart of PackOne for an entry deflated by a worker. index is its place in TableFiles
// and serves only the record; the pool hands out its entries in its own order, so each may be
// drained just once.
HRESULT FullSaveWriter::DrainDeflated(std::size_t index, EntryPool& pool) {
    const std::uint64_t dataOffset = m_out.Position();
    std::uint64_t storedSize = 0;
    const HRESULT hr = pool.DrainNext(m_progress, m_out, storedSize);
    if (SUCCEEDED(hr))
        m_layout.SetFileRecord(index, dataOffset, storedSize, m_layout.TableFiles()[index]->size);
    return hr;
}

template <typename Produce>
HRESULT FullSaveWriter::PackInBlocks(std::size_t index, Produce produce) {
    CArchiveFileNode& node = *m_layout.TableFiles()[index];
    const std::uint64_t dataOffset = m_out.Position();
    const DeflateBlocks& blocks = m_state.deflateBlocks;
    const std::uint64_t count = blocks.Count(node.size);
    JoinedSums joined;
    std::uint64_t storedSize = 0;
    for (std::uint64_t block = 0; block < count; ++block) {
        BlockSums sums;
        std::uint64_t stored = 0;
        if (const HRESULT hr = produce(block, sums, stored); FAILED(hr))
            return hr;
        storedSize += stored;
        joined.Add(sums, std::min(blocks.blockSize, node.size - block * blocks.blockSize));
    }
    if (const HRESULT hr = m_packer.EndBlocks(node, joined, storedSize); FAILED(hr))
        return hr;
    m_layout.SetFileRecord(index, dataOffset, storedSize, node.size);
    return S_OK;
}

HRESULT FullSaveWriter::DrainBlocks(std::size_t index, EntryPool& pool) {
    return PackInBlocks(index, [&](std::uint64_t, BlockSums& sums, std::uint64_t& stored) {
        const std::size_t unit = m_drainedUnits++;
        const HRESULT hr = pool.DrainNext(m_progress, m_out, stored);
        sums = (*m_unitSums)[unit];
        return hr;
    });
}

HRESULT FullSaveWriter::PackBlocksHere(std::size_t index) {
    CArchiveFileNode& node = *m_layout.TableFiles()[index];
    const std::u16string_view path = ArchivePathOf(node);
    return PackInBlocks(index, [&](std::uint64_t block, BlockSums& sums, std::uint64_t& stored) {
        return m_packer.PackDiskBlock(node, path, m_state.deflateBlocks, block, sums, stored);
    });
}

// Creates the CRC data file on disk first, then packs it like a disk file, behind the data of the
// other entries. The search supplies the table index its record needs; a node that is not in the
// table gives E_FAIL.
HRESULT FullSaveWriter::PackCrcDataFile() {
    if (const HRESULT hr = m_crcFile->Write(m_layout); FAILED(hr))
        return hr;
    CArchiveFileNode* node = m_crcFile->Node();
    const auto& files = m_layout.TableFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] == node)
            return PackOne(i, *node, true);
    }
    return E_FAIL;
}

void AdoptSavedRecords(ArchiveState& state, const SaveLayout& layout) {
    const std::vector<std::byte>& core = layout.CoreHeader();
    state.progress.SetSubRange(0, 100);
    state.progress.SetSubStatus(texts::kUpdatingInternalData);
    SubPosReporter report(state.progress);
    const auto& files = layout.TableFiles();
    const std::uint64_t count = files.size();
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::byte* record = core.data() + format::kFileRecordSize * k;
        CArchiveFileNode& node = *files[k];
        node.dataOffset = format::Get64(record + format::file_record::kDataOffset);
        node.storedSize = format::Get64(record + format::file_record::kStoredSize);
        node.source = EntrySource::Archive;
        node.storedLevel = node.level;
        report.Report(static_cast<std::int32_t>((k + 1) * 100 / count), k + 1 == count);
    }
    state.knownCrcs.clear();
}

// A complete new file: written beside the target, committed under the
// target's name, then adopted as the open archive.
class CompleteSave {
public:
    CompleteSave(ArchiveState& state, const std::string& target)
        : m_state(state), m_target(target),
          m_saveGuid(state.guidGiven ? state.givenGuid : GenerateRandomGuid()) {}

    HRESULT Run() {
        // Uses the previous GUID's file name, so it must run before Write replaces headerGuid.
        RemoveCrcFile(*m_state.root, CrcDataFileName(m_state.headerGuid));
        if (!CreateOutput())
            return E_FAIL;
        // Commit receives Write's result even when it is a failure, because it also does the
        // cleaning up.
        if (const HRESULT hr = Commit(Write()); FAILED(hr))
            return hr;
        return Adopt();
    }

private:
    // The new file gets a name of its own beside the target, also when there
    // is no target yet, so that the target's name shows a complete archive
    // or none; a link in the target's place is replaced, never written
    // through.
    bool CreateOutput() {
        if (m_out.Open(m_beside.Create(m_target))) {
            // When more than one thread may work, the writes overlap the packing.
            if (WorkerThreads(m_state.workerThreads) >= 2)
                m_out.StartWriteBehind();
            return true;
        }
        m_state.progress.ShowError(std::u16string(texts::kSaveCreateFailedText) +
                                       NativeToWide(m_target) + u"\n\n" +
                                       NativeToWide(SystemErrorText(m_out.Error())),
                                   texts::kFileCreateError);
        return false;
    }

    // Everything into the output file, which is closed afterwards.
    HRESULT Write() {
        BeginSavePhase(m_state.progress, texts::kGeneratingFileHeader, texts::kComputingCounts);
        if (m_state.writeCrcFile)
            m_crcFile.emplace(m_state, CrcDataFileName(m_saveGuid));
        m_writer.emplace(m_state, m_out, m_saveGuid, m_crcFile ? &*m_crcFile : nullptr);
        HRESULT hr = S_OK;
        try {
            hr = m_writer->Run();
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        if (SUCCEEDED(hr)) {
            m_state.headerGuid = m_saveGuid;
            m_state.givenGuid = m_saveGuid;
            // The bytes reach the disk before the name does, so a crash leaves
            // the old archive (or none) or the new one, never a partial one.
            if (!m_out.Sync())
                hr = E_OUTOFMEMORY;
        }
        if (FAILED(hr) && m_out.Error() != 0)
            m_state.progress.ShowError(std::u16string(texts::kSaveWriteFailedText) +
                                           NativeToWide(m_beside.TemporaryPath()) + u"\n\n" +
                                           NativeToWide(SystemErrorText(m_out.Error())),
                                       texts::kFileWriteError);
        m_out.Close();
        return hr;
    }

    // The written file takes the target's name; a failed one goes, unless the
    // rename failed, which leaves it for the user.
    HRESULT Commit(HRESULT hr) {
        bool keepOutput = false;
        if (SUCCEEDED(hr)) {
            if (!m_beside.Commit()) {
                m_state.progress.ShowError(std::u16string(texts::kSaveRenameFailedText) +
                                               NativeToWide(m_beside.TemporaryPath()) + u"\n\n" +
                                               NativeToWide(SystemErrorText(errno)),
                                           texts::kFileWriteError);
                hr = E_FAIL;
                keepOutput = true;
            } else {
                SyncFolderOf(m_target);
            }
        }
        if (m_crcFile) {
            if (FAILED(hr))
                m_crcFile->RemoveNode();
            m_crcFile->DeleteDiskFile();
        }
        if (FAILED(hr) && !keepOutput)
            m_beside.Discard();
        return hr;
    }

    // The saved file becomes the archive the entries are read from.
    HRESULT Adopt() {
        OpenArchiveFile& archive = m_state.archive;
        // The old archive stays open until now because PackArchive reads unchanged entries from
        // it. If the new file cannot be opened, the state is left with no open archive and
        // modified is not cleared.
        archive.Close();
        archive.file = PosixFile::OpenForRead(m_target, &archive.size);
        if (!archive.file.IsOpen()) {
            archive.Close();
            return E_INVALIDARG;
        }
        archive.path = m_target;
        // Needs the writer's layout, which is why m_writer outlives Write.
        AdoptSavedRecords(m_state, m_writer->Layout());
        m_state.modified = false;
        return S_OK;
    }

    ArchiveState& m_state;
    const std::string& m_target;
    GUID m_saveGuid;
    FileBeside m_beside;
    OutputFile m_out;
    std::optional<CrcDataFile> m_crcFile;
    std::optional<FullSaveWriter> m_writer;
};

} // namespace

HRESULT ArchiveSaver::Save(std::u16string_view targetPath) {
    m_state.cancel->store(false);
    const std::string target = WideToNative(targetPath);
    if (KindOfPath(target) == PathKind::Folder)
        return E_INVALIDARG;
    if (!m_state.modified && SameFile(m_state.archive.file, target))
        return UpdateHeader(target);
    return CompleteSave(m_state, target).Run();
}

// Reads the header, changes the three flags and the GUID, and writes it back in place. The table
// size and the counts keep their parsed values, so they still fit the tables and data, which are
// not touched.
HRESULT ArchiveSaver::UpdateHeader(const std::string& target) {
    IArchiveProgress& progress = m_state.progress;
    BeginSavePhase(progress, texts::kGeneratingFileHeader, texts::kReadingFileHeader);

    PosixFile file = PosixFile::OpenForReadWrite(target);
    if (!file.IsOpen())
        return E_FAIL;
    std::byte bytes[format::kHeaderSize];
    const std::int64_t got = file.ReadAt(bytes, sizeof bytes, 0);
    if (got < 0)
        return E_FAIL;
    progress.SetSubPos(100);
    progress.SetPos(header_save_pos::kRead);
    format::ArchiveHeader header;
    // A short or unrecognised header stops here, before anything has been written to the file.
    if (got != static_cast<std::int64_t>(sizeof bytes) || !format::ParseHeader(bytes, header))
        return E_FAIL;

    progress.SetPos(header_save_pos::kParsed);
    progress.SetSubPos(0);
    progress.SetSubStatus(texts::kUpdatingFileHeader);
    header.retail = m_state.retail ? 1 : 0;
    header.download = m_state.download ? 1 : 0;
    header.crc = m_state.crc ? 1 : 0;
    header.guid = m_state.headerGuid;
    format::WriteHeader(bytes, header);
    progress.SetPos(header_save_pos::kUpdated);
    progress.SetSubPos(50);

    if (!file.WriteAllAt(bytes, sizeof bytes, 0))
        return E_OUTOFMEMORY;
    progress.SetPos(header_save_pos::kDone);
    progress.SetSubPos(100);
    return S_OK;
}

} // namespace boxmoor

#pragma once

#include "engine/ArchiveReadWindow.h"
#include "engine/ArchiveState.h"
#include "engine/ByteSink.h"
#include "engine/ContentReader.h"
#include "engine/DeflateBlocks.h"
#include "engine/FileCrc.h"
#include "engine/ZStreams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace boxmoor {

// What a packer reads, reports to and works in. The save's own thread uses
// the archive's buffers and progress; each worker has buffers of its own.
struct PackerContext {
    IArchiveProgress& progress;
    const OpenArchiveFile& archive;
    const std::atomic<bool>& cancel;
    bool crc;
    const std::unordered_set<const CArchiveFileNode*>& knownCrcs;
    std::byte* input;
    std::byte* output;
    std::byte* intermediate;
    ReusedDeflateStream& deflater;
    // Where copied entries are read from when they are read in order; null
    // where entries come in any order.
    ArchiveReadWindow* window = nullptr;
};

// A context over the archive's state with the given progress and buffers;
// window as in PackerContext.
PackerContext ContextOver(ArchiveState& state, IArchiveProgress& progress, WorkBuffer& input,
                          WorkBuffer& output, WorkBuffer& intermediate,
                          ReusedDeflateStream& deflater, ArchiveReadWindow* window);

// The save's own context: the archive's progress and buffers.
PackerContext SaveThreadContext(ArchiveState& state, ReusedDeflateStream& deflater,
                                ArchiveReadWindow& window);

// The disk file's name as the ANSI code page writes it: what its CRC ends with.
std::string DiskFileName(std::u16string_view diskPath);

// Whether packing the node means deflating it (a level above 0 from a disk
// file, or a new level above 0 for archive data): the work a save hands to
// its workers. Files that are only copied stay on the save's thread, where a
// small one costs less than handing it over.
bool NeedsDeflate(const CArchiveFileNode& node);

// Writes one file's data into a sink in the form its wanted level asks for,
// and computes its CRC from the content as it streams by when the archive's
// crc flag is set.
class Packer {
public:
    Packer(const PackerContext& context, IByteSink& out) : m_context(context), m_out(out) {}

    // From the node's disk file, opened here or by the read-ahead (when
    // given, the node must be the next of its list); updates the node's
    // size. E_INVALIDARG (after a message) when the disk file cannot be opened.
    [[nodiscard]] HRESULT PackDisk(CArchiveFileNode& node, std::u16string_view archivePath,
                                   std::uint64_t& storedSize, DiskReadAhead* ahead = nullptr);
    // One block of a disk file that is deflated in blocks (see
    // DeflateBlocks): the first block brings the stream's header, the
    // caller adds the trailer from the joined sums. E_INVALIDARG (after a
    // message) when the file cannot be opened, E_FAIL when its size is no
    // longer the one the blocks were planned on.
    [[nodiscard]] HRESULT PackDiskBlock(const CArchiveFileNode& node,
                                        std::u16string_view archivePath,
                                        const DeflateBlocks& blocks, std::uint64_t block,
                                        BlockSums& sums, std::uint64_t& storedSize);
    // Ends a stream made of blocks with the trailer of the joined sums and
    // gives the node its CRC; storedSize grows by the trailer.
    [[nodiscard]] HRESULT EndBlocks(CArchiveFileNode& node, const JoinedSums& sums,
                                    std::uint64_t& storedSize);
    // From the archive file being replaced: copy, compress, decompress or
    // recompress, by the wanted level against the stored one.
    [[nodiscard]] HRESULT PackArchive(CArchiveFileNode& node, std::u16string_view archivePath,
                                      std::uint64_t& storedSize);

private:
    // One entry carried over from the archive being replaced.
    struct ArchiveEntry {
        CArchiveFileNode& node;
        SubPosReporter report;
        FileCrc crc;
        bool wantCrc;
        bool crcComplete = true;
        std::uint64_t written = 0;
        FileCrc* CrcOrNull() { return wantCrc ? &crc : nullptr; }
    };
    ArchiveContentReader Reader(ArchiveEntry& entry, ArchiveContentReader::Mode mode);
    // The four ways an entry's wanted level meets its stored one.
    [[nodiscard]] HRESULT CopyStored(ArchiveEntry& entry);
    [[nodiscard]] HRESULT CopyStoredFrom(IContentReader& stored, ArchiveEntry& entry);
    [[nodiscard]] HRESULT Recompress(ArchiveEntry& entry);
    [[nodiscard]] HRESULT Compress(ArchiveEntry& entry);
    [[nodiscard]] HRESULT Decompress(ArchiveEntry& entry);

    [[nodiscard]] HRESULT Copy(IContentReader& source, std::byte* piece, FileCrc* crc,
                               class CompressedContentCrc* sideCrc, std::uint64_t& written);
    [[nodiscard]] HRESULT Deflate(IContentReader& source, std::byte* piece, int level, FileCrc* crc,
                                  std::uint64_t& written);
    // Deflates source through a started stream until endFlush (Z_FINISH or
    // Z_SYNC_FLUSH) has put out everything; adler (may be null) follows the
    // content too.
    [[nodiscard]] HRESULT DeflateThrough(z_stream& z, IContentReader& source, std::byte* piece,
                                         int endFlush, FileCrc* crc, std::uint32_t* adler,
                                         std::uint64_t& written);
    // The open failure's message; E_INVALIDARG.
    HRESULT OpenFailed(const CArchiveFileNode& node);
    void StartFile(std::u16string_view archivePath);

    PackerContext m_context;
    IByteSink& m_out;
};

} // namespace boxmoor

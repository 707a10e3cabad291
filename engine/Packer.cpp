/*
 * Writes the content of file nodes to m_out in its stored form, taken from disk or from the open
 * archive. Content passes from a reader through Copy or DeflateThrough a piece at a time, and the
 * CRC is taken from the plain content on the way. A disk file goes through PackDisk whole, or
 * through PackDiskBlock block by block with EndBlocks closing the joined stream; for archive data,
 * PackArchive picks the route by comparing the wanted level with the stored one. All routes share
 * the three buffers of the context, so each must keep its reading, inflating and deflating in
 * buffers that do not collide.
 */
#include "engine/Packer.h"

#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"
#include "engine/ZStreams.h"

#include <algorithm>

namespace boxmoor {

// Inflates the stored pieces of a compressed entry that is copied unchanged,
// only to learn the CRC of its content.
class CompressedContentCrc {
public:
    // scratch must hold kPieceSize bytes and be another buffer than the one the pieces arrive in.
    CompressedContentCrc(std::byte* scratch, FileCrc& crc) : m_scratch(scratch), m_crc(crc) {}

    // Reports no failure: after an error or the end of the stream it ignores further pieces, and
    // the copy that feeds it goes on. The outcome shows only in Complete.
    void Feed(const std::byte* data, std::size_t count, bool last) {
        if (!m_inflate.Started() || m_ended || !m_ok)
            return;
        z_stream& z = m_inflate.Z();
        z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(data));
        z.avail_in = static_cast<uInt>(count);
        do {
            z.next_out = reinterpret_cast<Bytef*>(m_scratch);
            z.avail_out = static_cast<uInt>(kPieceSize);
            const int result = inflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            m_crc.Update(m_scratch, kPieceSize - z.avail_out);
            if (result == Z_STREAM_END) {
                m_ended = true;
            } else if (result == Z_BUF_ERROR && z.avail_out != 0) {
                // No progress with room left in the output means that the input ran out. Between
                // pieces that is normal; at the last one the stream is cut short.
                m_ok = !last;
                return;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                m_ok = false;
            }
        } while (m_ok && !m_ended && (z.avail_in > 0 || z.avail_out == 0));
    }
    bool Complete() const { return m_ok && m_ended; }

private:
    InflateStream m_inflate;
    std::byte* m_scratch;
    FileCrc& m_crc;
    bool m_ended = false;
    bool m_ok = true;
};

// The last part of the path, or the whole of it without a slash: "/data/a.txt" gives "a.txt". The
// CRC of a disk file is finished with this name.
std::string DiskFileName(std::u16string_view diskPath) {
    const std::size_t slash = diskPath.rfind(u'/');
    return WideToAnsi(slash == std::u16string_view::npos ? diskPath : diskPath.substr(slash + 1));
}

PackerContext ContextOver(ArchiveState& state, IArchiveProgress& progress, WorkBuffer& input,
                          WorkBuffer& output, WorkBuffer& intermediate,
                          ReusedDeflateStream& deflater, ArchiveReadWindow* window) {
    // The values go in by position, so their order must follow PackerContext. The buffers' memory
    // must stay in place while the context is used.
    return {progress,     state.archive, *state.cancel,       state.crc, state.knownCrcs,
            input.data(), output.data(), intermediate.data(), deflater,  window};
}

// Works in the buffers of the state itself, so two such contexts over one state must not pack at
// the same time.
PackerContext SaveThreadContext(ArchiveState& state, ReusedDeflateStream& deflater,
                                ArchiveReadWindow& window) {
    return ContextOver(state, state.progress, state.input, state.output, state.intermediate,
                       deflater, &window);
}

bool NeedsDeflate(const CArchiveFileNode& node) {
    if (node.level == 0)
        return false;
    // An archive entry needs it only when its level changes: from 9 to 6 or from 0 to 6 it does,
    // from 6 to 6 it is copied as stored.
    return node.source == EntrySource::Disk ||
           (node.source == EntrySource::Archive && node.level != node.storedLevel);
}

// Called once the source has passed its opening checks, so a file that cannot be opened never
// shows as being packed.
void Packer::StartFile(std::u16string_view archivePath) {
    m_context.progress.SetStatus(std::u16string(texts::kPacking) + std::u16string(archivePath));
    m_context.progress.SetSubRange(0, 100);
}

// Adds to written, which the caller starts at 0. piece must hold kPieceSize bytes.
HRESULT Packer::Copy(IContentReader& source, std::byte* piece, FileCrc* crc,
                     CompressedContentCrc* sideCrc, std::uint64_t& written) {
    for (;;) {
        std::size_t got = 0;
        if (const HRESULT hr = source.Next(piece, kPieceSize, got); FAILED(hr))
            return hr;
        if (crc)
            crc->Update(piece, got);
        // Finished is asked after Next, so it tells whether this very piece was the last.
        if (sideCrc)
            sideCrc->Feed(piece, got, source.Finished());
        // Here and in the methods below, E_OUTOFMEMORY reports that the output refused a write.
        if (!m_out.Write(piece, got))
            return E_OUTOFMEMORY;
        written += got;
        // Empty content ends here on its first round. Testing got as well keeps a reader that
        // delivers nothing from looping forever.
        if (got == 0 || source.Finished())
            return S_OK;
    }
}

// Makes one complete stream. Deflated bytes collect in m_context.output, so piece must be another
// buffer.
HRESULT Packer::Deflate(IContentReader& source, std::byte* piece, int level, FileCrc* crc,
                        std::uint64_t& written) {
    z_stream* started = m_context.deflater.Start(level);
    if (!started)
        return E_FAIL;
    started->next_out = reinterpret_cast<Bytef*>(m_context.output);
    started->avail_out = static_cast<uInt>(kPieceSize);
    return DeflateThrough(*started, source, piece, Z_FINISH, crc, nullptr, written);
}

// Expects next_out and avail_out to point into m_context.output. Bytes the caller has put in front
// count as output, since the tail is measured from the start of the buffer: a header of 2 bytes
// and 100 deflated ones give a tail of 102.
HRESULT Packer::DeflateThrough(z_stream& z, IContentReader& source, std::byte* piece, int endFlush,
                               FileCrc* crc, std::uint32_t* adler, std::uint64_t& written) {
    std::byte* out = m_context.output;
    bool last = false;
    for (;;) {
        // Emptied before the next call, because deflate cannot go on without room and would return
        // Z_BUF_ERROR, which counts as a failure below.
        if (z.avail_out == 0) {
            if (!m_out.Write(out, kPieceSize))
                return E_OUTOFMEMORY;
            written += kPieceSize;
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = static_cast<uInt>(kPieceSize);
        }
        // zlib reads straight from piece, so it may be refilled only when all of it is consumed.
        if (z.avail_in == 0 && !last) {
            std::size_t got = 0;
            if (const HRESULT hr = source.Next(piece, kPieceSize, got); FAILED(hr))
                return hr;
            if (crc)
                crc->Update(piece, got);
            if (adler)
                *adler = static_cast<std::uint32_t>(
                    adler32(*adler, reinterpret_cast<const Bytef*>(piece), static_cast<uInt>(got)));
            // Once set it stays set, so deflate gets the same closing flush on each further round
            // until its output is through.
            last = got == 0 || source.Finished();
            z.next_in = reinterpret_cast<Bytef*>(piece);
            z.avail_in = static_cast<uInt>(got);
        }
        const int flush = last ? endFlush : Z_NO_FLUSH;
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK)
            return E_FAIL;
        // A sync flush is through once it leaves room in the output.
        if (flush == Z_SYNC_FLUSH && z.avail_out != 0)
            break;
    }
    const std::size_t tail = kPieceSize - z.avail_out;
    if (!m_out.Write(out, tail))
        return E_OUTOFMEMORY;
    written += tail;
    return S_OK;
}

HRESULT Packer::OpenFailed(const CArchiveFileNode& node) {
    m_context.progress.ShowMessage(std::u16string(texts::kOpenFailedText) + node.diskPath.Wide(),
                                   texts::kFileOpenFailed, MB_ICONERROR_OK, nullptr);
    // Lets callers report and leave in one statement. The code differs from the E_FAIL given for a
    // file that opened but could not be packed.
    return E_INVALIDARG;
}

// Compresses one block independently of the others, in a form that can be joined to them: raw
// deflate data, with the stream's header only before block 0 and its trailer left to EndBlocks.
// With blocks of 1,000,000 bytes and a size of 2,500,000, block 2 covers 2,000,000 to 2,500,000
// and is the last.
HRESULT Packer::PackDiskBlock(const CArchiveFileNode& node, std::u16string_view archivePath,
                              const DeflateBlocks& blocks, std::uint64_t block, BlockSums& sums,
                              std::uint64_t& storedSize) {
    std::uint64_t size = 0;
    const PosixFile file = PosixFile::OpenForRead(node.diskPath.Native(), &size);
    if (!file.IsOpen())
        return OpenFailed(node);
    // The blocks were cut from the size the file had when it was added; one
    // of another size would join pieces of two different files.
    if (size != node.size)
        return E_FAIL;
    // Only the first block announces the file, so it is announced once however many blocks it has.
    if (block == 0) {
        m_context.progress.SetSubStatus(texts::kCompressing);
        StartFile(archivePath);
    }
    z_stream* started = m_context.deflater.Start(node.level, kRawWindowBits);
    if (!started)
        return E_FAIL;
    z_stream& z = *started;
    const std::uint64_t start = block * blocks.blockSize;
    const std::uint64_t end = std::min(size, start + blocks.blockSize);
    // The content just before the block serves as dictionary, so matches can reach back across the
    // border as they would in one stream. The decoder has those bytes by then. Near the start of
    // the file there may be fewer than a full window.
    if (start > 0) {
        const auto window =
            static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateWindow, start));
        // This buffer is free here: input takes the content and output the deflated bytes.
        std::byte* dictionary = m_context.intermediate;
        if (file.ReadAt(dictionary, window, start - window) != static_cast<std::int64_t>(window) ||
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary),
                                 static_cast<uInt>(window)) != Z_OK)
            return E_FAIL;
    }
    std::byte* out = m_context.output;
    std::size_t headerSize = 0;
    if (block == 0) {
        const auto header = ZlibHeader(node.level);
        std::copy(header.begin(), header.end(), out);
        headerSize = header.size();
    }
    z.next_out = reinterpret_cast<Bytef*>(out + headerSize);
    z.avail_out = static_cast<uInt>(kPieceSize - headerSize);

    SubPosReporter report(m_context.progress);
    DiskBlockReader reader(file, start, end, size, m_context.cancel, report);
    FileCrc crc;
    // DeflateThrough carries on from the value in sums.adler, so what an earlier block left there
    // must go first.
    sums = {};
    std::uint64_t written = 0;
    // Z_SYNC_FLUSH ends on a byte border without marking the end of the stream, so the next block
    // can follow directly. Only the block that reaches the end of the file finishes the stream.
    const HRESULT hr =
        DeflateThrough(z, reader, m_context.input, end == size ? Z_FINISH : Z_SYNC_FLUSH,
                       m_context.crc ? &crc : nullptr, &sums.adler, written);
    if (FAILED(hr))
        return hr;
    // The bare value, not finished with the name: that happens once, in EndBlocks, on the joined
    // sum.
    sums.crc = crc.Value();
    storedSize = written;
    return S_OK;
}

// Must follow the last block. storedSize has to hold the sum of the blocks already, as only the
// trailer is added here.
HRESULT Packer::EndBlocks(CArchiveFileNode& node, const JoinedSums& sums,
                          std::uint64_t& storedSize) {
    const auto trailer = ZlibTrailer(sums.Adler());
    if (!m_out.Write(trailer.data(), trailer.size()))
        return E_OUTOFMEMORY;
    storedSize += trailer.size();
    FileCrc crc;
    crc.SetValue(sums.Crc());
    node.crcValue = m_context.crc ? crc.Finish(DiskFileName(node.diskPath.Wide())) : 0;
    return S_OK;
}

HRESULT Packer::PackDisk(CArchiveFileNode& node, std::u16string_view archivePath,
                         std::uint64_t& storedSize, DiskReadAhead* ahead) {
    std::uint64_t size = 0;
    // With a read-ahead its reader has opened the file, by the same path.
    PosixFile file = ahead ? PosixFile() : PosixFile::OpenForRead(node.diskPath.Native(), &size);
    // OpenNext is not told which node is meant, so with a read-ahead the nodes must be packed in
    // the order in which it delivers files.
    if (ahead ? !ahead->OpenNext(size) : !file.IsOpen())
        return OpenFailed(node);
    // A file packed whole takes the size it has now, unlike PackDiskBlock, which insists on the
    // size recorded earlier.
    node.size = size;
    m_context.progress.SetSubStatus(node.level != 0 ? texts::kCompressing : texts::kCopying);
    StartFile(archivePath);

    SubPosReporter report(m_context.progress);
    DiskContentReader reader = ahead ? DiskContentReader(*ahead, size, m_context.cancel, report)
                                     : DiskContentReader(file, size, m_context.cancel, report);
    FileCrc crc;
    FileCrc* crcOrNull = m_context.crc ? &crc : nullptr;
    std::uint64_t written = 0;
    const HRESULT hr = node.level != 0
                           ? Deflate(reader, m_context.input, node.level, crcOrNull, written)
                           : Copy(reader, m_context.input, crcOrNull, nullptr, written);
    if (FAILED(hr))
        return hr;
    // A file that shrank while it was read would leave a record that
    // promises more than it holds.
    if (reader.Done() != size)
        return E_FAIL;
    storedSize = written;
    node.crcValue = m_context.crc ? crc.Finish(DiskFileName(node.diskPath.Wide())) : 0;
    return S_OK;
}

HRESULT Packer::PackArchive(CArchiveFileNode& node, std::u16string_view archivePath,
                            std::uint64_t& storedSize) {
    const OpenArchiveFile& archive = m_context.archive;
    if (!archive.file.IsOpen())
        return E_FAIL;
    // Subtracting avoids a sum that could overflow. With an archive of 1,000 bytes and an offset
    // of 900, 100 bytes remain, so a stored size of 200 counts as gone.
    if (node.dataOffset > archive.size || node.storedSize > archive.size - node.dataOffset) {
        storedSize = 0; // its data is gone: carried over empty, name and level kept
        return S_OK;
    }
    StartFile(archivePath);

    // A node listed here keeps its crcValue, which saves taking the CRC again and, for compressed
    // data copied as it is, a whole inflate.
    const bool crcKnown = m_context.knownCrcs.contains(&node);
    ArchiveEntry entry{node, SubPosReporter(m_context.progress), {}, m_context.crc && !crcKnown};
    HRESULT hr = S_OK;
    // Equal levels come first, so the last branch is left with level 0 over compressed data. From
    // stored level 6, level 9 recompresses and 0 decompresses; from 0, level 6 compresses.
    if (node.level == node.storedLevel)
        hr = CopyStored(entry);
    else if (node.level != 0 && node.storedLevel != 0)
        hr = Recompress(entry);
    else if (node.level != 0)
        hr = Compress(entry);
    else
        hr = Decompress(entry);
    if (FAILED(hr))
        return hr;
    storedSize = entry.written;
    if (!m_context.crc)
        node.crcValue = 0;
    else if (entry.crcComplete && !crcKnown)
        node.crcValue = entry.crc.Finish(node.name);
    return S_OK;
}

// The reader always gets m_context.input. Routes that inflate therefore pass another buffer as
// their piece, while those reading stored bytes may pass input itself.
ArchiveContentReader Packer::Reader(ArchiveEntry& entry, ArchiveContentReader::Mode mode) {
    return ArchiveContentReader(m_context.archive.file, entry.node.dataOffset,
                                entry.node.storedSize, entry.node.size, mode, m_context.input,
                                m_context.cancel, entry.report);
}

HRESULT Packer::CopyStored(ArchiveEntry& entry) {
    m_context.progress.SetSubStatus(texts::kCopying);
    // An entry that fits is served from the shared read window; a larger one, or a context without
    // a window, reads through input.
    if (m_context.window && entry.node.storedSize <= ArchiveReadWindow::kSize) {
        WindowedStoredReader stored(*m_context.window, entry.node.dataOffset, entry.node.storedSize,
                                    m_context.cancel, entry.report);
        return CopyStoredFrom(stored, entry);
    }
    ArchiveContentReader stored = Reader(entry, ArchiveContentReader::Mode::Stored);
    return CopyStoredFrom(stored, entry);
}

HRESULT Packer::CopyStoredFrom(IContentReader& stored, ArchiveEntry& entry) {
    // At stored level 0 the stored bytes are the content, so the CRC comes straight from them.
    if (entry.node.storedLevel == 0)
        return Copy(stored, m_context.input, entry.CrcOrNull(), nullptr, entry.written);
    if (!entry.wantCrc)
        return Copy(stored, m_context.output, nullptr, nullptr, entry.written);
    // Nothing is deflated on this route, so output is free to carry the pieces while the side
    // inflate fills intermediate.
    CompressedContentCrc sideCrc(m_context.intermediate, entry.crc);
    const HRESULT hr = Copy(stored, m_context.output, nullptr, &sideCrc, entry.written);
    entry.crcComplete = sideCrc.Complete();
    return hr;
}

HRESULT Packer::Recompress(ArchiveEntry& entry) {
    m_context.progress.SetSubStatus(texts::kRecompressing);
    ArchiveContentReader inflating = Reader(entry, ArchiveContentReader::Mode::Inflate);
    if (!inflating.Started())
        return E_FAIL;
    // Three buffers are in use at once: input for the stored bytes, intermediate for the content,
    // output for the new stream.
    return Deflate(inflating, m_context.intermediate, entry.node.level, entry.CrcOrNull(),
                   entry.written);
}

HRESULT Packer::Compress(ArchiveEntry& entry) {
    m_context.progress.SetSubStatus(texts::kCompressing);
    ArchiveContentReader stored = Reader(entry, ArchiveContentReader::Mode::Stored);
    return Deflate(stored, m_context.input, entry.node.level, entry.CrcOrNull(), entry.written);
}

HRESULT Packer::Decompress(ArchiveEntry& entry) {
    m_context.progress.SetSubStatus(texts::kDecompressing);
    ArchiveContentReader inflating = Reader(entry, ArchiveContentReader::Mode::Inflate);
    // Checked before any copying, so an inflater that could not start writes nothing to the
    // output.
    if (!inflating.Started())
        return E_FAIL;
    const HRESULT hr = Copy(inflating, m_context.output, entry.CrcOrNull(), nullptr, entry.written);
    // Stored data must be exactly as long as the content it claims.
    if (SUCCEEDED(hr) && entry.written != entry.node.size)
        return E_FAIL;
    return hr;
}

} // namespace boxmoor

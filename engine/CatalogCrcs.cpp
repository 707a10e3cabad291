#include "engine/CatalogCrcs.h"

#include "engine/ArchiveState.h"
#include "engine/CrcRecordReader.h"
#include "engine/PieceProgress.h"

namespace boxmoor {

HRESULT CatalogCrcs::Read(const ArchiveCatalog& catalog, const CatalogIndex& index,
                          IArchiveProgress& progress, const std::atomic<bool>& cancel,
                          const ProblemSink& problems) {
    const auto& entries = catalog.Entries();
    m_listings.assign(entries.size(), Listing());
    m_complete = false;
    m_file = catalog.CrcDataFile();
    if (!m_file || !catalog.DataInsideFile(*m_file))
        return S_OK;
    const auto self = static_cast<std::size_t>(m_file - entries.data());
    const auto problem = [&](CheckFault fault, std::size_t entry, std::uint64_t first = 0,
                             std::uint64_t second = 0, std::string path = {}) {
        problems({fault, entry, first, second, std::move(path)});
    };

    WorkBuffer input, piece;
    SubPosReporter report(progress);
    ArchiveContentReader source = catalog.ContentOf(*m_file, input.data(), cancel, report);
    CrcRecordReader reader(source, piece.data());
    // The reader tells why it stopped: a cancel ends everything, a failing
    // source is the file's own problem, anything else the records'.
    const auto stopped = [&] {
        if (source.LastFault() == ArchiveContentReader::Fault::Cancelled)
            return E_FAIL;
        if (!reader.SourceFailed())
            problem(CheckFault::CrcFileCutShort, self);
        return S_OK;
    };

    std::uint32_t count = 0;
    std::uint32_t namesLength = 0;
    if (FAILED(reader.ReadHeader(count, namesLength)))
        return stopped();
    const std::uint32_t fileCount = catalog.Header().fileCount;
    if (count != fileCount)
        problem(CheckFault::CrcFileCountDiffers, self, count, fileCount);
    // With damaged records the paths' length is not known.
    if (catalog.Damage().empty()) {
        std::uint64_t expected = 0;
        for (const CatalogEntry& entry : entries)
            expected += 1 + entry.PathLength();
        if (namesLength != static_cast<std::uint32_t>(expected))
            problem(CheckFault::CrcFileNamesDiffer, self, namesLength, expected);
    }

    CrcRecordReader::Record record;
    for (std::uint64_t n = 0;; ++n) {
        const HRESULT hr = reader.Next(record);
        if (hr == S_FALSE)
            break;
        if (FAILED(hr))
            return stopped();
        // However many records the data holds, no more than one per file can
        // be right: reading stops there, so memory and time stay bounded.
        if (n == fileCount) {
            problem(CheckFault::CrcFileExcessRecords, self, 0, 0, record.path);
            return S_OK;
        }
        const auto found = index.Find(record.path);
        if (!found)
            problem(CheckFault::UnknownInCrcFile, CheckProblem::kNoEntry, 0, 0, record.path);
        else if (m_listings[*found].listed)
            problem(CheckFault::ListedTwice, *found);
        else
            m_listings[*found] = {true, record.crc};
    }
    m_complete = true;
    return S_OK;
}

} // namespace boxmoor

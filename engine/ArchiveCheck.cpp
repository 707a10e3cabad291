/*
 * Tests an archive from its tables down to the content of each file and collects what is wrong in
 * a report. Checker reads the catalog, indexes the entries, marks shared data, loads the recorded
 * CRCs and then reads the entries one by one. The order matters, since the CRC step uses the index
 * and the entry tests use both the CRCs and the overlap marks. A problem in one file is recorded
 * and the test goes on; a cancel ends it with a failure code.
 */
#include "engine/ArchiveCheck.h"

#include "engine/ArchiveState.h"
#include "engine/CatalogCrcs.h"
#include "engine/CatalogIndex.h"
#include "engine/DataRanges.h"
#include "engine/FileCrc.h"
#include "engine/PieceProgress.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <limits>
#include <new>

namespace boxmoor {
namespace {

constexpr std::uint32_t kMaxLevel = 9;

// Offset and size from a damaged table can add up to more than 64 bits hold; a wrapped sum would
// report a small end position for data that lies far outside.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// Holds references to the caller's progress, cancel flag and report, which must outlive it. The
// catalog it fills is the report's own, so the entries that problems refer to by index are still
// there for the caller after the run.
class Checker {
public:
    Checker(IArchiveProgress& progress, const std::atomic<bool>& cancel, CheckReport& report)
        : m_progress(progress), m_cancel(cancel), m_report(report), m_catalog(report.catalog) {}

    HRESULT Run(std::u16string_view archivePath);

private:
    void Add(CheckProblem problem);
    void IndexEntries();
    void FindOverlaps();
    HRESULT TestEntries();
    HRESULT TestEntry(std::size_t index);
    // The entry's content through the reader, its CRC into crc. S_FALSE when
    // a problem stops reading it, E_FAIL on cancel.
    HRESULT ReadContent(std::size_t index, ArchiveContentReader& reader, FileCrc& crc);
    // The problem that stopped the reader; E_FAIL when it was a cancel.
    HRESULT ContentFault(std::size_t index, const ArchiveContentReader& reader);
    void SortProblems();

    IArchiveProgress& m_progress;
    const std::atomic<bool>& m_cancel;
    CheckReport& m_report;
    ArchiveCatalog& m_catalog;
    // m_input feeds the reader's stored bytes and m_piece receives the content; both are reused
    // for every entry.
    WorkBuffer m_input, m_piece;
    CatalogIndex m_index;
    CatalogCrcs m_crcs;
    std::vector<bool> m_overlapping; // by entry: its data shares bytes with an earlier one's
};

// Past the limit problems are only counted. As sorting comes at the end, the ones kept are those
// found first, not those that would sort first.
void Checker::Add(CheckProblem problem) {
    if (m_report.problems.size() >= CheckReport::kMaxProblems) {
        ++m_report.moreProblems;
        return;
    }
    if (problem.path.size() > CheckReport::kMaxRecordPath)
        problem.path.resize(CheckReport::kMaxRecordPath);
    m_report.problems.push_back(std::move(problem));
}

HRESULT Checker::Run(std::u16string_view archivePath) {
    m_progress.SetTitle(texts::kTest);
    m_progress.SetStatus(texts::kReadingTables);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_progress.SetSubRange(0, 100);
    m_progress.SetSubPos(0);

    const HRESULT read = m_catalog.Read(archivePath);
    // These two results go straight to the caller. Any other failure goes on, because
    // CatalogProblems turns its reason into a recorded problem.
    if (read == E_INVALIDARG || read == E_OUTOFMEMORY)
        return read;
    HRESULT hr = E_OUTOFMEMORY;
    try {
        for (CheckProblem& problem : CatalogProblems(m_catalog))
            Add(std::move(problem));
        // An archive whose folder overran the file table passes this point, so the entries before
        // that folder are still tested.
        if (!m_catalog.TablesRead())
            return E_FAIL;
        IndexEntries();
        FindOverlaps();
        hr = m_crcs.Read(m_catalog, m_index, m_progress, m_cancel,
                         [this](CheckProblem problem) { Add(std::move(problem)); });
        m_report.hasCrcDataFile = m_crcs.File() != nullptr;
        if (SUCCEEDED(hr))
            hr = TestEntries();
        // Also runs after a failure or a cancel, so the problems found up to then are in order.
        SortProblems();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(hr))
        return hr;
    // E_FAIL here can mean a completed test that found problems, not just one that broke off.
    return m_report.Clean() ? S_OK : E_FAIL;
}

void Checker::IndexEntries() {
    for (CheckProblem& problem : m_index.Build(m_catalog))
        Add(std::move(problem));
}

// Data that other files share is tested once, with the first of them: ten
// entries of one stream would otherwise cost ten times its inflating.
void Checker::FindOverlaps() {
    const auto& entries = m_catalog.Entries();
    std::vector<DataRange> ranges;
    ranges.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Ranges that leave the file take no part; TestEntry reports those entries itself. The
        // index i goes along because skipped entries make positions in ranges differ from entry
        // numbers.
        if (m_catalog.DataInsideFile(entries[i]))
            ranges.push_back({entries[i].dataOffset, entries[i].storedSize, i});
    }
    m_overlapping.assign(entries.size(), false);
    for (const RangeOverlap& overlap : OverlappingRanges(std::move(ranges))) {
        // The marked entry is the one whose content TestEntry will not read; the problem names the
        // other file by its path.
        m_overlapping[overlap.owner] = true;
        Add({CheckFault::DataOverlaps, overlap.owner, 0, 0, entries[overlap.overlapped].Path()});
    }
}

HRESULT Checker::TestEntries() {
    const auto& entries = m_catalog.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Checked between files as well, since entries whose content is skipped never reach the
        // reader, which gets the same flag.
        if (m_cancel.load(std::memory_order_relaxed))
            return E_FAIL;
        m_progress.SetStatus(std::u16string(texts::kTesting) + u"\\" +
                             AnsiToWide(entries[i].Path()));
        if (const HRESULT hr = TestEntry(i); FAILED(hr))
            return hr;
        // Counts every entry that was gone through, including those whose content could not be
        // read or was skipped as shared.
        ++m_report.filesTested;
        // With 3 files this gives 33, 66 and 100. The division is sound because the loop body runs
        // only when there are entries.
        m_progress.SetPos(static_cast<std::int32_t>((i + 1) * 100 / entries.size()));
    }
    return S_OK;
}

// Goes from the table fields to the content, so that one entry can collect several problems. Only
// a cancel makes it fail; everything else is recorded and answered with S_OK.
HRESULT Checker::TestEntry(std::size_t index) {
    const CatalogEntry& entry = m_catalog.Entries()[index];
    const CatalogCrcs::Listing& listing = m_crcs.Of(index);
    // A file without a listing counts as a problem only when the CRC records are complete;
    // otherwise the gap says nothing about the file.
    if (m_crcs.Complete() && !listing.listed)
        Add({CheckFault::NotInCrcFile, index});
    // Does not end the test: ContentOf inflates any level other than 0, so the content is still
    // tried.
    if (entry.level > kMaxLevel)
        Add({CheckFault::UnknownLevel, index, entry.level});
    // Has to come before any reading. In a file of 1,000 bytes, data at 900 with 200 stored bytes
    // is reported as ending at 1,100.
    if (!m_catalog.DataInsideFile(entry)) {
        Add({CheckFault::DataOutsideFile, index, SaturatingAdd(entry.dataOffset, entry.storedSize),
             m_catalog.FileSize()});
        return S_OK;
    }
    if (entry.level == 0 && entry.storedSize != entry.size)
        Add({CheckFault::StoredSizeDiffers, index, entry.storedSize, entry.size});
    if (m_overlapping[index])
        return S_OK;

    m_progress.SetSubStatus(entry.level == 0 ? texts::kCopying : texts::kDecompressing);
    SubPosReporter report(m_progress);
    ArchiveContentReader reader = m_catalog.ContentOf(entry, m_input.data(), m_cancel, report);
    FileCrc crc;
    const HRESULT hr = ReadContent(index, reader, crc);
    // S_FALSE means the problem is already recorded; the CRC then covers only part of the content
    // or a faulty stream, so it is not compared.
    if (hr != S_OK)
        return SUCCEEDED(hr) ? S_OK : hr;

    // The CRC data file records itself with 0, and every file with 0 when
    // the archive's CRC flag is clear.
    if (m_catalog.Header().crc != 0 && listing.listed && &entry != m_crcs.File()) {
        const std::uint32_t content = crc.Finish(entry.name);
        if (content != listing.crc)
            Add({CheckFault::CrcDiffers, index, listing.crc, content});
    }
    return S_OK;
}

HRESULT Checker::ReadContent(std::size_t index, ArchiveContentReader& reader, FileCrc& crc) {
    const CatalogEntry& entry = m_catalog.Entries()[index];
    for (;;) {
        std::size_t got = 0;
        if (FAILED(reader.Next(m_piece.data(), kPieceSize, got)))
            return ContentFault(index, reader);
        if (got == 0)
            break;
        crc.Update(m_piece.data(), got);
    }
    // The content came out whole but stored bytes remain after the stream: 100 stored bytes of
    // which the stream used 90 are reported with 10. Stored entries are exempt, as their size
    // difference is reported before reading.
    if (entry.level != 0 && reader.Unused() > 0) {
        Add({CheckFault::StreamEndsEarly, index, reader.Unused()});
        return S_FALSE;
    }
    return S_OK;
}

HRESULT Checker::ContentFault(std::size_t index, const ArchiveContentReader& reader) {
    const CatalogEntry& entry = m_catalog.Entries()[index];
    // There is no default case, so a fault added to the reader needs its own case here; without
    // one the entry would stop with no problem recorded.
    switch (reader.LastFault()) {
    case ArchiveContentReader::Fault::Cancelled:
        return E_FAIL;
    case ArchiveContentReader::Fault::StreamDamaged:
        Add({CheckFault::StreamDamaged, index});
        break;
    case ArchiveContentReader::Fault::StreamCutShort:
        Add({CheckFault::StreamCutShort, index});
        break;
    case ArchiveContentReader::Fault::ContentTooLong:
        Add({CheckFault::ContentTooLarge, index, entry.size});
        break;
    case ArchiveContentReader::Fault::ContentTooShort:
        Add({CheckFault::ContentSizeDiffers, index, reader.Produced(), entry.size});
        break;
    // A failed read that names no fault is reported as a read failure, so it does not pass
    // unnoticed.
    case ArchiveContentReader::Fault::None:
    case ArchiveContentReader::Fault::ReadFailed:
        Add({CheckFault::ReadFailed, index});
        break;
    }
    return S_FALSE;
}

// The archive's own problems first, then each file's in file-table order,
// then the records of the CRC data file that name no file.
void Checker::SortProblems() {
    // Entry 0 ranks 1, entry 1 ranks 2 and so on, which leaves 0 for problems without an entry.
    // The CRC file's unknown records are tested for first, so they go last whatever their entry
    // field holds.
    const auto rank = [](const CheckProblem& problem) -> std::uint64_t {
        if (problem.fault == CheckFault::UnknownInCrcFile)
            return std::numeric_limits<std::uint64_t>::max();
        if (problem.entry == CheckProblem::kNoEntry)
            return 0;
        return std::uint64_t{problem.entry} + 1;
    };
    // Must be stable: problems of equal rank keep the order in which they were found.
    std::stable_sort(
        m_report.problems.begin(), m_report.problems.end(),
        [&](const CheckProblem& a, const CheckProblem& b) { return rank(a) < rank(b); });
}

} // namespace

// A file that cannot be opened and a lack of memory give no problem here; the result of Read alone
// tells of them. Damaged records follow the failure, in the order the catalog met them.
std::vector<CheckProblem> CatalogProblems(const ArchiveCatalog& catalog) {
    std::vector<CheckProblem> problems;
    switch (catalog.LastFailure()) {
    case ArchiveCatalog::Failure::NotAnArchive:
        problems.push_back({CheckFault::NotAnArchive, CheckProblem::kNoEntry});
        break;
    case ArchiveCatalog::Failure::TablesDamaged:
        problems.push_back({CheckFault::TablesDamaged, CheckProblem::kNoEntry});
        break;
    case ArchiveCatalog::Failure::FilesOverrun:
        problems.push_back(
            {CheckFault::FilesOverrun, CheckProblem::kNoEntry, catalog.FailedFolder()});
        break;
    default:
        break;
    }
    for (const CatalogDamage& damage : catalog.Damage()) {
        problems.push_back({damage.kind == CatalogDamage::Kind::FolderPath
                                ? CheckFault::FolderPathOutside
                                : CheckFault::FileNameOutside,
                            CheckProblem::kNoEntry, damage.record});
    }
    return problems;
}

HRESULT CheckArchive(std::u16string_view archivePath, IArchiveProgress& progress,
                     const std::atomic<bool>& cancel, CheckReport& report) {
    // Clears the results of an earlier check, its catalog included, so views and entry pointers
    // taken from that report must not be used after this call.
    report = CheckReport();
    Checker checker(progress, cancel, report);
    return checker.Run(archivePath);
}

} // namespace boxmoor

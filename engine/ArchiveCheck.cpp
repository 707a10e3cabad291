#include "engine/ArchiveCheck.h"

#include "engine/ArchivePath.h"
#include "engine/ArchiveState.h"
#include "engine/ContentReader.h"
#include "engine/CrcRecordReader.h"
#include "engine/FileCrc.h"
#include "engine/PieceProgress.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_map>

namespace boxmoor {
namespace {

constexpr std::uint32_t kMaxLevel = 9;

// Folder and name of a file, compared as the tree compares names, with '/'
// and '\' alike.
struct FileKey {
    std::string_view folder;
    std::string_view name;
};

char KeyChar(char c) {
    return c == '/' ? '\\' : FoldAscii(c);
}

struct FileKeyHash {
    std::size_t operator()(const FileKey& key) const {
        std::size_t hash = 14695981039346656037ull;
        const auto add = [&hash](std::string_view text) {
            for (const char c : text)
                hash = (hash ^ static_cast<unsigned char>(KeyChar(c))) * 1099511628211ull;
        };
        add(key.folder);
        hash = (hash ^ 0x100) * 1099511628211ull;
        add(key.name);
        return hash;
    }
};

struct FileKeyEqual {
    static bool Same(std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char x, char y) { return KeyChar(x) == KeyChar(y); });
    }
    bool operator()(const FileKey& a, const FileKey& b) const {
        return Same(a.folder, b.folder) && Same(a.name, b.name);
    }
};

FileKey KeyOfRecordPath(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos)
        return {{}, path};
    return {path.substr(0, separator), path.substr(separator + 1)};
}

bool NameHoldable(const CatalogEntry& entry) {
    if (!IsAcceptableName(entry.name) || entry.name.find_first_of("\\/") != std::string_view::npos)
        return false;
    const auto pieces = SplitAnsiPath(entry.folder);
    return std::all_of(pieces.begin(), pieces.end(), IsAcceptableName);
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

class Checker {
public:
    Checker(IArchiveProgress& progress, const std::atomic<bool>& cancel, CheckReport& report)
        : m_progress(progress), m_cancel(cancel), m_report(report), m_catalog(report.catalog) {}

    HRESULT Run(std::u16string_view archivePath);

private:
    // What the CRC data file says of one entry.
    struct CrcState {
        bool listed = false;
        std::uint32_t crc = 0;
    };

    void Add(CheckFault fault, std::size_t entry, std::uint64_t first = 0, std::uint64_t second = 0,
             std::string path = {});
    void AddCatalogFailure();
    void IndexEntries();
    HRESULT ReadCrcRecords();
    HRESULT TestEntries();
    HRESULT TestEntry(std::size_t index);
    // The entry's content through the reader, its CRC into crc. S_FALSE when
    // a problem stops reading it, E_FAIL on cancel.
    HRESULT ReadContent(std::size_t index, ArchiveContentReader& reader, FileCrc& crc);
    ArchiveContentReader MakeReader(const CatalogEntry& entry, SubPosReporter& report) {
        return ArchiveContentReader(m_catalog.File(), entry.dataOffset, entry.storedSize,
                                    entry.level == 0 ? ArchiveContentReader::Mode::Stored
                                                     : ArchiveContentReader::Mode::Inflate,
                                    m_input.data(), m_cancel, report);
    }
    void SortProblems();

    IArchiveProgress& m_progress;
    const std::atomic<bool>& m_cancel;
    CheckReport& m_report;
    ArchiveCatalog& m_catalog;
    WorkBuffer m_input, m_piece;
    std::unordered_map<FileKey, std::size_t, FileKeyHash, FileKeyEqual> m_index;
    const CatalogEntry* m_crcEntry = nullptr;
    std::vector<CrcState> m_crc;
    // The CRC data file was read to its end: a file it does not list is missing.
    bool m_crcComplete = false;
};

void Checker::Add(CheckFault fault, std::size_t entry, std::uint64_t first, std::uint64_t second,
                  std::string path) {
    if (m_report.problems.size() >= CheckReport::kMaxProblems) {
        ++m_report.moreProblems;
        return;
    }
    if (path.size() > CheckReport::kMaxRecordPath)
        path.resize(CheckReport::kMaxRecordPath);
    m_report.problems.push_back({fault, entry, first, second, std::move(path)});
}

HRESULT Checker::Run(std::u16string_view archivePath) {
    m_progress.SetTitle(texts::kTest);
    m_progress.SetStatus(texts::kReadingTables);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_progress.SetSubRange(0, 100);
    m_progress.SetSubPos(0);

    const HRESULT read = m_catalog.Read(archivePath);
    if (read == E_INVALIDARG || read == E_OUTOFMEMORY)
        return read;
    HRESULT hr = E_OUTOFMEMORY;
    try {
        AddCatalogFailure();
        const auto failure = m_catalog.LastFailure();
        if (failure == ArchiveCatalog::Failure::NotAnArchive ||
            failure == ArchiveCatalog::Failure::TablesDamaged)
            return E_FAIL;
        IndexEntries();
        hr = ReadCrcRecords();
        if (SUCCEEDED(hr))
            hr = TestEntries();
        SortProblems();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(hr))
        return hr;
    return m_report.Clean() ? S_OK : E_FAIL;
}

void Checker::AddCatalogFailure() {
    switch (m_catalog.LastFailure()) {
    case ArchiveCatalog::Failure::NotAnArchive:
        Add(CheckFault::NotAnArchive, CheckProblem::kNoEntry);
        break;
    case ArchiveCatalog::Failure::TablesDamaged:
        Add(CheckFault::TablesDamaged, CheckProblem::kNoEntry);
        break;
    case ArchiveCatalog::Failure::FilesOverrun:
        Add(CheckFault::FilesOverrun, CheckProblem::kNoEntry, m_catalog.FailedFolder());
        break;
    default:
        break;
    }
    for (const CatalogDamage& damage : m_catalog.Damage()) {
        Add(damage.kind == CatalogDamage::Kind::FolderPath ? CheckFault::FolderPathOutside
                                                           : CheckFault::FileNameOutside,
            CheckProblem::kNoEntry, damage.record);
    }
}

void Checker::IndexEntries() {
    const auto& entries = m_catalog.Entries();
    m_index.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!NameHoldable(entries[i]))
            Add(CheckFault::NameRefused, i);
        if (!m_index.emplace(FileKey{entries[i].folder, entries[i].name}, i).second)
            Add(CheckFault::NameRepeated, i);
    }
    m_crc.resize(entries.size());
}

HRESULT Checker::ReadCrcRecords() {
    m_crcEntry = m_catalog.CrcDataFile();
    m_report.hasCrcDataFile = m_crcEntry != nullptr;
    // A CRC data file whose data cannot be read is reported as a file.
    if (!m_crcEntry || !m_catalog.DataInsideFile(*m_crcEntry))
        return S_OK;
    const auto& entries = m_catalog.Entries();
    const auto self = static_cast<std::size_t>(m_crcEntry - entries.data());

    SubPosReporter report(m_progress);
    ArchiveContentReader source = MakeReader(*m_crcEntry, report);
    CrcRecordReader reader(source, m_piece.data());
    std::uint32_t count = 0;
    std::uint32_t namesLength = 0;
    if (FAILED(reader.ReadHeader(count, namesLength))) {
        if (source.LastFault() == ArchiveContentReader::Fault::Cancelled)
            return E_FAIL;
        if (!reader.SourceFailed())
            Add(CheckFault::CrcFileCutShort, self);
        return S_OK;
    }
    const std::uint32_t fileCount = m_catalog.Header().fileCount;
    if (count != fileCount)
        Add(CheckFault::CrcFileCountDiffers, self, count, fileCount);
    if (m_catalog.Damage().empty()) {
        std::uint64_t expected = 0;
        for (const CatalogEntry& entry : entries)
            expected += 1 + entry.PathLength();
        if (namesLength != static_cast<std::uint32_t>(expected))
            Add(CheckFault::CrcFileNamesDiffer, self, namesLength, expected);
    }

    CrcRecordReader::Record record;
    for (std::size_t n = 0;; ++n) {
        const HRESULT hr = reader.Next(record);
        if (hr == S_FALSE)
            break;
        if (FAILED(hr)) {
            if (source.LastFault() == ArchiveContentReader::Fault::Cancelled)
                return E_FAIL;
            if (!reader.SourceFailed())
                Add(CheckFault::CrcFileCutShort, self);
            return S_OK;
        }
        // However many records the content claims, no more than one per file
        // can be right: reading stops there.
        if (n == fileCount) {
            Add(CheckFault::CrcFileExcessRecords, self);
            return S_OK;
        }
        const auto found = m_index.find(KeyOfRecordPath(record.path));
        if (found == m_index.end()) {
            Add(CheckFault::UnknownInCrcFile, CheckProblem::kNoEntry, 0, 0, record.path);
        } else if (m_crc[found->second].listed) {
            Add(CheckFault::ListedTwice, found->second);
        } else {
            m_crc[found->second] = {true, record.crc};
        }
    }
    m_crcComplete = true;
    return S_OK;
}

HRESULT Checker::TestEntries() {
    const auto& entries = m_catalog.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (m_cancel.load(std::memory_order_relaxed))
            return E_FAIL;
        m_progress.SetStatus(std::u16string(texts::kTesting) + u"\\" +
                             AnsiToWide(entries[i].Path()));
        if (const HRESULT hr = TestEntry(i); FAILED(hr))
            return hr;
        ++m_report.filesTested;
        m_progress.SetPos(static_cast<std::int32_t>((i + 1) * 100 / entries.size()));
    }
    return S_OK;
}

HRESULT Checker::TestEntry(std::size_t index) {
    const CatalogEntry& entry = m_catalog.Entries()[index];
    const bool isCrcFile = &entry == m_crcEntry;
    if (m_crcComplete && !m_crc[index].listed)
        Add(CheckFault::NotInCrcFile, index);
    if (entry.level > kMaxLevel)
        Add(CheckFault::UnknownLevel, index, entry.level);
    if (!m_catalog.DataInsideFile(entry)) {
        Add(CheckFault::DataOutsideFile, index, SaturatingAdd(entry.dataOffset, entry.storedSize),
            m_catalog.FileSize());
        return S_OK;
    }
    if (entry.level == 0 && entry.storedSize != entry.size)
        Add(CheckFault::StoredSizeDiffers, index, entry.storedSize, entry.size);

    m_progress.SetSubStatus(entry.level == 0 ? texts::kCopying : texts::kDecompressing);
    SubPosReporter report(m_progress);
    ArchiveContentReader reader = MakeReader(entry, report);
    FileCrc crc;
    const HRESULT hr = ReadContent(index, reader, crc);
    if (hr != S_OK)
        return SUCCEEDED(hr) ? S_OK : hr;

    const bool crcKnown = m_catalog.Header().crc != 0 && m_crc[index].listed && !isCrcFile;
    if (crcKnown) {
        const std::uint32_t content = crc.Finish(entry.name);
        if (content != m_crc[index].crc)
            Add(CheckFault::CrcDiffers, index, m_crc[index].crc, content);
    }
    return S_OK;
}

HRESULT Checker::ReadContent(std::size_t index, ArchiveContentReader& reader, FileCrc& crc) {
    const CatalogEntry& entry = m_catalog.Entries()[index];
    const bool inflating = entry.level != 0;
    for (;;) {
        std::size_t got = 0;
        if (FAILED(reader.Next(m_piece.data(), kPieceSize, got))) {
            switch (reader.LastFault()) {
            case ArchiveContentReader::Fault::Cancelled:
                return E_FAIL;
            case ArchiveContentReader::Fault::StreamDamaged:
                Add(CheckFault::StreamDamaged, index);
                break;
            case ArchiveContentReader::Fault::StreamCutShort:
                Add(CheckFault::StreamCutShort, index);
                break;
            default:
                Add(CheckFault::ReadFailed, index);
                break;
            }
            return S_FALSE;
        }
        if (got == 0)
            break;
        crc.Update(m_piece.data(), got);
        // A stream may inflate to far more than it declares: stop at the
        // first byte too many.
        if (inflating && reader.Produced() > entry.size) {
            Add(CheckFault::ContentTooLarge, index, entry.size);
            return S_FALSE;
        }
    }
    if (inflating && reader.Unused() > 0) {
        Add(CheckFault::StreamEndsEarly, index, reader.Unused());
        return S_FALSE;
    }
    if (inflating && reader.Produced() != entry.size) {
        Add(CheckFault::ContentSizeDiffers, index, reader.Produced(), entry.size);
        return S_FALSE;
    }
    return S_OK;
}

// The archive's own problems first, then each file's in file-table order,
// then the records of the CRC data file that name no file.
void Checker::SortProblems() {
    const auto rank = [](const CheckProblem& problem) -> std::uint64_t {
        if (problem.fault == CheckFault::UnknownInCrcFile)
            return std::numeric_limits<std::uint64_t>::max();
        if (problem.entry == CheckProblem::kNoEntry)
            return 0;
        return std::uint64_t{problem.entry} + 1;
    };
    std::stable_sort(
        m_report.problems.begin(), m_report.problems.end(),
        [&](const CheckProblem& a, const CheckProblem& b) { return rank(a) < rank(b); });
}

} // namespace

HRESULT CheckArchive(std::u16string_view archivePath, IArchiveProgress& progress,
                     const std::atomic<bool>& cancel, CheckReport& report) {
    report = CheckReport();
    Checker checker(progress, cancel, report);
    return checker.Run(archivePath);
}

} // namespace boxmoor

#pragma once

#include "engine/ArchiveCatalog.h"
#include "engine/CheckProblem.h"
#include "engine/IArchiveProgress.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

struct CheckReport {
    ArchiveCatalog catalog;
    std::vector<CheckProblem> problems; // at most kMaxProblems, in the order found
    std::uint64_t moreProblems = 0;     // found beyond kMaxProblems
    std::uint64_t filesTested = 0;
    bool hasCrcDataFile = false;

    static constexpr std::size_t kMaxProblems = 10000;
    static constexpr std::size_t kMaxRecordPath = 4096;
    bool Clean() const { return problems.empty(); }
};

// The problems a catalog met reading the tables: a failure that stopped it,
// then each damaged record.
std::vector<CheckProblem> CatalogProblems(const ArchiveCatalog& catalog);

// Tests an archive file without loading it: the tables against the file and
// against every rule the loader holds them to (names, path lengths, paths
// named twice, a file and a folder of one name, data ranges that share
// bytes), every file's data inside the file, every zlib stream complete, valid and of
// the declared size, and the CRC data file's records against the content
// and the file table. Reports SetTitle, SetStatus per file, SetPos over the
// files (0 to 100) and SetSubPos within each file; tests cancel between
// pieces.
//
// S_OK when everything holds; E_FAIL when a problem was found (the report
// lists them) or on cancel; E_INVALIDARG when the file cannot be opened;
// E_OUTOFMEMORY.
[[nodiscard]] HRESULT CheckArchive(std::u16string_view archivePath, IArchiveProgress& progress,
                                   const std::atomic<bool>& cancel, CheckReport& report);

} // namespace boxmoor

#pragma once

#include "engine/ArchiveCatalog.h"
#include "engine/CatalogIndex.h"
#include "engine/CheckProblem.h"
#include "engine/IArchiveProgress.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace boxmoor {

// What an archive's CRC data file (the one its GUID names) says of each of
// its files, read record by record as its data streams.
class CatalogCrcs {
public:
    struct Listing {
        bool listed = false;
        std::uint32_t crc = 0;
    };
    // Receives each problem of the CRC data file as it is found.
    using ProblemSink = std::function<void(CheckProblem)>;

    // S_OK, also for a CRC data file that is missing or damaged (the sink
    // hears what is wrong with it; damage to its data as a file is left to
    // whoever tests the files); E_FAIL on cancel.
    [[nodiscard]] HRESULT Read(const ArchiveCatalog& catalog, const CatalogIndex& index,
                               IArchiveProgress& progress, const std::atomic<bool>& cancel,
                               const ProblemSink& problems);

    // The catalog's entry of the CRC data file, or null.
    const CatalogEntry* File() const { return m_file; }
    // The file was read to its end: a file it does not list is missing.
    bool Complete() const { return m_complete; }
    const Listing& Of(std::size_t entry) const { return m_listings[entry]; }

private:
    const CatalogEntry* m_file = nullptr;
    bool m_complete = false;
    std::vector<Listing> m_listings;
};

} // namespace boxmoor

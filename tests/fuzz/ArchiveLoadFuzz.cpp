// Arbitrary bytes opened as an archive: the load refuses or builds a tree
// that every listing, extraction to a buffer and stream can walk without
// crashing, hanging or producing more than an entry declares. What the load
// refuses, the check names: it never finds nothing wrong with such a file.
#include "FuzzSupport.h"
#include "FuzzWalk.h"
#include "engine/ArchiveCheck.h"
#include "engine/ProgressBroadcaster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boxmoor;
    const std::string path = fuzz::ScratchFolder::Get().Write("input.Arch00", data, size);
    auto archive = CreateArchiveFile();
    if (const HRESULT opened = archive->Open(NativeToWide(path)); FAILED(opened)) {
        CArchiveProgressBroadcaster progress;
        const std::atomic<bool> cancel = false;
        CheckReport report;
        if (opened != E_OUTOFMEMORY &&
            CheckArchive(NativeToWide(path), progress, cancel, report) == S_OK)
            std::abort();
        return 0;
    }
    for (const fuzz::Entry& entry : fuzz::ListFiles(*archive)) {
        const auto byBuffer = fuzz::ReadByBuffer(*archive, entry.path);
        const auto byStream = fuzz::ReadByStream(*archive, entry.path);
        // Both ways read the same data: they agree whenever both succeed.
        if (byBuffer && byStream && *byBuffer != *byStream)
            std::abort();
    }
    return 0;
}

// Arbitrary bytes opened as an archive: the load refuses or builds a tree
// that every listing, extraction to a buffer and stream can walk without
// crashing, hanging or producing more than an entry declares.
#include "FuzzSupport.h"
#include "FuzzWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boxmoor;
    const std::string path = fuzz::ScratchFolder::Get().Write("input.Arch00", data, size);
    auto archive = CreateArchiveFile();
    if (FAILED(archive->Open(NativeToWide(path))))
        return 0;
    for (const fuzz::Entry& entry : fuzz::ListFiles(*archive)) {
        const auto byBuffer = fuzz::ReadByBuffer(*archive, entry.path);
        const auto byStream = fuzz::ReadByStream(*archive, entry.path);
        // Both ways read the same data: they agree whenever both succeed.
        if (byBuffer && byStream && *byBuffer != *byStream)
            std::abort();
    }
    return 0;
}

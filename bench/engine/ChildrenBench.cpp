// Times the archive object alone changing one big folder: copies onto free
// names, copies onto clashing names (every copy lands among the files it
// copies), removal of every other file and of all the rest, at 10,000,
// 100,000 and 1,000,000 files; and the heap a file node takes, added from
// disk and loaded from an archive. The growth factors say whether n changes
// among N children cost n log N (about x10 to x12 per x10 files) or n x N
// (x100).
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace boxmoor {
namespace {

namespace fs = std::filesystem;

// A failed call would time nothing: the run stops and says so.
void MustSucceed(HRESULT result, const char* what) {
    if (FAILED(result)) {
        std::fprintf(stderr, "children benchmark: %s failed (0x%08X)\n", what,
                     static_cast<unsigned>(result));
        std::exit(1); // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
}

std::u16string FilePath(const char* folder, const char* prefix, std::size_t i) {
    char name[64];
    std::snprintf(name, sizeof name, "\\%s\\%stexture%07zu.tga", folder, prefix, i);
    return NativeToWide(name);
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

struct Figures {
    double copy = 0;        // N files into an empty folder
    double copyClash = 0;   // N copies named "Copy of ..." among the N
    double removeHalf = 0;  // every other file of the 2N
    double removeRest = 0;  // the N left, one by one
    double diskNode = 0;    // heap per file added from disk
    double archiveNode = 0; // heap per file loaded from an archive
};

Figures Run(std::size_t count, const fs::path& scratch) {
    const fs::path diskFile = scratch / "data.bin";
    const std::u16string disk = NativeToWide(diskFile.string());
    std::unique_ptr<IArchiveFile> archive = CreateArchiveFile(scratch.string());
    Figures figures;
    const std::size_t before = HeapInUse();
    for (std::size_t i = 0; i < count; ++i)
        MustSucceed(archive->AddFile(FilePath("Src", "", i), disk, 0, nullptr), "AddFile");
    figures.diskNode = static_cast<double>(HeapInUse() - before) / static_cast<double>(count);

    figures.copy = Seconds([&] {
        for (std::size_t i = 0; i < count; ++i)
            MustSucceed(archive->CopyFile(FilePath("Src", "", i), FilePath("Dst", "", i)),
                        "CopyFile");
    });
    figures.copyClash = Seconds([&] {
        for (std::size_t i = 0; i < count; ++i)
            MustSucceed(archive->CopyFile(FilePath("Src", "", i), FilePath("Dst", "Copy of ", i)),
                        "CopyFile");
    });
    figures.removeHalf = Seconds([&] {
        for (std::size_t i = 0; i < count; ++i)
            MustSucceed(archive->RemoveFile(FilePath("Dst", i % 2 ? "Copy of " : "", i)),
                        "RemoveFile");
    });
    figures.removeRest = Seconds([&] {
        for (std::size_t i = 0; i < count; ++i)
            MustSucceed(archive->RemoveFile(FilePath("Dst", i % 2 ? "" : "Copy of ", i)),
                        "RemoveFile");
    });

    // The same files loaded back from a saved archive.
    MustSucceed(archive->RemoveFolder(u"\\Dst"), "RemoveFolder");
    archive->SetWriteCrcFile(false);
    const std::u16string saved = NativeToWide((scratch / "saved.Arch00").string());
    MustSucceed(archive->Save(saved), "Save");
    archive.reset();
    const std::size_t beforeLoad = HeapInUse();
    archive = CreateArchiveFile(scratch.string());
    MustSucceed(archive->Open(saved), "Open");
    figures.archiveNode =
        static_cast<double>(HeapInUse() - beforeLoad) / static_cast<double>(count);
    archive.reset();
    fs::remove(scratch / "saved.Arch00");
    return figures;
}

void Print(std::size_t count, const Figures& f) {
    std::printf("%8zu files: copy %7.3f s  copy onto clashes %7.3f s  remove every other %7.3f s  "
                "remove the rest %7.3f s  heap per node: from disk %4.0f B, loaded %4.0f B\n",
                count, f.copy, f.copyClash, f.removeHalf, f.removeRest, f.diskNode, f.archiveNode);
}

void PrintGrowth(std::size_t from, std::size_t to, const Figures& small, const Figures& large) {
    const auto ratio = [](double a, double b) { return a > 0 ? b / a : 0.0; };
    const double grown = static_cast<double>(to) / static_cast<double>(from);
    const double logGrown = std::log(static_cast<double>(to)) / std::log(static_cast<double>(from));
    std::printf("growth %zu -> %zu files: copy x%.1f  copy onto clashes x%.1f  remove every "
                "other x%.1f  remove the rest x%.1f (n log N is about x%.0f, n x N x%.0f)\n",
                from, to, ratio(small.copy, large.copy), ratio(small.copyClash, large.copyClash),
                ratio(small.removeHalf, large.removeHalf),
                ratio(small.removeRest, large.removeRest), grown * logGrown, grown * grown);
}

} // namespace
} // namespace boxmoor

int main(int argc, char** argv) {
    using namespace boxmoor;
    // The sizes may be named: an engine that grows as n x N cannot finish
    // 1,000,000 in a sitting.
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::strtoull(argv[i], nullptr, 10));
    if (counts.empty())
        counts = {10000, 100000, 1000000};
    const fs::path scratch =
        fs::temp_directory_path() / ("boxmoor-children-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::ofstream(scratch / "data.bin", std::ios::binary) << std::string(64, 'v');
    std::vector<Figures> figures;
    for (const std::size_t count : counts) {
        figures.push_back(Run(count, scratch));
        Print(count, figures.back());
    }
    for (std::size_t i = 1; i < counts.size(); ++i)
        PrintGrowth(counts[i - 1], counts[i], figures[i - 1], figures[i]);
    fs::remove_all(scratch);
    return 0;
}

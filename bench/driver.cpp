// Runs one archive operation through the engine's public interface, as the
// batch modes would, so that bench/run can time it against tar and zip.
//
//   boxmoor_bench_driver pack <archive> <level> <base> <path>...
//       adds every file under each path (relative to base) at that level,
//       turns the CRC flag on and saves
//   boxmoor_bench_driver extract <archive> <folder>
//       extracts every file into folder
//   boxmoor_bench_driver open <archive>
//       opens the archive and lists the name of every file
//   boxmoor_bench_driver resave <archive> <target>
//       opens the archive and saves it, unchanged, as a new file
//
// Each prints what it did and how long each phase took on stdout.
// BOXMOOR_THREADS caps the threads a save deflates and an extraction inflates
// on, as in the program.

#include "engine/CrcDataFile.h"
#include "engine/DiskDestination.h"
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace boxmoor::bench {
namespace {

namespace fs = std::filesystem;

class Stopwatch {
public:
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

bool Check(HRESULT hr, const char* what, std::u16string_view path) {
    if (SUCCEEDED(hr))
        return true;
    std::fprintf(stderr, "%s %s: 0x%08X\n", what, WideToNative(path).c_str(),
                 static_cast<std::uint32_t>(hr));
    return false;
}

std::u16string Wide(const fs::path& path) {
    return NativeToWide(path.native());
}

// "\dir\file" for "dir/file".
std::u16string ArchivePathOf(std::string_view relative) {
    std::u16string path = u"\\" + NativeToWide(relative);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

class Packer {
public:
    Packer(IArchiveFile& archive, std::int32_t level) : m_archive(archive), m_level(level) {}

    // Paths are cut from the walk's own strings, so that the engine, not the
    // walk, is timed.
    bool AddTree(const fs::path& base, const fs::path& relative) {
        const fs::path absoluteBase = fs::absolute(base).lexically_normal();
        const fs::path start = absoluteBase / relative;
        const std::size_t baseLength =
            absoluteBase.native().size() + (absoluteBase.native().ends_with('/') ? 0 : 1);
        if (!fs::is_directory(start))
            return AddOne(start.native(), relative.native());
        for (const auto& entry : fs::recursive_directory_iterator(start)) {
            const std::string& disk = entry.path().native();
            if (entry.is_regular_file() && !AddOne(disk, std::string_view(disk).substr(baseLength)))
                return false;
        }
        return true;
    }

    std::size_t Files() const { return m_files; }

private:
    bool AddOne(std::string_view disk, std::string_view relative) {
        const std::u16string path = ArchivePathOf(relative);
        ++m_files;
        return Check(m_archive.AddFile(path, NativeToWide(disk), m_level, nullptr), "AddFile",
                     path);
    }

    IArchiveFile& m_archive;
    std::int32_t m_level;
    std::size_t m_files = 0;
};

// An archive object with the thread cap BOXMOOR_THREADS gives.
std::unique_ptr<IArchiveFile> NewArchive() {
    std::unique_ptr<IArchiveFile> archive = CreateArchiveFile();
    if (const char* threads = std::getenv("BOXMOOR_THREADS"))
        archive->SetCompressionThreads(
            static_cast<std::uint32_t>(std::strtoul(threads, nullptr, 10)));
    return archive;
}

int Pack(const fs::path& archivePath, std::int32_t level, const fs::path& base,
         const std::vector<fs::path>& paths) {
    std::unique_ptr<IArchiveFile> archive = NewArchive();
    Packer packer(*archive, level);
    const Stopwatch adding;
    for (const fs::path& path : paths) {
        if (!packer.AddTree(base, path))
            return 1;
    }
    const double addSeconds = adding.Seconds();
    const std::u16string target = Wide(fs::absolute(archivePath));
    const Stopwatch saving;
    archive->SetCrc(true);
    if (!Check(archive->Save(target), "Save", target))
        return 1;
    std::printf("packed %zu files at level %d: adding %.3f s, saving %.3f s\n", packer.Files(),
                level, addSeconds, saving.Seconds());
    return 0;
}

// Calls visit(folder path, file name) for every file, folders in list order.
template <typename Visit> bool ForEachFile(IArchiveFile& archive, Visit visit) {
    StringArrayPtr folders;
    if (!Check(archive.GetFolderList(&folders), "GetFolderList", u"\\"))
        return false;
    if (!folders)
        return true;
    for (const std::u16string& folder : *folders) {
        StringArrayPtr files;
        if (!Check(archive.GetFiles(folder, &files), "GetFiles", folder))
            return false;
        if (!files)
            continue;
        for (const std::u16string& name : *files) {
            if (!visit(folder, name))
                return false;
        }
    }
    return true;
}

bool OpenArchive(IArchiveFile& archive, const fs::path& archivePath) {
    return Check(archive.Open(Wide(fs::absolute(archivePath))), "Open", Wide(archivePath));
}

int Extract(const fs::path& archivePath, const fs::path& destination) {
    std::unique_ptr<IArchiveFile> archive = NewArchive();
    const Stopwatch opening;
    if (!OpenArchive(*archive, archivePath))
        return 1;
    const double openSeconds = opening.Seconds();
    archive->ClearCancel();
    std::vector<FolderExtraction> files;
    ForEachFile(*archive, [&](const std::u16string& folder, const std::u16string& name) {
        std::u16string relative = folder.substr(1) + name;
        std::replace(relative.begin(), relative.end(), u'\\', u'/');
        files.push_back({folder + name, std::move(relative)});
        return true;
    });
    const Stopwatch extracting;
    CDiskDestination target(fs::absolute(destination).native());
    if (!Check(archive->ExtractFilesToFolder(files, target, {}), "ExtractFilesToFolder",
               Wide(destination)))
        return 1;
    std::printf("extracted %zu files: opening %.3f s, extracting %.3f s\n", files.size(),
                openSeconds, extracting.Seconds());
    return 0;
}

int List(const fs::path& archivePath) {
    std::unique_ptr<IArchiveFile> archive = CreateArchiveFile();
    const Stopwatch opening;
    if (!OpenArchive(*archive, archivePath))
        return 1;
    const double openSeconds = opening.Seconds();
    std::size_t files = 0;
    std::size_t nameBytes = 0;
    const Stopwatch listing;
    ForEachFile(*archive, [&](const std::u16string& folder, const std::u16string& name) {
        ++files;
        nameBytes += folder.size() + name.size();
        return true;
    });
    std::printf("listed %zu files (%zu name characters): opening %.3f s, listing %.3f s\n", files,
                nameBytes, openSeconds, listing.Seconds());
    return 0;
}

int Resave(const fs::path& archivePath, const fs::path& targetPath) {
    std::unique_ptr<IArchiveFile> archive = NewArchive();
    const Stopwatch opening;
    if (!OpenArchive(*archive, archivePath))
        return 1;
    const double openSeconds = opening.Seconds();
    const std::u16string target = Wide(fs::absolute(targetPath));
    const Stopwatch saving;
    if (!Check(archive->Save(target), "Save", target))
        return 1;
    std::printf("saved again: opening %.3f s, saving %.3f s\n", openSeconds, saving.Seconds());
    return 0;
}

// The private temporary folder the program hands the engine at start, where
// a save builds its CRC data file; removed at the end.
class PrivateFolder {
public:
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/boxmoor-bench-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        SetEngineTempFolder(m_path);
    }
    ~PrivateFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

private:
    std::string m_path;
};

int Usage() {
    std::fputs("usage: boxmoor_bench_driver pack <archive> <level> <base> <path>...\n"
               "       boxmoor_bench_driver extract <archive> <folder>\n"
               "       boxmoor_bench_driver open <archive>\n"
               "       boxmoor_bench_driver resave <archive> <target>\n",
               stderr);
    return 2;
}

} // namespace
} // namespace boxmoor::bench

int main(int argc, char** argv) {
    using namespace boxmoor::bench;
    const std::string_view mode = argc > 1 ? argv[1] : "";
    const PrivateFolder privateFolder;
    try {
        if (mode == "pack" && argc >= 6)
            return Pack(argv[2], static_cast<std::int32_t>(std::atoi(argv[3])), argv[4],
                        std::vector<fs::path>(argv + 5, argv + argc));
        if (mode == "extract" && argc == 4)
            return Extract(argv[2], argv[3]);
        if (mode == "open" && argc == 3)
            return List(argv[2]);
        if (mode == "resave" && argc == 4)
            return Resave(argv[2], argv[3]);
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return Usage();
}

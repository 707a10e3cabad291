// A small driver of the archive engine: packs a disk folder into an archive,
// lists the archive and extracts it again.
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace boxmoor;

namespace {

std::u16string Wide(const std::string& native) { return NativeToWide(native); }
std::string Native(const std::u16string& wide) { return WideToNative(wide); }

int Fail(const char* what, HRESULT hr)
{
    // The cast shows the code's bit pattern: E_FAIL prints as 0x80004005 instead of a negative
    // number.
    std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
    return 1;
}

HRESULT Pack(IArchiveFile& archive, const fs::path& folder, int& files)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error)) {
        if (error)
            return E_FAIL;
        // Folders are entered but not added themselves, so an empty one leaves no trace in the
        // archive.
        if (!it->is_regular_file())
            continue;
        // The path inside the archive is relative to the packed folder: for folder src,
        // src/a/b.txt is added as /a/b.txt.
        std::string inside = fs::relative(it->path(), folder).generic_string();
        const HRESULT hr = archive.AddFile(Wide("/" + inside), Wide(it->path().string()));
        if (FAILED(hr))
            return hr;
        ++files;
    }
    return S_OK;
}

// Recreates each listed folder under target, then prints and extracts its files. It stops at the
// first failed extraction, and files then holds the number extracted before it.
HRESULT ListAndExtract(IArchiveFile& archive, const fs::path& target, int& files)
{
    StringArrayPtr folders;
    archive.GetFolderList(&folders);
    for (const std::u16string& folder : *folders) {
        std::string native = Native(folder);
        for (char& c : native)
            c = c == '\\' ? '/' : c;
        // Drops the leading separator, because appending a path that starts with a slash would
        // replace target instead of extending it. A folder entry must not be empty, as substr(1)
        // would throw.
        fs::create_directories(target / native.substr(1));
        StringArrayPtr names;
        if (FAILED(archive.GetFiles(folder, &names)) || !names)
            continue;
        for (const std::u16string& name : *names) {
            std::uint32_t high = 0, low = 0, storedHigh = 0, storedLow = 0;
            // No separator is put between folder and name, so this relies on each folder entry
            // ending in one.
            archive.GetSize(folder + name, &high, &low);
            archive.GetStoredSize(folder + name, &storedHigh, &storedLow);
            // Joins the two 32-bit halves of each size: high 1 and low 5 print as 4294967301.
            std::printf("  %-48s %10llu bytes, %10llu stored\n", Native(folder + name).c_str(),
                        static_cast<unsigned long long>(std::uint64_t{high} << 32 | low),
                        static_cast<unsigned long long>(std::uint64_t{storedHigh} << 32 | storedLow));
            const HRESULT hr = archive.ExtractToFile(folder + name, Wide((target / native.substr(1) / Native(name)).string()));
            if (FAILED(hr))
                return hr;
            ++files;
        }
    }
    return S_OK;
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 for a failed step and 0 for success.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder to pack> <archive> <folder to extract into>\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    const std::u16string archivePath = Wide(argv[2]);
    const fs::path target = argv[3];

    auto archive = CreateArchiveFile();
    int packed = 0;
    if (const HRESULT hr = Pack(*archive, source, packed); FAILED(hr))
        return Fail("Adding files", hr);
    if (const HRESULT hr = archive->Save(archivePath); FAILED(hr))
        return Fail("Save", hr);
    std::printf("Packed %d files from %s into %s (%llu bytes)\n", packed, argv[1], argv[2],
                static_cast<unsigned long long>(fs::file_size(argv[2])));

    // A second archive object reads the saved file back, so the listing shows what reached the
    // disk and not what the first object holds.
    auto reopened = CreateArchiveFile();
    if (const HRESULT hr = reopened->Open(archivePath); FAILED(hr))
        return Fail("Open", hr);
    std::printf("Contents of %s:\n", argv[2]);
    int extracted = 0;
    if (const HRESULT hr = ListAndExtract(*reopened, target, extracted); FAILED(hr))
        return Fail("Extract", hr);
    std::printf("Extracted %d files (the CRC data file included) into %s\n", extracted, argv[3]);
    return 0;
}

// An archive from arbitrary bytes that loads is given new compression
// levels, saved and loaded again: the saved archive holds every file the
// first one delivered, with the same content, and nothing else but its CRC
// data file.
#include "FuzzSupport.h"
#include "FuzzWalk.h"

#include <map>
#include <string_view>

namespace {

using boxmoor::fuzz::Entry;
// Each file's content, or none where it could not be read.
using Contents = std::map<std::u16string, std::optional<std::vector<std::uint8_t>>>;

// Below the folder CRC in any capitals: the save puts its CRC data file into
// the folder of that name the archive has.
bool IsCrcDataFile(const std::u16string& path) {
    constexpr std::u16string_view kFolder = u"\\crc\\";
    if (path.size() < kFolder.size())
        return false;
    for (std::size_t i = 0; i < kFolder.size(); ++i) {
        const char16_t c = path[i];
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != kFolder[i])
            return false;
    }
    return true;
}

Contents ReadAll(boxmoor::IArchiveFile& archive, const std::vector<Entry>& entries) {
    Contents contents;
    for (const Entry& entry : entries) {
        if (!IsCrcDataFile(entry.path))
            contents[entry.path] = boxmoor::fuzz::ReadByBuffer(archive, entry.path);
    }
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boxmoor;
    const auto& scratch = fuzz::ScratchFolder::Get();
    const std::string input = scratch.Write("input.Arch00", data, size);
    auto archive = CreateArchiveFile();
    if (FAILED(archive->Open(NativeToWide(input))))
        return 0;

    const std::vector<Entry> entries = fuzz::ListFiles(*archive);
    for (const Entry& entry : entries) {
        if (entry.size > (4u << 20))
            return 0; // the point is the tables, not large data
    }
    const Contents before = ReadAll(*archive, entries);
    std::uint8_t salt = size ? data[size - 1] : 0;
    for (const Entry& entry : entries) {
        salt = static_cast<std::uint8_t>(salt * 31 + 7);
        if (FAILED(archive->SetCompression(entry.path, salt % 10)))
            std::abort();
    }
    if (salt & 1)
        archive->SetCrc(true);
    archive->SetWriteCrcFile((salt & 2) != 0);

    const std::string output = (scratch.Path() / "output.Arch00").string();
    if (FAILED(archive->Save(NativeToWide(output)))) {
        // Only data that cannot be read may stop the save of a loaded archive.
        for (const auto& [path, content] : before) {
            if (!content)
                return 0;
        }
        std::abort();
    }
    auto reloaded = CreateArchiveFile();
    if (FAILED(reloaded->Open(NativeToWide(output))))
        std::abort(); // what we save, we load
    // The same files with the same content; data that could not be read may
    // have been carried over as it was, and still cannot be.
    if (ReadAll(*reloaded, fuzz::ListFiles(*reloaded)) != before)
        std::abort();
    return 0;
}

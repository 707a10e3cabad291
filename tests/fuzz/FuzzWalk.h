#pragma once

#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace boxmoor::fuzz {

struct Entry {
    std::u16string path;
    std::uint64_t size = 0;
};

// Every file of the archive, folder by folder as the listing gives them.
inline std::vector<Entry> ListFiles(IArchiveFile& archive) {
    std::vector<Entry> entries;
    StringArrayPtr folders;
    if (FAILED(archive.GetFolderList(&folders)) || !folders)
        std::abort(); // the root is always listed
    for (const std::u16string& folder : *folders) {
        StringArrayPtr files;
        if (FAILED(archive.GetFiles(folder, &files)))
            std::abort(); // a listed folder must be there
        if (!files)
            continue;
        for (const std::u16string& name : *files) {
            Entry entry{folder + name, 0};
            const std::optional<FileListing> file = archive.Stat(entry.path);
            if (!file)
                std::abort();
            entry.size = file->size;
            entries.push_back(entry);
        }
    }
    return entries;
}

// The content through ExtractToBuffer; none when it fails or is larger than
// a fuzz input can sensibly inflate to. What it gives is never longer than the file declares.
inline std::optional<std::vector<std::uint8_t>> ReadByBuffer(IArchiveFile& archive,
                                                             const std::u16string& path) {
    const std::optional<FileListing> file = archive.Stat(path);
    if (!file)
        std::abort();
    const std::uint64_t size = file->size;
    if (size > (1u << 20))
        return std::nullopt;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size) + 1);
    std::uint32_t count = 0;
    if (FAILED(
            archive.ExtractToBuffer(path, buffer.data(), static_cast<std::uint32_t>(size), &count)))
        return std::nullopt;
    if (count != size)
        std::abort(); // a successful extraction delivers the declared size
    buffer.resize(count);
    return buffer;
}

// The content through an entry stream, read in uneven pieces.
inline std::optional<std::vector<std::uint8_t>> ReadByStream(IArchiveFile& archive,
                                                             const std::u16string& path) {
    IEntryStream* stream = nullptr;
    if (FAILED(archive.OpenFileStream(path, &stream)))
        return std::nullopt;
    const std::optional<FileListing> file = archive.Stat(path);
    const std::uint64_t size = file ? file->size : 0;
    std::vector<std::uint8_t> content;
    std::uint8_t piece[8192];
    bool ok = true;
    for (std::uint32_t count = 1;; count = count % 7001 + 1009) {
        std::uint32_t got = 0;
        if (FAILED(stream->Read(piece, count, &got))) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        content.insert(content.end(), piece, piece + got);
        if (content.size() > size)
            std::abort(); // never more than the entry declares
    }
    stream->Release();
    if (!ok)
        return std::nullopt;
    if (content.size() != size)
        std::abort(); // a stream that ends cleanly delivered the declared size
    return content;
}

} // namespace boxmoor::fuzz

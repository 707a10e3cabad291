#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace boxmoor::test {

// Writes archive bytes exactly as told, in the order given, without the
// checks and sorting of a save: for hostile and unusual archives. Every file
// is stored as is unless its level says otherwise (its data is then taken
// to be a zlib stream already) and its size may lie.
class RawArchive {
public:
    struct File {
        std::string name;
        std::vector<std::uint8_t> data;
        std::uint32_t level = 0;
        std::uint64_t declaredSize = UINT64_MAX; // UINT64_MAX: the data's size
        bool samePlaceAsPrevious = false;        // points at the previous file's data, has none
    };
    struct Folder {
        std::string path; // "" for the root, "a\\b" below it
        std::vector<File> files;
    };

    std::vector<Folder> folders;
    std::uint32_t flags[3] = {0, 1, 1}; // retail, download, crc

    std::vector<std::uint8_t> Bytes() const {
        std::string strings;
        std::unordered_map<std::string, std::uint32_t> offsets;
        const auto offsetOf = [&](const std::string& text) {
            const auto found = offsets.find(text);
            if (found != offsets.end())
                return found->second;
            const auto at = static_cast<std::uint32_t>(strings.size());
            strings += text;
            strings.append(4 - text.size() % 4, '\0');
            offsets.emplace(text, at);
            return at;
        };
        std::size_t fileCount = 0;
        for (const Folder& folder : folders) {
            offsetOf(folder.path);
            for (const File& file : folder.files)
                offsetOf(file.name);
            fileCount += folder.files.size();
        }
        std::vector<std::uint8_t> out;
        const auto put32 = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        const auto put64 = [&](std::uint64_t v) {
            put32(static_cast<std::uint32_t>(v));
            put32(static_cast<std::uint32_t>(v >> 32));
        };
        for (const char c : std::string("KVAR"))
            out.push_back(static_cast<std::uint8_t>(c));
        put32(3);
        put32(static_cast<std::uint32_t>(strings.size()));
        put32(static_cast<std::uint32_t>(folders.size()));
        put32(static_cast<std::uint32_t>(fileCount));
        for (const std::uint32_t flag : flags)
            put32(flag);
        out.resize(48, 0x42); // the GUID
        out.insert(out.end(), strings.begin(), strings.end());
        std::uint64_t dataAt = out.size() + 32 * fileCount + 16 * folders.size();
        std::uint64_t previousAt = dataAt;
        std::uint64_t previousSize = 0;
        for (const Folder& folder : folders) {
            for (const File& file : folder.files) {
                const bool shared = file.samePlaceAsPrevious;
                const std::uint64_t stored = shared ? previousSize : file.data.size();
                put32(offsetOf(file.name));
                put64(shared ? previousAt : dataAt);
                put64(stored);
                put64(file.declaredSize == UINT64_MAX ? stored : file.declaredSize);
                put32(file.level);
                if (!shared) {
                    previousAt = dataAt;
                    previousSize = stored;
                    dataAt += stored;
                }
            }
        }
        for (const Folder& folder : folders) {
            put32(offsetOf(folder.path));
            put32(0xFFFFFFFF);
            put32(0xFFFFFFFF);
            put32(static_cast<std::uint32_t>(folder.files.size()));
        }
        for (const Folder& folder : folders) {
            for (const File& file : folder.files) {
                if (!file.samePlaceAsPrevious)
                    out.insert(out.end(), file.data.begin(), file.data.end());
            }
        }
        return out;
    }

    // A folder path of depth levels, each named name.
    static std::string Nested(std::size_t depth, const std::string& name = "d") {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i)
            path += (i ? "\\" : "") + name;
        return path;
    }
};

} // namespace boxmoor::test

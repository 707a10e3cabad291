#pragma once

#include "engine/CrcDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace boxmoor::fuzz {

// A private folder for the inputs a target hands over as files and for the
// files a save builds, made once per process and removed at its end.
class ScratchFolder {
public:
    static ScratchFolder& Get() {
        static ScratchFolder folder;
        return folder;
    }
    const std::filesystem::path& Path() const { return m_path; }

    // The bytes as the file name in the folder; its native path.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
        const std::filesystem::path path = m_path / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path.string();
    }

private:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/boxmoor-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        // It also serves the engine as the program's private folder.
        SetEngineTempFolder(pattern);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path m_path;
};

} // namespace boxmoor::fuzz

#pragma once

#include "api/boxmoor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace boxmoor::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Bytes that compress somewhat but not to nothing.
inline Bytes Pattern(std::size_t size, std::uint32_t seed = 1) {
    Bytes bytes(size);
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>((i % 7 == 0) ? (x >> 24) : ('a' + (i / 13) % 26));
    }
    return bytes;
}

// A temporary folder per test, removed after it.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "boxmoor-api-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // The whole content of one file through boxmoor_archive_read.
    static Bytes Read(boxmoor_archive* archive, const char* path) {
        size_t needed = 0;
        const boxmoor_result asked = boxmoor_archive_read(archive, path, nullptr, 0, &needed);
        EXPECT_EQ(asked, needed == 0 ? BOXMOOR_OK : BOXMOOR_E_OUTOFMEMORY);
        Bytes bytes(needed);
        size_t count = 0;
        EXPECT_EQ(boxmoor_archive_read(archive, path, bytes.data(), bytes.size(), &count),
                  BOXMOOR_OK)
            << boxmoor_archive_error(archive);
        bytes.resize(count);
        return bytes;
    }

    std::filesystem::path dir;
};

} // namespace boxmoor::test

/*
 * Gives each API test a temporary folder of its own and reads whole archive files through a size
 * query followed by the real read. A fixture that overrides SetUp or TearDown must call the
 * version here too: first in SetUp, since paths need the folder, and last in TearDown, once
 * handles on files in it are freed.
 */
#pragma once

#include "../engine/EngineTestSupport.h"
#include "api/boxmoor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace boxmoor::test {

// A temporary folder per test, removed after it.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "boxmoor-api-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, so pattern holds the folder's real name only after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // The whole content of one file through boxmoor_archive_read.
    static Bytes Read(boxmoor_archive* archive, const char* path) {
        // Without a buffer the call just sets needed. An empty file is a success at once; a longer
        // one answers that the buffer is too small.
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

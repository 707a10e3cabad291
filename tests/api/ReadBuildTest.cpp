/*
 * Builds an archive through the API, reads it back and compares the result with the bytes that
 * went in: listings, whole reads, streams, extraction, progress calls and reads from several
 * threads. SetUp adds four files at levels 0, 3, 6 and 9, three from memory and one from disk,
 * then saves them and opens the result. The contents stay in the fixture as the expected values.
 * The builder stays alive beside the archive because the progress test saves from it again.
 */
#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <zlib.h>

namespace boxmoor::test {
namespace {

// The first three fields of a GUID lie in memory with their low byte first: 67 45 23 01 is
// 01234567, AB 89 is 89ab and EF CD is cdef. The last eight bytes keep their order. Written out,
// this is the name of the CRC data file that the listing test expects.
constexpr std::uint8_t kGuid[16] = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                    0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// The CRC the archive lists: CRC-32 of the content, then the upper-case base name.
std::uint32_t FileCrc(const Bytes& content, const std::string& baseName) {
    // crc32 carries on from the value it is given, so the two calls yield one CRC over content and
    // name together. For an empty file data() may be null; zlib then returns its start value 0,
    // and the name alone decides the result.
    uLong crc = crc32(0, content.data(), static_cast<uInt>(content.size()));
    // The base name comes without folder and extension, "level1" for level1.txt. Only ASCII
    // letters are raised, 'x' (120) to 'X' (88), so the case of a file's name does not change its
    // CRC.
    std::string upper = baseName;
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(upper.data()), static_cast<uInt>(upper.size())));
}

class ReadBuild : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The disk file must exist before it is added, as the builder refuses a missing one.
        WriteAll(Path("x.txt"), disk);
        builder = boxmoor_builder_new();
        ASSERT_NE(builder, nullptr);
        ASSERT_EQ(boxmoor_builder_set_guid(builder, kGuid), BOXMOOR_OK);
        ASSERT_EQ(boxmoor_builder_add_buffer(builder, "\\data\\levels\\level1.txt", level.data(),
                                             level.size(), 6),
                  BOXMOOR_OK);
        ASSERT_EQ(boxmoor_builder_add_buffer(builder, "\\y.bin", stored.data(), stored.size(), 0),
                  BOXMOOR_OK);
        // The folder exists already as "data" from the first add. This file joins it despite the
        // capital and the other separator, and is listed under the earlier spelling.
        ASSERT_EQ(boxmoor_builder_add_file(builder, "/Data/x.txt", Path("x.txt").c_str(), 9),
                  BOXMOOR_OK)
            << boxmoor_builder_error(builder);
        // Null data is valid together with a size of 0 and makes an empty file.
        ASSERT_EQ(boxmoor_builder_add_buffer(builder, "\\empty", nullptr, 0, 3), BOXMOOR_OK);
        ASSERT_EQ(boxmoor_builder_save(builder, Path("built.Arch00").c_str(), nullptr, nullptr),
                  BOXMOOR_OK)
            << boxmoor_builder_error(builder);
        archive = boxmoor_archive_new();
        ASSERT_EQ(boxmoor_archive_open(archive, Path("built.Arch00").c_str()), BOXMOOR_OK)
            << boxmoor_archive_error(archive);
    }
    void TearDown() override {
        boxmoor_archive_free(archive);
        boxmoor_builder_free(builder);
        ApiTest::TearDown();
    }

    // The sizes are far larger than the pieces used by the stream tests: in pieces of 999 bytes
    // these 300000 need at least 301 reads.
    const Bytes level = Pattern(300000, 7);
    const Bytes stored = Pattern(70000, 3);
    const Bytes disk = Pattern(5000, 9);
    boxmoor_builder* builder = nullptr;
    boxmoor_archive* archive = nullptr;
};

TEST_F(ReadBuild, EntriesListPathsSizesLevelsAndTheCrcsOfTheCrcDataFile) {
    boxmoor_info info{};
    ASSERT_EQ(boxmoor_archive_info(archive, &info), BOXMOOR_OK);
    // SetUp sets none of these flags, so they show what a new builder starts with.
    EXPECT_EQ(info.retail, 0);
    EXPECT_EQ(info.download, 1);
    EXPECT_EQ(info.crc, 1);
    EXPECT_EQ(std::memcmp(info.guid, kGuid, 16), 0);
    ASSERT_EQ(info.entry_count, 5u); // with the CRC data file

    struct Expected {
        std::string path;
        std::uint64_t size;
        int level;
        std::uint32_t crc;
    };
    // The order is not that of adding: "\empty" went in last and comes first. Files of a folder
    // stand before its subfolders, and both are sorted by name.
    const std::vector<Expected> expected = {
        {"\\empty", 0, 3, FileCrc({}, "empty")},
        {"\\y.bin", stored.size(), 0, FileCrc(stored, "y")},
        {"\\CRC\\0123456789abcdef0123456789abcdef.crc", 0, 0, 0},
        {"\\data\\x.txt", disk.size(), 9, FileCrc(disk, "x")},
        {"\\data\\levels\\level1.txt", level.size(), 6, FileCrc(level, "level1")},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        boxmoor_entry entry{};
        ASSERT_EQ(boxmoor_archive_entry(archive, i, &entry), BOXMOOR_OK);
        EXPECT_EQ(entry.path, expected[i].path);
        EXPECT_EQ(entry.level, expected[i].level) << entry.path;
        EXPECT_EQ(entry.has_crc, 1) << entry.path;
        EXPECT_EQ(entry.crc, expected[i].crc) << entry.path;
        // Row 2 is the CRC data file, whose size the table does not predict. Its own CRC is listed
        // as 0.
        if (i != 2) {
            EXPECT_EQ(entry.size, expected[i].size) << entry.path;
        }
        // Level 0 means no compression, so both sizes agree, for the CRC data file as well.
        if (entry.level == 0) {
            EXPECT_EQ(entry.stored_size, entry.size) << entry.path;
        }
    }
}

TEST_F(ReadBuild, FilesReadWholeOrAsStreamsByPathInAnyCase) {
    EXPECT_EQ(Read(archive, "\\data\\levels\\level1.txt"), level);
    EXPECT_EQ(Read(archive, "/DATA/X.TXT"), disk);
    EXPECT_EQ(Read(archive, "\\y.bin"), stored);
    EXPECT_EQ(Read(archive, "\\empty"), Bytes());
    // No entry has index 99, so a find that succeeds without setting the index is noticed.
    size_t index = 99;
    ASSERT_EQ(boxmoor_archive_find(archive, "/Data/Levels/LEVEL1.txt", &index), BOXMOOR_OK);
    EXPECT_EQ(index, 4u);
    // A folder is not an entry, so its path finds nothing. The next path lacks its leading
    // separator and is not completed, although "\data\x.txt" exists.
    EXPECT_EQ(boxmoor_archive_find(archive, "\\data\\levels", &index), BOXMOOR_E_FAIL);
    EXPECT_EQ(boxmoor_archive_find(archive, "data\\x.txt", &index), BOXMOOR_E_FAIL);

    for (const char* path : {"\\data\\levels\\level1.txt", "\\y.bin"}) {
        boxmoor_stream* stream = nullptr;
        ASSERT_EQ(boxmoor_stream_open(archive, path, &stream), BOXMOOR_OK);
        Bytes got;
        // Neither size is a multiple of 999: 300000 leaves 300 bytes over and 70000 leaves 70, so
        // the reads also have to deliver a short piece.
        std::uint8_t piece[999];
        size_t count = 0;
        do {
            ASSERT_EQ(boxmoor_stream_read(stream, piece, sizeof piece, &count), BOXMOOR_OK);
            got.insert(got.end(), piece, piece + count);
        } while (count != 0);
        EXPECT_EQ(got, std::string(path) == "\\y.bin" ? stored : level) << path;
        // Reading on past the end stays a success with a count of 0.
        ASSERT_EQ(boxmoor_stream_read(stream, piece, sizeof piece, &count), BOXMOOR_OK);
        EXPECT_EQ(count, 0u);
        boxmoor_stream_free(stream);
    }
}

TEST_F(ReadBuild, AStreamOutlivesItsArchiveHandle) {
    boxmoor_stream* stream = nullptr;
    ASSERT_EQ(boxmoor_stream_open(archive, "\\data\\levels\\level1.txt", &stream), BOXMOOR_OK);
    boxmoor_archive_free(archive);
    // TearDown frees this member, so it must not keep the handle freed above.
    archive = nullptr;
    // Ten bytes more than the content keep the last request above 0. With an exact fit it would
    // ask for 0 bytes and get a count of 0 even if the stream still held data.
    Bytes got(level.size() + 10);
    size_t done = 0;
    size_t count = 0;
    do {
        ASSERT_EQ(boxmoor_stream_read(stream, got.data() + done, got.size() - done, &count),
                  BOXMOOR_OK);
        done += count;
    } while (count != 0);
    got.resize(done);
    EXPECT_EQ(got, level);
    boxmoor_stream_free(stream);
}

TEST_F(ReadBuild, BytesFromMemoryMakeTheArchiveADiskFileOfTheSameNameMakes) {
    WriteAll(Path("disk/level1.txt"), level);
    boxmoor_builder* fromDisk = boxmoor_builder_new();
    // The GUID goes into the archive and names its CRC data file, so the two results can match
    // only when both builders have the same one.
    ASSERT_EQ(boxmoor_builder_set_guid(fromDisk, kGuid), BOXMOOR_OK);
    boxmoor_builder* fromMemory = boxmoor_builder_new();
    ASSERT_EQ(boxmoor_builder_set_guid(fromMemory, kGuid), BOXMOOR_OK);
    ASSERT_EQ(
        boxmoor_builder_add_file(fromDisk, "\\a\\level1.txt", Path("disk/level1.txt").c_str(), 6),
        BOXMOOR_OK);
    ASSERT_EQ(
        boxmoor_builder_add_buffer(fromMemory, "\\a\\level1.txt", level.data(), level.size(), 6),
        BOXMOOR_OK);
    ASSERT_EQ(boxmoor_builder_save(fromDisk, Path("disk.Arch00").c_str(), nullptr, nullptr),
              BOXMOOR_OK);
    ASSERT_EQ(boxmoor_builder_save(fromMemory, Path("memory.Arch00").c_str(), nullptr, nullptr),
              BOXMOOR_OK);
    // Compared byte for byte, so it must leave no trace in the archive whether the content came
    // from a disk path or from memory.
    EXPECT_EQ(ReadAll(Path("disk.Arch00")), ReadAll(Path("memory.Arch00")));
    boxmoor_builder_free(fromDisk);
    boxmoor_builder_free(fromMemory);
}

TEST_F(ReadBuild, ExtractionWritesAllOrTheNamedFilesAndStopsWhenAsked) {
    ASSERT_EQ(boxmoor_archive_extract(archive, Path("all").c_str(), nullptr, 0, nullptr, nullptr),
              BOXMOOR_OK)
        << boxmoor_archive_error(archive);
    EXPECT_EQ(ReadAll(Path("all/data/levels/level1.txt")), level);
    EXPECT_EQ(ReadAll(Path("all/data/x.txt")), disk);
    EXPECT_EQ(ReadAll(Path("all/y.bin")), stored);
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("all/empty")));

    // The names to extract follow the rules of a find: either separator and any case.
    const char* some[] = {"/Y.BIN"};
    ASSERT_EQ(boxmoor_archive_extract(archive, Path("some").c_str(), some, 1, nullptr, nullptr),
              BOXMOOR_OK);
    EXPECT_EQ(ReadAll(Path("some/y.bin")), stored);
    EXPECT_FALSE(std::filesystem::exists(Path("some/data")));

    // One unknown name fails the call even beside a valid one, and the message says which it was.
    const char* missing[] = {"\\y.bin", "\\nothing"};
    EXPECT_EQ(boxmoor_archive_extract(archive, Path("none").c_str(), missing, 2, nullptr, nullptr),
              BOXMOOR_E_FAIL);
    EXPECT_NE(std::string(boxmoor_archive_error(archive)).find("\\nothing"), std::string::npos);

    int calls = 0;
    // A lambda without captures converts to the plain function pointer the API takes, so the
    // counter travels through user. A result other than 0 stops the work. To arrive at two calls,
    // the first must report 0 done and the second at least 1.
    const auto stopAtSecond = [](void* user, std::uint64_t done, std::uint64_t) {
        ++*static_cast<int*>(user);
        return done >= 1 ? 1 : 0;
    };
    EXPECT_EQ(
        boxmoor_archive_extract(archive, Path("stopped").c_str(), nullptr, 0, stopAtSecond, &calls),
        BOXMOOR_E_ABORT);
    EXPECT_EQ(calls, 2);
    std::size_t made = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(Path("stopped")))
        made += item.is_regular_file();
    // The file finished before the stop stays on disk, unlike the output of a cancelled save.
    EXPECT_EQ(made, 1u);
}

TEST_F(ReadBuild, ASaveReportsProgressAndACancelLeavesNoFile) {
    std::vector<std::uint64_t> seen;
    const auto record = [](void* user, std::uint64_t done, std::uint64_t total) {
        // Percent makes the check independent of the unit of total. The division rounds down, so
        // 100 appears only once done has reached total.
        static_cast<std::vector<std::uint64_t>*>(user)->push_back(done * 100 / total);
        return 0;
    };
    ASSERT_EQ(boxmoor_builder_save(builder, Path("again.Arch00").c_str(), record, &seen),
              BOXMOOR_OK);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100u);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // Lets the first reports pass and stops once 7 is reached, so the cancel comes while the save
    // is under way.
    const auto cancel = [](void*, std::uint64_t done, std::uint64_t) { return done >= 7 ? 1 : 0; };
    EXPECT_EQ(boxmoor_builder_save(builder, Path("cancelled.Arch00").c_str(), cancel, nullptr),
              BOXMOOR_E_ABORT);
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled.Arch00")));
    // The builder goes on after a cancel.
    EXPECT_EQ(boxmoor_builder_save(builder, Path("after.Arch00").c_str(), nullptr, nullptr),
              BOXMOOR_OK);

    // The target exists as a folder, so no file can be written there; the message has to name it.
    std::filesystem::create_directory(Path("folder.Arch00"));
    EXPECT_EQ(boxmoor_builder_save(builder, Path("folder.Arch00").c_str(), nullptr, nullptr),
              BOXMOOR_E_INVALIDARG);
    EXPECT_NE(std::string(boxmoor_builder_error(builder)).find("folder.Arch00"), std::string::npos);
}

TEST_F(ReadBuild, ArchivesAndStreamsReadInParallelThreads) {
    // Threads add what goes wrong to this one counter, a mismatch counting as 1, and it is
    // compared with 0 after the joins.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            // Each thread opens the same file with a handle of its own, so six handles read it at
            // once.
            boxmoor_archive* own = boxmoor_archive_new();
            if (boxmoor_archive_open(own, Path("built.Arch00").c_str()) != BOXMOOR_OK)
                ++wrong;
            for (int round = 0; round < 5; ++round) {
                wrong += Read(own, "\\data\\levels\\level1.txt") != level;
                wrong += Read(own, "\\y.bin") != stored;
            }
            boxmoor_archive_free(own);
        });
    }
    // Streams of one handle, each read on a thread of its own.
    std::vector<boxmoor_stream*> streams(4);
    // The loop variable is a reference, so each open stores its stream in the vector. Opening
    // happens on this thread, and the readers below never touch the shared handle.
    for (boxmoor_stream*& stream : streams)
        ASSERT_EQ(boxmoor_stream_open(archive, "\\data\\levels\\level1.txt", &stream), BOXMOOR_OK);
    for (boxmoor_stream* stream : streams) {
        // The stream is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([&, stream] {
            Bytes got;
            std::uint8_t piece[4096];
            size_t count = 0;
            do {
                if (boxmoor_stream_read(stream, piece, sizeof piece, &count) != BOXMOOR_OK)
                    ++wrong;
                got.insert(got.end(), piece, piece + count);
            } while (count != 0);
            wrong += got != level;
            boxmoor_stream_free(stream);
        });
    }
    // The threads use wrong and the fixture's contents by reference, so they must end before the
    // result is checked and the fixture is torn down.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace boxmoor::test

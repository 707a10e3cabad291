/*
 * Gives the archive API hand-made, damaged and cut archives and checks that it refuses them at the
 * open or fails the read concerned. A test describes its folders in a RawArchive, turns them into
 * bytes and hands these to Open, which writes them to one fixed file and opens that with a new
 * handle. The fixture owns the handle: the next Open or TearDown frees it, and Error reads its
 * last message. One test goes to the limit of depth instead, with an archive that has to work.
 */
#include "../engine/RawArchive.h"
#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace boxmoor::test {
namespace {

// Makes a zlib stream at level 6. compressBound gives the largest size the result can have;
// compress2 then puts the real length into size, and the buffer is cut to it.
Bytes Deflate(const Bytes& content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, content.data(), static_cast<uLong>(content.size()), 6),
              Z_OK);
    out.resize(size);
    return out;
}

class Hostile : public ApiTest {
protected:
    void TearDown() override {
        boxmoor_archive_free(archive);
        ApiTest::TearDown();
    }
    boxmoor_result Open(const Bytes& bytes) {
        WriteAll(Path("hostile.Arch00"), bytes);
        // Drops the handle of the case before, which is null at the first Open. Streams taken from
        // it are freed by the tests themselves.
        boxmoor_archive_free(archive);
        archive = boxmoor_archive_new();
        return boxmoor_archive_open(archive, Path("hostile.Arch00").c_str());
    }
    std::string Error() const { return boxmoor_archive_error(archive); }
    boxmoor_archive* archive = nullptr;
};

// Archives the loader refuses are refused at the open, with the file named.
TEST_F(Hostile, ArchivesTheProgramRefusesAreRefusedWithTheFileAndTheReason) {
    struct Case {
        const char* what;
        std::vector<RawArchive::Folder> folders;
        const char* reason;
    };
    // "a" and "A" are one name to the archive, as case does not count. The last case holds two
    // bytes at level 0 but declares five; uncompressed data must have exactly its declared size,
    // so the tables alone show the mismatch.
    const std::vector<Case> cases = {
        {"one name twice in a folder",
         {{"", {{"a", {1}}, {"A", {2}}}}},
         "Failed to create the following file"},
        {"a parent folder name", {{"..", {{"a", {1}}}}}, ""},
        {"a dot as file name", {{"", {{".", {1}}}}}, ""},
        {"nesting past the longest path",
         {{RawArchive::Nested(3000), {{"a", {1}}}}},
         "Failed to create the following folder"},
        {"stored bytes of another size", {{"", {{"a", {1, 2}, 0, 5}}}}, ""},
    };
    for (const Case& c : cases) {
        RawArchive raw;
        raw.folders = c.folders;
        EXPECT_LT(Open(raw.Bytes()), 0) << c.what;
        EXPECT_NE(Error().find("hostile.Arch00: "), std::string::npos) << c.what << ": " << Error();
        EXPECT_NE(Error().find(c.reason), std::string::npos) << c.what << ": " << Error();
        boxmoor_info info{};
        // A refused open leaves a handle without an archive, which answers like one that was never
        // opened.
        EXPECT_EQ(boxmoor_archive_info(archive, &info), BOXMOOR_E_UNEXPECTED) << c.what;
    }
}

// Data that does not hold what the tables promise fails the read; no wrong
// byte reaches the caller, and the other files still read.
TEST_F(Hostile, DamagedDataFailsTheReadOfItsFileAlone) {
    const Bytes content = Pattern(100000);
    Bytes damaged = Deflate(content);
    // XOR with a value other than 0 is sure to change the byte. The middle lies well past the
    // two-byte zlib header, so the fault shows while the data is inflated or, at the latest, in
    // the checksum that ends the stream.
    damaged[damaged.size() / 2] ^= 0x55;
    Bytes cut = Deflate(content);
    cut.resize(cut.size() / 2);
    struct Case {
        const char* what;
        RawArchive::File file;
    };
    // The two size cases are wrong by one byte each: 99999 and 100001 are declared for a stream
    // that inflates to 100000. Level 12 lies outside 0 to 9, yet has to pass the open and fail at
    // the read.
    const std::vector<Case> cases = {
        {"a damaged stream", {"f", damaged, 6}},
        {"a stream cut short", {"f", cut, 6}},
        {"a stream holding more than its size", {"f", Deflate(content), 6, content.size() - 1}},
        {"a stream holding less than its size", {"f", Deflate(content), 6, content.size() + 1}},
        {"an unknown level", {"f", content, 12}},
        {"data that is not zlib", {"f", content, 6, content.size()}},
    };
    for (const Case& c : cases) {
        RawArchive raw;
        // The intact file shares the archive with the bad one, so the last check of the loop can
        // show that the failure stays with its own file.
        raw.folders = {{"", {{"good", {'o', 'k'}}, c.file}}};
        ASSERT_EQ(Open(raw.Bytes()), BOXMOOR_OK) << c.what << ": " << Error();
        // The spare 64 bytes leave room for the case that declares 100001. A buffer of just the
        // content's size would be refused as too small, and the bad data would never be tested.
        Bytes buffer(content.size() + 64);
        size_t count = 0;
        EXPECT_EQ(boxmoor_archive_read(archive, "\\f", buffer.data(), buffer.size(), &count),
                  BOXMOOR_E_FAIL)
            << c.what;
        EXPECT_NE(Error().find("\\f: "), std::string::npos) << c.what << ": " << Error();

        boxmoor_stream* stream = nullptr;
        // The stream opens even on bad data, so the error has to come from one of the reads below.
        ASSERT_EQ(boxmoor_stream_open(archive, "\\f", &stream), BOXMOOR_OK);
        boxmoor_result result = BOXMOOR_OK;
        std::uint64_t delivered = 0;
        do {
            result = boxmoor_stream_read(stream, buffer.data(), 4096, &count);
            delivered += count;
        } while (result == BOXMOOR_OK && count != 0);
        // The loop ends on an error or on a count of 0, the normal end. Ending normally would mean
        // that the bad data passed as a complete file.
        EXPECT_EQ(result, BOXMOOR_E_FAIL) << c.what;
        EXPECT_LE(delivered, content.size()) << c.what;
        boxmoor_stream_free(stream);

        EXPECT_EQ(Read(archive, "\\good"), (Bytes{'o', 'k'})) << c.what;
    }
}

// Takes ten bytes off the end of an archive with one uncompressed file. Either the open notices or
// the read has to fail; a short result passed off as a success is wrong in both places.
TEST_F(Hostile, DataPastTheEndOfTheFileIsRefusedOrFailsItsRead) {
    RawArchive raw;
    raw.folders = {{"", {{"f", Pattern(1000)}}}};
    Bytes bytes = raw.Bytes();
    bytes.resize(bytes.size() - 10);
    const boxmoor_result opened = Open(bytes);
    if (opened != BOXMOOR_OK) {
        EXPECT_EQ(opened, BOXMOOR_E_FAIL) << Error();
        return;
    }
    Bytes buffer(1000);
    EXPECT_EQ(boxmoor_archive_read(archive, "\\f", buffer.data(), buffer.size(), nullptr),
              BOXMOOR_E_FAIL);
}

// The deepest tree an archive holds, a file at every level, lists, reads
// and extracts below a folder whose disk paths outgrow PATH_MAX.
TEST_F(Hostile, TheDeepestTreeListsReadsAndExtracts) {
    constexpr std::size_t kDepth = 2047;
    RawArchive raw;
    // Level 0 is the root and the last level is included, so there are 2048 files. Each holds its
    // own level as text, which shows at once when a path leads to the file of another level: the
    // deepest must read "2047".
    for (std::size_t level = 0; level <= kDepth; ++level) {
        const std::string text = std::to_string(level);
        raw.folders.push_back(
            {RawArchive::Nested(level), {{"f", Bytes(text.begin(), text.end())}}});
    }
    ASSERT_EQ(Open(raw.Bytes()), BOXMOOR_OK) << Error();
    boxmoor_info info{};
    ASSERT_EQ(boxmoor_archive_info(archive, &info), BOXMOOR_OK);
    EXPECT_EQ(info.entry_count, kDepth + 1);
    const std::string deepest = "\\" + RawArchive::Nested(kDepth) + "\\f";
    EXPECT_EQ(Read(archive, deepest.c_str()), (Bytes{'2', '0', '4', '7'}));
    ASSERT_EQ(boxmoor_archive_extract(archive, Path("out").c_str(), nullptr, 0, nullptr, nullptr),
              BOXMOOR_OK)
        << Error();
    // Level 2 can be checked through an ordinary path; the deepest files have paths too long to
    // open in one call.
    EXPECT_EQ(ReadAll(Path("out/d/d/f")), (Bytes{'2'}));
}

// Every cut of a small archive opens cleanly or fails cleanly, and what
// opens reads without a crash.
TEST_F(Hostile, EveryTruncationOpensOrFailsCleanly) {
    RawArchive raw;
    // One file is compressed and the other is not, so both ways of reading meet shortened
    // archives.
    raw.folders = {{"", {{"a", Deflate(Pattern(3000)), 6, 3000}}}, {"d\\e", {{"b", Pattern(500)}}}};
    const Bytes whole = raw.Bytes();
    // Lengths go up in steps of 7, beginning with an empty file and ending before the whole
    // archive.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        const boxmoor_result opened =
            Open(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        if (opened != BOXMOOR_OK) {
            EXPECT_FALSE(Error().empty()) << size;
            continue;
        }
        boxmoor_info info{};
        ASSERT_EQ(boxmoor_archive_info(archive, &info), BOXMOOR_OK);
        for (size_t i = 0; i < info.entry_count; ++i) {
            boxmoor_entry entry{};
            ASSERT_EQ(boxmoor_archive_entry(archive, i, &entry), BOXMOOR_OK);
            // entry.size comes from the cut file, so the buffer is capped at 1 MiB (1 << 20). A
            // larger size then gets BOXMOOR_E_OUTOFMEMORY, which is why the check below accepts
            // that answer too.
            Bytes buffer(static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, 1 << 20)));
            const boxmoor_result read =
                boxmoor_archive_read(archive, entry.path, buffer.data(), buffer.size(), nullptr);
            EXPECT_TRUE(read == BOXMOOR_OK || read == BOXMOOR_E_FAIL ||
                        read == BOXMOOR_E_OUTOFMEMORY)
                << size << " " << entry.path;
        }
    }
}

} // namespace
} // namespace boxmoor::test

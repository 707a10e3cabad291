/*
 * Calls the API with null and closed handles, null arguments, wrong sizes and files that are no
 * archives, and pins the result of each call. The fixture builds, saves and opens an archive with
 * one three-byte file, so a working handle is at hand beside the bad ones. A missing required
 * pointer gives BOXMOOR_E_POINTER, a handle without an archive BOXMOOR_E_UNEXPECTED, and an entry
 * index or builder input that cannot be used BOXMOOR_E_INVALIDARG. Refusals must also leave the
 * object usable, which later calls on the same handle or builder show.
 */
#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace boxmoor::test {
namespace {

class Misuse : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        boxmoor_builder* builder = boxmoor_builder_new();
        ASSERT_EQ(boxmoor_builder_add_buffer(builder, "\\a.txt", "abc", 3, 0), BOXMOOR_OK);
        ASSERT_EQ(boxmoor_builder_save(builder, Path("a.Arch00").c_str(), nullptr, nullptr),
                  BOXMOOR_OK);
        // The archive is read from the saved file, so the builder is not needed past this point.
        boxmoor_builder_free(builder);
        archive = boxmoor_archive_new();
        ASSERT_EQ(boxmoor_archive_open(archive, Path("a.Arch00").c_str()), BOXMOOR_OK);
    }
    // GoogleTest runs this even when a failed assertion ended SetUp early. The handle may then
    // still be null, which boxmoor_archive_free accepts.
    void TearDown() override {
        boxmoor_archive_free(archive);
        ApiTest::TearDown();
    }
    boxmoor_archive* archive = nullptr;
};

// Every call on an archive handle, with what it answers for a null handle
// and for a handle whose archive is closed.
TEST_F(Misuse, NullAndClosedArchiveHandlesAreRefused) {
    char buffer[8];
    size_t count = 0;
    boxmoor_info info{};
    boxmoor_entry entry{};
    boxmoor_stream* stream = nullptr;
    // Each row is a function of the handle alone, with the other arguments valid, so a refusal can
    // come only from the handle. The lambdas hold references to the locals above and must not
    // outlive them.
    const std::vector<std::pair<const char*, std::function<boxmoor_result(boxmoor_archive*)>>>
        calls = {
            {"info", [&](boxmoor_archive* a) { return boxmoor_archive_info(a, &info); }},
            {"entry", [&](boxmoor_archive* a) { return boxmoor_archive_entry(a, 0, &entry); }},
            {"find",
             [&](boxmoor_archive* a) { return boxmoor_archive_find(a, "\\a.txt", &count); }},
            {"read",
             [&](boxmoor_archive* a) {
                 return boxmoor_archive_read(a, "\\a.txt", buffer, sizeof buffer, &count);
             }},
            {"stream",
             [&](boxmoor_archive* a) { return boxmoor_stream_open(a, "\\a.txt", &stream); }},
            {"extract",
             [&](boxmoor_archive* a) {
                 return boxmoor_archive_extract(a, Path("out").c_str(), nullptr, 0, nullptr,
                                                nullptr);
             }},
        };
    boxmoor_archive* closed = boxmoor_archive_new();
    // A handle that was never opened has to answer like one that was opened and closed again.
    boxmoor_archive* never = boxmoor_archive_new();
    ASSERT_EQ(boxmoor_archive_open(closed, Path("a.Arch00").c_str()), BOXMOOR_OK);
    ASSERT_EQ(boxmoor_archive_close(closed), BOXMOOR_OK);
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(nullptr), BOXMOOR_E_POINTER) << name;
        EXPECT_EQ(call(closed), BOXMOOR_E_UNEXPECTED) << name;
        EXPECT_STRNE(boxmoor_archive_error(closed), "") << name;
        EXPECT_EQ(call(never), BOXMOOR_E_UNEXPECTED) << name;
        // The same call on the open handle is the control: it succeeds, so the refusals above were
        // not caused by the other arguments.
        EXPECT_EQ(call(archive), BOXMOOR_OK) << name << ": " << boxmoor_archive_error(archive);
        EXPECT_STREQ(boxmoor_archive_error(archive), "") << name;
        // The "stream" row leaves a stream behind; for the rows before it this frees null. Without
        // the reset the next round would free the same stream again.
        boxmoor_stream_free(stream);
        stream = nullptr;
    }
    boxmoor_archive_free(closed);
    boxmoor_archive_free(never);
    EXPECT_STREQ(boxmoor_archive_error(nullptr), "");
    EXPECT_EQ(boxmoor_archive_open(nullptr, Path("a.Arch00").c_str()), BOXMOOR_E_POINTER);
    EXPECT_EQ(boxmoor_archive_close(nullptr), BOXMOOR_E_POINTER);
    boxmoor_archive_free(nullptr);
}

TEST_F(Misuse, NullArgumentsAndWrongSizesAreRefusedWithoutTouchingTheBuffer) {
    char buffer[3] = {'x', 'x', 'x'};
    size_t count = 0;
    // Two bytes of room for a three-byte file: the call reports 3 in count and writes nothing, not
    // even the two bytes that would fit. Callers can therefore ask for the size first, as
    // ApiTest::Read does.
    EXPECT_EQ(boxmoor_archive_read(archive, "\\a.txt", buffer, 2, &count), BOXMOOR_E_OUTOFMEMORY);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(buffer, 3), "xxx");
    EXPECT_NE(std::string(boxmoor_archive_error(archive)).find("2 bytes"), std::string::npos);
    // A null buffer is an error here because its size is not 0. With a size of 0 the same call is
    // the size query.
    EXPECT_EQ(boxmoor_archive_read(archive, "\\a.txt", nullptr, 3, &count), BOXMOOR_E_POINTER);
    EXPECT_EQ(boxmoor_archive_read(archive, nullptr, buffer, 3, &count), BOXMOOR_E_POINTER);
    // The count may be left out when the caller knows the size already.
    EXPECT_EQ(boxmoor_archive_read(archive, "\\a.txt", buffer, 3, nullptr), BOXMOOR_OK);
    EXPECT_EQ(std::string(buffer, 3), "abc");

    EXPECT_EQ(boxmoor_archive_info(archive, nullptr), BOXMOOR_E_POINTER);
    EXPECT_EQ(boxmoor_archive_entry(archive, 0, nullptr), BOXMOOR_E_POINTER);
    boxmoor_entry entry{};
    // The archive has two entries, the file and the CRC data file that the builder adds by
    // default. The valid indexes are 0 and 1, and 2 is the first one past the end.
    EXPECT_EQ(boxmoor_archive_entry(archive, 2, &entry), BOXMOOR_E_INVALIDARG);
    // Adding 1 to SIZE_MAX wraps to 0, so a range check written as index + 1 <= count would let
    // this one through.
    EXPECT_EQ(boxmoor_archive_entry(archive, SIZE_MAX, &entry), BOXMOOR_E_INVALIDARG);
    EXPECT_EQ(boxmoor_archive_find(archive, "\\a.txt", nullptr), BOXMOOR_E_POINTER);
    EXPECT_EQ(boxmoor_stream_open(archive, "\\a.txt", nullptr), BOXMOOR_E_POINTER);
    EXPECT_EQ(boxmoor_archive_extract(archive, nullptr, nullptr, 0, nullptr, nullptr),
              BOXMOOR_E_POINTER);

    boxmoor_stream* stream = nullptr;
    ASSERT_EQ(boxmoor_stream_open(archive, "\\a.txt", &stream), BOXMOOR_OK);
    EXPECT_EQ(boxmoor_stream_read(stream, nullptr, 3, &count), BOXMOOR_E_POINTER);
    // Unlike in boxmoor_archive_read, the count is required here: without it a caller could not
    // tell the end of the stream from more data.
    EXPECT_EQ(boxmoor_stream_read(stream, buffer, 3, nullptr), BOXMOOR_E_POINTER);
    EXPECT_EQ(boxmoor_stream_read(nullptr, buffer, 3, &count), BOXMOOR_E_POINTER);
    // Asking for 0 bytes succeeds and does not move the stream, as the next read still gets all
    // three bytes. A count of 0 thus marks the end only when the call offered some room.
    EXPECT_EQ(boxmoor_stream_read(stream, buffer, 0, &count), BOXMOOR_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(boxmoor_stream_read(stream, buffer, 3, &count), BOXMOOR_OK);
    EXPECT_EQ(count, 3u);
    boxmoor_stream_free(stream);
    boxmoor_stream_free(nullptr);
    EXPECT_STREQ(boxmoor_stream_error(nullptr), "");
}

TEST_F(Misuse, OpeningWhatIsNoArchiveNamesTheFileAndTheReason) {
    // The extension is that of an archive, so only the content can give this file away.
    WriteAll(Path("text.Arch00"), {'h', 'e', 'l', 'l', 'o'});
    std::filesystem::create_directory(Path("folder.Arch00"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Path("missing.Arch00"), "No such file"},
        {Path("folder.Arch00"), "folder"},
        {Path("text.Arch00"), "not an archive"},
    };
    // One handle goes through the failures in turn, so a failed open must leave it ready for
    // another try, with a message about the latest file.
    boxmoor_archive* other = boxmoor_archive_new();
    for (const auto& [path, reason] : cases) {
        EXPECT_LT(boxmoor_archive_open(other, path.c_str()), 0) << path;
        const std::string error = boxmoor_archive_error(other);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    EXPECT_EQ(boxmoor_archive_open(other, nullptr), BOXMOOR_E_POINTER);
    boxmoor_archive_free(other);
}

TEST_F(Misuse, TheBuilderRefusesWhatItCouldNotSave) {
    boxmoor_builder* builder = boxmoor_builder_new();
    // This path is taken before the cases run and gives the first of them something to clash with.
    ASSERT_EQ(boxmoor_builder_add_buffer(builder, "\\d\\x", "1", 1, 0), BOXMOOR_OK);
    struct Case {
        const char* what;
        boxmoor_result expected;
        std::function<boxmoor_result()> call;
    };
    // "/D/X" is the same path as "\d\x", since both separators count alike and case is ignored.
    // Levels run from 0 to 9, so -1 and 10 are the nearest values outside. The bytes e4 b8 ad are
    // U+4E2D in UTF-8, a character the archive's code page lacks. Bad disk files are refused when
    // they are added, not first at the save.
    const std::vector<Case> cases = {
        {"a path taken already, in other capitals", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_buffer(builder, "/D/X", "2", 1, 0); }},
        {"level 10", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_buffer(builder, "\\y", "2", 1, 10); }},
        {"level -1", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_buffer(builder, "\\y", "2", 1, -1); }},
        {"a path without a leading separator", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_buffer(builder, "y", "2", 1, 0); }},
        {"a parent folder name", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_buffer(builder, "\\..\\y", "2", 1, 0); }},
        {"a name outside the code page", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_buffer(builder, "\\\xe4\xb8\xad", "2", 1, 0); }},
        {"a missing disk file", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_file(builder, "\\m", Path("missing").c_str(), 0); }},
        {"a folder as disk file", BOXMOOR_E_INVALIDARG,
         [&] { return boxmoor_builder_add_file(builder, "\\m", dir.c_str(), 0); }},
        {"null data with a size", BOXMOOR_E_POINTER,
         [&] { return boxmoor_builder_add_buffer(builder, "\\y", nullptr, 1, 0); }},
        {"a null archive path", BOXMOOR_E_POINTER,
         [&] { return boxmoor_builder_add_buffer(builder, nullptr, "2", 1, 0); }},
        {"a null disk path", BOXMOOR_E_POINTER,
         [&] { return boxmoor_builder_add_file(builder, "\\y", nullptr, 0); }},
        {"a null GUID", BOXMOOR_E_POINTER,
         [&] { return boxmoor_builder_set_guid(builder, nullptr); }},
        {"a null save path", BOXMOOR_E_POINTER,
         [&] { return boxmoor_builder_save(builder, nullptr, nullptr, nullptr); }},
        {"a null builder", BOXMOOR_E_POINTER,
         [&] { return boxmoor_builder_add_buffer(nullptr, "\\y", "2", 1, 0); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // With no builder there is no place to keep a message, so that row checks the result
        // alone. The std::string makes this a comparison of text rather than of pointers.
        if (c.what != std::string("a null builder")) {
            EXPECT_STRNE(boxmoor_builder_error(builder), "") << c.what;
        }
    }
    // Nothing refused reached the archive.
    ASSERT_EQ(boxmoor_builder_set_crc_file(builder, 0), BOXMOOR_OK);
    ASSERT_EQ(boxmoor_builder_save(builder, Path("b.Arch00").c_str(), nullptr, nullptr),
              BOXMOOR_OK);
    boxmoor_archive* saved = boxmoor_archive_new();
    ASSERT_EQ(boxmoor_archive_open(saved, Path("b.Arch00").c_str()), BOXMOOR_OK);
    boxmoor_info info{};
    ASSERT_EQ(boxmoor_archive_info(saved, &info), BOXMOOR_OK);
    // The CRC data file is switched off, so the single entry is the file added first. Its content,
    // still "1", shows that the clashing add did not replace it.
    EXPECT_EQ(info.entry_count, 1u);
    EXPECT_EQ(Read(saved, "\\d\\x"), (Bytes{'1'}));
    boxmoor_archive_free(saved);
    boxmoor_builder_free(builder);
    EXPECT_STREQ(boxmoor_builder_error(nullptr), "");
    boxmoor_builder_free(nullptr);
}

} // namespace
} // namespace boxmoor::test

/*
 * Checks how files are packed on save at levels 0 to 9, both from disk and from a saved archive
 * whose level is kept or changed. SaveAndCheck saves, compares the stored bytes with StoredForm,
 * then reopens the result and extracts the content. Levels are set first and take effect in Save,
 * and the sub-status recorded by a sink shows which kind of packing was used.
 */
#include "EngineTestSupport.h"

#include <zlib.h>

namespace boxmoor::test {
namespace {

// Level 0 is the raw content without zlib framing; other levels must equal one fresh zlib stream.
Bytes StoredForm(const Bytes& content, int level) {
    return level == 0 ? content : ZlibOf(content, level);
}

// Equality is tested first because 0 to 0 and 6 to 6 are both plain copies. After that, 6 to 2
// recompresses, 0 to 6 compresses and 6 to 0 decompresses.
const char* SubStatusFor(int from, int to) {
    if (from == to)
        return "SetSubStatus Copying...";
    if (from != 0 && to != 0)
        return "SetSubStatus Recompressing...";
    return to != 0 ? "SetSubStatus Compressing..." : "SetSubStatus Decompressing...";
}

class Packing : public EngineTest {
protected:
    // Saves saved to name, reopens it there and checks the one file.
    void SaveAndCheck(IArchiveFile& saved, const std::string& name, const Bytes& content,
                      int level) {
        // The archive must hold exactly one file, \f.bin. A failed ASSERT leaves this helper
        // alone; the calling test goes on.
        ASSERT_EQ(saved.Save(WPath(name)), S_OK);
        const ParsedArchive a = ParsedArchive::Read(Path(name));
        ASSERT_EQ(a.files.size(), 1u);
        EXPECT_EQ(a.files[0].compression, static_cast<std::uint32_t>(level));
        EXPECT_EQ(a.files[0].size, content.size());
        EXPECT_EQ(a.DataOf(a.files[0]), StoredForm(content, level)) << "level " << level;
        auto reopened = CreateArchiveFile();
        ASSERT_EQ(reopened->Open(WPath(name)), S_OK);
        EXPECT_EQ(Extract(*reopened, "\\f.bin"), content);
    }
};

TEST_F(Packing, EveryLevelThroughEveryPackerCase) {
    // Three pieces and a bit, so every loop turns more than once.
    const Bytes content = Pattern(3 * 65536 + 1234);
    for (int from = 0; from <= 9; ++from) {
        archive = CreateArchiveFile();
        archive->SetWriteCrcFile(false);
        AddDisk("\\f.bin", content, from);
        // Packed from disk once per level, then used as the source of ten saves. Those write
        // to.Arch00, so the source stays unchanged.
        SaveAndCheck(*archive, "from.Arch00", content, from);
        for (int to = 0; to <= 9; ++to) {
            auto reopened = CreateArchiveFile();
            ASSERT_EQ(reopened->Open(WPath("from.Arch00")), S_OK);
            reopened->SetWriteCrcFile(false);
            ASSERT_EQ(reopened->SetCompression(u"\\f.bin", to), S_OK);
            RecordingSink sink;
            std::uint32_t cookie = 0;
            EXPECT_EQ(reopened->Advise(&sink, &cookie), S_OK);
            SaveAndCheck(*reopened, "to.Arch00", content, to);
            EXPECT_TRUE(sink.Saw(SubStatusFor(from, to))) << from << " -> " << to;
            EXPECT_EQ(reopened->Unadvise(cookie), S_OK);
        }
    }
}

TEST_F(Packing, EmptyFilesAtEveryCase) {
    archive->SetWriteCrcFile(false);
    AddDisk("\\f.bin", {}, 6);
    SaveAndCheck(*archive, "six.Arch00", {}, 6);
    // The three targets copy, decompress and recompress a stream that holds no content.
    for (const int to : {6, 0, 2}) {
        auto reopened = CreateArchiveFile();
        ASSERT_EQ(reopened->Open(WPath("six.Arch00")), S_OK);
        reopened->SetWriteCrcFile(false);
        EXPECT_EQ(reopened->SetCompression(u"\\f.bin", to), S_OK);
        SaveAndCheck(*reopened, "to.Arch00", {}, to);
    }
}

// A level zlib refuses is refused when it is set, so the save packs the
// file at the level it had.
TEST_F(Packing, ALevelZlibRefusesNeverReachesTheSave) {
    archive->SetWriteCrcFile(false);
    AddDisk("\\f.bin", Text("data"), 6);
    // zlib's levels end at 9.
    EXPECT_EQ(archive->SetCompression(u"\\f.bin", 12), E_INVALIDARG);
    SaveAndCheck(*archive, "kept.Arch00", Text("data"), 6);
}

TEST_F(Packing, ManyFilesKeepTheirOwnContentAndDeflateAsAFreshStreamWould) {
    // Levels change from file to file and come back, on the save's thread
    // and on workers that deflate file after file with one stream.
    const auto content = [](int i) {
        return Pattern(static_cast<std::size_t>(i) * 37, static_cast<std::uint32_t>(i));
    };
    // Seven folders against ten levels spread each level over all the folders. File names are
    // unique by number, since Find below looks them up without a folder.
    const auto path = [](int i) {
        return "\\d" + std::to_string(i % 7) + "\\f" + std::to_string(i);
    };
    for (const std::uint32_t threads : {1u, 4u}) {
        archive = CreateArchiveFile();
        for (int i = 0; i < 300; ++i)
            AddDisk(path(i), content(i), i % 10);
        archive->SetCompressionThreads(threads);
        ASSERT_EQ(archive->Save(WPath("many.Arch00")), S_OK);
        const ParsedArchive a = ParsedArchive::Read(Path("many.Arch00"));
        auto reopened = CreateArchiveFile();
        ASSERT_EQ(reopened->Open(WPath("many.Arch00")), S_OK);
        for (int i = 0; i < 300; ++i) {
            const ParsedArchive::File* file = a.Find("f" + std::to_string(i));
            ASSERT_NE(file, nullptr) << path(i);
            // Both thread counts must give the same bytes: a reused stream that kept state from
            // the previous file would differ from a fresh one.
            EXPECT_EQ(a.DataOf(*file), StoredForm(content(i), i % 10))
                << path(i) << ", " << threads << " threads";
            EXPECT_EQ(Extract(*reopened, path(i)), content(i)) << path(i);
        }
    }
}

} // namespace
} // namespace boxmoor::test

#include "EngineTestSupport.h"
#include "engine/ArchiveFile.h"

#include <zlib.h>

namespace boxmoor::test {
namespace {

// Small blocks keep the table's files small; the real sizes only scale it.
constexpr DeflateBlocks kTestBlocks{40000, 100000};

Bytes Inflated(const Bytes& stream, std::size_t size) {
    Bytes out(size + 1);
    uLongf got = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &got, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(got);
    return out;
}

// 30,000 random bytes over and over: every block after the first matches
// entirely within the 32 KiB before it, so a block deflated without its
// dictionary would store its first 30,000 bytes as literals.
Bytes Repeating(std::size_t size) {
    const Bytes unit = [] {
        Bytes bytes(30000);
        std::uint32_t x = 7;
        for (auto& b : bytes) {
            x = x * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(x >> 24);
        }
        return bytes;
    }();
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = unit[i % unit.size()];
    return bytes;
}

class BlockDeflate : public EngineTest {
protected:
    // Saves content as \f.bin at level on threads workers, with a fixed GUID,
    // and returns the archive's bytes.
    Bytes SaveOne(const Bytes& content, int level, std::uint32_t threads,
                  const std::string& name = "one.Arch00") {
        auto made = std::make_unique<CArchiveFile>();
        made->SetDeflateBlocks(kTestBlocks);
        archive = std::move(made);
        archive->SetCompressionThreads(threads);
        archive->SetGuid(kGuid);
        AddDisk("\\f.bin", content, level);
        // A new name each time: replacing would flush every save to the disk.
        std::filesystem::remove(Path(name));
        EXPECT_EQ(archive->Save(WPath(name)), S_OK);
        return ReadAll(Path(name));
    }
    static constexpr GUID kGuid{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
};

TEST_F(BlockDeflate, SameBytesAtAnyThreadCountAndOneStreamOfTheContent) {
    const std::uint64_t b = kTestBlocks.blockSize;
    const std::uint64_t t = kTestBlocks.threshold;
    // Around the block size and the threshold, a piece boundary inside a
    // block, and many blocks with a short last one.
    for (const std::uint64_t size :
         std::vector<std::uint64_t>{0, 1, b, b + 1, t - 1, t, t + 1, 3 * b, 7 * 65536 + 5}) {
        const Bytes content = Pattern(size, static_cast<std::uint32_t>(size));
        for (int level = 1; level <= 9; ++level) {
            const Bytes one = SaveOne(content, level, 1);
            for (const std::uint32_t threads : {2u, 8u})
                EXPECT_EQ(SaveOne(content, level, threads), one)
                    << size << " bytes, level " << level << ", " << threads << " threads";
            const ParsedArchive a = ParsedArchive::Read(Path("one.Arch00"));
            const ParsedArchive::File* file = a.Find("f.bin");
            ASSERT_NE(file, nullptr);
            const Bytes stored = a.DataOf(*file);
            EXPECT_EQ(Inflated(stored, size), content) << size << " bytes, level " << level;
            if (size < t) {
                EXPECT_EQ(stored, ZlibOf(content, level)) << size << " bytes stay one stream";
            }
            auto reopened = CreateArchiveFile();
            ASSERT_EQ(reopened->Open(WPath("one.Arch00")), S_OK);
            EXPECT_EQ(Extract(*reopened, "\\f.bin"), content) << size << " bytes, level " << level;
        }
    }
}

TEST_F(BlockDeflate, EachBlockMatchesIntoTheOneBefore) {
    const Bytes content = Repeating(20 * kTestBlocks.blockSize + 999);
    SaveOne(content, 6, 8);
    const ParsedArchive a = ParsedArchive::Read(Path("one.Arch00"));
    const ParsedArchive::File* file = a.Find("f.bin");
    ASSERT_NE(file, nullptr);
    const Bytes stored = a.DataOf(*file);
    EXPECT_EQ(Inflated(stored, content.size()), content);
    // One stream of it holds the random unit once and matches after; so must
    // the blocks, give or take a few bytes of flush per block.
    const std::size_t plain = ZlibOf(content, 6).size();
    EXPECT_LT(stored.size(), plain + std::size_t{20} * 64) << "plain stream: " << plain;
}

TEST_F(BlockDeflate, CrcsAndEntryStreamsOfABlockedFile) {
    const Bytes content = Pattern(6 * kTestBlocks.blockSize + 17, 3);
    // The CRC data file of a stored save is the reference: its CRCs come
    // from the content in one pass.
    const auto crcFileOf = [](const ParsedArchive& a) {
        for (const auto& f : a.files) {
            if (f.name.ends_with(".crc"))
                return a.DataOf(f);
        }
        ADD_FAILURE() << "no CRC data file";
        return Bytes{};
    };
    SaveOne(content, 0, 1, "stored.Arch00");
    const Bytes reference = crcFileOf(ParsedArchive::Read(Path("stored.Arch00")));
    for (const std::uint32_t threads : {1u, 4u}) {
        SaveOne(content, 9, threads, "blocks.Arch00");
        EXPECT_EQ(crcFileOf(ParsedArchive::Read(Path("blocks.Arch00"))), reference)
            << threads << " threads";
    }

    auto reopened = CreateArchiveFile();
    ASSERT_EQ(reopened->Open(WPath("blocks.Arch00")), S_OK);
    IEntryStream* stream = nullptr;
    ASSERT_EQ(reopened->OpenFileStream(u"\\f.bin", &stream), S_OK);
    Bytes read;
    Bytes buffer(10000);
    for (std::uint32_t got = 1; got != 0;) {
        ASSERT_EQ(stream->Read(buffer.data(), 10000, &got), S_OK);
        read.insert(read.end(), buffer.begin(), buffer.begin() + got);
    }
    stream->Release();
    EXPECT_EQ(read, content);
}

TEST_F(BlockDeflate, AFileThatChangedSizeSinceItWasAddedFailsTheSave) {
    for (const std::uint32_t threads : {1u, 4u}) {
        auto made = std::make_unique<CArchiveFile>();
        made->SetDeflateBlocks(kTestBlocks);
        archive = std::move(made);
        archive->SetCompressionThreads(threads);
        AddDisk("\\f.bin", Pattern(5 * kTestBlocks.blockSize), 6);
        WriteAll(dir / "src" / "f.bin", Pattern(2 * kTestBlocks.blockSize));
        EXPECT_EQ(archive->Save(WPath("changed.Arch00")), E_FAIL) << threads << " threads";
        EXPECT_FALSE(std::filesystem::exists(Path("changed.Arch00")));
    }
}

TEST_F(BlockDeflate, AFileThatGrewPastTheThresholdSinceItWasAddedStaysOneStream) {
    // The plan is made from the sizes at the add; the workers that open the
    // files later see the new ones and must not change it.
    const Bytes grown = Pattern(3 * kTestBlocks.threshold, 5);
    for (const std::uint32_t threads : {1u, 8u}) {
        auto made = std::make_unique<CArchiveFile>();
        made->SetDeflateBlocks(kTestBlocks);
        archive = std::move(made);
        archive->SetCompressionThreads(threads);
        for (int i = 0; i < 20; ++i)
            AddDisk("\\f" + std::to_string(i), Pattern(1000, static_cast<std::uint32_t>(i)), 6);
        for (int i = 0; i < 20; ++i)
            WriteAll(dir / "src" / ("f" + std::to_string(i)), grown);
        std::filesystem::remove(Path("grown.Arch00"));
        ASSERT_EQ(archive->Save(WPath("grown.Arch00")), S_OK) << threads << " threads";
        const ParsedArchive a = ParsedArchive::Read(Path("grown.Arch00"));
        for (int i = 0; i < 20; ++i) {
            const ParsedArchive::File* file = a.Find("f" + std::to_string(i));
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(a.DataOf(*file), ZlibOf(grown, 6)) << i << ", " << threads << " threads";
        }
    }
}

} // namespace
} // namespace boxmoor::test

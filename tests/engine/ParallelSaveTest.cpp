/*
 * Checks that saving with several compression threads cannot be told from saving with one: same
 * bytes, same reports, same handling of errors and of cancelling. AddTree fills the archive with a
 * repeatable mix of files, and SaveWith fixes the GUID and thread count, saves and returns the
 * file's bytes for comparison. The one-thread run serves as the reference. The last two tests stop
 * a save midway, by a missing source file and by a cancel from another thread.
 */
#include "EngineTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace boxmoor::test {
namespace {

// Random bytes that do not compress, so that deflating them takes a while.
Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    // The seed must not be 0, or each byte would be 0; the callers add 1 for that reason.
    std::uint32_t x = seed;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

// A mixed tree: empty, tiny, piece-sized and multi-piece files, text and
// noise, at levels that cycle through 0..9 from the given start.
class ParallelSave : public EngineTest {
protected:
    void AddTree(int firstLevel) {
        // The sizes sit just below, at and above 65,536 bytes, where a piece ends. Three folders
        // of eight give 24 files, so each level occurs at least twice. File n gets level
        // (firstLevel + n) % 10.
        const std::size_t sizes[] = {0, 1, 100, 65535, 65536, 65537, 3 * 65536 + 7, 400000};
        int level = firstLevel;
        for (int folder = 0; folder < 3; ++folder) {
            for (std::size_t i = 0; i < std::size(sizes); ++i) {
                const std::string name = "\\f" + std::to_string(folder) + "\\file" +
                                         std::to_string(i) + (i % 2 ? ".txt" : ".dds");
                const auto seed =
                    static_cast<std::uint32_t>(folder * 100) + static_cast<std::uint32_t>(i) + 1;
                // file2 and file5 of each folder are noise, the others a pattern. The seeds differ
                // for all files, so no two of the same size are meant to be interchangeable.
                AddDisk(name, i % 3 == 2 ? Noise(sizes[i], seed) : Pattern(sizes[i], seed), level);
                level = (level + 1) % 10;
            }
        }
    }

    Bytes SaveWith(IArchiveFile& from, std::uint32_t threads, const std::string& name,
                   RecordingSink* sink = nullptr) {
        std::uint32_t cookie = 0;
        if (sink) {
            EXPECT_EQ(from.Advise(sink, &cookie), S_OK);
        }
        // Without a fixed GUID two saves could differ in their headers alone.
        from.SetGuid(SampleGuid());
        from.SetCompressionThreads(threads);
        EXPECT_EQ(from.Save(WPath(name)), S_OK) << threads << " threads";
        if (sink) {
            EXPECT_EQ(from.Unadvise(cookie), S_OK);
        }
        return ReadAll(Path(name));
    }
};

TEST_F(ParallelSave, TheBytesAndReportsAreThoseOfOneThreadAtEveryCount) {
    for (const int firstLevel : {0, 1, 6, 9}) {
        archive = CreateArchiveFile();
        AddTree(firstLevel);
        RecordingSink one;
        const Bytes reference = SaveWith(*archive, 1, "one.Arch00", &one);
        for (const std::uint32_t threads : {2u, 8u}) {
            // A fresh object for every count: a save adopts what it wrote.
            archive = CreateArchiveFile();
            AddTree(firstLevel);
            RecordingSink many;
            EXPECT_EQ(SaveWith(*archive, threads, "many.Arch00", &many), reference)
                << threads << " threads, first level " << firstLevel;
            EXPECT_EQ(many.Collapsed(), one.Collapsed()) << threads << " threads";
        }
    }
}

TEST_F(ParallelSave, RecompressingFromTheArchiveGivesTheSameBytes) {
    AddTree(3);
    SaveWith(*archive, 1, "base.Arch00");
    // Every packer case: stored to deflated, deflated to stored, a new
    // level, and the same level copied.
    const auto relevel = [](IArchiveFile& a) {
        int level = 0;
        for (int folder = 0; folder < 3; ++folder) {
            for (int i = 0; i < 8; ++i) {
                const std::u16string name = W("\\f" + std::to_string(folder) + "\\file" +
                                              std::to_string(i) + (i % 2 ? ".txt" : ".dds"));
                EXPECT_EQ(a.SetCompression(name, level), S_OK);
                level = (level + 7) % 10;
            }
        }
    };
    Bytes reference;
    // One thread has to come first, as its result is the reference for the other two. Each run
    // reopens base.Arch00, so all start from the same stored data.
    for (const std::uint32_t threads : {1u, 2u, 8u}) {
        auto reopened = CreateArchiveFile();
        ASSERT_EQ(reopened->Open(WPath("base.Arch00")), S_OK);
        relevel(*reopened);
        const Bytes bytes = SaveWith(*reopened, threads, "re.Arch00");
        if (threads == 1)
            reference = bytes;
        else
            EXPECT_EQ(bytes, reference) << threads << " threads";
    }
}

TEST_F(ParallelSave, AFileThatCannotBeOpenedFailsTheSaveWithOneMessage) {
    AddTree(6);
    // AddTree has already added this file; its source is read at save time, so deleting it now
    // makes the save fail and not the adding.
    std::filesystem::remove(dir / "src" / "f1_file5.txt");
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    archive->SetCompressionThreads(8);
    EXPECT_EQ(archive->Save(WPath("broken.Arch00")), E_INVALIDARG);
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
    const auto messages = std::count_if(sink.calls.begin(), sink.calls.end(), [](const auto& c) {
        return c.rfind("ShowMessage ", 0) == 0;
    });
    // Several workers may be under way when the file turns out to be missing, but the user must
    // see a single message.
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("broken.Arch00")));
    // The files before it were packed and reported, the ones after it not.
    EXPECT_TRUE(sink.Saw("SetStatus Packing: \\f1\\file4.dds"));
    // Reports follow the order of the files, even if a worker was already busy with a later one.
    EXPECT_FALSE(sink.Saw("SetStatus Packing: \\f1\\file6.dds"));
}

TEST_F(ParallelSave, CancelWhileEveryWorkerIsBusyEndsTheSave) {
    // Files big enough that the workers are still deflating when Cancel comes.
    for (int i = 0; i < 8; ++i)
        AddDisk("\\big" + std::to_string(i) + ".bin",
                Noise(std::size_t{8} << 20, static_cast<std::uint32_t>(i + 1)), 9);
    RecordingSink sink;
    // Set in the sink's callback and polled by the other thread, so it has to be atomic.
    std::atomic<bool> packing = false;
    sink.onCall = [&packing](const std::string& call) {
        if (call.rfind("SetStatus Packing", 0) == 0)
            packing = true;
    };
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    archive->SetCompressionThreads(8);
    // Waits for the first packing report, which ensures that the cancel arrives during the save
    // and not before it.
    std::thread canceller([&] {
        while (!packing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        archive->SetCancel(ARCHIVE_TRUE);
    });
    // An EXPECT and not an ASSERT: returning early would destroy a thread that is still joinable,
    // which ends the whole process.
    EXPECT_EQ(archive->Save(WPath("cancelled.Arch00")), E_FAIL);
    // The thread uses archive and packing by reference, so it must finish before either goes away.
    canceller.join();
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled.Arch00")));
    // big7 is last in name order; a report for it would mean the save had run through all eight
    // files.
    EXPECT_FALSE(sink.Saw("SetStatus Packing: \\big7.bin")) << "stopped before the last file";
}

} // namespace
} // namespace boxmoor::test

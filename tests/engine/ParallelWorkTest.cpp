/*
 * Checks that saving and extracting with 2 or 8 threads gives what one thread gives: the same
 * bytes, the same progress reports and the same failures. The usual pattern is to run a job with
 * one thread, keep its result and recorded calls as the reference, then repeat the job with more
 * threads and compare. ParallelSave writes a tree of disk files and saves it; ParallelExtract
 * builds on that by saving the tree once, opening the archive again and extracting it into a
 * separate folder for each run. Two cancellation tests depend on timing instead: a second thread
 * waits for a report, asks for the stop, and the outcome is checked without a reference.
 */
#include "EngineTestSupport.h"
#include "engine/DiskDestination.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <sys/stat.h>

namespace boxmoor::test {
namespace {

// Random bytes that do not compress, so that deflating them takes a while.
Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    // This is a xorshift generator. A seed of zero would stay zero and give only zero bytes, so
    // callers pass 1 or more. The same seed gives the same bytes again, which lets separate runs
    // be compared.
    std::uint32_t x = seed;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

// The archive paths of the mixed tree below.
std::vector<std::string> TreeNames() {
    // The order matters: AddTree finds a name at folder * 8 + i, and Files passes the names to
    // extraction in this order. Entry 13, counted from 0, is \f1\file5.txt.
    std::vector<std::string> names;
    for (int folder = 0; folder < 3; ++folder) {
        for (int i = 0; i < 8; ++i)
            names.push_back("\\f" + std::to_string(folder) + "\\file" + std::to_string(i) +
                            (i % 2 ? ".txt" : ".dds"));
    }
    return names;
}

// A mixed tree: empty, tiny, piece-sized and multi-piece files, text and
// noise, at levels that cycle through 0..9 from the given start.
class ParallelSave : public EngineTest {
protected:
    void AddTree(int firstLevel) {
        // Eight sizes for the eight names of a folder. They sit closely around 65536, where a
        // second piece begins: 65536 bytes still fill one piece, 65537 need another for a single
        // byte.
        const std::size_t sizes[] = {0, 1, 100, 65535, 65536, 65537, 3 * 65536 + 7, 400000};
        const std::vector<std::string> names = TreeNames();
        // The level moves on with each file and is not reset for a new folder, so file k gets
        // (firstLevel + k) % 10. Sizes repeat after 8 files and levels after 10, so one size meets
        // a different level in each folder: from firstLevel 0 the 400000-byte files get 7, 5 and
        // 3.
        int level = firstLevel;
        for (int folder = 0; folder < 3; ++folder) {
            for (std::size_t i = 0; i < std::size(sizes); ++i) {
                const std::string& name = names[static_cast<std::size_t>(folder) * 8 + i];
                // Seeds start at 1 and differ for each file: \f0\file0.dds gets 1 and
                // \f2\file7.txt gets 208.
                const auto seed =
                    static_cast<std::uint32_t>(folder * 100) + static_cast<std::uint32_t>(i) + 1;
                // Indexes 2 and 5 are noise, so the files of 100 and 65537 bytes hardly shrink
                // when deflated.
                AddDisk(name, i % 3 == 2 ? Noise(sizes[i], seed) : Pattern(sizes[i], seed), level);
                level = (level + 1) % 10;
            }
        }
    }

    // This returns a value, so it has to use EXPECT: the ASSERT macros of GoogleTest need a
    // function that returns void. A failed save is therefore recorded and the file is still read.
    Bytes SaveWith(IArchiveFile& from, std::uint32_t threads, const std::string& name,
                   RecordingSink* sink = nullptr) {
        std::uint32_t cookie = 0;
        if (sink) {
            EXPECT_EQ(from.Advise(sink, &cookie), S_OK);
        }
        // The GUID is part of the archive's bytes, so two saves can only be equal if both carry
        // the same one.
        from.SetGuid(SampleGuid());
        from.SetCompressionThreads(threads);
        EXPECT_EQ(from.Save(WPath(name)), S_OK) << threads << " threads";
        if (sink) {
            // The sink belongs to the caller and may be gone while the archive object lives on, so
            // it is taken off before returning.
            EXPECT_EQ(from.Unadvise(cookie), S_OK);
        }
        return ReadAll(Path(name));
    }
};

TEST_F(ParallelSave, TheBytesAndReportsAreThoseOfOneThreadAtEveryCount) {
    // Each first level shifts the cycle of levels against the sizes, so the same file is packed
    // differently in each round. Both the one-thread bytes and its reports are renewed per round.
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
        // Steps of 7 modulo 10 reach all ten levels: 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. The base was
        // saved from level 3 upwards, so \f0\file0.dds goes from 3 to 0, \f0\file1.txt from 4 to 7
        // and \f0\file7.txt from 0 to 9.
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
    // The count of 1 has to come first, because it fills the reference for the other two. Each
    // pass opens base.Arch00 in a new object, so that it starts from the old levels and not from
    // the result of the pass before.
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
    // \f1\file5.txt is the 14th file: at level 9 it goes to the workers, at
    // level 0 to the read-ahead of the save's own thread.
    for (const int firstLevel : {6, 7}) {
        archive = CreateArchiveFile();
        AddTree(firstLevel);
        // The file goes after AddTree, so adding it succeeds and the save is the first to miss it.
        // It is entry 13 counted from 0, so its level is (6 + 13) % 10 = 9 in the first round and
        // (7 + 13) % 10 = 0 in the second.
        std::filesystem::remove(dir / "src" / "f1_file5.txt");
        RecordingSink sink;
        std::uint32_t cookie = 0;
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
        archive->SetCompressionThreads(8);
        EXPECT_EQ(archive->Save(WPath("broken.Arch00")), E_INVALIDARG) << firstLevel;
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        // With position 0, rfind matches only at the start of the call, so this counts reports
        // that begin with the prefix. The failure has to reach the user once, however many threads
        // were at work.
        const auto messages =
            std::count_if(sink.calls.begin(), sink.calls.end(),
                          [](const auto& c) { return c.rfind("ShowMessage ", 0) == 0; });
        EXPECT_EQ(messages, 1) << firstLevel;
        EXPECT_FALSE(std::filesystem::exists(Path("broken.Arch00")));
        // The files before it were packed and reported, the ones after it not.
        EXPECT_TRUE(sink.Saw("SetStatus Packing: \\f1\\file4.dds")) << firstLevel;
        EXPECT_FALSE(sink.Saw("SetStatus Packing: \\f1\\file6.dds")) << firstLevel;
    }
}

// A disk file changed between AddFile and the save: whatever the thread
// count, a save of another regular file (a link to one included) takes its
// size at the save, and anything else at the name fails the save.
TEST_F(ParallelSave, AFileChangedAfterItWasAddedIsTreatedAsByOneThread) {
    // One way of altering the disk file once it has been added, with the result that Save must
    // give for both thread counts. The text in what only labels failures.
    struct Change {
        const char* what;
        std::function<void(const std::filesystem::path&)> apply;
        HRESULT expected;
    };
    const Change changes[] = {
        {"grown", [](const auto& disk) { WriteAll(disk, Pattern(3 * 65536 + 11, 9)); }, S_OK},
        {"emptied", [](const auto& disk) { WriteAll(disk, {}); }, S_OK},
        {"a link to a file",
         [this](const auto& disk) {
             // The target has 70000 bytes where the added file had 100, so a size remembered from
             // AddFile would show in the extracted content.
             WriteAll(dir / "other.bin", Pattern(70000, 5));
             std::filesystem::remove(disk);
             std::filesystem::create_symlink(dir / "other.bin", disk);
         },
         S_OK},
        {"a folder",
         [](const auto& disk) {
             std::filesystem::remove(disk);
             std::filesystem::create_directory(disk);
         },
         E_INVALIDARG},
        {"a pipe",
         [](const auto& disk) {
             std::filesystem::remove(disk);
             // A failed ASSERT leaves only this lambda, not the test, which then goes on to the
             // save.
             ASSERT_EQ(::mkfifo(disk.c_str(), 0600), 0);
         },
         E_INVALIDARG},
        {"gone with its folder",
         [](const auto& disk) { std::filesystem::remove_all(disk.parent_path()); }, E_INVALIDARG},
        {"a dangling link",
         [this](const auto& disk) {
             std::filesystem::remove(disk);
             std::filesystem::create_symlink(dir / "nowhere", disk);
         },
         E_INVALIDARG},
    };
    for (const Change& change : changes) {
        Bytes reference;
        for (const std::uint32_t threads : {1u, 8u}) {
            // The previous round may have left a link, a folder or a pipe under the file's name.
            // Writing the tree again over those would follow the link, fail or block, so the whole
            // source folder is removed first.
            std::filesystem::remove_all(dir / "src");
            std::filesystem::remove_all(dir / "other.bin");
            archive = CreateArchiveFile();
            AddTree(0);
            // This is entry 10 of the tree, so from level 0 it gets level 0 again and is stored
            // rather than deflated. It was added with 100 bytes.
            change.apply(dir / "src" / "f1_file2.dds");
            archive->SetGuid(SampleGuid());
            archive->SetCompressionThreads(threads);
            EXPECT_EQ(archive->Save(WPath("changed.Arch00")), change.expected)
                << change.what << ", " << threads << " threads";
            if (change.expected != S_OK) {
                EXPECT_FALSE(std::filesystem::exists(Path("changed.Arch00"))) << change.what;
                continue;
            }
            const Bytes saved = ReadAll(Path("changed.Arch00"));
            // The name has to be free again, because the changes that make a save fail check that
            // no archive exists under it. The extraction below therefore has to work from the
            // object after the name is gone.
            std::filesystem::remove(Path("changed.Arch00"));
            EXPECT_EQ(Extract(*archive, "\\f1\\file2.dds"),
                      ReadAll(std::filesystem::canonical(dir / "src" / "f1_file2.dds")))
                << change.what << ", " << threads << " threads";
            if (threads == 1)
                reference = saved;
            else
                EXPECT_EQ(saved, reference) << change.what << ", " << threads << " threads";
        }
    }
}

// Disk files whose folders alternate in the save's order, one of them
// reached through a link, come out as one thread packs them.
TEST_F(ParallelSave, DiskFilesFromAlternatingFoldersKeepTheirContent) {
    const std::filesystem::path folders[] = {dir / "a", dir / "b", dir / "a-link"};
    std::filesystem::create_directories(folders[0]);
    std::filesystem::create_directories(folders[1]);
    // The link makes one real folder reachable under two paths, so files in it are named through
    // different parents.
    std::filesystem::create_directory_symlink(folders[0], folders[2]);
    struct File {
        std::string name;
        std::filesystem::path disk;
        Bytes content;
    };
    std::vector<File> files;
    // The names run from \x\a to \x\l, so sorting keeps this order and the folder changes with
    // each file: a, b, a-link, a and so on. Files 2, 5, 8 and 11 land in the same real folder as
    // 0, 3, 6 and 9, and only the number in the name keeps them apart. Sizes grow by 30000 from 0,
    // so file 3, with 90000 bytes, is the first to exceed 65536.
    for (std::uint32_t i = 0; i < 12; ++i) {
        File file{"\\x\\" + std::string(1, static_cast<char>('a' + i)),
                  folders[i % 3] / ("f" + std::to_string(i) + ".bin"),
                  Pattern(std::size_t{i} * 30000, i + 1)};
        WriteAll(file.disk, file.content);
        files.push_back(std::move(file));
    }
    Bytes reference;
    for (const std::uint32_t threads : {1u, 8u}) {
        archive = CreateArchiveFile();
        for (const File& file : files)
            ASSERT_EQ(archive->AddFile(W(file.name), W(file.disk.string()), 0, nullptr), S_OK);
        const Bytes saved = SaveWith(*archive, threads, "folders.Arch00");
        for (const File& file : files)
            EXPECT_EQ(Extract(*archive, file.name), file.content)
                << file.name << ", " << threads << " threads";
        if (threads == 1)
            reference = saved;
        else
            EXPECT_EQ(saved, reference);
    }
}

TEST_F(ParallelSave, CancelWhileEveryWorkerIsBusyEndsTheSave) {
    // Files big enough that the workers are still deflating when Cancel comes.
    for (int i = 0; i < 8; ++i)
        AddDisk("\\big" + std::to_string(i) + ".bin",
                Noise(std::size_t{8} << 20, static_cast<std::uint32_t>(i + 1)), 9);
    RecordingSink sink;
    // Set from the sink's callback and polled by the cancelling thread, hence atomic.
    std::atomic<bool> packing = false;
    sink.onCall = [&packing](const std::string& call) {
        if (call.rfind("SetStatus Packing", 0) == 0)
            packing = true;
    };
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    archive->SetCompressionThreads(8);
    // Waiting for the first packing report makes sure the cancel arrives during the packing and
    // not before the save has started. If that report never came, this thread would not end and
    // the join below would hang.
    std::thread canceller([&] {
        while (!packing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        archive->SetCancel(true);
    });
    // This must stay an EXPECT: a failed ASSERT would return with the thread still joinable, and
    // its destructor would then end the whole test program.
    EXPECT_EQ(archive->Save(WPath("cancelled.Arch00")), E_FAIL);
    canceller.join();
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled.Arch00")));
    EXPECT_FALSE(sink.Saw("SetStatus Packing: \\big7.bin")) << "stopped before the last file";
}

// The mixed tree saved with every level, open again, and extracted with
// the given number of threads.
class ParallelExtract : public ParallelSave {
protected:
    void SetUp() override {
        ParallelSave::SetUp();
        // With 24 files starting at level 0, each of the ten levels occurs at least twice.
        AddTree(0);
        SaveWith(*archive, 1, "mixed.Arch00");
        Reopen();
    }
    void Reopen() {
        archive = CreateArchiveFile();
        ASSERT_EQ(archive->Open(WPath("mixed.Arch00")), S_OK);
    }

    static std::vector<FolderExtraction> Files() {
        std::vector<FolderExtraction> files;
        for (const std::string& name : TreeNames()) {
            // Drops the leading backslash and turns the others round: \f0\file3.txt is extracted
            // to f0/file3.txt below the destination.
            std::string relative = name.substr(1);
            std::replace(relative.begin(), relative.end(), '\\', '/');
            files.push_back({W(name), W(relative)});
        }
        return files;
    }

    // beforeFile gets the index of the next file, and returning false ends the extraction there
    // with S_OK. Left empty, it stops nothing.
    HRESULT ExtractWith(std::uint32_t threads, const std::string& folder, RecordingSink& sink,
                        const std::function<bool(std::size_t)>& beforeFile = {}) {
        std::filesystem::create_directories(Path(folder));
        std::uint32_t cookie = 0;
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
        archive->SetCompressionThreads(threads);
        // The same object serves several runs, and a cancel from an earlier one would otherwise
        // still be set.
        archive->ClearCancel();
        CDiskDestination destination(Path(folder).string());
        const HRESULT hr = archive->ExtractFilesToFolder(Files(), destination, beforeFile);
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        return hr;
    }

    // Every file below the folder, by its path there.
    std::map<std::string, Bytes> TreeOf(const std::string& folder) const {
        std::map<std::string, Bytes> tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Path(folder))) {
            // Folders themselves are not recorded, so an empty one left behind makes no difference
            // to a comparison.
            if (entry.is_regular_file())
                tree[entry.path().lexically_relative(Path(folder)).string()] =
                    ReadAll(entry.path());
        }
        return tree;
    }
};

TEST_F(ParallelExtract, TheFilesAndReportsAreThoseOfOneThreadAtEveryCount) {
    RecordingSink one;
    ASSERT_EQ(ExtractWith(1, "one", one), S_OK);
    const std::map<std::string, Bytes> reference = TreeOf("one");
    ASSERT_EQ(reference.size(), 24u);
    for (const auto& [path, bytes] : reference) {
        // On disk the source of f1/file5.txt is f1_file5.txt, so replacing the slash leads from an
        // extracted file back to its original.
        std::string source = path;
        std::replace(source.begin(), source.end(), '/', '_');
        EXPECT_EQ(bytes, ReadAll(dir / "src" / source)) << path;
    }
    for (const std::uint32_t threads : {2u, 8u}) {
        RecordingSink many;
        // Each count gets its own folder, since TreeOf would otherwise pick up files left by an
        // earlier run.
        const std::string folder = "many" + std::to_string(threads);
        ASSERT_EQ(ExtractWith(threads, folder, many), S_OK) << threads << " threads";
        EXPECT_EQ(TreeOf(folder), reference) << threads << " threads";
        EXPECT_EQ(many.Collapsed(), one.Collapsed()) << threads << " threads";
    }
}

TEST_F(ParallelExtract, ADamagedEntryFailsAsWithOneThread) {
    // The object is let go before the file it opened is rewritten; Reopen then reads the damaged
    // bytes afresh.
    archive.reset();
    ParsedArchive a = ParsedArchive::Read(Path("mixed.Arch00"));
    const auto* damaged = a.Find("file3.txt"); // \f0\file3.txt, level 3, 65,535 bytes
    ASSERT_NE(damaged, nullptr);
    ASSERT_EQ(damaged->compression, 3u);
    // Changes the stored data from one third up to one half. XOR with a value other than zero
    // alters each byte it touches, while the start of the stream stays intact, so the damage is
    // met only once inflating is under way.
    for (std::uint64_t i = damaged->dataOffset + damaged->storedSize / 3;
         i < damaged->dataOffset + damaged->storedSize / 2; ++i)
        a.bytes[i] ^= 0x5A;
    WriteAll(Path("mixed.Arch00"), a.bytes);
    Reopen();

    RecordingSink one;
    EXPECT_EQ(ExtractWith(1, "one", one), E_FAIL);
    EXPECT_TRUE(one.SawMessage("Extract Failed", {"\\f0\\file3.txt"}));
    const std::map<std::string, Bytes> left = TreeOf("one");
    EXPECT_EQ(left.size(), 3u) << "the files before it stay, it and those after it are not there";
    for (const std::uint32_t threads : {2u, 8u}) {
        RecordingSink many;
        const std::string folder = "many" + std::to_string(threads);
        EXPECT_EQ(ExtractWith(threads, folder, many), E_FAIL) << threads << " threads";
        EXPECT_EQ(TreeOf(folder), left) << threads << " threads";
        EXPECT_EQ(many.Collapsed(), one.Collapsed()) << threads << " threads";
    }
}

TEST_F(ParallelExtract, CancelLeavesWhatOneThreadLeaves) {
    // Cancel comes after the first of the two pieces of a compressed file:
    // it is removed, the ones before it stay.
    const auto cancelInside = [this](RecordingSink& sink) {
        // The flag lives inside the callback, so each sink starts with its own false; mutable is
        // needed to change it. A SetSubPos 0 only starts the sub-range, so the first other
        // position after the file's status triggers the cancel.
        sink.onCall = [this, seen = false](const std::string& call) mutable {
            if (call == "SetStatus Extracting: \\f1\\file5.txt")
                seen = true;
            else if (seen && call.rfind("SetSubPos ", 0) == 0 && call != "SetSubPos 0")
                archive->SetCancel(true);
        };
    };
    RecordingSink one;
    cancelInside(one);
    EXPECT_EQ(ExtractWith(1, "one", one), E_FAIL);
    const std::map<std::string, Bytes> left = TreeOf("one");
    // The cancelled file is entry 13 counted from 0, which leaves the 8 files of f0 and the first
    // 5 of f1.
    EXPECT_EQ(left.size(), 13u);
    EXPECT_FALSE(left.contains("f1/file5.txt"));
    for (const std::uint32_t threads : {2u, 8u}) {
        RecordingSink many;
        cancelInside(many);
        const std::string folder = "many" + std::to_string(threads);
        EXPECT_EQ(ExtractWith(threads, folder, many), E_FAIL) << threads << " threads";
        EXPECT_EQ(TreeOf(folder), left) << threads << " threads";
    }

    // A stop asked for between files ends it there with success.
    for (const std::uint32_t threads : {1u, 8u}) {
        RecordingSink sink;
        const std::string folder = "stopped" + std::to_string(threads);
        // Indexes 0 to 9 pass and index 10 is refused, so ten files remain. Unlike a cancel this
        // is no failure, hence S_OK.
        EXPECT_EQ(ExtractWith(threads, folder, sink, [](std::size_t i) { return i < 10; }), S_OK);
        EXPECT_EQ(TreeOf(folder).size(), 10u) << threads << " threads";
    }
}

TEST_F(ParallelExtract, CancelWhileEveryWorkerIsBusyEndsTheExtraction) {
    archive = CreateArchiveFile();
    std::vector<FolderExtraction> files;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "big" + std::to_string(i) + ".bin";
        // A single repeated byte deflates to very little, so the archive stays small while
        // extraction still has 32 MiB to produce per file.
        AddDisk("\\" + name, Bytes(std::size_t{32} << 20, static_cast<std::uint8_t>(i)), 1);
        files.push_back({W("\\" + name), W(name)});
    }
    SaveWith(*archive, 8, "big.Arch00");
    archive = CreateArchiveFile();
    ASSERT_EQ(archive->Open(WPath("big.Arch00")), S_OK);
    std::atomic<bool> extracting = false;
    RecordingSink sink;
    sink.onCall = [&extracting](const std::string& call) {
        if (call.rfind("SetStatus Extracting", 0) == 0)
            extracting = true;
    };
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    archive->SetCompressionThreads(8);
    std::thread canceller([&] {
        while (!extracting)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        archive->SetCancel(true);
    });
    std::filesystem::create_directories(Path("out"));
    CDiskDestination destination(Path("out").string());
    // As in the save test, an ASSERT here could skip the join. The sink, the flag and the
    // destination are all locals, so the work has to be over before they go.
    EXPECT_EQ(archive->ExtractFilesToFolder(files, destination, {}), E_FAIL);
    canceller.join();
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
    EXPECT_FALSE(sink.Saw("SetStatus Extracting: \\big7.bin")) << "stopped before the last file";
    // How many files were finished depends on timing, so only their size is checked; an empty
    // folder passes too.
    for (const auto& entry : std::filesystem::directory_iterator(Path("out")))
        EXPECT_EQ(std::filesystem::file_size(entry.path()), std::size_t{32} << 20)
            << "only whole files stay: " << entry.path();
}

} // namespace
} // namespace boxmoor::test

/*
 * Extracts archive entries to real folders through CDiskDestination and checks what ends up on
 * disk and which messages are reported. The fixture archive has a file at the root, one in a
 * folder and one two folders down; ExtractAll sends them through one destination object, and a
 * recording sink collects the messages. A folder named elsewhere stands beside dest, so that links
 * can lead out of the destination and stray writes show up. One test drives CreateFile, write and
 * Commit directly, and the last checks the error texts by themselves.
 */
#include "engine/DiskDestination.h"

#include "EngineTestSupport.h"
#include "engine/SystemError.h"

#include <cstring>
#include <functional>
#include <thread>

#include <unistd.h>

namespace boxmoor::test {
namespace {

namespace fs = std::filesystem;

class Destination : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddDisk("\\top.txt", Text("top"));
        AddDisk("\\link\\inner.txt", Text("inner"));
        AddDisk("\\a\\b\\deep.txt", Text("deep"));
        fs::create_directories(Path("dest"));
        fs::create_directories(Path("elsewhere"));
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    }
    void TearDown() override {
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        EngineTest::TearDown();
    }
    // Turns each archive path into a relative one with slashes, such as a/b/deep.txt, and stops at
    // the first failure. The order is fixed: top.txt, then link, then a/b, so files that come
    // before a refused path are still written.
    HRESULT ExtractAll(CDiskDestination& destination) {
        for (const char* path : {"\\top.txt", "\\link\\inner.txt", "\\a\\b\\deep.txt"}) {
            std::string relative = std::string(path).substr(1);
            for (char& c : relative)
                c = c == '\\' ? '/' : c;
            if (const HRESULT hr = ExtractOne(*archive, W(path), destination, W(relative));
                FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    bool SawMessageNaming(const fs::path& path, const std::string& reason) const {
        return sink.SawMessage("Extract Failed", {path.string(), reason});
    }
    RecordingSink sink;
    std::uint32_t cookie = 0;
};

TEST_F(Destination, WritesTheTreeAndReplacesFilesThere) {
    WriteAll(Path("dest/top.txt"), Text("an older and longer top"));
    CDiskDestination destination(Path("dest").string());
    ASSERT_EQ(ExtractAll(destination), S_OK);
    EXPECT_EQ(ReadAll(Path("dest/top.txt")), Text("top"));
    EXPECT_EQ(ReadAll(Path("dest/link/inner.txt")), Text("inner"));
    EXPECT_EQ(ReadAll(Path("dest/a/b/deep.txt")), Text("deep"));
}

// Whatever is planted below the destination, nothing is written outside it
// and the refusal names the path in the way.
TEST_F(Destination, PlantedLinksAreRefusedAndNothingLandsElsewhere) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dest, const fs::path& elsewhere)> plant;
        const char* refusedPath;
    };
    const std::vector<Case> cases = {
        {"a link to a folder where a folder goes",
         [](const fs::path& dest, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, dest / "link");
         },
         "link"},
        {"a link to a file where a file goes",
         [](const fs::path& dest, const fs::path& elsewhere) {
             WriteAll(elsewhere / "victim", Text("keep"));
             fs::create_symlink(elsewhere / "victim", dest / "top.txt");
         },
         "top.txt"},
        {"a dangling link where a file goes",
         [](const fs::path& dest, const fs::path& elsewhere) {
             // Opening this name for creation in the usual way would follow the link and make the
             // missing file in elsewhere.
             fs::create_symlink(elsewhere / "made-through-link", dest / "top.txt");
         },
         "top.txt"},
        {"a link deeper down",
         [](const fs::path& dest, const fs::path& elsewhere) {
             fs::create_directories(dest / "a");
             fs::create_directory_symlink(elsewhere, dest / "a" / "b");
         },
         "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from two empty folders and, further down, a cleared sink, so that
        // neither files nor messages of an earlier case can satisfy its checks.
        fs::remove_all(Path("dest"));
        fs::remove_all(Path("elsewhere"));
        fs::create_directories(Path("dest"));
        fs::create_directories(Path("elsewhere"));
        c.plant(Path("dest"), Path("elsewhere"));
        // Only the case with a link to an existing file puts a victim in elsewhere. Empty bytes
        // thus stand for an empty folder, and the count expected below is 0, or 1 with the victim.
        const auto before = fs::directory_iterator(Path("elsewhere")) == fs::directory_iterator()
                                ? Bytes()
                                : ReadAll(Path("elsewhere/victim"));
        sink.calls.clear();

        CDiskDestination destination(Path("dest").string());
        EXPECT_EQ(ExtractAll(destination), E_FAIL);
        EXPECT_TRUE(SawMessageNaming(Path("dest") / c.refusedPath, "symbolic link"));
        std::size_t inElsewhere = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Path("elsewhere")))
            ++inElsewhere;
        EXPECT_EQ(inElsewhere, before.empty() ? 0u : 1u);
        if (!before.empty()) {
            EXPECT_EQ(ReadAll(Path("elsewhere/victim")), before);
        }
        EXPECT_TRUE(fs::is_symlink(Path("dest") / c.refusedPath));
    }
}

TEST_F(Destination, AFileWithASecondNameElsewhereIsReplacedNotWrittenThrough) {
    WriteAll(Path("elsewhere/victim"), Text("keep"));
    // A hard link makes both names the same file, so writing into dest/top.txt in place would
    // change victim as well. The new content has to arrive as a separate file that takes over the
    // name.
    ASSERT_EQ(::link(Path("elsewhere/victim").c_str(), Path("dest/top.txt").c_str()), 0);
    CDiskDestination destination(Path("dest").string());
    ASSERT_EQ(ExtractAll(destination), S_OK);
    EXPECT_EQ(ReadAll(Path("dest/top.txt")), Text("top"));
    EXPECT_EQ(ReadAll(Path("elsewhere/victim")), Text("keep"));
}

TEST_F(Destination, FailuresNameThePathAndTheReason) {
    fs::create_directories(Path("dest/top.txt")); // a folder where the file goes
    CDiskDestination destination(Path("dest").string());
    EXPECT_EQ(ExtractOne(*archive, u"\\top.txt", destination, u"top.txt"), E_FAIL);
    EXPECT_TRUE(SawMessageNaming(Path("dest/top.txt"), "Is a directory"));

    // The destination folder itself is missing here, so the message names that folder and not the
    // file.
    CDiskDestination missing(Path("no/such/folder").string());
    EXPECT_EQ(ExtractOne(*archive, u"\\top.txt", missing, u"top.txt"), E_FAIL);
    EXPECT_TRUE(SawMessageNaming(Path("no/such/folder"), "No such file or directory"));

    // A full disk: the reason is the system's, the part file is gone.
    AddDisk("\\big", Pattern(300000));
    {
        // The limit of 100000 bytes makes writing the 300000 fail midway. The block ends it before
        // the checks that follow.
        const FileSizeLimit limit(100000);
        EXPECT_EQ(ExtractOne(*archive, u"\\big", destination, u"big"), E_OUTOFMEMORY);
    }
    EXPECT_TRUE(SawMessageNaming(Path("dest/big"), "File too large"));
    EXPECT_FALSE(fs::exists(Path("dest/big")));
}

// What killed extractions left under temporary names goes from the folders
// a later one writes into; what running ones are writing, what only looks
// like a temporary name, and links stay.
TEST_F(Destination, LeftoversOfKilledExtractionsGoWhereOneWritesAgain) {
    const std::string gone = std::to_string(GoneProcessId());
    const std::string running = std::to_string(::getppid());
    // These names consist of the target's name, a process id, a dash, six letters or digits and
    // .tmp. The archive has no other.bin: its leftover goes because its folder is written into,
    // not because of its name.
    const std::vector<std::string> stale = {"top.txt." + gone + "-a1B2c3.tmp",
                                            "other.bin." + gone + "-Zz09aB.tmp",
                                            "a/b/deep.txt." + gone + "-q1w2e3.tmp"};
    // Each misses one condition: the process still runs, there is no process id, the part after
    // the dash has five characters instead of six, or the ending is not .tmp.
    const std::vector<std::string> kept = {"top.txt." + running + "-a1B2c3.tmp", "top.txt.tmp",
                                           "top.txt." + gone + "-a1B2c.tmp",
                                           "top.txt." + gone + "-a1B2c3.part"};
    for (const std::string& name : stale)
        WriteAll(Path("dest") / name, Text("part"));
    for (const std::string& name : kept)
        WriteAll(Path("dest") / name, Text("someone else's"));
    const std::string link = "link." + gone + "-a1B2c3.tmp";
    fs::create_symlink(Path("elsewhere/target"), Path("dest") / link);

    CDiskDestination destination(Path("dest").string());
    ASSERT_EQ(ExtractAll(destination), S_OK);
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(Path("dest") / name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadAll(Path("dest") / name), Text("someone else's")) << name;
    // The link's target does not exist, so fs::exists would be false even with the link there;
    // is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_symlink(Path("dest") / link));
    EXPECT_EQ(ReadAll(Path("dest/a/b/deep.txt")), Text("deep"));
}

// The destination walks from the last file's folder to the next one, up
// and down, and keeps working when it has to start over.
TEST_F(Destination, MovesBetweenFoldersInAnyOrder) {
    CDiskDestination destination(Path("dest").string());
    DiskFailure failure;
    for (const char* relative : {"x/y/z/1", "x/y/2", "x/3", "4", "x/y/z/w/5", "q/6", "x/y/z/7"}) {
        PosixFile file = destination.CreateFile(relative, failure);
        ASSERT_TRUE(file.IsOpen()) << relative << ": " << failure.Reason();
        ASSERT_TRUE(file.WriteAll(relative, std::strlen(relative)));
        ASSERT_TRUE(destination.Commit(file, failure)) << relative << ": " << failure.Reason();
    }
    for (const char* relative : {"x/y/z/1", "x/y/2", "x/3", "4", "x/y/z/w/5", "q/6", "x/y/z/7"})
        EXPECT_EQ(ReadAll(Path("dest") / relative), Text(relative));

    // A folder on the way replaced by another one meanwhile is noticed.
    fs::rename(Path("dest/x/y"), Path("dest/moved"));
    fs::create_directories(Path("dest/x/y"));
    // The last file left the destination in x/y/z, below the folder that is now called moved.
    // Going up from there leads to dest instead of x, so this call fails.
    EXPECT_FALSE(destination.CreateFile("x/8", failure).IsOpen());
    EXPECT_NE(failure.Reason().find("moved or replaced"), std::string::npos);
    // The same call works the second time, because the destination does not stay stuck in the
    // moved folder after the failure.
    EXPECT_TRUE(destination.CreateFile("x/8", failure).IsOpen());
    EXPECT_FALSE(destination.CreateFile("x/..", failure).IsOpen());
}

// Failures are worded on worker threads, two at a time: each must get its
// own text, also for the numbers the system has no name for.
TEST(SystemErrorText, GivesEachThreadItsOwnText) {
    const struct {
        int error;
        const char* text;
    } cases[] = {{ENOENT, "No such file or directory"},
                 {ENOSPC, "No space left on device"},
                 {EACCES, "Permission denied"},
                 {4242, "Unknown error 4242"}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorText(c.error), c.text);

    // Stops at the first wrong text. Each thread writes a flag of its own, which is read after the
    // join, so the flags need no lock.
    auto repeat = [](int error, const std::string& expected, bool& same) {
        for (int i = 0; i < 2000 && same; ++i)
            same = SystemErrorText(error) == expected;
    };
    bool firstSame = true;
    bool secondSame = true;
    // A number without a name needs a text composed with that number; in a buffer shared by both
    // threads, one could read the other's. std::ref is needed because std::thread copies its
    // arguments.
    std::thread first(repeat, 5001, "Unknown error 5001", std::ref(firstSame));
    std::thread second(repeat, 5002, "Unknown error 5002", std::ref(secondSame));
    first.join();
    second.join();
    EXPECT_TRUE(firstSame);
    EXPECT_TRUE(secondSame);
}

} // namespace
} // namespace boxmoor::test

/*
 * Runs Save against real files in a scratch folder and judges it by the target's bytes, the
 * reports a registered RecordingSink gets and what lies beside the target. Tests start from an
 * archive built by MakeSaved, from disk files or from hand-made bytes, change something, save and
 * read back. Which change comes first matters: retail and download flags lead to a header rewrite
 * in place, while new entries, levels or the CRC setting lead to a full save through a temporary
 * file. A failed save has to leave both the old target and the archive object usable, so several
 * tests save again afterwards.
 */
#include "EngineTestSupport.h"
#include "RawArchive.h"

#include <optional>

#include <sys/stat.h>

namespace boxmoor::test {
namespace {

// After MakeSaved the fixture's archive is attached to old.Arch00, so a save to that path replaces
// the file its own entries are read from.
class Save : public EngineTest {
protected:
    // A saved archive of a few files in old.Arch00, open in archive.
    void MakeSaved() {
        // The three entries differ on purpose: a small one in a folder, one packed at level 5, and
        // one in the root that is stored as it is. AddDisk puts the sources under dir/src, where a
        // backslash inside the name becomes an underscore: \d\new.txt is d_new.txt there.
        AddDisk("\\a\\x.txt", Text("hello"));
        AddDisk("\\b\\y.bin", Pattern(200000), 5);
        AddDisk("\\z.bin", Pattern(150000));
        ASSERT_EQ(archive->Save(WPath("old.Arch00")), S_OK);
        before = ReadAll(Path("old.Arch00"));
    }
    // Takes the archive as a parameter so that the same check serves the object that saved and one
    // freshly opened from the result.
    void ExpectContents(IArchiveFile& a) {
        EXPECT_EQ(Extract(a, "\\a\\x.txt"), Text("hello"));
        EXPECT_EQ(Extract(a, "\\b\\y.bin"), Pattern(200000));
        EXPECT_EQ(Extract(a, "\\z.bin"), Pattern(150000));
    }
    // Bytes of old.Arch00 right after the first save. Failure tests compare the whole file with
    // it, header-only tests just the part from byte 32 on.
    Bytes before;
};

TEST_F(Save, ASecondSaveWithoutChangesRewritesTheHeaderOnly) {
    MakeSaved();
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    archive->SetRetail(true);
    archive->SetDownload(false);
    archive->SetGuid(SampleGuid()); // a given GUID waits for the next full save
    ASSERT_EQ(archive->Save(WPath("old.Arch00")), S_OK);
    // The list is compared whole, so order and count matter too. "SetStatus Saving files..." is
    // absent from it, which is what tells this path from a full save.
    const std::vector<std::string> expected = {"SetTitle Save",
                                               "SetStatus Generating file header...",
                                               "SetSubStatus Reading file header...",
                                               "SetRange 0 100",
                                               "SetPos 0",
                                               "SetSubRange 0 100",
                                               "SetSubPos 0",
                                               "SetSubPos 100",
                                               "SetPos 10",
                                               "SetPos 33",
                                               "SetSubPos 0",
                                               "SetSubStatus Updating file header...",
                                               "SetPos 66",
                                               "SetSubPos 50",
                                               "SetPos 100",
                                               "SetSubPos 100"};
    EXPECT_EQ(sink.calls, expected);
    Bytes after = ReadAll(Path("old.Arch00"));
    // Has to be fatal: the std::equal below takes its length from after alone and would read past
    // the end of before if the sizes differed.
    ASSERT_EQ(after.size(), before.size());
    // The flag at byte 20 follows SetRetail(true) and becomes 1, the one at byte 24 follows
    // SetDownload(false) and becomes 0.
    EXPECT_EQ(Le32(after, 20), 1u);
    EXPECT_EQ(Le32(after, 24), 0u);
    EXPECT_TRUE(std::equal(after.begin() + 32, after.end(),
                           before.begin() + 32)); // GUID and data untouched
    // The sink is a local and archive belongs to the fixture, which outlives it, so the sink is
    // taken off before the test returns.
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
}

TEST_F(Save, TheSameFileUnderAnotherSpellingIsStillTheOpenArchive) {
    MakeSaved();
    archive->SetRetail(true);
    // dir/./old.Arch00 differs from the opened path as text but names the same file, so comparing
    // the strings would not be enough to recognise it.
    ASSERT_EQ(archive->Save(W((dir / "." / "old.Arch00").string())), S_OK);
    const Bytes after = ReadAll(Path("old.Arch00"));
    EXPECT_EQ(Le32(after, 20), 1u);
    EXPECT_TRUE(std::equal(after.begin() + 32, after.end(), before.begin() + 32));
}

TEST_F(Save, ANameInOtherCapitalsIsAnotherFile) {
    MakeSaved();
    // Puts a real file under the capital name first. This needs a file system that tells capitals
    // apart; on another one the write would hit old.Arch00 itself.
    WriteAll(Path("OLD.Arch00"), Text("someone else's file"));
    ASSERT_EQ(archive->Save(WPath("OLD.Arch00")), S_OK);
    EXPECT_EQ(ReadAll(Path("old.Arch00")), before);
    auto other = CreateArchiveFile();
    ASSERT_EQ(other->Open(WPath("OLD.Arch00")), S_OK);
    ExpectContents(*other);
}

// A new target too is written through a file beside it, so that its name
// never shows a partial archive.
TEST_F(Save, EverySaveWritesAFileBesideTheTarget) {
    AddDisk("\\x", Text("x"));
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    std::vector<std::pair<bool, bool>> seen; // target and its output exist while files are saved
    sink.onCall = [&](const std::string& call) {
        // This status comes in full saves, once in each here, so seen gets one pair per save,
        // taken while the output is still being written.
        if (call == "SetStatus Saving files...")
            seen.emplace_back(std::filesystem::exists(Path("t.Arch00")), OutputBeside("t.Arch00"));
    };
    ASSERT_EQ(archive->Save(WPath("t.Arch00")), S_OK);
    // Forces the second save to be a full one. With nothing changed it would rewrite the header in
    // place and seen would stay at one pair.
    archive->SetCrc(true);
    ASSERT_EQ(archive->Save(WPath("t.Arch00")), S_OK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(false, true));
    // The old archive stays visible under its name while its replacement is written beside it.
    EXPECT_EQ(seen[1], std::make_pair(true, true));
    EXPECT_FALSE(OutputBeside("t.Arch00"));
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
}

// A save over an archive keeps its mode (a user's 0640 stays 0640); a new
// archive gets the mode the umask gives.
TEST_F(Save, ASaveKeepsTheModeOfTheArchiveItReplaces) {
    const auto modeOf = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(Path("m.Arch00").c_str(), &info), 0);
        // Drops the file type bits of st_mode and keeps the permission bits with setuid, setgid
        // and sticky.
        return info.st_mode & 07777;
    };
    // The umask can be read only by setting it, so it is set to 0 for a moment and put back at
    // once. With a umask of 022 the new archive is expected to have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    AddDisk("\\x", Text("x"));
    ASSERT_EQ(archive->Save(WPath("m.Arch00")), S_OK);
    EXPECT_EQ(modeOf(), 0666 & ~mask);
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}}) {
        ASSERT_EQ(::chmod(Path("m.Arch00").c_str(), mode), 0);
        // A new entry in each round makes the save a full one, which replaces the file and so
        // could lose its mode. The number in the name is decimal: 0640 gives \y416 and 0604 gives
        // \y388.
        AddDisk("\\y" + std::to_string(mode), Text("y"));
        ASSERT_EQ(archive->Save(WPath("m.Arch00")), S_OK);
        EXPECT_EQ(modeOf(), mode);
    }
}

// However a save to a new name stops half way, nothing ever shows under
// that name, and nothing is left beside it.
TEST_F(Save, AStoppedSaveToANewNameLeavesNothingUnderIt) {
    AddDisk("\\a.bin", Pattern(300000));
    AddDisk("\\b.txt", Text("b"));
    // One way to stop a save: stop runs after Advise and before Save, and either acts at once or
    // hangs a callback on the sink; result is what Save must then return.
    struct Case {
        const char* what;
        std::function<void(RecordingSink&)> stop;
        HRESULT result;
    };
    // Lives outside the cases because the limit must outlast the stop function that sets it and
    // hold during Save. It is lifted right after, before the checks.
    std::optional<FileSizeLimit> full;
    // The order counts, since all cases share one archive: the last one deletes b.txt for good,
    // and a case after it would fail for that reason instead of its own.
    const std::vector<Case> cases = {
        {"cancelled while its files are saved",
         [this](RecordingSink& sink) {
             sink.onCall = [this](const std::string& call) {
                 if (call == "SetStatus Saving files...")
                     archive->SetCancel(true);
             };
         },
         E_FAIL},
        {"a disk that fills up", [&full](RecordingSink&) { full.emplace(100000); }, E_OUTOFMEMORY},
        {"a disk file gone before it is read",
         [this](RecordingSink&) { std::filesystem::remove(dir / "src" / "b.txt"); }, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        std::uint32_t cookie = 0;
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
        c.stop(sink);
        bool shown = false;
        // Keeps the callback the case may have set before it is replaced, so that the wrapper can
        // look for the target at each report and then still pass the call on. For cases that set
        // none it is empty and is skipped.
        const auto stop = sink.onCall;
        sink.onCall = [&](const std::string& call) {
            shown = shown || std::filesystem::exists(Path("new.Arch00"));
            if (stop)
                stop(call);
        };
        EXPECT_EQ(archive->Save(WPath("new.Arch00")), c.result);
        full.reset();
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        EXPECT_FALSE(shown);
        EXPECT_FALSE(std::filesystem::exists(Path("new.Arch00")));
        EXPECT_FALSE(OutputBeside("new.Arch00"));
        archive->ClearCancel();
    }
}

TEST_F(Save, AfterASaveEveryFileLiesInTheNewArchive) {
    MakeSaved();
    // With the disk sources gone, the content can come only from the saved archive. An entry that
    // still pointed at its old source would fail to extract.
    std::filesystem::remove_all(dir / "src");
    ExpectContents(*archive);
    std::u16string source;
    EXPECT_EQ(archive->GetSourcePath(u"\\z.bin", &source), E_FAIL);
    ASSERT_TRUE(archive->Stat(u"\\z.bin"));
    // Stored without compression, so the stored size equals the content size.
    EXPECT_EQ(archive->Stat(u"\\z.bin")->storedSize, 150000u);
    // And the next save carries them over from it.
    archive->SetCrc(true);
    // Reads the entries from old.Arch00 while replacing that very file.
    ASSERT_EQ(archive->Save(WPath("old.Arch00")), S_OK);
    ExpectContents(*archive);
}

TEST_F(Save, OntoAFolderIsRefused) {
    AddDisk("\\x", Text("x"));
    std::filesystem::create_directories(Path("folder.Arch00"));
    EXPECT_EQ(archive->Save(WPath("folder.Arch00")), E_INVALIDARG);
}

TEST_F(Save, AnOutputThatCannotBeCreatedIsReported) {
    AddDisk("\\x", Text("x"));
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    // The parent folders do not exist, so the output beside the target cannot be created either.
    // The message names the target the caller asked for, not the temporary file.
    const std::string target = Path("no/such/folder/t.Arch00").string();
    EXPECT_EQ(archive->Save(W(target)), E_FAIL);
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ(sink.calls.back(),
              "ShowMessage File Create Error | Failed to create the following file.\n\n" + target +
                  "\n\nNo such file or directory | 16");
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
}

TEST_F(Save, ADiskFileDeletedBeforeTheSaveStopsIt) {
    MakeSaved();
    AddDisk("\\late.txt", Text("late"));
    const std::string disk = (dir / "src" / "late.txt").string();
    // Deleted after it was added, so the loss shows only when the save opens the file.
    std::filesystem::remove(disk);
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(archive->Save(WPath("old.Arch00")), E_INVALIDARG);
    EXPECT_TRUE(sink.Saw(
        "ShowMessage File Open Failed | Failed to open the following file for read.  The file may "
        "have been deleted or is locked.\n\n" +
        disk + " | 16"));
    EXPECT_EQ(ReadAll(Path("old.Arch00")), before);
    EXPECT_FALSE(OutputBeside("old.Arch00"));
    // The archive keeps its sources, so the save can be repeated.
    ASSERT_EQ(archive->RemoveFile(u"\\late.txt"), S_OK);
    ASSERT_EQ(archive->Save(WPath("old.Arch00")), S_OK);
    ExpectContents(*archive);
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
}

TEST_F(Save, AFailedWriteLeavesTheTargetAndTheSources) {
    MakeSaved();
    AddDisk("\\more.bin", Pattern(300000));
    HRESULT hr = S_OK;
    {
        // Scoped so that the limit holds for this save alone. The 300000 stored bytes of more.bin
        // cannot fit into 100000, and the repeat below needs the limit gone.
        const FileSizeLimit full(100000);
        hr = archive->Save(WPath("old.Arch00"));
    }

    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(ReadAll(Path("old.Arch00")), before);
    EXPECT_FALSE(OutputBeside("old.Arch00"));
    ASSERT_EQ(archive->Save(WPath("old.Arch00")), S_OK);
    ExpectContents(*archive);
    EXPECT_EQ(Extract(*archive, "\\more.bin"), Pattern(300000));
}

// With one thread the save writes itself; with more, a thread of its own
// writes behind it, and the failure still comes back with its reason.
TEST_F(Save, AFailedWriteNamesTheFileAndTheReason) {
    MakeSaved();
    AddDisk("\\more.bin", Pattern(300000));
    for (const std::uint32_t threads : {1u, 8u}) {
        archive->SetCompressionThreads(threads);
        RecordingSink sink;
        std::uint32_t cookie = 0;
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
        {
            const FileSizeLimit full(100000);
            EXPECT_EQ(archive->Save(WPath("old.Arch00")), E_OUTOFMEMORY) << threads << " threads";
        }
        // The text is matched in pieces because the temporary name has a changing middle part,
        // between "old.Arch00." and ".tmp".
        EXPECT_TRUE(sink.SawMessage("File Write Error",
                                    {"Failed to write the following file",
                                     Path("old.Arch00.").string(), ".tmp\n\nFile too large"}))
            << threads << " threads";
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        EXPECT_EQ(ReadAll(Path("old.Arch00")), before);
        EXPECT_FALSE(OutputBeside("old.Arch00"));
    }
}

// The output beside the target has a name of its own, made exclusively; the
// ones killed saves left behind are removed, those of running ones kept.
TEST_F(Save, TheOutputBesideTheTargetIsOursAloneAndLeftoversGo) {
    MakeSaved();
    const pid_t gone = GoneProcessId();
    // An output is named after the target, the id of the process writing it and a suffix, as in
    // old.Arch00.4711-a1B2c3.tmp. The id tells a leftover from the output of a save still running;
    // the parent process below stands for a running one.
    const std::string stale = "old.Arch00." + std::to_string(gone) + "-a1B2c3.tmp";
    const std::string running = "old.Arch00." + std::to_string(::getppid()) + "-a1B2c3.tmp";
    for (const std::string& name : {stale, running, std::string("old.Arch00.tmp")})
        WriteAll(Path(name), Text("someone else's"));
    // A link to nothing: if the save wrote through it, the file elsewhere would appear. Like
    // old.Arch00.tmp it carries no process id, so it is not taken for a leftover.
    std::filesystem::create_symlink(Path("elsewhere"), Path("old.Arch00.other.tmp"));

    // A new level makes the next save a full one; a header rewrite would create no output and
    // would not put the names to the test.
    ASSERT_EQ(archive->SetCompression(u"\\b\\y.bin", 1), S_OK);
    ASSERT_EQ(archive->Save(WPath("old.Arch00")), S_OK);
    ExpectContents(*archive);
    EXPECT_FALSE(std::filesystem::exists(Path(stale)));
    EXPECT_EQ(ReadAll(Path(running)), Text("someone else's"));
    EXPECT_EQ(ReadAll(Path("old.Arch00.tmp")), Text("someone else's"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("old.Arch00.other.tmp")));
    EXPECT_FALSE(std::filesystem::exists(Path("elsewhere")));
}

// The file beside a target whose name fills a whole folder entry gets a
// cut name of its own.
TEST_F(Save, ANameThatFillsAFolderEntryIsSavedAndReplaced) {
    AddDisk("\\x", Text("x"));
    // 251 + 4 = 255 characters, the usual limit for one name, so nothing can be appended to it for
    // the temporary file.
    const std::string name = std::string(251, 'n') + ".A00";
    ASSERT_EQ(archive->Save(WPath(name)), S_OK);
    archive->SetCrc(true);
    ASSERT_EQ(archive->Save(WPath(name)), S_OK);
    EXPECT_EQ(Extract(*archive, "\\x"), Text("x"));
    EXPECT_EQ(EntriesIn(dir), 4u); // src, tmp, the archive and the extracted file
}

// Cancels at the n-th report of a save; every test point must leave the
// target as it was and no partial output.
TEST_F(Save, CancelAtEveryTestPoint) {
    MakeSaved();
    // The pending changes make each save take several paths: y.bin is packed anew, new.txt is read
    // from disk and the rest is copied.
    EXPECT_EQ(archive->SetCompression(u"\\b\\y.bin", 2), S_OK);
    AddDisk("\\d\\new.txt", Text("new"));
    std::size_t calls = 0;
    {
        RecordingSink counter;
        std::uint32_t cookie = 0;
        // A second object makes the same changes and saves under another name, just to count the
        // reports. archive and old.Arch00 stay as they were for the loop.
        auto probe = CreateArchiveFile();
        ASSERT_EQ(probe->Open(WPath("old.Arch00")), S_OK);
        EXPECT_EQ(probe->SetCompression(u"\\b\\y.bin", 2), S_OK);
        EXPECT_EQ(
            probe->AddFile(u"\\d\\new.txt", W((dir / "src" / "d_new.txt").string()), 0, nullptr),
            S_OK);
        EXPECT_EQ(probe->Advise(&counter, &cookie), S_OK);
        ASSERT_EQ(probe->Save(WPath("probe.Arch00")), S_OK);
        calls = counter.calls.size();
        EXPECT_EQ(probe->Unadvise(cookie), S_OK);
    }
    int failed = 0;
    for (std::size_t n = 1; n <= calls; ++n) {
        RecordingSink sink;
        std::uint32_t cookie = 0;
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
        sink.onCall = [&](const std::string&) {
            if (sink.calls.size() == n)
                archive->SetCancel(true);
        };
        const HRESULT hr = archive->Save(WPath("old.Arch00"));
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        if (hr == S_OK)
            break; // cancelled after the last test point
        ++failed;
        ASSERT_EQ(hr, E_FAIL) << "cancelled at report " << n << ": " << sink.calls.back();
        ASSERT_EQ(ReadAll(Path("old.Arch00")), before) << n;
        ASSERT_FALSE(OutputBeside("old.Arch00")) << n;
    }
    // Guards against a loop that ends early and so proves nothing, for instance if the very first
    // cancel were ignored.
    EXPECT_GT(failed, 10);
    archive->ClearCancel();
    ExpectContents(*archive);
    EXPECT_EQ(Extract(*archive, "\\d\\new.txt"), Text("new"));
}

TEST_F(Save, CancelDuringLoadAtEveryTestPoint) {
    MakeSaved();
    // Has no upper bound: it ends with the first n at which the load finishes before the cancel
    // takes effect. Each round opens a fresh object, so no state carries over from a cancelled
    // load.
    for (std::size_t n = 1;; ++n) {
        auto fresh = CreateArchiveFile();
        RecordingSink sink;
        std::uint32_t cookie = 0;
        EXPECT_EQ(fresh->Advise(&sink, &cookie), S_OK);
        sink.onCall = [&](const std::string&) {
            if (sink.calls.size() == n)
                fresh->SetCancel(true);
        };
        const HRESULT hr = fresh->Open(WPath("old.Arch00"));
        EXPECT_EQ(fresh->Unadvise(cookie), S_OK);
        if (hr == S_OK) {
            // At least the cancels at n = 1 to 4 must have stopped the load.
            EXPECT_GT(n, 4u);
            break;
        }
        ASSERT_EQ(hr, E_FAIL) << n;
    }
}

TEST_F(Save, FoldersThatSortCloseTogetherKeepTheirFiles) {
    AddDisk("\\a\\f", Text("in a"));
    AddDisk("\\a b\\f", Text("in a b"));
    AddDisk("\\a\\b\\f", Text("in a\\b"));
    AddDisk("\\A_\\f", Text("in A_"));
    ASSERT_EQ(archive->Save(WPath("s.Arch00")), S_OK);
    const ParsedArchive a = ParsedArchive::Read(Path("s.Arch00"));
    std::vector<std::string> paths;
    for (const auto& f : a.folders)
        paths.push_back(f.path);
    // Capitals do not count in the order, or A_ would come before a. After the shared letter the
    // next character decides: space (0x20), backslash (0x5C), underscore (0x5F).
    EXPECT_EQ(paths, (std::vector<std::string>{"", "a", "a b", "a\\b", "A_", "CRC"}));
    auto reopened = CreateArchiveFile();
    ASSERT_EQ(reopened->Open(WPath("s.Arch00")), S_OK);
    EXPECT_EQ(Extract(*reopened, "\\a\\f"), Text("in a"));
    EXPECT_EQ(Extract(*reopened, "\\a b\\f"), Text("in a b"));
    EXPECT_EQ(Extract(*reopened, "\\a\\b\\f"), Text("in a\\b"));
    EXPECT_EQ(Extract(*reopened, "\\A_\\f"), Text("in A_"));
}

// A save copies entries in file-table order, read a window at a time from
// the old archive; here their data lies in another order (folders written
// unsorted), one entry is larger than a window and one is empty.
TEST_F(Save, EntriesCopiedInAnotherOrderThanTheirDataKeepTheirBytes) {
    // Builds a raw entry: level 0 keeps the bytes as they are, another level packs them into a
    // zlib stream. declaredSize is the unpacked size in both cases.
    const auto file = [](const std::string& name, const Bytes& data, std::uint32_t level = 0) {
        RawArchive::File made;
        made.name = name;
        made.data = level == 0 ? data : ZlibOf(data, static_cast<int>(level));
        made.level = level;
        made.declaredSize = data.size();
        return made;
    };
    RawArchive raw;
    raw.flags[2] = 0; // no CRC data file
    // Data lies in the order zeta, root, alpha, while a saved table lists the root first, then
    // alpha, then zeta. Patterns with different seeds make swapped or shifted bytes show.
    raw.folders = {{"zeta", {file("a", Pattern(70000, 2)), file("b", Text("small"))}},
                   {"", {file("root", Pattern(3000, 3), 6)}},
                   {"alpha",
                    {file("big", Pattern((1 << 20) + 5000, 4)), file("empty", {}),
                     file("z", Pattern(400, 5))}}};
    WriteAll(Path("raw.Arch00"), raw.Bytes());
    ASSERT_EQ(archive->Open(WPath("raw.Arch00")), S_OK);
    for (const bool crc : {false, true}) {
        SCOPED_TRACE(crc ? "CRC on" : "CRC off");
        archive->SetCrc(crc);
        const std::string target = crc ? "crc.Arch00" : "plain.Arch00";
        ASSERT_EQ(archive->Save(WPath(target)), S_OK);
        auto saved = CreateArchiveFile();
        ASSERT_EQ(saved->Open(WPath(target)), S_OK);
        EXPECT_EQ(Extract(*saved, "\\zeta\\a"), Pattern(70000, 2));
        EXPECT_EQ(Extract(*saved, "\\zeta\\b"), Text("small"));
        EXPECT_EQ(Extract(*saved, "\\root"), Pattern(3000, 3));
        EXPECT_EQ(Extract(*saved, "\\alpha\\big"), Pattern((1 << 20) + 5000, 4));
        EXPECT_EQ(Extract(*saved, "\\alpha\\empty"), Bytes());
        EXPECT_EQ(Extract(*saved, "\\alpha\\z"), Pattern(400, 5));
    }
}

} // namespace
} // namespace boxmoor::test

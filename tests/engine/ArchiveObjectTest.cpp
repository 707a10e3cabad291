/*
 * Exercises the archive object through IArchiveFile: path lookup, the result codes of its
 * operations, levels, listings, renames and flags, on a small tree whose contents still lie in
 * files on the disk. SetUp gives each test the same three files, and a table whose cases can
 * change the tree calls Populate again before each one. Tests about loading save to a scratch file
 * and open it in the same object, which replaces the tree with what was read back. Outcomes are
 * compared as HRESULTs, as Stat or listing entries, and as extracted bytes.
 */
#include "EngineTestSupport.h"

namespace boxmoor::test {
namespace {

class ArchiveObject : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Populate();
    }
    // A fresh archive holding \a\x.txt, \a\b\y.txt and \c\z.txt.
    void Populate() {
        // The old object is dropped together with its tree, levels and flags, so a call in the
        // middle of a test starts over whatever came before. References to the former archive must
        // not be kept across it.
        archive = CreateArchiveFile();
        // AddDisk writes the content to a source file named after the archive path, here
        // src/a_x.txt, and adds that file. Other tests rely on these names, such as src/a_b_y.txt,
        // when they add the same source again.
        AddDisk("\\a\\x.txt", Text("x"));
        AddDisk("\\a\\b\\y.txt", Text("yy"));
        AddDisk("\\c\\z.txt", Text("zzz"));
    }
    // Returns the names in the order the archive lists them. An empty folder comes back from
    // GetFiles as a null list, which turns into an empty vector here, so callers can compare
    // without a null test.
    std::vector<std::u16string> Files(const std::u16string& folder) {
        StringArrayPtr names;
        EXPECT_EQ(archive->GetFiles(folder, &names), S_OK);
        return names ? *names : std::vector<std::u16string>{};
    }
};

// A path must begin with a separator, of either kind; doubled and trailing separators do not
// count, and letter case is ignored. Breaking the form gives E_INVALIDARG, while a well-formed
// path that names no folder, or names a file, gives E_FAIL.
TEST_F(ArchiveObject, PathLookupRules) {
    struct Case {
        std::u16string path;
        HRESULT folder;
    };
    const Case cases[] = {
        {u"\\", S_OK},       {u"/", S_OK},        {u"\\\\", S_OK},         {u"\\a", S_OK},
        {u"/a/b", S_OK},     {u"\\A\\B", S_OK},   {u"\\a\\\\b\\", S_OK},   {u"a", E_INVALIDARG},
        {u"", E_INVALIDARG}, {u"\\nope", E_FAIL}, {u"\\a\\x.txt", E_FAIL},
    };
    for (const Case& c : cases) {
        StringArrayPtr names;
        EXPECT_EQ(archive->GetSubfolders(c.path, &names), c.folder) << WideToNative(c.path);
        // FolderExists has no result code, so both kinds of failure must show as false.
        EXPECT_EQ(archive->FolderExists(c.path), SUCCEEDED(c.folder)) << WideToNative(c.path);
    }
    EXPECT_TRUE(archive->FileExists(u"/A/X.TXT"));
    // A trailing separator is harmless after a folder, but no file is found by such a path.
    EXPECT_FALSE(archive->FileExists(u"\\a\\x.txt\\"));
    EXPECT_FALSE(archive->FileExists(u"a\\x.txt"));
}

TEST_F(ArchiveObject, StrictOperationsRefuseNamesOutsideTheCodePage) {
    const std::u16string bad = u"\\a\\\u0100.txt";
    // The disk file does not exist either, yet that alone would not fail an add, so E_INVALIDARG
    // here can only come from the archive path.
    EXPECT_EQ(archive->AddFile(bad, WPath("none"), 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(archive->MoveFile(u"\\a\\x.txt", bad), E_INVALIDARG);
    EXPECT_EQ(archive->CopyFile(u"\\a\\x.txt", bad), E_INVALIDARG);
    EXPECT_EQ(archive->CreateFolder(u"\\\u0100"), E_INVALIDARG);
    // The refused move has not taken its source out of the tree.
    EXPECT_TRUE(archive->FileExists(u"\\a\\x.txt"));
    // A name the code page holds passes, in any letter case.
    EXPECT_EQ(archive->AddFile(u"\\a\\\u00C9t\u00E9.txt", WPath("none"), 0, nullptr), S_OK);
    EXPECT_TRUE(archive->FileExists(u"\\A\\\u00C9t\u00E9.TXT"));
}

TEST_F(ArchiveObject, OperationResultCodes) {
    // The call takes the archive as an argument instead of capturing it, because Populate puts a
    // new object in place before each case.
    struct Case {
        const char* what;
        std::function<HRESULT(IArchiveFile&)> call;
        HRESULT expected;
    };
    // Similar mistakes do not share one code: an empty path gives E_FAIL but one without a
    // separator E_INVALIDARG, and a missing file gives RemoveFile E_INVALIDARG but MoveFile
    // E_FAIL. Names match in any case, so \a\X.TXT is the existing \a\x.txt: adding it succeeds,
    // moving onto it fails. Null out pointers differ too: GetSourcePath accepts one,
    // OpenFileStream answers E_POINTER.
    const Case cases[] = {
        {"AddFile existing",
         [](IArchiveFile& a) { return a.AddFile(u"\\a\\X.TXT", u"/elsewhere", 0, nullptr); }, S_OK},
        {"AddFile empty path", [](IArchiveFile& a) { return a.AddFile(u"", u"/x", 0, nullptr); },
         E_FAIL},
        {"AddFile no separator", [](IArchiveFile& a) { return a.AddFile(u"x", u"/x", 0, nullptr); },
         E_INVALIDARG},
        {"AddFile dot-dot",
         [](IArchiveFile& a) { return a.AddFile(u"\\..\\x", u"/x", 0, nullptr); }, E_INVALIDARG},
        {"RemoveFile missing", [](IArchiveFile& a) { return a.RemoveFile(u"\\a\\nope"); },
         E_INVALIDARG},
        {"RemoveFile missing folder", [](IArchiveFile& a) { return a.RemoveFile(u"\\q\\x.txt"); },
         E_INVALIDARG},
        {"RemoveFile empty", [](IArchiveFile& a) { return a.RemoveFile(u""); }, E_FAIL},
        {"RemoveFolder root", [](IArchiveFile& a) { return a.RemoveFolder(u"\\"); }, S_OK},
        {"RemoveFolder missing", [](IArchiveFile& a) { return a.RemoveFolder(u"\\q"); }, E_FAIL},
        {"MoveFile onto itself in capitals",
         [](IArchiveFile& a) { return a.MoveFile(u"\\a\\x.txt", u"\\a\\X.TXT"); }, E_FAIL},
        {"MoveFile onto another file",
         [](IArchiveFile& a) { return a.MoveFile(u"\\a\\x.txt", u"\\c\\z.txt"); }, E_FAIL},
        {"MoveFile missing source",
         [](IArchiveFile& a) { return a.MoveFile(u"\\a\\q", u"\\a\\r"); }, E_FAIL},
        {"CopyFile onto existing",
         [](IArchiveFile& a) { return a.CopyFile(u"\\a\\x.txt", u"\\a\\x.txt"); }, E_FAIL},
        {"MoveFolder root", [](IArchiveFile& a) { return a.MoveFolder(u"\\", u"\\r"); }, E_FAIL},
        {"MoveFolder into itself", [](IArchiveFile& a) { return a.MoveFolder(u"\\a", u"\\a\\n"); },
         E_FAIL},
        {"MoveFolder into own subfolder",
         [](IArchiveFile& a) { return a.MoveFolder(u"\\a", u"\\A\\b\\n"); }, E_FAIL},
        {"MoveFolder onto sibling", [](IArchiveFile& a) { return a.MoveFolder(u"\\a", u"\\c"); },
         E_FAIL},
        {"MoveFolder to root path", [](IArchiveFile& a) { return a.MoveFolder(u"\\a", u"\\"); },
         E_INVALIDARG},
        {"GetSourcePath null out",
         [](IArchiveFile& a) { return a.GetSourcePath(u"\\a\\x.txt", nullptr); }, S_OK},
        {"OpenFileStream null out",
         [](IArchiveFile& a) { return a.OpenFileStream(u"\\a\\x.txt", nullptr); }, E_POINTER},
        {"ExtractToBuffer null buffer",
         [](IArchiveFile& a) { return a.ExtractToBuffer(u"\\a\\x.txt", nullptr, 1, nullptr); },
         E_POINTER},
    };
    for (const Case& c : cases) {
        // Some cases succeed and change the tree, removing the root folder above all, so no case
        // may see what the one before left.
        Populate();
        // Searching from position 0 matches a prefix only, so the label decides whether the tree
        // is looked at: a new failing move needs a label that starts with "Move" to get these
        // checks.
        EXPECT_EQ(c.call(*archive), c.expected) << c.what;
        // Failed moves and copies leave both ends as they were.
        if (FAILED(c.expected) && std::string(c.what).rfind("Move", 0) == 0) {
            EXPECT_TRUE(archive->FileExists(u"\\a\\x.txt")) << c.what;
            EXPECT_TRUE(archive->FileExists(u"\\c\\z.txt")) << c.what;
            EXPECT_TRUE(archive->FolderExists(u"\\a\\b")) << c.what;
        }
    }
}

TEST_F(ArchiveObject, AddFileKeepsAnExistingEntry) {
    // Level 7 differs from the 0 passed to AddFile below, so an add that overwrote the entry would
    // show in the level as well as in the source path.
    ASSERT_EQ(archive->SetCompression(u"\\a\\x.txt", 7), S_OK);
    ASSERT_EQ(archive->AddFile(u"\\a\\x.txt", u"/other/path", 0, nullptr), S_OK);
    std::u16string source;
    EXPECT_EQ(archive->Stat(u"\\a\\x.txt")->level, 7);
    EXPECT_EQ(archive->GetSourcePath(u"\\a\\x.txt", &source), S_OK);
    // The source is still the file that Populate wrote, not /other/path, although the second add
    // answered S_OK.
    EXPECT_EQ(source, W((dir / "src" / "a_x.txt").string()));
}

TEST_F(ArchiveObject, AddFileTakesTheDiskSizeOrZero) {
    EXPECT_EQ(archive->Stat(u"\\c\\z.txt")->size, 3u);
    // A source that is not there does not fail the add; the entry just gets size 0.
    ASSERT_EQ(archive->AddFile(u"\\missing.bin", WPath("does-not-exist"), 0, nullptr), S_OK);
    EXPECT_EQ(archive->Stat(u"\\missing.bin")->size, 0u);
    // The stored size stays 0 until a save has written the data, even though the size itself, 3,
    // is known from the add.
    EXPECT_EQ(archive->Stat(u"\\c\\z.txt")->storedSize, 0u);
}

// A disk path is kept as the file system's bytes: one that is no UTF-8, and
// one that is, still name the file they named when the save reads them.
TEST_F(ArchiveObject, DiskPathsKeepTheirBytes) {
    // The bytes ff 80 cannot occur in UTF-8, while c3 a9 is the UTF-8 form of one accented letter.
    // The conversion to wide text must carry both without loss.
    const std::string names[] = {"bad\xff\x80name.bin", "caf\xc3\xa9.bin"};
    archive->SetWriteCrcFile(false);
    for (const std::string& name : names) {
        const std::filesystem::path disk = dir / "src" / name;
        // Each file contains its own name, so reading the wrong source would show in the extracted
        // bytes.
        WriteAll(disk, Text(name));
        const std::u16string wide = W(disk.string());
        // The comparison adds 0 or 1 to the letter: the name starting with b goes to \a, the one
        // starting with c to \b.
        const std::u16string archivePath = u"\\" + std::u16string(1, u'a' + (name[0] == 'c'));
        ASSERT_EQ(archive->AddFile(archivePath, wide, 0, nullptr), S_OK);
        std::u16string source;
        ASSERT_EQ(archive->GetSourcePath(archivePath, &source), S_OK);
        EXPECT_EQ(WideToNative(source), disk.string());
        EXPECT_EQ(archive->Stat(archivePath)->size, name.size());
    }
    ASSERT_EQ(archive->Save(WPath("bytes.Arch00")), S_OK);
    EXPECT_EQ(Extract(*archive, "\\a"), Text(names[0]));
    EXPECT_EQ(Extract(*archive, "\\b"), Text(names[1]));
}

// Every level a save can write is taken; any other is refused at once, by
// both operations that set one, and leaves the file as it was.
TEST_F(ArchiveObject, LevelsOutsideZeroToNineAreRefused) {
    struct Case {
        std::int32_t level;
        HRESULT expected;
    };
    // The ends of the allowed range, their nearest neighbours outside it, and the extreme values,
    // which a check done after narrowing the number could let through.
    const Case cases[] = {{0, S_OK},
                          {1, S_OK},
                          {9, S_OK},
                          {-1, E_INVALIDARG},
                          {10, E_INVALIDARG},
                          {42, E_INVALIDARG},
                          {INT32_MIN, E_INVALIDARG},
                          {INT32_MAX, E_INVALIDARG}};
    for (const Case& c : cases) {
        // Without a new tree, \new.bin from an accepted level would still be there in the next
        // case and the test for its absence would fail.
        Populate();
        // Level 5 is the known state to fall back to: after an accepted 9 Stat shows 9, after a
        // refused 10 it still shows 5.
        ASSERT_EQ(archive->SetCompression(u"\\a\\x.txt", 5), S_OK);
        EXPECT_EQ(archive->SetCompression(u"\\a\\x.txt", c.level), c.expected) << c.level;
        EXPECT_EQ(archive->Stat(u"\\a\\x.txt")->level, c.expected == S_OK ? c.level : 5) << c.level;
        EXPECT_EQ(archive->AddFile(u"\\new.bin", WPath("src/a_x.txt"), c.level, nullptr),
                  c.expected)
            << c.level;
        EXPECT_EQ(archive->FileExists(u"\\new.bin"), c.expected == S_OK) << c.level;
    }
    // What was taken saves and loads back.
    ASSERT_EQ(archive->SetCompression(u"\\a\\x.txt", 5), S_OK);
    archive->SetWriteCrcFile(false);
    ASSERT_EQ(archive->Save(WPath("levels.Arch00")), S_OK);
    // Opening replaces the tree, so the level and content below come from the saved file and not
    // from what was set in memory.
    ASSERT_EQ(archive->Open(WPath("levels.Arch00")), S_OK);
    EXPECT_EQ(archive->Stat(u"\\a\\x.txt")->level, 5);
    EXPECT_EQ(Extract(*archive, "\\a\\x.txt"), Text("x"));
}

TEST_F(ArchiveObject, StatAndAddFileAnswerInOneLookUp) {
    const std::optional<FileListing> z = archive->Stat(u"/C/Z.TXT");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->name, u"z.txt");
    EXPECT_EQ(z->size, 3u);
    EXPECT_EQ(z->storedSize, 0u);
    EXPECT_EQ(z->level, 0);
    // Stat reports all failures alike, as an empty optional: no such file, a folder, a path
    // without its leading separator, and a name outside the code page.
    EXPECT_FALSE(archive->Stat(u"\\c\\nope.txt"));
    EXPECT_FALSE(archive->Stat(u"\\c"));
    EXPECT_FALSE(archive->Stat(u"c\\z.txt"));
    EXPECT_FALSE(archive->Stat(u"\\c\\\u0100"));

    // Filled with values that are wrong for the new file, so a field that AddFile failed to write
    // would be noticed.
    FileListing added{u"stale", 9, 9, 9};
    // Neither \d nor \d\e exists yet; the add creates the folders on the way.
    ASSERT_EQ(archive->AddFile(u"\\d\\e\\y.bin", WPath("src/a_b_y.txt"), 7, &added), S_OK);
    EXPECT_EQ(added.name, u"y.bin");
    EXPECT_EQ(added.size, 2u);
    EXPECT_EQ(added.storedSize, 0u);
    EXPECT_EQ(added.level, 7);
    const std::optional<FileListing> y = archive->Stat(u"\\d\\e\\y.bin");
    ASSERT_TRUE(y);
    EXPECT_EQ(y->size, added.size);
    EXPECT_EQ(y->level, added.level);
    // A file there already stays, at its level, and nothing is reported.
    FileListing untouched{u"untouched"};
    // Level and source both differ from those of the first add, so the 7 and the "yy" found below
    // prove that neither was taken over.
    ASSERT_EQ(archive->AddFile(u"\\D\\E\\Y.BIN", WPath("src/c_z.txt"), 2, &untouched), S_OK);
    EXPECT_EQ(untouched.name, u"untouched");
    EXPECT_EQ(archive->Stat(u"\\d\\e\\y.bin")->level, 7);
    EXPECT_EQ(Extract(*archive, "\\d\\e\\y.bin"), Text("yy"));
}

TEST_F(ArchiveObject, MoveAndCopyFiles) {
    // The target's folders \new and \new\deep are created by the move.
    ASSERT_EQ(archive->MoveFile(u"\\a\\x.txt", u"\\new\\deep\\moved.txt"), S_OK);
    EXPECT_FALSE(archive->FileExists(u"\\a\\x.txt"));
    EXPECT_EQ(Extract(*archive, "\\new\\deep\\moved.txt"), Text("x"));

    // A level other than the default shows that a copy takes its source's level along.
    ASSERT_EQ(archive->SetCompression(u"\\c\\z.txt", 4), S_OK);
    ASSERT_EQ(archive->CopyFile(u"\\c\\z.txt", u"\\c\\copy.txt"), S_OK);
    EXPECT_EQ(archive->Stat(u"\\c\\copy.txt")->level, 4);
    EXPECT_EQ(Extract(*archive, "\\c\\z.txt"), Text("zzz"));
    EXPECT_EQ(Extract(*archive, "\\c\\copy.txt"), Text("zzz"));
    // Renaming a file to its own name in other capitals is refused.
    EXPECT_EQ(archive->MoveFile(u"\\c\\copy.txt", u"\\c\\COPY.TXT"), E_FAIL);
}

// A file node keeps its name in its own block while a new name fits there,
// and in a block of its own once one does not: every name reads back
// whole, before and after a save and a load.
TEST_F(ArchiveObject, RenamesToShorterAndLongerNamesKeepThemWhole) {
    // Saving and opening first makes the renames work on entries that the loader built, not on
    // those AddFile made.
    archive->SetWriteCrcFile(false);
    ASSERT_EQ(archive->Save(WPath("renames.Arch00")), S_OK);
    ASSERT_EQ(archive->Open(WPath("renames.Arch00")), S_OK);
    // The lengths run 5, 1, 32, 3 and 47 characters: shorter than the first, too long for it,
    // short again, then longer than any before. So a name has to move out of its first space and
    // also change while it is outside.
    const std::u16string names[] = {u"x.txt", u"y", u"a name longer than the first.txt", u"z.t",
                                    u"another name, longer than the one before it.txt"};
    // Starts at 1 because names[0] is the fixture's file; each round renames what the previous one
    // left.
    for (std::size_t i = 1; i < std::size(names); ++i) {
        ASSERT_EQ(archive->MoveFile(u"\\a\\" + names[i - 1], u"\\a\\" + names[i]), S_OK);
        // The folder holds this one file, so an exact match also shows that the old name is gone.
        EXPECT_EQ(Files(u"\\a"), std::vector<std::u16string>{names[i]});
        EXPECT_EQ(Extract(*archive, "\\a\\" + WideToAnsi(names[i])), Text("x"));
    }
    ASSERT_EQ(archive->Save(WPath("renamed.Arch00")), S_OK);
    ASSERT_EQ(archive->Open(WPath("renamed.Arch00")), S_OK);
    EXPECT_EQ(Files(u"\\a"), std::vector<std::u16string>{names[std::size(names) - 1]});
}

TEST_F(ArchiveObject, MoveFolderTakesItsSubtree) {
    ASSERT_EQ(archive->MoveFolder(u"\\a", u"\\c\\renamed"), S_OK);
    EXPECT_FALSE(archive->FolderExists(u"\\a"));
    EXPECT_EQ(Extract(*archive, "\\c\\renamed\\b\\y.txt"), Text("yy"));
    StringArrayPtr folders;
    ASSERT_EQ(archive->GetFolderList(&folders), S_OK);
    // Folder paths end with a separator, and a parent comes before its children. The new name
    // replaces only the moved folder's own, so \a\b has become \c\renamed\b.
    EXPECT_EQ(*folders, (StringArray{u"\\", u"\\c\\", u"\\c\\renamed\\", u"\\c\\renamed\\b\\"}));
}

TEST_F(ArchiveObject, ListsInNameOrder) {
    AddDisk("\\a\\B.txt", Text("b"));
    AddDisk("\\a\\_u.txt", Text("u"));
    ASSERT_EQ(archive->CreateFolder(u"\\a\\Z"), S_OK);
    ASSERT_EQ(archive->CreateFolder(u"\\a b"), S_OK);
    // Letters sort as lower case: the underscore, 5F in ASCII, comes before b, 62, but would
    // follow a capital B, 42.
    EXPECT_EQ(Files(u"\\a"), (std::vector<std::u16string>{u"_u.txt", u"B.txt", u"x.txt"}));
    StringArrayPtr folders;
    ASSERT_EQ(archive->GetFolderList(&folders), S_OK);
    EXPECT_EQ(*folders,
              (StringArray{u"\\", u"\\a\\", u"\\a\\b\\", u"\\a\\Z\\", u"\\a b\\", u"\\c\\"}));
    EXPECT_EQ(archive->GetFolderList(nullptr), S_OK);
}

TEST_F(ArchiveObject, FileListingAgreesWithStat) {
    AddDisk("\\a\\packed.bin", Pattern(5000), 6);
    AddDisk("\\a\\B.txt", Text("bb"), 9);
    archive->SetWriteCrcFile(false);
    ASSERT_EQ(archive->Save(WPath("listing.Arch00")), S_OK);
    ASSERT_EQ(archive->Open(WPath("listing.Arch00")), S_OK);
    // Set after the load, so the listing must show the level asked for now rather than the one in
    // the file.
    ASSERT_EQ(archive->SetCompression(u"\\a\\x.txt", 3), S_OK); // to be packed at the next save

    // The stale entry must vanish: the call replaces the vector's contents and does not append.
    std::vector<FileListing> listing{FileListing{u"stale"}};
    ASSERT_EQ(archive->GetFileListing(u"/A", &listing), S_OK);
    std::vector<std::u16string> names;
    for (const FileListing& file : listing) {
        names.push_back(file.name);
        const std::u16string path = u"\\a\\" + file.name;
        const std::optional<FileListing> one = archive->Stat(path);
        ASSERT_TRUE(one) << WideToNative(path);
        EXPECT_EQ(one->name, file.name);
        EXPECT_EQ(one->storedSize, file.storedSize) << WideToNative(path);
        EXPECT_EQ(one->size, file.size) << WideToNative(path);
        EXPECT_EQ(one->level, file.level) << WideToNative(path);
    }
    EXPECT_EQ(names, Files(u"\\a"));
    // The indexes rest on name order: B.txt, packed.bin, x.txt.
    EXPECT_LT(listing[1].storedSize, listing[1].size); // packed.bin is deflated
    EXPECT_EQ(listing[2].level, 3);

    // The folder's own subfolders are not listed; the path rules are GetFiles'.
    ASSERT_EQ(archive->CreateFolder(u"\\empty"), S_OK);
    EXPECT_EQ(archive->GetFileListing(u"\\empty", &listing), S_OK);
    EXPECT_TRUE(listing.empty());
    EXPECT_EQ(archive->GetFileListing(u"\\a", nullptr), S_OK);
    EXPECT_EQ(archive->GetFileListing(u"\\nope", &listing), E_FAIL);
    EXPECT_EQ(archive->GetFileListing(u"a", &listing), E_INVALIDARG);
    EXPECT_EQ(archive->GetFileListing(u"\\\u0100", &listing), E_INVALIDARG);
}

TEST_F(ArchiveObject, EmptyListsAreNull) {
    ASSERT_EQ(archive->CreateFolder(u"\\empty"), S_OK);
    // Starts out non-null so that the call has to reset it; a pointer left alone would fail the
    // test.
    StringArrayPtr names = std::make_unique<StringArray>();
    EXPECT_EQ(archive->GetFiles(u"\\empty", &names), S_OK);
    EXPECT_EQ(names, nullptr);
    names = std::make_unique<StringArray>();
    EXPECT_EQ(archive->GetSubfolders(u"\\empty", &names), S_OK);
    EXPECT_EQ(names, nullptr);
}

// Each setter reaches its own flag only.
TEST_F(ArchiveObject, EachFlagReadsBackWhatWasSet) {
    struct Flag {
        void (IArchiveFile::*set)(bool);
        bool (IArchiveFile::*get)();
    };
    const Flag flags[] = {{&IArchiveFile::SetRetail, &IArchiveFile::GetRetail},
                          {&IArchiveFile::SetDownload, &IArchiveFile::GetDownload},
                          {&IArchiveFile::SetCrc, &IArchiveFile::GetCrc}};
    for (const bool on : {true, false}) {
        // The other flags are first set to the opposite value. With on true, all three are cleared
        // and one is set, so exactly that one may read true; two flags sharing storage would show
        // up.
        for (const Flag& f : flags) {
            for (const Flag& other : flags)
                ((*archive).*other.set)(!on);
            ((*archive).*f.set)(on);
            for (const Flag& other : flags)
                EXPECT_EQ(((*archive).*other.get)(), &other == &f ? on : !on);
        }
    }
}

TEST_F(ArchiveObject, NewResetsFlagsAndTree) {
    // Each flag is set against the value New gives it, so all three have to change back.
    archive->SetRetail(true);
    archive->SetDownload(false);
    archive->SetCrc(false);
    ASSERT_EQ(archive->New(), S_OK);
    EXPECT_FALSE(archive->GetRetail());
    EXPECT_TRUE(archive->GetDownload());
    EXPECT_TRUE(archive->GetCrc());
    EXPECT_FALSE(archive->FolderExists(u"\\a"));
    // The root exists even in an empty archive.
    EXPECT_TRUE(archive->FolderExists(u"\\"));
}

} // namespace
} // namespace boxmoor::test

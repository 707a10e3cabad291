/*
 * Tests of the ways out of an archive: to a disk file, to a memory buffer, below a destination
 * folder and through a stream. Tests build an archive with AddDisk, and those that need saved data
 * go through SaveAndReopen, which leaves x.Arch00 on disk and a new object reading it. Failure
 * cases are made by altering that file, by limiting file sizes or by cancelling from a progress
 * report. Beyond the result code they check what is left behind: no partial file, no byte past the
 * buffer.
 */
#include "EngineTestSupport.h"
#include "engine/DiskDestination.h"

#include <cstring>

namespace boxmoor::test {
namespace {

class Extraction : public EngineTest {
protected:
    // Saves the archive without a CRC data file and reopens it.
    void SaveAndReopen() {
        archive->SetWriteCrcFile(false);
        ASSERT_EQ(archive->Save(WPath("x.Arch00")), S_OK);
        // A new object knows only what the file holds. It also has no listeners, so a sink has to
        // be advised after this call.
        archive = CreateArchiveFile();
        ASSERT_EQ(archive->Open(WPath("x.Arch00")), S_OK);
    }
    // Flips bytes in the middle of a file's stored data on disk.
    void Damage(const std::string& name) {
        // The test drops its archive object before calling this and opens the file again
        // afterwards.
        ParsedArchive a = ParsedArchive::Read(Path("x.Arch00"));
        const auto* f = a.Find(name);
        ASSERT_NE(f, nullptr);
        // Covers the stretch from a third to a half of the stored data; for 60000 stored bytes
        // that is 20000 up to 29999. The tables are left alone, so the archive still opens.
        for (std::uint64_t i = f->dataOffset + f->storedSize / 3;
             i < f->dataOffset + f->storedSize / 2; ++i)
            a.bytes[i] ^= 0x5A;
        WriteAll(Path("x.Arch00"), a.bytes);
    }
};

TEST_F(Extraction, ToBufferFromEverySource) {
    const Bytes content = Pattern(100000);
    AddDisk("\\stored", content);
    AddDisk("\\packed", content, 8);
    for (int pass = 0; pass < 2; ++pass) { // from disk, then from the archive
        for (const char* path : {"\\stored", "\\packed"}) {
            // Ten spare bytes filled with 0xEE follow the content, so a write past the stated size
            // shows up.
            Bytes buffer(content.size() + 10, 0xEE);
            std::uint32_t count = 0;
            ASSERT_EQ(archive->ExtractToBuffer(W(path), buffer.data(),
                                               static_cast<std::uint32_t>(content.size()), &count),
                      S_OK);
            EXPECT_EQ(count, content.size());
            EXPECT_TRUE(std::equal(content.begin(), content.end(), buffer.begin())) << path;
            EXPECT_EQ(buffer[content.size()], 0xEE) << "wrote past the buffer";
            // One byte too small: the needed size comes back, the buffer is untouched.
            std::fill(buffer.begin(), buffer.end(), 0xEE);
            // With room for 99999 bytes the call fails, but count still comes back as 100000,
            // which lets a caller size its buffer and try again.
            EXPECT_EQ(archive->ExtractToBuffer(W(path), buffer.data(),
                                               static_cast<std::uint32_t>(content.size() - 1),
                                               &count),
                      E_OUTOFMEMORY);
            EXPECT_EQ(count, content.size());
            EXPECT_EQ(buffer[0], 0xEE);
        }
        // Placed at the end of the pass, so the first pass reads the added disk files and the
        // second the saved archive.
        SaveAndReopen();
    }
}

// With neighbours on both sides, a wrong offset or length would bring in an A or a C.
TEST_F(Extraction, AStoredFileInTheMiddleYieldsOnlyItsBytes) {
    AddDisk("\\a", Text("AAAA"));
    AddDisk("\\b", Text("BBBBBB"));
    AddDisk("\\c", Text("CC"));
    SaveAndReopen();
    EXPECT_EQ(Extract(*archive, "\\b"), Text("BBBBBB"));
}

TEST_F(Extraction, EmptyFileJumpsTheBarTo100) {
    AddDisk("\\empty", {});
    SaveAndReopen();
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(Extract(*archive, "\\empty"), Bytes{});
    // The exact order of the reports matters: with no content to measure progress by, the bar goes
    // from 0 straight to 100.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"SetSubRange 0 100", "SetSubPos 0",
                                                    "SetStatus Extracting: \\empty",
                                                    "SetSubStatus Copying...", "SetSubPos 100"}));
}

TEST_F(Extraction, AnUnsavedFileComesFromItsDiskFile) {
    AddDisk("\\d.txt", Text("on disk"));
    EXPECT_EQ(Extract(*archive, "\\d.txt"), Text("on disk"));
    // With its source gone the entry cannot be extracted, and the attempt must not leave an empty
    // target behind.
    std::filesystem::remove(dir / "src" / "d.txt");
    EXPECT_EQ(archive->ExtractToFile(u"\\d.txt", WPath("out")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
}

// Source and target are the same file here, so opening the target with truncation before reading
// would lose the content.
TEST_F(Extraction, OntoItsOwnDiskFileKeepsTheContent) {
    AddDisk("\\d.txt", Text("keep me"));
    EXPECT_EQ(archive->ExtractToFile(u"\\d.txt", W((dir / "src" / "d.txt").string())), S_OK);
    EXPECT_EQ(ReadAll(dir / "src" / "d.txt"), Text("keep me"));
}

TEST_F(Extraction, LookupAndTargetFailures) {
    AddDisk("\\d.txt", Text("x"));
    EXPECT_EQ(archive->ExtractToFile(u"\\nope", WPath("out")), E_FAIL);
    EXPECT_EQ(archive->ExtractToFile(u"nope", WPath("out")), E_INVALIDARG);
    // ExtractToFile does not create missing parent folders; it fails.
    EXPECT_EQ(archive->ExtractToFile(u"\\d.txt", WPath("no/such/folder/out")), E_FAIL);
}

TEST_F(Extraction, AFullDiskIsOutOfMemoryAndLeavesNoFile) {
    AddDisk("\\stored", Pattern(300000));
    AddDisk("\\packed", Pattern(300000), 5);
    SaveAndReopen();
    for (const char16_t* path : {u"\\stored", u"\\packed"}) {
        // Set up only after the save, which itself needs more than 100000 bytes for the stored
        // entry. It is lifted at the end of each round.
        const FileSizeLimit full(100000);
        EXPECT_EQ(archive->ExtractToFile(path, WPath("out")), E_OUTOFMEMORY);
        EXPECT_FALSE(std::filesystem::exists(Path("out")));
    }
}

TEST_F(Extraction, CancelDeletesThePartFile) {
    // Five pieces of 65536 bytes, so that plenty of work is still to come when the cancel arrives
    // at the start of decompression.
    AddDisk("\\big", Pattern(std::size_t{5} * 65536), 3);
    SaveAndReopen();
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    sink.onCall = [&](const std::string& call) {
        if (call == "SetSubStatus Decompressing...")
            archive->SetCancel(true);
    };
    EXPECT_EQ(archive->ExtractToFile(u"\\big", WPath("part")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(Path("part")));
    // Extraction does not clear cancel by itself.
    sink.onCall = nullptr;
    // The cancel state stays set until ClearCancel, so this second attempt fails although nothing
    // cancels it anew.
    EXPECT_EQ(archive->ExtractToFile(u"\\big", WPath("part")), E_FAIL);
    archive->ClearCancel();
    EXPECT_EQ(archive->ExtractToFile(u"\\big", WPath("part")), S_OK);
}

// A file's name shows the file it replaces until the new one is whole, and
// keeps it when the extraction stops half way; no temporary file stays.
TEST_F(Extraction, ANameShowsTheOldFileOrTheWholeNewOne) {
    const Bytes content = Pattern(std::size_t{6} * 65536);
    AddDisk("\\big", content, 3);
    SaveAndReopen();
    archive->SetCompressionThreads(1);
    const Bytes old = Text("the file before");
    WriteAll(Path("out/big"), old);
    // Both cases write to out/big, one by its full path and one by a name relative to this folder.
    CDiskDestination destination(Path("out").string());
    struct Case {
        const char* what;
        std::function<HRESULT()> extract;
    };
    // The lambdas hold references to archive and destination, so both must outlive the list.
    const std::vector<Case> cases = {
        {"to a disk path", [&] { return archive->ExtractToFile(u"\\big", WPath("out/big")); }},
        {"below a folder", [&] { return ExtractOne(*archive, u"\\big", destination, u"big"); }},
    };
    for (const Case& c : cases) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cancel ? ", cancelled" : ", complete"));
            // Puts the old file back, as a complete run replaces it.
            WriteAll(Path("out/big"), old);
            RecordingSink sink;
            std::uint32_t cookie = 0;
            EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
            bool partShown = false;
            sink.onCall = [&](const std::string& call) {
                // Looks at the target during each report. It must still hold the old content even
                // in the complete run, so the replacement may come only after the last report.
                partShown = partShown || ReadAll(Path("out/big")) != old;
                if (cancel && call == "SetSubStatus Decompressing...")
                    archive->SetCancel(true);
            };
            const HRESULT hr = c.extract();
            // The sink dies at the end of this round, so the archive has to let go of it first.
            EXPECT_EQ(archive->Unadvise(cookie), S_OK);
            archive->ClearCancel();
            EXPECT_TRUE(sink.Saw("SetSubStatus Decompressing..."));
            EXPECT_FALSE(partShown);
            EXPECT_EQ(hr, cancel ? E_FAIL : S_OK);
            EXPECT_EQ(ReadAll(Path("out/big")), cancel ? old : content);
            // Exactly one entry, out/big itself: a leftover temporary file would make it two.
            EXPECT_EQ(EntriesIn(Path("out")), 1u);
        }
    }
}

TEST_F(Extraction, DamagedDataFailsInsteadOfDeliveringPart) {
    AddDisk("\\packed", Pattern(300000), 6);
    AddDisk("\\after", Text("tail"));
    SaveAndReopen();
    archive.reset();
    Damage("packed");
    archive = CreateArchiveFile();
    ASSERT_EQ(archive->Open(WPath("x.Arch00")), S_OK);
    EXPECT_EQ(archive->ExtractToFile(u"\\packed", WPath("out")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
    Bytes buffer(300000);
    EXPECT_EQ(archive->ExtractToBuffer(u"\\packed", buffer.data(), 300000, nullptr), E_FAIL);
    // Damage to one entry does not spread: its neighbour still extracts whole.
    EXPECT_EQ(Extract(*archive, "\\after"), Text("tail"));
    // A save that has to inflate it fails too, and leaves no file behind.
    EXPECT_EQ(archive->SetCompression(u"\\packed", 0), S_OK);
    EXPECT_EQ(archive->Save(WPath("y.Arch00")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(Path("y.Arch00")));
}

TEST_F(Extraction, AStreamLongerThanItsRecordDoesNotOverrunTheBuffer) {
    AddDisk("\\packed", Pattern(1000), 6);
    SaveAndReopen();
    archive.reset();
    ParsedArchive a = ParsedArchive::Read(Path("x.Arch00"));
    // The full size lies 20 bytes into a file record. The archive holds one entry and no CRC data
    // file, so the first record is the right one.
    const std::size_t sizeField = 48 + a.stringTableSize + 20;
    // The size was 1000, stored as E8 03 and six zero bytes, so changing the two low bytes to 64
    // 00 is enough to make it 100.
    a.bytes[sizeField] = 100; // the record now claims 100 bytes
    a.bytes[sizeField + 1] = 0;
    WriteAll(Path("x.Arch00"), a.bytes);
    archive = CreateArchiveFile();
    ASSERT_EQ(archive->Open(WPath("x.Arch00")), S_OK);
    // The byte after the 100 declared ones is a guard that has to keep its 0xEE.
    Bytes buffer(101, 0xEE);
    EXPECT_EQ(archive->ExtractToBuffer(u"\\packed", buffer.data(), 100, nullptr), E_FAIL);
    EXPECT_EQ(buffer[100], 0xEE);
}

// A record whose declared size lies about its zlib stream: every way out
// stops at the declared size and fails, and nothing is left on disk.
TEST_F(Extraction, ContentThatIsNotItsDeclaredSizeIsDamaged) {
    constexpr std::size_t kInflated = 4 << 20;
    struct Case {
        const char* what;
        std::uint64_t declared;
    };
    // One size far too small, the other too large by a single byte: 4194305 against 4194304 real
    // ones.
    for (const Case c : {Case{"longer than declared", 100}, Case{"shorter", kInflated + 1}}) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty archive, since the last one still holds \bomb.
        archive = CreateArchiveFile();
        AddDisk("\\bomb", Bytes(kInflated, 0), 9);
        SaveAndReopen();
        archive.reset();
        ParsedArchive a = ParsedArchive::Read(Path("x.Arch00"));
        // Writes all eight bytes of the size, lowest first; 4194305 is 0x400001 and becomes 01 00
        // 40 and five zero bytes.
        for (int i = 0; i < 8; ++i)
            a.bytes[48 + a.stringTableSize + 20 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(c.declared >> (8 * i));
        WriteAll(Path("x.Arch00"), a.bytes);
        archive = CreateArchiveFile();
        ASSERT_EQ(archive->Open(WPath("x.Arch00")), S_OK);

        EXPECT_EQ(archive->ExtractToFile(u"\\bomb", WPath("out")), E_FAIL);
        EXPECT_FALSE(std::filesystem::exists(Path("out")));
        // Larger than either declared size, so the failure comes from the content and not from a
        // lack of room.
        Bytes buffer(kInflated + 2);
        EXPECT_EQ(archive->ExtractToBuffer(u"\\bomb", buffer.data(),
                                           static_cast<std::uint32_t>(buffer.size()), nullptr),
                  E_FAIL);

        IEntryStream* stream = nullptr;
        ASSERT_EQ(archive->OpenFileStream(u"\\bomb", &stream), S_OK);
        std::uint64_t total = 0;
        HRESULT hr = S_OK;
        // got starts at 1 only to enter the loop, which ends at a failure or at a Read of 0 bytes.
        // Ending without a failure would mean the wrong size went unnoticed.
        for (std::uint32_t got = 1; SUCCEEDED(hr) && got > 0;) {
            hr = stream->Read(buffer.data(), 65536, &got);
            total += got;
        }
        stream->Release();
        EXPECT_EQ(hr, E_FAIL);
        // Pieces may be delivered before the mismatch is found, but together no more than the
        // record declares.
        EXPECT_LE(total, c.declared);
    }
}

TEST_F(Extraction, ShrunkArchiveEndsTheExtraction) {
    AddDisk("\\stored", Pattern(200000));
    AddDisk("\\zpacked", Pattern(200000), 4);
    SaveAndReopen();
    // Another program cuts the open archive short.
    std::filesystem::resize_file(Path("x.Arch00"), 48 + 200);
    // The archive read its tables at Open, so both entries are still known; their data now lies
    // beyond the end of the 248-byte file.
    EXPECT_EQ(archive->ExtractToFile(u"\\stored", WPath("out")), E_FAIL);
    EXPECT_EQ(archive->ExtractToFile(u"\\zpacked", WPath("out")), E_FAIL);
}

// While the save runs, the CRC data file is already listed under \CRC but cannot be extracted;
// once the save is done, the same path works.
TEST_F(Extraction, TheCrcDataFileDuringASaveIsNotExtractable) {
    AddDisk("\\x", Text("x"));
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    // Starts as S_OK so that the check for E_NOTIMPL below also fails if the report never came.
    HRESULT during = S_OK;
    std::u16string crcPath;
    sink.onCall = [&](const std::string& call) {
        // Acts on one report only. Should the extraction below report to this sink too, its other
        // texts return here at once.
        if (call != "SetStatus Saving files...")
            return;
        StringArrayPtr names;
        EXPECT_EQ(archive->GetFiles(u"\\CRC", &names), S_OK);
        ASSERT_TRUE(names);
        // GetFiles gives bare names, so the folder is put in front. The path is kept for the
        // second attempt after the save.
        crcPath = u"\\CRC\\" + names->front();
        during = archive->ExtractToFile(crcPath, WPath("crc-out"));
    };
    ASSERT_EQ(archive->Save(WPath("s.Arch00")), S_OK);
    EXPECT_EQ(during, E_NOTIMPL);
    EXPECT_FALSE(std::filesystem::exists(Path("crc-out")));
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
    EXPECT_EQ(archive->ExtractToFile(crcPath, WPath("crc-out")), S_OK);
}

} // namespace
} // namespace boxmoor::test

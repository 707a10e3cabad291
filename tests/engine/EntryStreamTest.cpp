/*
 * Tests of the streams an archive opens on its entries. The fixture puts the same content in three
 * places: saved as it is, saved compressed, and added after the save so that it still lies in a
 * disk file. A stream comes from OpenFileStream with one reference for the caller, which StreamRef
 * or the test itself gives back. Reading goes forward until a successful Read reports 0 bytes, and
 * the archive's cancel state reaches streams that are already open.
 */
#include "EngineTestSupport.h"

#include <thread>

namespace boxmoor::test {
namespace {

// Releases a stream at the end of a scope.
struct StreamRef {
    // Filled through &s.p by OpenFileStream; null if opening failed, and then nothing is released.
    // A StreamRef must not be copied, as both copies would release the one reference.
    IEntryStream* p = nullptr;
    ~StreamRef() {
        if (p)
            p->Release();
    }
    IEntryStream* operator->() const { return p; }
};

// The end is a Read that succeeds with 0 bytes, not an error code. chunk must not be 0, since Read
// refuses an empty request.
Bytes ReadToEnd(IEntryStream& stream, std::uint32_t chunk) {
    Bytes all;
    Bytes buffer(chunk);
    for (;;) {
        // Reset in each round, so a Read that fails without setting it ends the loop instead of
        // repeating the last count.
        std::uint32_t got = 0;
        EXPECT_EQ(stream.Read(buffer.data(), chunk, &got), S_OK);
        if (got == 0)
            return all;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    }
}

// Collects what CopyTo writes.
class MemoryTarget final : public IEntryStream {
public:
    Bytes bytes;
    // The target lives on the test's stack, so the counts are constants and Release destroys
    // nothing.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    HRESULT Read(void*, std::uint32_t, std::uint32_t*) override { return E_NOTIMPL; }
    // Takes everything offered and reports it as written; a null count pointer is allowed.
    HRESULT Write(const void* b, std::uint32_t n, std::uint32_t* w) override {
        bytes.insert(bytes.end(), static_cast<const std::uint8_t*>(b),
                     static_cast<const std::uint8_t*>(b) + n);
        if (w)
            *w = n;
        return S_OK;
    }
    HRESULT Seek(std::int64_t, StreamSeek, std::uint64_t*) override { return E_NOTIMPL; }
    HRESULT SetSize(std::uint64_t) override { return E_NOTIMPL; }
    HRESULT CopyTo(IEntryStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) override {
        return E_NOTIMPL;
    }
    HRESULT Commit(std::uint32_t) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
    HRESULT Stat(std::uint64_t*, std::uint32_t) override { return E_NOTIMPL; }
    HRESULT Clone(IEntryStream**) override { return E_NOTIMPL; }
};

class EntryStream : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddDisk("\\stored", content);
        AddDisk("\\packed", content, 7);
        archive->SetWriteCrcFile(false);
        ASSERT_EQ(archive->Save(WPath("s.Arch00")), S_OK);
        AddDisk("\\disk", content); // not saved: read from its disk file
    }
    // 196707 bytes: three pieces of 65536 and a short rest of 99, so reads have to cope with a
    // last piece that is not full.
    const Bytes content = Pattern(3 * 65536 + 99);
};

TEST_F(EntryStream, EverySourceDeliversTheWholeContentThenZero) {
    for (const char* path : {"\\stored", "\\packed", "\\disk"}) {
        // The sizes lie below one 65536-byte piece, exactly on it, and above the whole content.
        for (const std::uint32_t chunk : {1000u, 65536u, 1u << 20}) {
            StreamRef s;
            ASSERT_EQ(archive->OpenFileStream(W(path), &s.p), S_OK);
            EXPECT_EQ(ReadToEnd(*s.p, chunk), content) << path << " in pieces of " << chunk;
            // Starts at 7 so that the 0 checked below must have been written by Read.
            std::uint32_t got = 7;
            Bytes one(1);
            EXPECT_EQ(s->Read(one.data(), 1, &got), S_OK);
            EXPECT_EQ(got, 0u);
        }
    }
}

TEST_F(EntryStream, SeekToTheStartRereadsFromTheFirstByte) {
    for (const char* path : {"\\stored", "\\packed", "\\disk"}) {
        StreamRef s;
        ASSERT_EQ(archive->OpenFileStream(W(path), &s.p), S_OK);
        // 70000 is 4464 bytes past the first 65536, so the rewind starts from inside the second
        // piece.
        Bytes part(70000);
        std::uint32_t got = 0;
        ASSERT_EQ(s->Read(part.data(), 70000, &got), S_OK);
        std::uint64_t position = 0;
        EXPECT_EQ(s->Seek(0, StreamSeek::Current, &position), S_OK);
        EXPECT_EQ(position, 70000u) << path;
        EXPECT_EQ(s->Seek(0, StreamSeek::Set, &position), S_OK);
        EXPECT_EQ(position, 0u);
        EXPECT_EQ(ReadToEnd(*s.p, 4096), content) << path;
    }
    StreamRef packed;
    ASSERT_EQ(archive->OpenFileStream(u"\\packed", &packed.p), S_OK);
    // Going back to the first byte works, but a packed stream refuses any jump tried here, whether
    // to byte 5 or to the end.
    EXPECT_EQ(packed->Seek(5, StreamSeek::Set, nullptr), E_NOTIMPL);
    EXPECT_EQ(packed->Seek(0, StreamSeek::End, nullptr), E_NOTIMPL);
}

// The stream answers E_NOTIMPL to writing, locking, cloning and Stat. Bad arguments have their own
// codes: E_POINTER for a null buffer, E_INVALIDARG for a length of 0.
TEST_F(EntryStream, ReadOnlyOperationsAndArguments) {
    StreamRef s;
    ASSERT_EQ(archive->OpenFileStream(u"\\packed", &s.p), S_OK);
    std::uint64_t size = 0;
    EXPECT_EQ(s->Stat(&size, 0), E_NOTIMPL);
    EXPECT_EQ(s->Write("x", 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(s->SetSize(1), E_NOTIMPL);
    EXPECT_EQ(s->Commit(0), E_NOTIMPL);
    EXPECT_EQ(s->Revert(), E_NOTIMPL);
    EXPECT_EQ(s->LockRegion(0, 1, 0), E_NOTIMPL);
    EXPECT_EQ(s->UnlockRegion(0, 1, 0), E_NOTIMPL);
    IEntryStream* clone = nullptr;
    EXPECT_EQ(s->Clone(&clone), E_NOTIMPL);
    std::uint8_t b = 0;
    EXPECT_EQ(s->Read(nullptr, 1, nullptr), E_POINTER);
    EXPECT_EQ(s->Read(&b, 0, nullptr), E_INVALIDARG);
    // A well-formed path with no entry is E_FAIL; a path without its leading backslash is
    // E_INVALIDARG.
    EXPECT_EQ(archive->OpenFileStream(u"\\nope", &clone), E_FAIL);
    EXPECT_EQ(archive->OpenFileStream(u"nope", &clone), E_INVALIDARG);
}

// However much is asked for, one call moves no more than 65536 bytes, so a caller has to loop. The
// second call goes on where the first stopped, which gives 65536 + 10 = 65546 bytes in the target.
TEST_F(EntryStream, CopyToMovesAtMostOnePiece) {
    StreamRef s;
    ASSERT_EQ(archive->OpenFileStream(u"\\packed", &s.p), S_OK);
    MemoryTarget target;
    std::uint64_t read = 0, written = 0;
    ASSERT_EQ(s->CopyTo(&target, 1u << 30, &read, &written), S_OK);
    EXPECT_EQ(read, 65536u);
    EXPECT_EQ(written, 65536u);
    ASSERT_EQ(s->CopyTo(&target, 10, &read, &written), S_OK);
    EXPECT_EQ(read, 10u);
    EXPECT_TRUE(std::equal(target.bytes.begin(), target.bytes.end(), content.begin()));
    EXPECT_EQ(target.bytes.size(), 65546u);
}

TEST_F(EntryStream, CancelStopsEveryFurtherCall) {
    for (const char* path : {"\\stored", "\\packed", "\\disk"}) {
        StreamRef s;
        ASSERT_EQ(archive->OpenFileStream(W(path), &s.p), S_OK);
        // Set on the archive after the stream was opened, yet Read, Seek and CopyTo all fail. The
        // same stream reads again once the cancel is cleared.
        archive->SetCancel(true);
        Bytes buffer(10);
        MemoryTarget target;
        EXPECT_EQ(s->Read(buffer.data(), 10, nullptr), E_FAIL) << path;
        EXPECT_EQ(s->Seek(0, StreamSeek::Set, nullptr), E_FAIL) << path;
        EXPECT_EQ(s->CopyTo(&target, 10, nullptr, nullptr), E_FAIL) << path;
        archive->ClearCancel();
        EXPECT_EQ(s->Read(buffer.data(), 10, nullptr), S_OK) << path;
    }
}

// Opening still succeeds when the source file is gone; the failure shows only at the first Read,
// as E_NOTIMPL.
TEST_F(EntryStream, ADeletedDiskFileGivesAStreamThatCannotRead) {
    std::filesystem::remove(dir / "src" / "disk");
    StreamRef s;
    ASSERT_EQ(archive->OpenFileStream(u"\\disk", &s.p), S_OK);
    Bytes buffer(10);
    EXPECT_EQ(s->Read(buffer.data(), 10, nullptr), E_NOTIMPL);
}

TEST_F(EntryStream, OutlivesTheArchiveAndReadsOnAnotherThread) {
    IEntryStream* raw = nullptr;
    ASSERT_EQ(archive->OpenFileStream(u"\\packed", &raw), S_OK);
    // The extra reference makes the count visible: Release returns 1 after the archive is gone, so
    // only the test's own reference is left.
    raw->AddRef();
    archive.reset(); // the document renewed its archive
    EXPECT_EQ(raw->Release(), 1u);
    Bytes all;
    std::thread reader([&] { all = ReadToEnd(*raw, 50000); });
    // Joining before the comparison makes the reader's writes to all visible here.
    reader.join();
    EXPECT_EQ(all, content);
    EXPECT_EQ(raw->Release(), 0u);
}

TEST_F(EntryStream, DamagedDataFails) {
    // The archive object is dropped before its file is rewritten, and a new one opens the altered
    // copy.
    archive.reset();
    ParsedArchive a = ParsedArchive::Read(Path("s.Arch00"));
    const auto* f = a.Find("packed");
    ASSERT_NE(f, nullptr);
    // Flips 300 bytes starting 100 into the stored data. Header and tables stay intact, so Open
    // succeeds and only reading the content fails.
    for (std::uint64_t i = f->dataOffset + 100; i < f->dataOffset + 400; ++i)
        a.bytes[i] ^= 0xFF;
    WriteAll(Path("s.Arch00"), a.bytes);
    archive = CreateArchiveFile();
    ASSERT_EQ(archive->Open(WPath("s.Arch00")), S_OK);
    StreamRef s;
    ASSERT_EQ(archive->OpenFileStream(u"\\packed", &s.p), S_OK);
    Bytes buffer(content.size());
    std::uint32_t got = 0;
    EXPECT_EQ(s->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got), E_FAIL);
}

} // namespace
} // namespace boxmoor::test

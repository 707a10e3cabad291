/*
 * Checks that an update copies unchanged entries from an old archive and packs the others anew.
 * The calls go in a fixed order: SaveOld writes out.Arch00, a fresh archive gets the same disk
 * files through AddAll, ReuseUnchanged compares it with the old file, and Save writes the result.
 * The raw stored bytes then show where an entry came from, and extraction shows that its content
 * is right.
 */
#include "EngineTestSupport.h"
#include "engine/ArchiveFile.h"

#include <zlib.h>

namespace boxmoor::test {
namespace {

// Fixed so that a separately built archive can be given the same GUID as the old one.
constexpr GUID kGuid{0x0badf00d, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};

class UpdateReuse : public EngineTest {
protected:
    // The old archive deflates in small blocks, so an entry copied from it
    // differs from the one stream a save packs now: what the update took
    // over shows in the bytes.
    void SaveOld() {
        // Held by its concrete type until the block sizes are set, then handed over to the
        // fixture's archive.
        auto old = std::make_unique<CArchiveFile>();
        old->SetDeflateBlocks({1000, 2000});
        archive = std::move(old);
        archive->SetGuid(kGuid);
        AddAll();
        ASSERT_EQ(archive->Save(WPath("out.Arch00")), S_OK);
        oldArchive = ParsedArchive::Read(Path("out.Arch00"));
    }
    // Writes the members' present content to disk and adds it to whatever archive is current, so
    // both have to be set before the call.
    void AddAll() {
        AddDisk("\\same.txt", same, 6);
        AddDisk("\\d\\stored.raw", stored, 0);
        AddDisk("\\d\\changed.txt", changed, 6);
    }
    // Gives the bytes as they lie in the archive, still packed. A missing entry fails the test but
    // yields empty bytes, so the caller goes on without a null pointer.
    Bytes DataIn(const ParsedArchive& a, const std::string& name) {
        const ParsedArchive::File* file = a.Find(name);
        EXPECT_NE(file, nullptr) << name;
        return file ? a.DataOf(*file) : Bytes{};
    }
    Bytes CrcDataFile(const ParsedArchive& a) {
        for (const auto& f : a.files) {
            if (f.name.ends_with(".crc"))
                return a.DataOf(f);
        }
        ADD_FAILURE() << "no CRC data file";
        return {};
    }

    Bytes same = Pattern(5000, 1);
    Bytes stored = Pattern(3000, 2);
    Bytes changed = Pattern(4000, 3);
    ParsedArchive oldArchive;
};

TEST_F(UpdateReuse, CopiesUnchangedEntriesAndPacksTheRest) {
    SaveOld();
    // Without this difference a copied entry and a newly packed one would look alike, and the
    // comparison below would prove nothing.
    ASSERT_NE(DataIn(oldArchive, "same.txt"), ZlibOf(same, 6));
    changed = Pattern(4000, 4); // same size, other bytes
    for (const std::uint32_t threads : {1u, 4u}) {
        archive = CreateArchiveFile();
        archive->SetCompressionThreads(threads);
        AddAll();
        // Starts at a value other than the expected one, so the check fails if the call never sets
        // it.
        ReuseOutcome outcome = ReuseOutcome::Missing;
        ASSERT_EQ(archive->ReuseUnchanged(WPath("out.Arch00"), &outcome), S_OK);
        EXPECT_EQ(outcome, ReuseOutcome::Reused);
        ASSERT_EQ(archive->Save(WPath("updated.Arch00")), S_OK);
        const ParsedArchive updated = ParsedArchive::Read(Path("updated.Arch00"));
        EXPECT_EQ(DataIn(updated, "same.txt"), DataIn(oldArchive, "same.txt")) << threads;
        // Level 0 keeps the content as it is, so this holds whether the entry was copied or stored
        // again.
        EXPECT_EQ(DataIn(updated, "stored.raw"), stored);
        EXPECT_EQ(DataIn(updated, "changed.txt"), ZlibOf(changed, 6));
        auto reopened = CreateArchiveFile();
        ASSERT_EQ(reopened->Open(WPath("updated.Arch00")), S_OK);
        EXPECT_EQ(Extract(*reopened, "\\same.txt"), same);
        EXPECT_EQ(Extract(*reopened, "\\d\\changed.txt"), changed);

        // The update keeps the old GUID; the CRCs are those of the content.
        archive = CreateArchiveFile();
        archive->SetGuid(kGuid);
        AddAll();
        ASSERT_EQ(archive->Save(WPath("clean.Arch00")), S_OK);
        const ParsedArchive clean = ParsedArchive::Read(Path("clean.Arch00"));
        EXPECT_EQ(CrcDataFile(updated), CrcDataFile(clean));
        // Bytes 32 to 47 hold the GUID. The updated archive was never given one, so it can match
        // kGuid only by taking it from out.Arch00.
        EXPECT_EQ(Bytes(updated.bytes.begin() + 32, updated.bytes.begin() + 48),
                  Bytes(clean.bytes.begin() + 32, clean.bytes.begin() + 48));
    }
}

TEST_F(UpdateReuse, AnArchiveThatCannotServeChangesNothing) {
    SaveOld();
    WriteAll(Path("junk.Arch00"), Text("not an archive at all"));
    Bytes cut = oldArchive.bytes;
    cut.resize(cut.size() / 2);
    WriteAll(Path("cut.Arch00"), cut);
    struct Case {
        const char* path;
        // Gives the new archive a GUID of its own before the call, which makes the otherwise
        // fitting out.Arch00 a foreign one.
        bool otherGuid;
        ReuseOutcome outcome;
    };
    for (const Case& c : {Case{"missing.Arch00", false, ReuseOutcome::Missing},
                          Case{"junk.Arch00", false, ReuseOutcome::Damaged},
                          Case{"out.Arch00", true, ReuseOutcome::Foreign}}) {
        archive = CreateArchiveFile();
        if (c.otherGuid) {
            archive->SetGuid(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
        }
        AddAll();
        ReuseOutcome outcome = ReuseOutcome::Reused;
        // An old archive that is missing, damaged or foreign is no error: the call succeeds, the
        // outcome tells the reason and the save packs everything.
        ASSERT_EQ(archive->ReuseUnchanged(WPath(c.path), &outcome), S_OK) << c.path;
        EXPECT_EQ(outcome, c.outcome) << c.path;
        ASSERT_EQ(archive->Save(WPath("full.Arch00")), S_OK);
        EXPECT_EQ(DataIn(ParsedArchive::Read(Path("full.Arch00")), "same.txt"), ZlibOf(same, 6))
            << c.path;
    }
    // Cut data: the tables still read, but the entries past the cut are not
    // there to copy, so those are packed again.
    archive = CreateArchiveFile();
    AddAll();
    ReuseOutcome outcome = ReuseOutcome::Missing;
    ASSERT_EQ(archive->ReuseUnchanged(WPath("cut.Arch00"), &outcome), S_OK);
    ASSERT_EQ(archive->Save(WPath("full.Arch00")), S_OK);
    auto reopened = CreateArchiveFile();
    ASSERT_EQ(reopened->Open(WPath("full.Arch00")), S_OK);
    // Only the content is compared here, since an entry may be copied or packed anew depending on
    // where the cut falls.
    EXPECT_EQ(Extract(*reopened, "\\same.txt"), same);
    EXPECT_EQ(Extract(*reopened, "\\d\\stored.raw"), stored);
    EXPECT_EQ(Extract(*reopened, "\\d\\changed.txt"), changed);
}

} // namespace
} // namespace boxmoor::test

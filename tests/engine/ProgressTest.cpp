/*
 * Pins down the progress reports of the engine: who receives them, in which order, and with which
 * exact texts. The first two tests drive the broadcaster directly, registering sinks for cookies
 * and comparing what each one recorded. The Progress tests register a sink with an archive
 * instead, run a real save and compare the recorded calls with a written list, so a changed text
 * or a moved report shows up here. The last one opens a broken file with no sink registered.
 */
#include "EngineTestSupport.h"
#include "engine/ProgressBroadcaster.h"

namespace boxmoor::test {
namespace {

// Records the call like its base but answers with a failure code, to show that a sink's refusal
// neither stops the other sinks nor fails the operation that reports.
class RefusingSink final : public RecordingSink {
public:
    HRESULT SetSubStatus(std::u16string_view t) override {
        RecordingSink::SetSubStatus(t);
        return E_NOTIMPL;
    }
};

TEST(ProgressBroadcaster, CookiesAdviseAndUnadvise) {
    CArchiveProgressBroadcaster broadcaster;
    RecordingSink first, second, third;
    // Starting at 99 shows that the 0 and 1 expected below were really written by Advise.
    std::uint32_t a = 99, b = 99, c = 99;
    EXPECT_EQ(broadcaster.Advise(nullptr, &a), E_POINTER);
    EXPECT_EQ(broadcaster.Advise(&first, nullptr), E_POINTER);
    ASSERT_EQ(broadcaster.Advise(&first, &a), S_OK);
    ASSERT_EQ(broadcaster.Advise(&second, &b), S_OK);
    // The two refused calls above used up no cookie, so the first sink registered still gets 0.
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(broadcaster.Unadvise(a), S_OK);
    EXPECT_EQ(broadcaster.Unadvise(a), CONNECT_E_NOCONNECTION);
    // Cookie 0 is free again by now, yet the count goes on. An old cookie thus cannot remove a
    // sink that was registered later.
    ASSERT_EQ(broadcaster.Advise(&third, &c), S_OK);
    EXPECT_EQ(c, 2u); // never reused
    EXPECT_EQ(broadcaster.SetPos(5), S_OK);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, std::vector<std::string>{"SetPos 5"});
    EXPECT_EQ(third.calls, std::vector<std::string>{"SetPos 5"});
}

TEST(ProgressBroadcaster, SinksHearEveryReportInRegistrationOrder) {
    CArchiveProgressBroadcaster broadcaster;
    std::vector<std::string> order;
    RefusingSink refusing;
    RecordingSink plain;
    // Both callbacks write to one list, and the leading number tells the sinks apart. This shows
    // that a report reaches both sinks before the next one goes out.
    refusing.onCall = [&](const std::string& c) { order.push_back("1 " + c); };
    plain.onCall = [&](const std::string& c) { order.push_back("2 " + c); };
    std::uint32_t cookie = 0;
    ASSERT_EQ(broadcaster.Advise(&refusing, &cookie), S_OK);
    ASSERT_EQ(broadcaster.Advise(&plain, &cookie), S_OK);
    // The first sink answers this with E_NOTIMPL; the broadcaster still returns S_OK and still
    // calls the second.
    EXPECT_EQ(broadcaster.SetSubStatus(u"Copying..."), S_OK);
    // The recorded form puts the caption before the text, the reverse of the argument order. The
    // null last argument has to be accepted.
    EXPECT_EQ(broadcaster.ShowMessage(u"text", u"caption", 16, nullptr), S_OK);
    EXPECT_EQ(order,
              (std::vector<std::string>{"1 SetSubStatus Copying...", "2 SetSubStatus Copying...",
                                        "1 ShowMessage caption | text | 16",
                                        "2 ShowMessage caption | text | 16"}));
}

class Progress : public EngineTest {};

TEST_F(Progress, AFullSaveReportsInItsOrder) {
    AddDisk("\\x.txt", Text("abc"));
    // Without this the save would add the reports of the CRC data file, which the next test
    // covers.
    archive->SetWriteCrcFile(false);
    RefusingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    ASSERT_EQ(archive->Save(WPath("p.Arch00")), S_OK);
    // The main position moves by one for each header step, from 1 to 7, and then jumps to 98 once
    // the files are packed, so the packing takes up 91 of the 100 points. The sub-range starts
    // again within the steps. The list is compared as a whole, so adding, dropping or moving a
    // single report means changing it here.
    const std::vector<std::string> expected = {"SetTitle Save",
                                               "SetStatus Generating file header...",
                                               "SetSubStatus Computing file and folder count...",
                                               "SetRange 0 100",
                                               "SetPos 0",
                                               "SetSubRange 0 100",
                                               "SetSubPos 0",
                                               "SetSubPos 100",
                                               "SetPos 1",
                                               "SetSubStatus Allocating header buffer...",
                                               "SetSubPos 100",
                                               "SetPos 2",
                                               "SetSubStatus Constructing sorted folder list...",
                                               "SetSubRange 0 2",
                                               "SetSubPos 0",
                                               "SetSubPos 2",
                                               "SetSubStatus Connecting folders...",
                                               "SetSubRange 0 100",
                                               "SetPos 3",
                                               "SetSubPos 100",
                                               "SetPos 4",
                                               "SetSubPos 0",
                                               "SetStatus Saving file header...",
                                               "SetSubStatus ",
                                               "SetPos 5",
                                               "SetStatus Saving string table...",
                                               "SetSubStatus ",
                                               "SetPos 6",
                                               "SetStatus Saving core header...",
                                               "SetSubStatus ",
                                               "SetPos 7",
                                               "SetStatus Saving files...",
                                               "SetSubStatus ",
                                               "SetSubRange 0 100",
                                               "SetSubPos 0",
                                               "SetSubStatus Copying...",
                                               "SetStatus Packing: \\x.txt",
                                               "SetSubRange 0 100",
                                               "SetSubPos 100",
                                               "SetSubPos 100",
                                               "SetPos 98",
                                               "SetStatus Saving updated core header...",
                                               "SetPos 98",
                                               "SetSubStatus ",
                                               "SetSubRange 0 100",
                                               "SetPos 100",
                                               "SetSubRange 0 100",
                                               "SetSubStatus Updating internal data...",
                                               "SetSubPos 100"};
    // The sink is a RefusingSink, so this also shows that its failure codes leave the save and the
    // order of its reports untouched.
    EXPECT_EQ(sink.Collapsed(), expected);
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
}

TEST_F(Progress, ACrcDataFileAddsItsPhases) {
    AddDisk("\\x.txt", Text("abc"));
    // The name of the CRC data file contains the GUID, so a fixed one is needed for the last line
    // of the second list to match.
    archive->SetGuid(SampleGuid());
    RecordingSink sink;
    std::uint32_t cookie = 0;
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    ASSERT_EQ(archive->Save(WPath("p.Arch00")), S_OK);
    const std::vector<std::string> adding = {"SetTitle Save",
                                             "SetStatus Adding CRC file...",
                                             "SetSubStatus Checking for existing file...",
                                             "SetRange 0 100",
                                             "SetPos 0",
                                             "SetSubRange 0 100",
                                             "SetSubPos 0"};
    const std::vector<std::string> writing = {
        "SetTitle Save",
        "SetStatus Generating CRC data file...",
        "SetSubStatus Writing header...",
        "SetRange 0 100",
        "SetPos 0",
        "SetSubRange 0 100",
        "SetSubPos 0",
        "SetSubStatus Copying...",
        "SetStatus Packing: \\CRC\\0123456789abcdef0123456789abcdef.crc"};
    const auto& calls = sink.calls;
    // Seven calls are expected before this phase, as many as the list itself holds, so the
    // comparison starts at index 7. It uses the calls as recorded, not their collapsed form, and
    // ignores what follows the list.
    EXPECT_TRUE(std::equal(adding.begin(), adding.end(), calls.begin() + 7))
        << ::testing::PrintToString(calls);
    // The title occurs in both lists and would not identify the phase, so the search is for its
    // status text. That is the second entry of the list, which is why the comparison begins one
    // call earlier.
    const auto at = std::find(calls.begin(), calls.end(), "SetStatus Generating CRC data file...");
    ASSERT_NE(at, calls.end());
    EXPECT_TRUE(std::equal(writing.begin(), writing.end(), at - 1))
        << ::testing::PrintToString(calls);
    EXPECT_EQ(archive->Unadvise(cookie), S_OK);
}

TEST_F(Progress, WithoutASinkFailuresAreSilent) {
    // The 21 bytes begin with the KVAR mark but end well before the 48 bytes that RawArchive
    // writes ahead of its string table. With no sink to show a message, the returned code is the
    // only sign of the failure.
    WriteAll(Path("bad.Arch00"), Text("KVAR but nothing else"));
    EXPECT_EQ(archive->Open(WPath("bad.Arch00")), E_FAIL);
}

} // namespace
} // namespace boxmoor::test

#include "EngineTestSupport.h"

#include <thread>

namespace boxmoor::test {
namespace {

// One thread at a time uses an archive: the thread inside may call back into
// it, and another may take over once it has left.
class OneThreadAtATime : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        archive->SetWriteCrcFile(false);
        AddDisk("\\a\\x.txt", Text("x"));
    }
};

TEST_F(OneThreadAtATime, ASinkMayCallBackAndAnotherThreadMayTakeOverAfterwards) {
    RecordingSink sink;
    bool inside = false;
    sink.onCall = [&](const std::string& call) {
        if (call == "SetStatus Saving files...")
            inside = archive->FileExists(u"\\a\\x.txt");
    };
    // The save runs on a thread of its own, as behind a progress window.
    std::thread worker([&] {
        std::uint32_t cookie = 0;
        ASSERT_EQ(archive->Advise(&sink, &cookie), S_OK);
        EXPECT_EQ(archive->Save(WPath("turns.Arch00")), S_OK);
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
    });
    worker.join();
    EXPECT_TRUE(inside);
    EXPECT_EQ(Extract(*archive, "\\a\\x.txt"), Text("x"));
}

TEST_F(OneThreadAtATime, ASecondThreadInsideStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build checks the rule";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingSink sink;
    sink.onCall = [&](const std::string&) {
        std::thread([&] { static_cast<void>(archive->FileExists(u"\\a\\x.txt")); }).join();
    };
    std::uint32_t cookie = 0;
    ASSERT_EQ(archive->Advise(&sink, &cookie), S_OK);
    EXPECT_DEATH(static_cast<void>(archive->Save(WPath("two.Arch00"))), "two threads at once");
#endif
}

} // namespace
} // namespace boxmoor::test

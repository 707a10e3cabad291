#include "document/transfer/ExtractedCopies.h"

#include "progress/ProgressContext.h"
#include "tests/document/transfer/TransferTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace boxmoor::test {
namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    // The marker text tells a file that cannot be opened from one that is merely empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A frame whose "Extract" window is a bare context; it counts the opening
// and closing and can press Cancel as the window opens.
class CountingFrame final : public IDocFrame {
public:
    void OnDocumentModified(CBoxmoorDoc&) override {}
    void OnAsyncExtractBegin(CBoxmoorDoc&) override {
        ++begins;
        m_context = std::make_unique<CProgressContext>();
        if (cancelAtOnce)
            m_context->SetCancelled();
    }
    void OnAsyncExtractEnd(CBoxmoorDoc&, std::uint32_t) override {
        ++ends;
        m_context.reset();
    }
    // Null outside a begin and end pair. The pointer is borrowed, so it must not be used after
    // OnAsyncExtractEnd.
    CProgressContext* AsyncExtractProgress() override { return m_context.get(); }

    int begins = 0;
    int ends = 0;
    bool cancelAtOnce = false;

private:
    std::unique_ptr<CProgressContext> m_context;
};

class ExtractedCopiesTest : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        m_doc.SetFrame(&m_frame);
    }
    void TearDown() override {
        // m_frame is destroyed before the base class's m_doc, so the document has to drop its
        // pointer first.
        m_doc.SetFrame(nullptr);
        TransferTest::TearDown();
    }

    // The items of \a\: the folder b and the two files.
    std::unique_ptr<ExtractedCopies> CopiesOfA() {
        // The session is read at this moment and binds the copies to the archive that is open now.
        return std::make_unique<ExtractedCopies>(
            &m_doc, m_doc.GetArchiveSession(), S("\\a\\"),
            QStringList{S("b\\deep.txt"), S("one.txt"), S("two.txt")});
    }

    CountingFrame m_frame;
};

TEST_F(ExtractedCopiesTest, TheTopItemsAreExtractedOnceWithTheirSubfolders) {
    const auto copies = CopiesOfA();
    EXPECT_EQ(copies->GetState(), ExtractedCopies::State::NotStarted);
    const std::optional<QStringList> paths = copies->LocalPaths();
    ASSERT_TRUE(paths);
    const QString folder = copies->Folder();
    EXPECT_EQ(*paths,
              QStringList({folder + S("/b"), folder + S("/one.txt"), folder + S("/two.txt")}));
    EXPECT_TRUE(QFileInfo(folder + S("/b")).isDir());
    EXPECT_EQ(ContentOf(folder + S("/b/deep.txt")), "content");
    EXPECT_EQ(ContentOf(folder + S("/one.txt")), "content");
    // Inside the private temporary folder, in a folder of their own.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(m_frame.begins, 1);
    EXPECT_EQ(m_frame.ends, 1);

    // A second request hands out the same files without a second run.
    EXPECT_EQ(copies->LocalPaths(), paths);
    EXPECT_EQ(m_frame.begins, 1);
}

TEST_F(ExtractedCopiesTest, CopiesTakenAwayAreExtractedAgainForTheNextRequest) {
    const auto copies = CopiesOfA();
    ASSERT_TRUE(copies->LocalPaths());
    const QString first = copies->Folder();
    // A file manager pastes a cut by moving the files away, here a file
    // deep in a folder the first request named.
    ASSERT_TRUE(QFile::rename(first + S("/b/deep.txt"), Scratch(S("moved.txt"))));

    const std::optional<QStringList> paths = copies->LocalPaths();
    ASSERT_TRUE(paths);
    const QString second = copies->Folder();
    EXPECT_NE(second, first);
    EXPECT_EQ(*paths,
              QStringList({second + S("/b"), second + S("/one.txt"), second + S("/two.txt")}));
    EXPECT_EQ(ContentOf(second + S("/b/deep.txt")), "content");
    EXPECT_EQ(m_frame.begins, 2);
    EXPECT_EQ(m_frame.ends, 2);
}

TEST_F(ExtractedCopiesTest, CancelRemovesThePartialFilesAndEveryLaterRequestFails) {
    m_frame.cancelAtOnce = true;
    const auto copies = CopiesOfA();
    EXPECT_FALSE(copies->LocalPaths());
    EXPECT_EQ(copies->GetState(), ExtractedCopies::State::Failed);
    EXPECT_FALSE(QFileInfo::exists(copies->Folder()));
    // The end is reported after a cancel too, so a frame can rely on the pair to close its window.
    EXPECT_EQ(m_frame.ends, 1);

    m_frame.cancelAtOnce = false;
    // Nothing presses Cancel now and the request still fails, because the failed state is final
    // and no new run begins.
    EXPECT_FALSE(copies->LocalPaths());
    EXPECT_EQ(m_frame.begins, 1);
}

TEST_F(ExtractedCopiesTest, AFailedFileFailsTheWholeRequestAndLeavesNothing) {
    // one.txt can be extracted and comes first in the list, so it may already be on disk when the
    // second name fails. The folder has to go all the same.
    const auto copies =
        std::make_unique<ExtractedCopies>(&m_doc, m_doc.GetArchiveSession(), S("\\a\\"),
                                          QStringList{S("one.txt"), S("not-in-the-archive.txt")});
    EXPECT_FALSE(copies->LocalPaths());
    EXPECT_FALSE(QFileInfo::exists(copies->Folder()));
}

TEST_F(ExtractedCopiesTest, TheCopiesGoWhenTheirArchiveIsClosed) {
    const auto copies = CopiesOfA();
    ASSERT_TRUE(copies->LocalPaths());
    const QString folder = copies->Folder();
    ASSERT_TRUE(QFileInfo::exists(folder));
    // The files are removed when the archive closes, although the object that made them still
    // exists.
    ASSERT_TRUE(m_doc.NewDocumentFile());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // They name items of an archive that is no longer open.
    EXPECT_FALSE(copies->LocalPaths());
}

TEST_F(ExtractedCopiesTest, NothingIsExtractedForAnArchiveNoLongerOpen) {
    const auto copies = CopiesOfA();
    ASSERT_TRUE(m_doc.NewDocumentFile());
    EXPECT_FALSE(copies->LocalPaths());
    // The session is checked before the frame is told, so no window opens for a request that
    // cannot succeed.
    EXPECT_EQ(m_frame.begins, 0);
}

TEST_F(ExtractedCopiesTest, WithoutAFrameTheExtractionRunsWithoutAWindow) {
    m_doc.SetFrame(nullptr);
    const auto copies = CopiesOfA();
    const std::optional<QStringList> paths = copies->LocalPaths();
    ASSERT_TRUE(paths);
    // Index 1 is one.txt; index 0 is the folder b, which has no content to read.
    EXPECT_EQ(ContentOf(paths->at(1)), "content");
}

// A saved, unchanged archive serves its items from a mount of their own:
// the answer comes at once, with no "Extract" window and no copy written.
class MountedCopiesTest : public ExtractedCopiesTest {
protected:
    void SetUp() override {
        ExtractedCopiesTest::SetUp();
        SaveForMount();
    }
};

TEST_F(MountedCopiesTest, TheItemsAreServedFromAMountWithoutExtraction) {
    const auto copies = CopiesOfA();
    const std::optional<QStringList> paths = copies->LocalPaths();
    ASSERT_TRUE(paths);
    const QString folder = copies->Folder();
    ASSERT_TRUE(IsFuseMount(folder));
    EXPECT_EQ(m_frame.begins, 0);
    EXPECT_EQ(*paths,
              QStringList({folder + S("/b"), folder + S("/one.txt"), folder + S("/two.txt")}));
    EXPECT_EQ(ContentOf(folder + S("/b/deep.txt")), "content");
    // Only the items, not the rest of the archive.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({S("b"), S("one.txt"), S("two.txt")}));
    // Content cannot be changed or added there.
    QFile file(folder + S("/one.txt"));
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    QFile added(folder + S("/added.txt"));
    EXPECT_FALSE(added.open(QIODevice::WriteOnly));
    EXPECT_EQ(copies->LocalPaths(), paths);
}

TEST_F(MountedCopiesTest, ARequestAfterItemsWereTakenGetsAMountOfItsOwn) {
    const auto copies = CopiesOfA();
    ASSERT_TRUE(copies->LocalPaths());
    const QString first = copies->Folder();
    // A receiver's move ends by deleting what it took; the archive keeps it.
    ASSERT_TRUE(QDir(first + S("/b")).removeRecursively());
    EXPECT_FALSE(QFileInfo::exists(first + S("/b")));
    EXPECT_TRUE(Exists(S("\\a\\b\\deep.txt")));
    // The next request gets all items again, from a mount of its own.
    const std::optional<QStringList> paths = copies->LocalPaths();
    ASSERT_TRUE(paths);
    const QString second = copies->Folder();
    EXPECT_NE(second, first);
    EXPECT_EQ(ContentOf(second + S("/b/deep.txt")), "content");
    // The receiver still moving out of the first mount (Dolphin reads the
    // clipboard again as it goes) finds the rest there.
    EXPECT_EQ(ContentOf(first + S("/one.txt")), "content");
    copies->Discard();
    EXPECT_FALSE(IsFuseMount(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

// A receiver may still hold a file when the mount goes: its release never
// reaches the mount, which lets the open file go itself (the sanitizer
// build's leak check sees one that stays).
TEST_F(MountedCopiesTest, AFileStillOpenWhenTheMountGoesIsLetGo) {
    const auto copies = CopiesOfA();
    ASSERT_TRUE(copies->LocalPaths());
    const QString folder = copies->Folder();
    QFile held(folder + S("/one.txt"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    copies->Discard();
    EXPECT_FALSE(IsFuseMount(folder));
    EXPECT_TRUE(held.readAll().isEmpty());
}

TEST_F(MountedCopiesTest, TheMountGoesWithDiscardAndWithTheArchive) {
    for (const bool byDiscard : {true, false}) {
        const auto copies = CopiesOfA();
        ASSERT_TRUE(copies->LocalPaths());
        const QString folder = copies->Folder();
        ASSERT_TRUE(IsFuseMount(folder));
        if (byDiscard)
            copies->Discard();
        else
            ASSERT_TRUE(m_doc.OpenDocumentFile(m_doc.GetPathName()));
        EXPECT_FALSE(QFileInfo::exists(folder)) << byDiscard;
        EXPECT_FALSE(copies->LocalPaths()) << byDiscard;
    }
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
}

TEST_F(MountedCopiesTest, AChangedArchiveIsExtractedInstead) {
    // An edit as the document makes it: the archive differs from its file.
    AddToArchive(S("\\a\\new.txt"), "not saved");
    m_doc.SetModifiedFlag(true);
    const auto copies = CopiesOfA();
    const std::optional<QStringList> paths = copies->LocalPaths();
    ASSERT_TRUE(paths);
    EXPECT_FALSE(IsFuseMount(copies->Folder()));
    EXPECT_EQ(m_frame.begins, 1);
    EXPECT_EQ(ContentOf(copies->Folder() + S("/two.txt")), "content");
}

} // namespace
} // namespace boxmoor::test

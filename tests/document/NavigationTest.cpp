/*
 * Checks how a document moves between the folders of its archive: how it stores the current
 * folder, how back, next and up walk from it, and how paths are compared with it. NavigateTo turns
 * the given text into one stored form, records the folder left behind and notifies the views,
 * unless the target is already current. The tests read the result from the document, from the
 * notifications recorded in m_view and from a count of beeps. Navigation belongs to the view of
 * the document and does not mark it modified.
 */
#include "platform/QtText.h"
#include "tests/document/DocTestSupport.h"

namespace boxmoor::test {
namespace {

class NavigationTest : public DocumentTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then the document's beep is replaced by a counter, so tests
        // can tell a refused step from one that merely does nothing.
        DocumentTest::SetUp();
        m_doc.SetBeepHandler([this] { ++m_beeps; });
    }
    int m_beeps = 0;
};

struct NormalizeCase {
    const char16_t* given;
    const char16_t* stored;
};

TEST_F(NavigationTest, StoresFoldersWithBackslashesAndOneTrailingSeparator) {
    const NormalizeCase cases[] = {
        {u"/Sounds/Wind", u"\\Sounds\\Wind\\"},
        {u"\\Sounds\\", u"\\Sounds\\"},
        {u"\\a/b", u"\\a\\b\\"},
        {u"", u"\\"},
    };
    for (const NormalizeCase& c : cases) {
        // Going elsewhere first makes sure the next call is a real change, whatever the order of
        // the cases. Navigating to the current folder sends no event, and the checks would then
        // see an older one.
        m_doc.NavigateTo(QStringLiteral("\\elsewhere\\"));
        m_doc.NavigateTo(ToQString(c.given));
        EXPECT_EQ(m_doc.GetCurrentFolder(), ToQString(c.stored));
        ASSERT_FALSE(m_view.entries.empty());
        EXPECT_EQ(m_view.entries.back().notification.message, WM_DOC_FOLDERCHANGED);
        // Events carry folders without the trailing backslash.
        EXPECT_EQ(m_view.entries.back().notification.path, ItemPath(ToQString(c.stored)).Str());
    }
}

TEST_F(NavigationTest, NavigatingToTheCurrentFolderInOtherLetterCaseDoesNothing) {
    m_doc.NavigateTo(QStringLiteral("/Sounds"));
    m_view.entries.clear();
    m_doc.NavigateTo(QStringLiteral("\\SOUNDS\\"));
    m_doc.NavigateTo(QStringLiteral("\\"));
    m_doc.NavigateTo(QStringLiteral("/sounds"));
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FOLDERCHANGED \\"),
                                           QStringLiteral("FOLDERCHANGED \\sounds")}));
    ASSERT_TRUE(m_doc.GoBack());
    ASSERT_TRUE(m_doc.GoBack());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Sounds\\"));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(NavigationTest, BackAndNextWithNowhereToGoBeepAndSendNothing) {
    EXPECT_FALSE(m_doc.GoBack());
    EXPECT_FALSE(m_doc.GoForward());
    EXPECT_EQ(m_beeps, 2);
    EXPECT_TRUE(m_view.entries.empty());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
}

TEST_F(NavigationTest, BackAndNextRetraceTheWayAndANewNavigationDropsNext) {
    m_doc.NavigateTo(QStringLiteral("\\a\\"));
    m_doc.NavigateTo(QStringLiteral("\\a\\b\\"));
    ASSERT_TRUE(m_doc.GoBack());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\a\\"));
    ASSERT_TRUE(m_doc.GoBack());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    ASSERT_TRUE(m_doc.GoForward());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\a\\"));
    m_doc.NavigateTo(QStringLiteral("\\c\\"));
    EXPECT_FALSE(m_doc.GoForward());
    ASSERT_TRUE(m_doc.GoBack());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\a\\"));
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(NavigationTest, HistoryKeepsTheSixtyFourMostRecentFolders) {
    for (int i = 1; i <= 70; ++i)
        m_doc.NavigateTo(QStringLiteral("\\f%1\\").arg(i));
    int steps = 0;
    while (m_doc.GoBack())
        ++steps;
    EXPECT_EQ(steps, 64);
    // Folders \ and \f1\ to \f5\ fell off the old end.
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\f6\\"));
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(NavigationTest, UpGoesToTheParentAndDoesNothingAtTheRoot) {
    m_doc.NavigateTo(QStringLiteral("\\a\\b\\"));
    ASSERT_TRUE(m_doc.GoUp());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\a\\"));
    ASSERT_TRUE(m_doc.GoUp());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    m_view.entries.clear();
    // At the root the call still returns true, unlike a back step with nowhere to go, but sends no
    // event.
    EXPECT_TRUE(m_doc.GoUp());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    EXPECT_TRUE(m_view.entries.empty());
}

struct InFolderCase {
    const char16_t* current;
    const char16_t* path;
    bool inside;
};

// Slashes and letter case do not matter, so /A/x.txt lies in \a\. Deeper files do not count, and
// neither does \ab\x.txt, which shares the letters of \a but not the folder.
TEST_F(NavigationTest, IsInCurrentFolderLooksAtTheDirectParentOnly) {
    const InFolderCase cases[] = {
        {u"\\", u"\\x.txt", true},           {u"\\", u"\\a\\x.txt", false},
        {u"\\a\\", u"\\a\\x.txt", true},     {u"\\a\\", u"/A/x.txt", true},
        {u"\\a\\", u"\\a\\b\\x.txt", false}, {u"\\a\\", u"\\x.txt", false},
        {u"\\a\\", u"\\ab\\x.txt", false},
    };
    for (const InFolderCase& c : cases) {
        m_doc.NavigateTo(ToQString(c.current));
        EXPECT_EQ(m_doc.IsInCurrentFolder(ToQString(c.path)), c.inside)
            << ToQString(c.current).toStdString() << " " << ToQString(c.path).toStdString();
    }
}

// The string is edited in place, and the match ignores letter case. The folder goes together with
// its trailing backslash, leaving a relative path, and files in deeper folders match too. When the
// result is false the string is left as it was.
TEST_F(NavigationTest, StripCurrentFolderRemovesOnlyALeadingCurrentFolder) {
    m_doc.NavigateTo(QStringLiteral("\\Sounds\\"));
    QString inside = QStringLiteral("\\sounds\\wind\\a.wav");
    EXPECT_TRUE(m_doc.StripCurrentFolder(inside));
    EXPECT_EQ(inside, QStringLiteral("wind\\a.wav"));
    QString outside = QStringLiteral("\\music\\a.wav");
    EXPECT_FALSE(m_doc.StripCurrentFolder(outside));
    EXPECT_EQ(outside, QStringLiteral("\\music\\a.wav"));
}

TEST_F(NavigationTest, NewAndOpenForgetTheHistory) {
    m_doc.NavigateTo(QStringLiteral("\\a\\"));
    // The cut mark is set on a file of the old contents. A new document drops it along with the
    // history and returns to the root, so no mark stays behind for a path that no longer exists.
    m_doc.MarkCut({QStringLiteral("\\a\\x")}, {});
    ASSERT_TRUE(m_doc.NewDocumentFile());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    EXPECT_FALSE(m_doc.CanGoBack());
    EXPECT_FALSE(m_doc.IsFileCut(QStringLiteral("\\a\\x")));
}

} // namespace
} // namespace boxmoor::test

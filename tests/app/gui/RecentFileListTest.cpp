/*
 * Checks the recent file list apart from any window: its order and limit, its storage in numbered
 * settings and the text of its menu entries. Add puts an absolute path at the front, Write and
 * Read carry the list through a settings store, and MenuText turns an entry into a menu line.
 */
#include "app/gui/RecentFileList.h"

#include "WindowTestSupport.h"
#include "platform/Settings.h"

namespace boxmoor {
namespace {

using testing_support::WindowTest;
using RecentFileListTest = WindowTest;

TEST_F(RecentFileListTest, NewestFirstAtMostEightNoDuplicates) {
    RecentFileList list;
    for (int i = 1; i <= 9; ++i)
        list.Add(QStringLiteral("/data/a%1.Arch00").arg(i));
    // After nine additions a1 has dropped off the end and a9 leads. Adding a5 again moves it to
    // the front instead of listing it twice, so there are still eight entries.
    list.Add(QStringLiteral("/data/a5.Arch00"));

    const QStringList expected = {
        QStringLiteral("/data/a5.Arch00"), QStringLiteral("/data/a9.Arch00"),
        QStringLiteral("/data/a8.Arch00"), QStringLiteral("/data/a7.Arch00"),
        QStringLiteral("/data/a6.Arch00"), QStringLiteral("/data/a4.Arch00"),
        QStringLiteral("/data/a3.Arch00"), QStringLiteral("/data/a2.Arch00")};
    EXPECT_EQ(list.Entries(), expected);
}

TEST_F(RecentFileListTest, StoredAsFileOneToEightAndReadBack) {
    SettingsStore store(SettingsPath());
    // A leftover from a longer list: Write must also clear the slots that its two entries do not
    // fill.
    store.Write(settings::RecentFileList, u"File3", QStringLiteral("/old/stale.Arch00"));
    RecentFileList list;
    list.Add(QStringLiteral("/x/first.Arch00"));
    list.Add(QStringLiteral("/x/second.Arch00"));
    list.Write(store);

    EXPECT_EQ(store.Read(settings::RecentFileList, u"File1").toString(),
              QStringLiteral("/x/second.Arch00"));
    EXPECT_EQ(store.Read(settings::RecentFileList, u"File2").toString(),
              QStringLiteral("/x/first.Arch00"));
    EXPECT_FALSE(store.Read(settings::RecentFileList, u"File3").isValid());

    RecentFileList reread;
    reread.Read(store);
    EXPECT_EQ(reread.Entries(), list.Entries());
}

TEST_F(RecentFileListTest, RelativePathsAreMadeAbsolute) {
    RecentFileList list;
    list.Add(QStringLiteral("some/dir/../file.Arch00"));
    ASSERT_EQ(list.Entries().size(), 1);
    EXPECT_TRUE(QDir::isAbsolutePath(list.Entries().front()));
    // The step up through dir is resolved as well, so different spellings of one path become the
    // same entry.
    EXPECT_TRUE(list.Entries().front().endsWith(u"/some/file.Arch00"));
}

TEST(RecentFileListMenu, NumbersEntriesAndEscapesAmpersands) {
    EXPECT_EQ(RecentFileList::MenuText(0, QStringLiteral("/a/b&c.Arch00")),
              QStringLiteral("&1 /a/b&&c.Arch00"));
    const QString longPath = QStringLiteral("/very/long/folder/name/that/goes/on/and/on/and/on/"
                                            "for/ever/archive.Arch00");
    // The index counts from 0 and the label from 1. A long path is shortened in the middle, which
    // keeps its start and the file name readable.
    const QString text = RecentFileList::MenuText(7, longPath);
    EXPECT_TRUE(text.startsWith(u"&8 /very/"));
    EXPECT_TRUE(text.endsWith(u"\u2026/archive.Arch00"));
    // Three characters for the number prefix, then at most 60 for the path.
    EXPECT_LE(text.size(), 3 + 60);
}

} // namespace
} // namespace boxmoor

/*
 * Checks how private temporary folders are made, named and removed, and which leftovers a sweep
 * deletes. The fixture makes a scratch directory for each test and points TMPDIR at it, so both
 * creation and sweep work on a root whose content the test knows. Tests either hold the folder
 * object and look at the disk, or let it go out of scope and look at what remains. The sweep test
 * lays out leftovers by hand and answers through a callback whether a process has ended.
 */
#include "platform/TempFolder.h"

#include "tests/platform/Fakes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace boxmoor {
namespace {

// A failed open is recorded as a fatal failure but leaves only this helper; the calling test runs
// on.
void WriteFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
}

class PrivateTempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmpdir;
    // Must stay below m_tmpdir: members are built in declaration order, and this one reads the
    // directory's path.
    test::ScopedEnv m_env{"TMPDIR", QFile::encodeName(m_tmpdir.path())};
};

TEST_F(PrivateTempFolderTest, IsMadeUnderTmpdirForThisUserOnly) {
    auto folder = PrivateTempFolder::Create();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(QFileInfo(folder->Path()).absolutePath(),
              QFileInfo(m_tmpdir.path()).absoluteFilePath());
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder->Path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits, so a directory mode of 040700 leaves 0700 and any access
    // for group or others fails.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    auto other = PrivateTempFolder::Create();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Path(), folder->Path());
}

// A root written with extra slashes gives the folder a path written the one
// way, so that nothing made from it (a file URL) can read it otherwise.
TEST_F(PrivateTempFolderTest, ARootWrittenWithExtraSlashesGivesAPathWrittenOnce) {
    const QString root = QFileInfo(m_tmpdir.path()).absoluteFilePath();
    // For a root /tmp/x the three spellings are //tmp/x, /tmp/x//./ and //tmp//x.
    for (const QString& written : {u'/' + root, root + QStringLiteral("//./"),
                                   QString(root).replace(u'/', QStringLiteral("//"))}) {
        SCOPED_TRACE(written.toStdString());
        test::ScopedEnv slashes("TMPDIR", QFile::encodeName(written));
        auto folder = PrivateTempFolder::Create();
        ASSERT_NE(folder, nullptr);
        // The compared part includes the separator, so a sibling whose name merely starts like the
        // root does not pass.
        EXPECT_EQ(folder->Path().left(root.size() + 1), root + u'/');
        EXPECT_FALSE(folder->Path().contains(QStringLiteral("//")));
    }
}

TEST_F(PrivateTempFolderTest, GoesAwayWithItsContentsButNotWhatLinksPointTo) {
    const QString outside = m_tmpdir.filePath(QStringLiteral("keep.txt"));
    WriteFile(outside);
    QString path;
    {
        auto folder = PrivateTempFolder::Create();
        ASSERT_NE(folder, nullptr);
        // Copied out because the folder object is gone when the path is checked.
        path = folder->Path();
        ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("Game.Arch00/Sounds")));
        WriteFile(path + QStringLiteral("/Game.Arch00/Sounds/Wind.wav"));
        ASSERT_TRUE(QFile::link(outside, path + QStringLiteral("/link")));
        // This link leads back to the folder's own parent, so a removal that followed it would
        // take keep.txt along.
        ASSERT_TRUE(QFile::link(m_tmpdir.path(), path + QStringLiteral("/dirlink")));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(PrivateTempFolderTest, NamesItsProcessSoAbandonedFoldersCanBeFound) {
    auto folder = PrivateTempFolder::Create();
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(
        QFileInfo(folder->Path())
            .fileName()
            .startsWith(QStringLiteral("boxmoor-%1-").arg(QCoreApplication::applicationPid())));
}

TEST_F(PrivateTempFolderTest, AbandonedFoldersGoAndEverythingElseStays) {
    const QDir root(m_tmpdir.path());
    const QString keep = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(root.mkpath(keep));
    WriteFile(keep + QStringLiteral("/precious.txt"));
    const auto make = [&](const QString& name) {
        EXPECT_TRUE(root.mkpath(name));
        WriteFile(root.filePath(name) + QStringLiteral("/left.txt"));
    };
    make(QStringLiteral("boxmoor-999999-aBc123")); // a killed run: goes
    make(QStringLiteral("boxmoor-4242-aBc123"));   // a run that still goes on
    make(QStringLiteral("boxmoor-aBc123"));        // no process in the name
    make(QStringLiteral("boxmoor-99x99-aBc123"));  // not a number
    const QString self =
        QStringLiteral("boxmoor-%1-aBc123").arg(QCoreApplication::applicationPid());
    make(self);
    // The callback would call this process ended, so only being a link can spare the entry.
    ASSERT_TRUE(QFile::link(keep, root.filePath(QStringLiteral("boxmoor-999998-link00"))));
    WriteFile(root.filePath(QStringLiteral("boxmoor-999997-file00")));

    QList<qint64> asked;
    // True means the process has ended: 999999 gives true and its folder goes, 4242 gives false
    // and its folder stays.
    RemoveAbandonedTempFolders([&](qint64 pid) {
        asked.append(pid);
        return pid != 4242;
    });
    EXPECT_FALSE(root.exists(QStringLiteral("boxmoor-999999-aBc123")));
    for (const QString& stays :
         {QStringLiteral("boxmoor-4242-aBc123"), QStringLiteral("boxmoor-aBc123"),
          QStringLiteral("boxmoor-99x99-aBc123"), self, QStringLiteral("boxmoor-999998-link00"),
          QStringLiteral("boxmoor-999997-file00")})
        EXPECT_TRUE(QFileInfo::exists(root.filePath(stays))) << stays.toStdString();
    EXPECT_TRUE(QFileInfo::exists(keep + QStringLiteral("/precious.txt")));
    // Only folders of this user with a process in the name are asked about.
    std::sort(asked.begin(), asked.end());
    // Sorted first, so the order of the directory listing does not matter. The link, the plain
    // file and this process's own folder are absent: they are spared without a question.
    EXPECT_EQ(asked, (QList<qint64>{4242, 999999}));
}

TEST_F(PrivateTempFolderTest, IsNullWhereTheFolderCannotBeMade) {
    // The parent of this path does not exist either, and creation must report that with null.
    test::ScopedEnv missing("TMPDIR",
                            QFile::encodeName(m_tmpdir.filePath(QStringLiteral("missing/deeper"))));
    EXPECT_EQ(PrivateTempFolder::Create(), nullptr);
}

} // namespace
} // namespace boxmoor

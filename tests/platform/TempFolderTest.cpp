#include "platform/TempFolder.h"

#include "tests/platform/Fakes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace boxmoor {
namespace {

void WriteFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
}

class PrivateTempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmpdir;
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
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    auto other = PrivateTempFolder::Create();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Path(), folder->Path());
}

TEST_F(PrivateTempFolderTest, GoesAwayWithItsContentsButNotWhatLinksPointTo) {
    const QString outside = m_tmpdir.filePath(QStringLiteral("keep.txt"));
    WriteFile(outside);
    QString path;
    {
        auto folder = PrivateTempFolder::Create();
        ASSERT_NE(folder, nullptr);
        path = folder->Path();
        ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("Game.Arch00/Sounds")));
        WriteFile(path + QStringLiteral("/Game.Arch00/Sounds/Wind.wav"));
        ASSERT_TRUE(QFile::link(outside, path + QStringLiteral("/link")));
        ASSERT_TRUE(QFile::link(m_tmpdir.path(), path + QStringLiteral("/dirlink")));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(PrivateTempFolderTest, IsNullWhereTheFolderCannotBeMade) {
    test::ScopedEnv missing("TMPDIR",
                            QFile::encodeName(m_tmpdir.filePath(QStringLiteral("missing/deeper"))));
    EXPECT_EQ(PrivateTempFolder::Create(), nullptr);
}

} // namespace
} // namespace boxmoor

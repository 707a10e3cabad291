/*
 * Checks that setting up the temp folder creates it on disk and gives the engine the same path,
 * and that an empty path is refused.
 */
#include "document/TempFolderSetup.h"

#include "engine/CrcDataFile.h"
#include "platform/TempFolder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

TEST(AppTempFolderTest, TheEngineBuildsItsFilesInTheSameFolder) {
    ASSERT_TRUE(SetUpTempFolder(AppTempFolderPath()));
    const QString path = AppTempFolderPath();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QFile::decodeName(QByteArray::fromStdString(EngineTempFolder())), path);
}

TEST(AppTempFolderTest, NoFolderLeavesTheEnginesFolderAsItWas) {
    // The engine needs a known folder first, so the refusal has something to keep.
    ASSERT_TRUE(SetUpTempFolder(AppTempFolderPath()));
    const std::string before = EngineTempFolder();

    EXPECT_FALSE(SetUpTempFolder(QString()));
    EXPECT_EQ(EngineTempFolder(), before);
}

} // namespace
} // namespace boxmoor

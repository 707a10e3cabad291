/*
 * Sets up the app's temp folder and checks that it exists and that the engine's narrow byte path,
 * once decoded, names the same folder.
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
    ASSERT_TRUE(SetUpTempFolder());
    const QString path = AppTempFolderPath();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QFile::decodeName(QByteArray::fromStdString(EngineTempFolder())), path);
}

} // namespace
} // namespace boxmoor

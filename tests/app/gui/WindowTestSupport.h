#pragma once

#include "document/TempFolderSetup.h"
#include "platform/TempFolder.h"
#include "tests/support/PrivateHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace boxmoor::testing_support {

// One QApplication for the whole test program (offscreen platform), in a
// home of its own, made before the first test and gone after the last,
// while everything it may still use at its clean-up exists.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "boxmoor-window-test";
        static char* argv[] = {name, nullptr};
        test::EnterProcessHome();
        m_app = std::make_unique<QApplication>(argc, argv);
        SetUpTempFolder(AppTempFolderPath());
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// A fixture whose tests have a private settings folder.
class WindowTest : public ::testing::Test {
protected:
    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("Boxmoor.conf")); }

    QTemporaryDir m_dir;
};

} // namespace boxmoor::testing_support

#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace boxmoor::testing_support {

// One QApplication for the whole test program (offscreen platform). It is
// never destroyed: at exit, other function statics (icon caches) may already
// be gone when its clean-up runs.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "boxmoor-window-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// A fixture whose tests have a QApplication and a private settings folder.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("Boxmoor.conf")); }

    QTemporaryDir m_dir;
};

} // namespace boxmoor::testing_support

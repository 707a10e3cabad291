/*
 * Checks the settings store against a real file in a temporary folder. XDG_CONFIG_HOME points to
 * that folder, so DefaultFilePath leads there and not to the user's own settings. Some tests stay
 * within one store, one reopens the file with a second store, and others read or write the file's
 * text directly to check its form on disk. CompressionThreadCap is tested on top, as it weighs an
 * environment variable against a stored setting.
 */
#include "platform/Settings.h"

#include "tests/platform/Fakes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    QString FileText() const {
        QFile file(SettingsStore::DefaultFilePath());
        // A file that cannot be opened gives an empty text, so the checks on its content fail
        // normally.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Must stay above m_env, whose initialiser uses this path: members are built in the order they
    // are declared.
    QTemporaryDir m_config;
    test::ScopedEnv m_env{"XDG_CONFIG_HOME", QFile::encodeName(m_config.path())};
};

TEST_F(SettingsStoreTest, LivesUnderTheUsersConfigFolder) {
    EXPECT_EQ(SettingsStore::DefaultFilePath(),
              m_config.path() + QStringLiteral("/Hollowmere Ruruvivavav/VORN/Boxmoor.conf"));
}

TEST_F(SettingsStoreTest, TheThreadCapComesFromTheEnvironmentFirstThenTheSetting) {
    SettingsStore store(SettingsStore::DefaultFilePath());
    struct CapCase {
        const char* environment; // null: unset
        const char* setting;     // null: absent
        // 0 means that neither source gave a usable number. Only a positive number counts: "0" or
        // "-2" in the environment falls through to the setting 3, and "many" with no setting ends
        // at 0. Blanks are ignored, so " 2 " gives 2.
        std::uint32_t cap;
    };
    for (const CapCase& c :
         {CapCase{nullptr, nullptr, 0}, CapCase{nullptr, "3", 3}, CapCase{"5", "3", 5},
          CapCase{"0", "3", 3}, CapCase{"-2", "3", 3}, CapCase{"many", nullptr, 0},
          CapCase{" 2 ", "x", 2}, CapCase{nullptr, "-1", 0}}) {
        const test::ScopedEnv environment(kThreadsVariable,
                                          c.environment ? std::optional<QByteArray>(c.environment)
                                                        : std::nullopt);
        // One store serves all rows, so a row without a setting must remove what an earlier row
        // wrote; "many" would otherwise find the 3 of the row before it and give 3.
        if (c.setting)
            store.Write(settings::General, settings::CompressionThreads,
                        QString::fromLatin1(c.setting));
        else
            store.Remove(settings::General, settings::CompressionThreads);
        EXPECT_EQ(CompressionThreadCap(store), c.cap)
            << (c.environment ? c.environment : "unset") << " / "
            << (c.setting ? c.setting : "absent");
    }
}

TEST_F(SettingsStoreTest, KeepsValuesOfEverySectionAcrossRuns) {
    {
        // The inner block ends this store before the next one opens the same file, as two runs of
        // the program would.
        SettingsStore store(SettingsStore::DefaultFilePath());
        store.Write(settings::General, u"Window.Left", 120);
        store.Write(settings::General, u"Zoomed", true);
        store.Write(settings::ListView, u"ColumnWidth3", 80);
        store.Write(settings::MainBarState, u"BarCount", 2);
        store.Write(settings::RecentFileList, u"File1", QStringLiteral("/data/Game.Arch00"));
        ASSERT_TRUE(store.Flush());
    }
    SettingsStore again(SettingsStore::DefaultFilePath());
    EXPECT_EQ(again.Read(settings::General, u"Window.Left").toInt(), 120);
    EXPECT_TRUE(again.Read(settings::General, u"Zoomed").toBool());
    EXPECT_EQ(again.Read(settings::ListView, u"ColumnWidth3").toInt(), 80);
    EXPECT_EQ(again.Read(settings::MainBarState, u"BarCount").toInt(), 2);
    EXPECT_EQ(again.Read(settings::RecentFileList, u"File1").toString(),
              QStringLiteral("/data/Game.Arch00"));
    // ViewMode was never written here, so the fallback 4 comes back.
    EXPECT_EQ(again.Read(settings::ListView, u"ViewMode", 4).toInt(), 4);

    // The sections carry their own names in the file.
    const QString text = FileText();
    // QSettings keeps [General] for keys without a group and writes a group that is itself called
    // General as [%General], so the plain heading is worth checking.
    EXPECT_TRUE(text.contains(QStringLiteral("[General]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Window.Left=120")));
    EXPECT_TRUE(text.contains(QStringLiteral("[ListView]\n")));
}

TEST_F(SettingsStoreTest, ReadsAGeneralSectionWrittenByHand) {
    const QString path = SettingsStore::DefaultFilePath();
    // The config folder starts out empty, and QFile creates files but not the folders above them.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value holds a blank and no quotes, and must still be read back whole.
    file.write("[General]\nTextEditor=kate --new\n");
    file.close();

    const SettingsStore store(path);
    EXPECT_EQ(store.Read(settings::General, settings::TextEditor).toString(),
              QStringLiteral("kate --new"));
}

TEST_F(SettingsStoreTest, RemovedValuesFallBack) {
    SettingsStore store(SettingsStore::DefaultFilePath());
    store.Write(settings::ListView, u"ViewMode", 1);
    store.Remove(settings::ListView, u"ViewMode");
    // An invalid value tells an absent key apart from a stored 0 or empty text.
    EXPECT_FALSE(store.Read(settings::ListView, u"ViewMode").isValid());
}

} // namespace
} // namespace boxmoor

/*
 * Checks the texts the About dialog shows, reading its labels by object name. One test compares
 * them with the program's real version data; the others pass their own strings to
 * ShowVersionStrings to see how empty parts and markup characters come out.
 */
#include "app/gui/AboutDlg.h"

#include "WindowTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

QString LabelText(const CAboutDlg& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    // A label that is not there gives a text no comparison expects, so the test fails instead of
    // following a null pointer.
    return label ? label->text() : QStringLiteral("<missing>");
}

using AboutDlgTest = testing_support::WindowTest;

TEST_F(AboutDlgTest, ShowsTheProgramsBuildInformation) {
    const CAboutDlg dialog;
    const VersionStrings version = ReadProgramVersion();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Boxmoor"));
    EXPECT_EQ(LabelText(dialog, "Title"), QStringLiteral("Boxmoor"));
    // Without this an empty version would match the label built from the same empty string.
    EXPECT_FALSE(version.fileVersion.isEmpty());
    EXPECT_EQ(LabelText(dialog, "Version"),
              QStringLiteral("Version: %1 - %2").arg(version.fileVersion, version.buildString));
    EXPECT_EQ(LabelText(dialog, "Info"), QStringLiteral("Unicode Edition"));
    EXPECT_EQ(LabelText(dialog, "LegalNotice"), version.legalNotice);
    EXPECT_FALSE(LabelText(dialog, "Warning").isEmpty());
}

TEST_F(AboutDlgTest, MissingBuildStringLeavesOnlyTheFixedWords) {
    CAboutDlg dialog;
    // The values are set by position: product, file version, and two left empty.
    dialog.ShowVersionStrings({QStringLiteral("Product"), QStringLiteral("2.1.0"), {}, {}});
    EXPECT_EQ(LabelText(dialog, "Title"), QStringLiteral("Product"));
    EXPECT_EQ(LabelText(dialog, "Version"), QStringLiteral("Version: 2.1.0 - "));
    EXPECT_EQ(LabelText(dialog, "LegalNotice"), QString());
}

TEST_F(AboutDlgTest, TextIsNeverReadAsMarkup) {
    CAboutDlg dialog;
    dialog.ShowVersionStrings({QStringLiteral("<b>x</b>"), {}, {}, {}});
    const auto* title = dialog.findChild<QLabel*>(QStringLiteral("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace boxmoor

/*
 * Turns lists of file type numbers into filter strings, compares them with the full expected text,
 * and follows the same filters into Qt's name filters and the open and save dialogs. A filter
 * string holds "description|patterns|" for each entry and one closing bar. The dialogs block their
 * caller, so a dialog test first arms a timer that records and cancels the dialog, then makes the
 * call, and reads the shared record once the call has returned.
 */
#include "app/gui/FileDialogs.h"

#include "WindowTestSupport.h"
#include "platform/QtText.h"

#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace boxmoor {
namespace {

// The name also becomes the end of the test's name, so it must be unique and made of letters and
// digits only.
struct FilterCase {
    const char* name;
    std::vector<int> entries;
    const char16_t* expected;
};

// Test names show the case's name, not its bytes.
void PrintTo(const FilterCase& filterCase, std::ostream* out) {
    *out << filterCase.name;
}

class BuildFilterStringTest : public testing::TestWithParam<FilterCase> {};

// Both sides are turned into std::string so that a failure prints readable text.
TEST_P(BuildFilterStringTest, FillsInsertsAndEndsWithBar) {
    EXPECT_EQ(BuildFilterString(GetParam().entries).toStdString(),
              ToQString(GetParam().expected).toStdString());
}

// Numbers outside the table, such as -1, 43 and 1000, are skipped without a trace, while an empty
// list still gives the closing bar alone. Entry 25 is the one here whose description names no
// patterns in brackets.
INSTANTIATE_TEST_SUITE_P(
    Entries, BuildFilterStringTest,
    testing::Values(
        FilterCase{"OpenDialog",
                   {kFileTypeArchive, kFileTypeAllFiles},
                   u"Archive Files (*.Arch00)|*.Arch00|All Files (*.*)|*.*||"},
        FilterCase{"ProductWordThenExtensionsTwice",
                   {1},
                   u"VORN World Files (*.World00c;*.World00a)|*.World00c;*.World00a||"},
        FilterCase{
            "ThreeExtensions", {15}, u"VORN Shader Files (*.fx;*.fxi;*.fxh)|*.fx;*.fxi;*.fxh||"},
        FilterCase{"PatternOnly",
                   {25},
                   u"All Supported Files |*.Model00a;*.Model00c;*.World00a;*.World00c;"
                   u"*.Fx00a;*.Fx00c;*.Key00a;*.Key00c||"},
        FilterCase{"NoProductWord",
                   {28},
                   u"Game Database Dependency Files (*.Gamdb00dc;*.Gamdb00da)|"
                   u"*.Gamdb00dc;*.Gamdb00da||"},
        FilterCase{"LastEntry", {42}, u"VORN Asset Database Files (*.AssetDB00s)|*.AssetDB00s||"},
        FilterCase{"UnknownNumbersAddNothing",
                   {-1, 43, kFileTypeArchiveScript, 1000},
                   u"Archive Script Files (*.Arch00s)|*.Arch00s||"},
        FilterCase{"NoEntries", {}, u"|"}),
    [](const testing::TestParamInfo<FilterCase>& param) { return param.param.name; });

TEST(FileTypeTable, EveryEntryFillsEveryInsert) {
    for (int entry = 0; entry < kFileTypeCount; ++entry) {
        const QString filter = BuildFilterString({entry});
        // A "%s" left in the text means that the entry has an insert nothing was put into.
        EXPECT_FALSE(filter.contains(u"%s")) << entry;
        // description|patterns| and the closing bar
        EXPECT_EQ(filter.count(u'|'), 3) << entry;
        EXPECT_TRUE(filter.endsWith(u"||")) << entry;
    }
}

TEST(FilterStringToNameFilters, OpenDialogOffersArchivesThenEverything) {
    const QStringList filters =
        FilterStringToNameFilters(BuildFilterString({kFileTypeArchive, kFileTypeAllFiles}));
    // "*.*" becomes "*", since in Qt's matching "*.*" would leave out names without a dot.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Archive Files (*.Arch00)"),
                                    QStringLiteral("All Files (*)")}));
}

TEST(FilterStringToNameFilters, PatternListsBecomeSpaceSeparated) {
    // Qt separates patterns with blanks, so the semicolons have to go. Entry 1 already shows its
    // patterns in brackets and keeps one set of them, while entry 25 has none there and gets them
    // from its pattern part.
    EXPECT_EQ(FilterStringToNameFilters(BuildFilterString({1, 25})),
              (QStringList{QStringLiteral("VORN World Files (*.World00c *.World00a)"),
                           QStringLiteral("All Supported Files (*.Model00a *.Model00c *.World00a "
                                          "*.World00c *.Fx00a *.Fx00c *.Key00a *.Key00c)")}));
}

TEST(FilterStringToNameFilters, EmptyFilterGivesNothing) {
    // The lone bar must not turn into one filter with an empty name.
    EXPECT_TRUE(FilterStringToNameFilters(BuildFilterString({})).isEmpty());
}

using ArchiveDialogTest = testing_support::WindowTest;

// The default mode and overwrite flag differ from what the tests expect, so a record that was
// never filled in fails them.
struct SeenDialog {
    QStringList filters;
    QString suffix;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = false;
};

// Records how the dialog that opens next is set up, then cancels it.
std::shared_ptr<SeenDialog> CancelNextDialog() {
    // Shared by the timer's function and the test, so it lives until both are done with it.
    auto seen = std::make_shared<SeenDialog>();
    // Call this before opening the dialog: the timer fires inside the dialog's own event loop,
    // while the test is still waiting for the dialog to return.
    QTimer::singleShot(0, [seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = {dialog->nameFilters(), dialog->defaultSuffix(), dialog->fileMode(),
                 dialog->acceptMode(), !dialog->testOption(QFileDialog::DontConfirmOverwrite)};
        // Ends the dialog's loop, and the waiting call then returns an empty path.
        dialog->reject();
    });
    return seen;
}

TEST_F(ArchiveDialogTest, OpenAsksForAnExistingArchiveOrAnyFile) {
    const auto seen = CancelNextDialog();
    EXPECT_TRUE(AskOpenArchivePath(nullptr).isEmpty());
    EXPECT_EQ(seen->filters, (QStringList{QStringLiteral("Archive Files (*.Arch00)"),
                                          QStringLiteral("All Files (*)")}));
    // The suffix has no dot; Qt puts one in when it completes a typed name.
    EXPECT_EQ(seen->suffix, QStringLiteral("Arch00"));
    EXPECT_EQ(seen->mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen->accept, QFileDialog::AcceptOpen);
}

TEST_F(ArchiveDialogTest, SaveAsAsksBeforeReplacingAFile) {
    const auto seen = CancelNextDialog();
    EXPECT_TRUE(AskSaveArchivePath(nullptr, QStringLiteral("Untitled")).isEmpty());
    EXPECT_EQ(seen->filters.size(), 2);
    EXPECT_EQ(seen->suffix, QStringLiteral("Arch00"));
    EXPECT_EQ(seen->accept, QFileDialog::AcceptSave);
    // The record holds the reverse of DontConfirmOverwrite, so true means that Qt asks before an
    // existing file is replaced.
    EXPECT_TRUE(seen->confirmsOverwrite);
}

} // namespace
} // namespace boxmoor

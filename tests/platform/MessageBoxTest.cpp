/*
 * Follows a message box from its type bits to the answer that the caller receives. The style table
 * checks how one number is read as buttons, default, declining answer and icon. The next tests
 * install a recording service and check what ShowMessageBox passes on: the owner, the thread and
 * the filled-in text, and that a silent run bypasses the service. The last group gives the console
 * service a memory stream and compares the exact bytes it prints.
 */
#include "platform/MessageBox.h"

#include "platform/BatchState.h"
#include "platform/ConsoleUi.h"
#include "tests/platform/Fakes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace boxmoor {
namespace {

struct StyleCase {
    MessageBoxType type;
    std::vector<int> buttons;
    int defaultAnswer;
    // The answer given when nobody can be asked; it declines where the buttons allow it and may
    // differ from the default.
    int safeAnswer;
    MessageIcon icon;
};

class MessageBoxStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageBoxStyleTest, ReadsButtonsDefaultSafeAnswerAndIcon) {
    const StyleCase& c = GetParam();
    EXPECT_EQ(MessageBoxButtons(c.type), c.buttons);
    EXPECT_EQ(MessageBoxDefaultAnswer(c.type), c.defaultAnswer);
    EXPECT_EQ(MessageBoxSafeAnswer(c.type), c.safeAnswer);
    EXPECT_EQ(MessageBoxIcon(c.type), c.icon);
}

// The default bits pick a button by position: with MB_YESNO, MB_DEFBUTTON2 selects IDNO, and
// without it the first button, IDYES, is the default. The safe answer ignores these bits and is
// IDNO, IDCANCEL or IDABORT, or IDOK when that is the only button. The bare 16 has no button bits,
// which means a single OK button.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxStyleTest,
    ::testing::Values(
        // What the engine passes: 16.
        StyleCase{16, {IDOK}, IDOK, IDOK, MessageIcon::Error},
        StyleCase{MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
                  {IDYES, IDNO},
                  IDNO,
                  IDNO,
                  MessageIcon::Warning},
        StyleCase{MB_YESNO | MB_ICONEXCLAMATION, {IDYES, IDNO}, IDYES, IDNO, MessageIcon::Warning},
        StyleCase{MB_RETRYCANCEL | MB_ICONERROR,
                  {IDRETRY, IDCANCEL},
                  IDRETRY,
                  IDCANCEL,
                  MessageIcon::Error},
        StyleCase{MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3,
                  {IDYES, IDNO, IDCANCEL},
                  IDCANCEL,
                  IDCANCEL,
                  MessageIcon::Question},
        StyleCase{MB_ABORTRETRYIGNORE | MB_DEFBUTTON2,
                  {IDABORT, IDRETRY, IDIGNORE},
                  IDRETRY,
                  IDABORT,
                  MessageIcon::None},
        StyleCase{MB_OKCANCEL | MB_ICONINFORMATION,
                  {IDOK, IDCANCEL},
                  IDOK,
                  IDCANCEL,
                  MessageIcon::Information},
        // A default button beyond the set falls back to the first.
        StyleCase{MB_OK | MB_DEFBUTTON3, {IDOK}, IDOK, IDOK, MessageIcon::None}));

// The answer is the recorder's fixed button, so IDNO shows that the service's result comes back
// unchanged. "Save" takes the place of the insert in the table's text.
TEST(MessageBoxFromIdsTest, TakesCaptionAndTextFromTheTableAndFillsInserts) {
    test::ScopedMessageBoxes boxes(IDNO);
    const int answer =
        MessageBoxFromIds(WindowRef(), MB_YESNO, res::StringId::IDS_APP_TITLE,
                          res::StringId::IDS_PROGRESS_TITLE_ALONE, {QStringLiteral("Save")});
    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].caption, QStringLiteral("Boxmoor"));
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("Boxmoor - Save"));
    EXPECT_EQ(boxes->boxes[0].type, MB_YESNO);
}

TEST(MessageBoxFromIdsTest, WithoutOwnerTheMainWindowOwnsTheBox) {
    test::ScopedMessageBoxes boxes(IDOK);
    QObject mainWindow;
    QObject dialog;
    // The main window is shared state that outlives the test. It must be set back to null before
    // the local object goes away, and the third box shows that no owner is then filled in.
    SetMainWindow(&mainWindow);
    ShowMessageBox(WindowRef(), QStringLiteral("t"), QStringLiteral("c"), MB_OK);
    ShowMessageBox(WindowRef::FromWidget(&dialog), QStringLiteral("t"), QStringLiteral("c"), MB_OK);
    SetMainWindow(nullptr);
    ShowMessageBox(WindowRef(), QStringLiteral("t"), QStringLiteral("c"), MB_OK);

    ASSERT_EQ(boxes->boxes.size(), 3u);
    EXPECT_EQ(boxes->boxes[0].owner.Widget(), &mainWindow);
    EXPECT_EQ(boxes->boxes[1].owner.Widget(), &dialog);
    EXPECT_TRUE(boxes->boxes[2].owner.IsNull());
}

// The worker blocks inside ShowMessageBox until the UI thread has answered, so the main thread has
// to run its event loop first. Calling wait() before exec() would leave both threads waiting for
// each other. The exit call comes after the answer and so cannot run before the loop has started.
TEST(MessageBoxFromIdsTest, ABoxAskedForByAWorkerIsShownOnTheUiThread) {
    test::ScopedMessageBoxes boxes(IDYES);
    int answer = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answer = ShowMessageBox(WindowRef(), QStringLiteral("t"), QStringLiteral("c"), MB_YESNO);
        QCoreApplication::instance()->exit(0);
    }));
    worker->start();
    QCoreApplication::exec();
    // The worker must have ended before its local variables here are read or destroyed.
    worker->wait();

    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].thread, QCoreApplication::instance()->thread());
}

TEST(MessageBoxFromIdsTest, ASilentRunShowsNoWindowEvenWithOneInstalled) {
    // The recorder would answer IDYES, so an IDNO below can only have come from the console.
    test::ScopedMessageBoxes boxes(IDYES);
    AppBatchState().SetSilent(true);
    // The console answers a question with its declining button.
    const int answer = ShowMessageBox(WindowRef(), QStringLiteral("Failed to parse the script."),
                                      QStringLiteral("Parse Error"), MB_YESNO | MB_ICONERROR);
    // The silent flag is shared by the whole program, so it is cleared before the next test.
    AppBatchState().SetSilent(false);
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(boxes->boxes.empty());
}

// The console box writes to a memory stream so the test sees its bytes.
class ConsoleMessageBoxTest : public ::testing::Test {
protected:
    // open_memstream keeps the addresses of the buffer and size members. Both are declared before
    // the stream, so their initial values are set first and do not overwrite what the stream
    // stores there.
    ConsoleMessageBoxTest() : m_stream(open_memstream(&m_buffer, &m_size)) {}
    ~ConsoleMessageBoxTest() override {
        // The stream still uses the buffer while it closes, so closing comes first. The buffer
        // then belongs to the caller and must be freed.
        if (m_stream != nullptr)
            std::fclose(m_stream);
        std::free(m_buffer);
    }
    std::string Written() {
        // The buffer pointer and the size are up to date only after a flush or a close.
        std::fflush(m_stream);
        return std::string(m_buffer, m_size);
    }

    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_stream;
};

TEST_F(ConsoleMessageBoxTest, PrintsOneCaptionAndTextBlockAndAnswersWithoutWaiting) {
    ConsoleMessageBoxService console(m_stream);
    const int answer = console.Show(
        WindowRef(),
        QStringLiteral("The following configuration script was not found.\n\n/s/\u00e9.Arch00s"),
        QStringLiteral("File Not Found"), MB_OK | MB_ICONERROR);
    EXPECT_EQ(answer, IDOK);
    // Caption and text are joined by a colon and a space, one line break ends the block, and
    // U+00E9 is written as the UTF-8 bytes C3 A9.
    EXPECT_EQ(Written(), "File Not Found: The following configuration script was not "
                         "found.\n\n/s/\xc3\xa9.Arch00s\n");
}

TEST_F(ConsoleMessageBoxTest, AFileNameCannotSendTheTerminalCommands) {
    ConsoleMessageBoxService console(m_stream);
    console.Show(WindowRef(), QStringLiteral("Failed:\n\n/x/\x1b]0;owned\x07\u009b2J.txt\tend"),
                 QStringLiteral("Error"), MB_OK);
    // ESC, BEL and U+009B, which a terminal could read as the start or end of a command, each
    // become one question mark. Line breaks and tabs stay, because message texts use them for
    // layout.
    EXPECT_EQ(Written(), "Error: Failed:\n\n/x/?]0;owned??2J.txt\tend\n");
}

TEST_F(ConsoleMessageBoxTest, AnswersQuestionsWithTheDecliningButtonNotTheDefault) {
    ConsoleMessageBoxService console(m_stream);
    // Yes is the default of "File Exists": the console must not overwrite.
    EXPECT_EQ(console.Show(WindowRef(), QStringLiteral("t"), QStringLiteral("File Exists"),
                           MB_YESNO | MB_ICONEXCLAMATION),
              IDNO);
    // Retry is the default of "Delete Failed": answering it would ask forever.
    EXPECT_EQ(console.Show(WindowRef(), QStringLiteral("t"), QStringLiteral("Delete Failed"),
                           MB_RETRYCANCEL | MB_ICONERROR),
              IDCANCEL);
    // Each box prints its text once, with no list of buttons and no prompt.
    EXPECT_EQ(Written(), "File Exists: t\nDelete Failed: t\n");
}

} // namespace
} // namespace boxmoor

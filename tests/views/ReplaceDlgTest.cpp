/*
 * Runs the replace-file question and checks the answer it returns for each button, for the
 * keyboard and for the close box, as well as the texts it shows. exec() blocks, so a test first
 * queues its action with WhenShown and then starts the dialog; the action runs inside the modal
 * loop and closes the dialog. The last test takes the same route through CReplaceQuestion, which
 * creates the dialog itself.
 */
#include "views/ReplaceDlg.h"

#include "platform/MessageBox.h"
#include "tests/controls/TestApplication.h"

#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace boxmoor {
namespace {

using namespace Qt::StringLiterals;

// Acts on the dialog once its modal loop runs.
void WhenShown(std::function<void(QDialog&)> act) {
    // A zero timer fires only when an event loop runs, and the next one is the dialog's own.
    // WhenShown must therefore be called before exec(). What the action captures by reference has
    // to live until exec() returns.
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

// Returns null when no child has that name or when it is of another widget class.
template <typename Widget> Widget* Control(QWidget& dialog, CReplaceDlg::Control id) {
    return dialog.findChild<Widget*>(CReplaceDlg::ControlName(id));
}

class ReplaceDialog : public testing::Test {
protected:
    void SetUp() override { test::TestApplication(); }

    // The first size belongs to the existing file and the second to the new one. The name carries
    // markup on purpose, to show that it is displayed literally.
    CReplaceDlg::Question m_question{u"maps\\<b>level1</b>.dat"_s, 1047552, 0, QIcon(),
                                     u"DAT File"_s};
};

TEST_F(ReplaceDialog, EachButtonGivesItsAnswer) {
    struct Case {
        CReplaceDlg::Control button;
        int answer;
    };
    for (const Case& c : {Case{CReplaceDlg::kYes, IDYES}, Case{CReplaceDlg::kYesToAll, IDYESTOALL},
                          Case{CReplaceDlg::kNo, IDNO}, Case{CReplaceDlg::kCancel, IDCANCEL}}) {
        CReplaceDlg dialog(m_question);
        WhenShown([&](QDialog& shown) {
            QPushButton* button = Control<QPushButton>(shown, c.button);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(dialog.exec(), c.answer) << c.button;
    }
}

TEST_F(ReplaceDialog, KeyboardAndCloseBox) {
    struct Case {
        const char* what;
        std::function<void(QDialog&)> act;
        int answer;
    };
    // None of these clicks a button directly. The key events go to the dialog itself, so Enter has
    // to find the default button.
    const Case cases[] = {
        {"Enter presses Yes", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDYES},
        {"Escape cancels", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        {"the close box cancels", [](QDialog& d) { d.close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        CReplaceDlg dialog(m_question);
        WhenShown(c.act);
        EXPECT_EQ(dialog.exec(), c.answer) << c.what;
    }
}

TEST_F(ReplaceDialog, ShowsNameTypesAndSizes) {
    CReplaceDlg dialog(m_question);
    EXPECT_EQ(dialog.windowTitle(), u"Confirm File Replace"_s);
    QLabel* message = Control<QLabel>(dialog, CReplaceDlg::kMessage);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
              u"This folder already contains a file named 'maps\\<b>level1</b>.dat'."_s);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    // 1,047,552 / 1024 is exactly 1023, just short of 1 MB, so the size must still be given in KB.
    EXPECT_EQ(Control<QLabel>(dialog, CReplaceDlg::kExistingSize)->text(),
              u"Size: 1023 KB (1,047,552 bytes)"_s);
    EXPECT_EQ(Control<QLabel>(dialog, CReplaceDlg::kNewSize)->text(), u"Size: 0 B (0 bytes)"_s);
    for (CReplaceDlg::Control type : {CReplaceDlg::kExistingType, CReplaceDlg::kNewType})
        EXPECT_EQ(Control<QLabel>(dialog, type)->text(), u"Type: DAT File"_s);
    EXPECT_TRUE(Control<QPushButton>(dialog, CReplaceDlg::kYes)->isDefault());
    EXPECT_EQ(Control<QPushButton>(dialog, CReplaceDlg::kYesToAll)->text(), u"Yes to &All"_s);
}

TEST_F(ReplaceDialog, WindowQuestionAsksThroughTheDialog) {
    // The dialog exists only while Ask() runs, so its texts are copied out before the click that
    // ends it.
    QString typeLine;
    QString newSize;
    WhenShown([&](QDialog& shown) {
        typeLine = Control<QLabel>(shown, CReplaceDlg::kNewType)->text();
        newSize = Control<QLabel>(shown, CReplaceDlg::kNewSize)->text();
        EXPECT_EQ(shown.parentWidget(), nullptr);
        Control<QPushButton>(shown, CReplaceDlg::kYesToAll)->click();
    });
    CReplaceQuestion question;
    EXPECT_EQ(question.Ask(u"readme.txt"_s, 10, 2048), IDYESTOALL);
    // The type's description comes from the MIME database and can vary with the system and
    // language, so the expected text is looked up as well.
    EXPECT_EQ(typeLine, u"Type: "_s + QMimeDatabase().mimeTypeForName(u"text/plain"_s).comment());
    EXPECT_EQ(newSize, u"Size: 2.00 KB (2,048 bytes)"_s);
}

} // namespace
} // namespace boxmoor

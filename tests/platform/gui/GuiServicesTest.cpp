/*
 * Opens the real Qt message boxes and folder chooser and checks what they show and return. The
 * calls under test block until the dialog closes, so a test first plants a callback with WhenShown
 * and then makes the call. The callback runs inside the dialog's own event loop, looks at the
 * dialog and has to close it, or the call would not return. What it saw goes into local variables,
 * most of which are compared after the call.
 */
#include "platform/gui/GuiFolderBrowser.h"
#include "platform/gui/GuiMessageBox.h"
#include "tests/controls/TestApplication.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace boxmoor {
namespace {

using namespace Qt::StringLiterals;

// Acts on the modal dialog once it is up: the boxes under test block in exec().
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> act) {
    // A timer of 0 ms fires only once an event loop runs, here the one of the dialog opened next,
    // so WhenShown has to come before the blocking call. The callback is copied into the timer
    // because the parameter is gone by then; variables it holds by reference must live until the
    // dialog has closed.
    QTimer::singleShot(0, qApp, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

struct BoxCase {
    MessageBoxType type;
    std::set<QMessageBox::StandardButton> buttons;
    // The button that Enter would press. It follows from the MB_DEFBUTTON flag in the type, or is
    // the first button when there is none.
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
};

class MessageBoxes : public testing::TestWithParam<BoxCase> {
protected:
    // Qt needs an application object before the first widget is made, so this comes before any
    // box.
    void SetUp() override { test::TestApplication(); }
};

// Spells out the expected Windows answer for each button, apart from the code under test. The -1
// matches no answer code, so a button missing here makes the comparison fail.
int AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return -1;
    }
}

TEST_P(MessageBoxes, ShowTheTypesButtonsAndAnswerTheOnePressed) {
    const BoxCase& c = GetParam();
    // A box closes with one answer, so each button gets a box of its own: a Yes, No and Cancel row
    // opens three and expects IDYES, IDNO and IDCANCEL in turn.
    for (QMessageBox::StandardButton pressed : c.buttons) {
        std::set<QMessageBox::StandardButton> shown;
        QMessageBox::StandardButton defaultShown = QMessageBox::NoButton;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                shown.insert(box.standardButton(button));
            defaultShown = box.standardButton(box.defaultButton());
            text = box.windowTitle() + u'|' + box.text();
            icon = box.icon();
            // Comes last because the click ends exec(); everything of interest has been read from
            // the box by then.
            box.button(pressed)->click();
        });
        GuiMessageBoxService service;
        // The double space and the tags must reach the box unchanged, neither collapsed nor
        // escaped.
        const int answer =
            service.Show({}, u"Line one.  Line two <b>not bold</b>"_s, u"Caption"_s, c.type);
        EXPECT_EQ(answer, AnswerOf(pressed));
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(defaultShown, c.defaultButton);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, u"Caption|Line one.  Line two <b>not bold</b>"_s);
    }
}

// The flags combine three choices: buttons, icon and default. MB_DEFBUTTON2 picks the second
// button, so Yes and No default to No, and MB_DEFBUTTON3 picks Cancel as the third. A type without
// an icon flag expects NoIcon.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxes,
    testing::Values(
        BoxCase{MB_OK | MB_ICONERROR, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::Critical},
        BoxCase{MB_OKCANCEL | MB_ICONINFORMATION,
                {QMessageBox::Ok, QMessageBox::Cancel},
                QMessageBox::Ok,
                QMessageBox::Information},
        BoxCase{MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                {QMessageBox::Yes, QMessageBox::No},
                QMessageBox::No,
                QMessageBox::Question},
        BoxCase{MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3,
                {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
                QMessageBox::Cancel,
                QMessageBox::Warning},
        BoxCase{MB_ABORTRETRYIGNORE,
                {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
                QMessageBox::Abort,
                QMessageBox::NoIcon},
        BoxCase{MB_RETRYCANCEL | MB_ICONERROR,
                {QMessageBox::Retry, QMessageBox::Cancel},
                QMessageBox::Retry,
                QMessageBox::Critical}));

TEST(MessageBoxEscape, AnswersCancelOrTheOnlyButton) {
    test::TestApplication();
    struct Case {
        MessageBoxType type;
        int answer;
    };
    for (const Case& c :
         {Case{MB_OK, IDOK}, Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_OKCANCEL, IDCANCEL}}) {
        // The key goes to the box itself and no button is clicked, so the answer depends on which
        // button the box ties to Escape.
        WhenShown<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(GuiMessageBoxService().Show({}, u"text"_s, u"caption"_s, c.type), c.answer)
            << c.type;
    }
}

TEST(MessageBoxOwner, TheOwnerWidgetIsTheParent) {
    test::TestApplication();
    QWidget owner;
    owner.show();
    QWidget* parent = nullptr;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        // Noted while the box is up; afterwards only the pointer is compared, and the box is not
        // touched again.
        parent = box.parentWidget();
        box.button(QMessageBox::Ok)->click();
    });
    GuiMessageBoxService().Show(WindowRef::FromWidget(&owner), u"text"_s, u"caption"_s, MB_OK);
    EXPECT_EQ(parent, &owner);
}

TEST(FolderBrowser, GivesTheChosenFolderOrNothing) {
    test::TestApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString title;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        dialog.setDirectory(folder.path());
        dialog.selectFile(folder.path());
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const std::optional<QString> chosen =
        GuiFolderBrowser().BrowseForFolder({}, u"Select the folder"_s);
    ASSERT_TRUE(chosen.has_value());
    // The temporary path may run through symbolic links, so both sides are resolved before they
    // are compared.
    EXPECT_EQ(QDir(*chosen).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(title, u"Select the folder"_s);

    // A cancelled dialog gives no value at all, which a caller can tell apart from an empty path.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(GuiFolderBrowser().BrowseForFolder({}, u"Select"_s).has_value());
}

} // namespace
} // namespace boxmoor

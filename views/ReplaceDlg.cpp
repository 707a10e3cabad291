/*
 * Builds the replace confirmation as a modal dialog and turns the user's choice into a result
 * code. CReplaceQuestion::Ask looks up the icon and type name for the file name, fills a Question
 * and runs the dialog, whose constructor stacks the heading, a row for the archive's file, a row
 * for the disk's file and the buttons. The buttons and reject() both end in done(), whose code
 * exec() hands back to Ask's caller.
 */
#include "views/ReplaceDlg.h"

#include "platform/MessageBox.h"
#include "views/Format.h"
#include "views/ShellIcons.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace boxmoor {
namespace {

constexpr int kIconSize = 32;

// The texts carry '%s' where their one insert goes.
QString Filled(res::StringId id, const QString& insert) {
    // Only the first '%s' is replaced and the insert is not scanned afterwards, so a file name
    // that itself holds '%s' or '%1' appears as it is. A text without the mark comes back
    // unchanged.
    QString text = LoadQString(id);
    const qsizetype at = text.indexOf(u"%s");
    if (at >= 0)
        text.replace(at, 2, insert);
    return text;
}

QLabel* TextLabel(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    // Names come from disk and archives: never markup.
    label->setTextFormat(Qt::PlainText);
    // An id of 0 leaves the label without an object name, as for the two fixed lines of the
    // dialog.
    if (id != 0)
        label->setObjectName(CReplaceDlg::ControlName(static_cast<CReplaceDlg::Control>(id)));
    return label;
}

QLabel* IconLabel(const QIcon& icon, QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(kIconSize, kIconSize));
    label->setFixedSize(kIconSize, kIconSize);
    label->setObjectName(CReplaceDlg::ControlName(static_cast<CReplaceDlg::Control>(id)));
    return label;
}

// One side of the comparison: the icon, then the type and size lines.
QLayout* FileRow(const CReplaceDlg::Question& question, std::uint64_t size, QWidget* parent,
                 int iconId, int typeId, int sizeId) {
    auto* lines = new QVBoxLayout;
    lines->addWidget(
        TextLabel(Filled(res::StringId::IDS_REPLACE_TYPE, question.typeName), parent, typeId));
    lines->addWidget(TextLabel(Filled(res::StringId::IDS_REPLACE_SIZE, FormatSizeWithBytes(size)),
                               parent, sizeId));
    auto* row = new QHBoxLayout;
    // Indents the row by 32 + 12 = 44 pixels, which puts the file icon to the right of the warning
    // icon above it.
    row->addSpacing(kIconSize + 12);
    row->addWidget(IconLabel(question.fileIcon, parent, iconId), 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    return row;
}

} // namespace

CReplaceDlg::CReplaceDlg(const Question& question, QWidget* parent) : QDialog(parent) {
    setWindowTitle(LoadQString(res::StringId::IDS_REPLACE_CAPTION));
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);

    auto* heading = new QHBoxLayout;
    heading->addWidget(IconLabel(warning, this, kWarningIcon), 0, Qt::AlignTop);
    heading->addWidget(
        TextLabel(Filled(res::StringId::IDS_REPLACE_MESSAGE, question.name), this, kMessage), 1);

    auto* buttons = new QDialogButtonBox(this);
    struct Button {
        res::StringId text;
        int id;
        int answer;
    };
    for (const Button& b :
         {Button{res::StringId::IDS_REPLACE_BUTTON_YES, kYes, IDYES},
          Button{res::StringId::IDS_REPLACE_BUTTON_YES_TO_ALL, kYesToAll, IDYESTOALL},
          Button{res::StringId::IDS_REPLACE_BUTTON_NO, kNo, IDNO},
          Button{res::StringId::IDS_BUTTON_CANCEL, kCancel, IDCANCEL}}) {
        // With ActionRole the button box emits neither accepted() nor rejected() for a click, so
        // the handler below alone closes the dialog, with the button's own code.
        QPushButton* button = buttons->addButton(LoadQString(b.text), QDialogButtonBox::ActionRole);
        button->setObjectName(ControlName(static_cast<Control>(b.id)));
        button->setDefault(b.id == kYes);
        // Buttons in a dialog are auto-default unless told otherwise, and the one with the focus
        // would take over Enter. Turned off for the others, Enter stays with Yes.
        button->setAutoDefault(b.id == kYes);
        // The answer is captured by value because b refers to a temporary list that is gone by the
        // time of a click.
        connect(button, &QPushButton::clicked, this, [this, answer = b.answer] { done(answer); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(TextLabel(LoadQString(res::StringId::IDS_REPLACE_QUESTION), this));
    layout->addLayout(FileRow(question, question.existingSize, this, kExistingIcon, kExistingType,
                              kExistingSize));
    layout->addWidget(TextLabel(LoadQString(res::StringId::IDS_REPLACE_WITH), this));
    layout->addLayout(FileRow(question, question.newSize, this, kNewIcon, kNewType, kNewSize));
    layout->addWidget(buttons);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CReplaceDlg::reject() {
    // QDialog's own reject() would end with Rejected, which is 0, and not with the IDCANCEL that
    // callers expect.
    done(IDCANCEL);
}

int CReplaceQuestion::Ask(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) {
    // Shown the way the list shows the file.
    ShellIcons icons;
    // The entry's icon is an index into this object's own list, so the picture has to be fetched
    // from the same ShellIcons.
    const ShellIcons::Entry shown = icons.File(name);
    CReplaceDlg dialog({name, archiveSize, diskSize, icons.Icon(shown.icon), shown.typeName});
    return dialog.exec();
}

} // namespace boxmoor

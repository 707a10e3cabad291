/*
 * Runs an archive test and shows its outcome. TestArchiveWithDialog settles the path, has
 * TestArchiveFile do the work, completes the summary and only then builds the dialog, because the
 * constructor copies the texts into its widgets and later changes to the outcome would not show.
 * The problem list is created even when there are no problems, so Problems() has a widget to
 * return; it is merely hidden.
 */
#include "app/gui/ArchiveTestDlg.h"

#include "app/AppDocumentServices.h"
#include "app/gui/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/WindowRef.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace boxmoor {
namespace {

constexpr int kSummaryWidthInChars = 50;

} // namespace

CArchiveTestDlg::CArchiveTestDlg(const ArchiveTestOutcome& outcome, QWidget* parent)
    : QDialog(parent), m_problems(new QListWidget(this)) {
    setWindowTitle(LoadQString(res::StringId::IDS_CHECK_DIALOG_TITLE));
    setObjectName(QStringLiteral("ArchiveTestDlg"));

    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(outcome.summary, this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wide enough for the title, which a short summary would cut.
    summary->setMinimumWidth(summary->fontMetrics().averageCharWidth() * kSummaryWidthInChars);
    layout->addWidget(summary);

    m_problems->setObjectName(QStringLiteral("problems"));
    m_problems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_problems->setVisible(!outcome.problems.isEmpty());
    int widest = 0;
    for (const QString& line : outcome.problems) {
        auto* item = new QListWidgetItem(line, m_problems);
        item->setToolTip(line); // a long path still reads whole
        widest = std::max(widest, m_problems->fontMetrics().horizontalAdvance(line));
    }
    // As wide as the longest line, within the screen; longer ones scroll.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Four fifths of the width the desktop leaves free, or 1000 when no screen is known.
    const int room = screen ? screen->availableGeometry().width() * 4 / 5 : 1000;
    // std::clamp needs its upper bound to be no less than the lower, hence the inner max: a 640
    // wide screen gives a room of 512, and both bounds become 560. On a 1920 wide screen the room
    // is 1536, so a longest line of 700 gives 740.
    m_problems->setMinimumSize(std::clamp(widest + 40, 560, std::max(room, 560)), 220);
    layout->addWidget(m_problems, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    if (!outcome.problems.isEmpty()) {
        QPushButton* copy = buttons->addButton(LoadQString(res::StringId::IDS_CHECK_COPY_BUTTON),
                                               QDialogButtonBox::ActionRole);
        // The handler holds its own copy of the outcome, since the constructor's reference need
        // not outlive the call. The problems come first, one a line, then the summary and a final
        // line end.
        connect(copy, &QPushButton::clicked, this, [outcome] {
            QGuiApplication::clipboard()->setText(
                (outcome.problems + QStringList{outcome.summary}).join(u'\n') + u'\n');
        });
    }
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // With the list hidden only the summary and the button remain, so the dialog is fixed at the
    // size its layout asks for.
    if (outcome.problems.isEmpty())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TestArchiveWithDialog(QString path, QWidget* parent, bool unsavedChanges) {
    if (path.isEmpty())
        path = AskExistingArchivePath(parent, LoadQString(res::StringId::IDS_CHECK_DIALOG_TITLE));
    // Still empty after the question means that no file was chosen, and nothing is tested or
    // shown.
    if (path.isEmpty())
        return;
    ArchiveTestOutcome outcome =
        TestArchiveFile(AppDocumentServices(), path, WindowRef::FromWidget(parent));
    if (outcome.result == E_ABORT)
        return;
    if (unsavedChanges)
        outcome.summary += LoadQString(res::StringId::IDS_CHECK_UNSAVED_CHANGES);
    CArchiveTestDlg dialog(outcome, parent);
    dialog.exec();
}

} // namespace boxmoor

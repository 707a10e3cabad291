/*
 * Lays out a fixed-size About box by hand, in dialog units that are turned into pixels for the
 * dialog's font. The constructor makes all the controls first and then fills in their texts. The
 * three labels kept as members can be refilled through ShowVersionStrings; the edition and warning
 * texts are set once.
 */
#include "app/gui/AboutDlg.h"

#include "platform/MessageBox.h"
#include "progress/gui/DialogUnits.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace boxmoor {
namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& rect, bool wrap = false) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(rect);
    label->setWordWrap(wrap);
    // Plain text, so that a string that looks like markup is shown literally; by default QLabel
    // guesses the format.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(LoadQString(res::StringId::IDS_ABOUT_CAPTION));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const DialogUnits units(font());
    const QRect iconRect = units.Rect(18, 13, 21, 20);
    auto* icon = new QLabel(this);
    icon->setGeometry(iconRect);
    icon->setPixmap(QApplication::windowIcon().pixmap(iconRect.size()));

    m_title = MakeLabel(this, "Title", units.Rect(53, 10, 225, 8));
    m_version = MakeLabel(this, "Version", units.Rect(53, 22, 225, 8));
    QLabel* info = MakeLabel(this, "Info", units.Rect(53, 34, 225, 8));
    m_legal = MakeLabel(this, "LegalNotice", units.Rect(53, 77, 225, 8));
    // The one label that wraps: it has 50 units of height, where the others have 8 for a single
    // line.
    QLabel* warning = MakeLabel(this, "Warning", units.Rect(53, 95, 225, 50), true);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // One pixel is added at the bottom, on top of the height that one unit gives.
    line->setGeometry(units.Rect(7, 148, 271, 1).adjusted(0, 0, 0, 1));

    auto* ok = new QPushButton(LoadQString(res::StringId::IDS_OK), this);
    ok->setGeometry(units.Rect(228, 155, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The button ends at 228 + 50 = 278 and the line at 7 + 271 = 278, which leaves 7 units at the
    // right edge.
    setFixedSize(units.Rect(0, 0, 285, 177).size());

    // The labels must exist by now, since ShowVersionStrings writes through the member pointers
    // without a check.
    ShowVersionStrings(ReadProgramVersion());
    warning->setText(LoadQString(res::StringId::IDS_ABOUT_WARNING));
    info->setText(LoadQString(res::StringId::IDS_UNICODE_EDITION));
    ok->setFocus();
}

void CAboutDlg::ShowVersionStrings(const VersionStrings& strings) {
    m_title->setText(strings.productName);
    m_version->setText(FormatVersionLine(strings));
    m_legal->setText(strings.legalNotice);
}

} // namespace boxmoor

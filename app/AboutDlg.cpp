/*
 * Builds a fixed-size about box by hand, placing each child in dialog units instead of using
 * layouts. The constructor measures the dialog's font, creates the icon, labels, line and button
 * from those units, then fills in the texts. The version strings go through ShowVersionStrings,
 * which writes to the three labels kept as members.
 */
#include "app/AboutDlg.h"

#include "resources/Strings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace boxmoor {
namespace {

QString Text(res::StringId id) {
    const std::u16string_view text = res::LoadString(id);
    // The length is passed along, so the view needs no terminating zero, and the QString holds its
    // own copy.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Dialog units: a quarter of the average character width across, an eighth
// of the font height down, so the box scales with its font.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics)
        : m_x(metrics.averageCharWidth()), m_y(metrics.height()) {}

    // Each product is taken before its division, so only the final pixel value is truncated. With
    // an average width of 7 and a height of 16, Rect(53, 10, 225, 8) gives left 92, top 20, width
    // 393 and height 16.
    QRect Rect(int left, int top, int width, int height) const {
        return {left * m_x / 4, top * m_y / 8, width * m_x / 4, height * m_y / 8};
    }

private:
    int m_x;
    int m_y;
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& rect, bool wrap = false) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(rect);
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(res::StringId::IDS_ABOUT_CAPTION));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const DialogUnits units(fontMetrics());
    const QRect iconRect = units.Rect(18, 13, 21, 20);
    auto* icon = new QLabel(this);
    icon->setGeometry(iconRect);
    icon->setPixmap(QApplication::windowIcon().pixmap(iconRect.size()));

    m_title = MakeLabel(this, "Title", units.Rect(53, 10, 225, 8));
    m_version = MakeLabel(this, "Version", units.Rect(53, 22, 225, 8));
    QLabel* info = MakeLabel(this, "Info", units.Rect(53, 34, 225, 8));
    m_legal = MakeLabel(this, "LegalNotice", units.Rect(53, 77, 225, 8));
    QLabel* warning = MakeLabel(this, "Warning", units.Rect(53, 95, 225, 50), true);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The extra pixel keeps the line visible when a font under 8 pixels high makes one unit round
    // down to 0.
    line->setGeometry(units.Rect(7, 148, 271, 1).adjusted(0, 0, 0, 1));

    auto* ok = new QPushButton(Text(res::StringId::IDS_OK), this);
    ok->setGeometry(units.Rect(228, 155, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(units.Rect(0, 0, 285, 177).size());

    // The labels must exist by now, since this call writes through m_title, m_version and m_legal.
    ShowVersionStrings(ReadProgramVersion());
    warning->setText(Text(res::StringId::IDS_ABOUT_WARNING));
    info->setText(Text(res::StringId::IDS_UNICODE_EDITION));
    ok->setFocus();
}

void CAboutDlg::ShowVersionStrings(const VersionStrings& strings) {
    m_title->setText(strings.productName);
    m_version->setText(FormatVersionLine(strings));
    m_legal->setText(strings.legalNotice);
}

} // namespace boxmoor

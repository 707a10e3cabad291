/*
 * Shows the progress of one job in a fixed-size window and carries the user's wish to cancel back
 * to it. The constructor turns a layout in dialog units into labels, bars and a button; Run or
 * OpenModeless then creates the session that ties the job to this window. Reports come in through
 * the surface methods, which look controls up by id and skip those the layout lacks. Run blocks in
 * its own event loop until the session's finish callback quits it, while a modeless window stays
 * until CloseModeless.
 */
#include "progress/gui/ProgressDlg.h"

#include "platform/BatchState.h"
#include "platform/MessageBox.h"
#include "progress/gui/DialogUnits.h"
#include "progress/gui/PathEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

namespace boxmoor {
namespace {

// Null also when the reference holds no widget; the dialog then becomes a top-level window, so a
// hidden parent does not own it.
QWidget* VisibleParentWidget(const WindowRef& parent) {
    auto* widget = qobject_cast<QWidget*>(parent.Widget());
    return widget && widget->isVisible() ? widget : nullptr;
}

template <typename Control>
Control* Find(const std::vector<std::pair<ProgressControl, Control*>>& controls,
              ProgressControl id) {
    for (const auto& [controlId, control] : controls)
        if (controlId == id)
            return control;
    return nullptr;
}

} // namespace

// The base class and m_parent get the same checked widget, so m_parent is null exactly when the
// dialog has no Qt parent.
ProgressDialog::ProgressDialog(const WindowRef& parent, const Layout& layout)
    : QDialog(VisibleParentWidget(parent)), m_parent(VisibleParentWidget(parent)) {
    setWindowTitle(QStringLiteral("Dialog"));
    setFont(QApplication::font("QDialog"));
    // The units are measured from the dialog's font, so setFont has to come first.
    const DialogUnits units(font());
    const auto pixels = [&units](const Place& p) {
        return units.Rect(p.x, p.y, p.width, p.height);
    };
    for (const ControlPlace& control : layout.texts) {
        auto* text = new CPathEdit(this);
        text->setGeometry(pixels(control.place));
        text->setObjectName(QString::number(static_cast<int>(control.id)));
        m_texts.emplace_back(control.id, text);
    }
    for (const ControlPlace& control : layout.bars) {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setGeometry(pixels(control.place));
        bar->setObjectName(QString::number(static_cast<int>(control.id)));
        m_bars.emplace_back(control.id, bar);
    }
    m_cancel = new QPushButton(LoadQString(res::StringId::IDS_BUTTON_CANCEL), this);
    m_cancel->setGeometry(pixels(layout.cancel));
    m_cancel->setObjectName(QString::number(IDCANCEL));
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::OnCancel);
    setFixedSize(units.X(layout.width), units.Y(layout.height));
    setWindowModality(Qt::ApplicationModal);

    // A caller's own window owns us in a batch run: sit above it.
    if (!m_parent && parent.NativeId() != 0) {
        // The wrapper for the foreign window can be null. The winId() call forces our own native
        // window into being, since windowHandle() is null before that.
        m_nativeParent.reset(QWindow::fromWinId(static_cast<WId>(parent.NativeId())));
        winId();
        if (m_nativeParent && windowHandle())
            windowHandle()->setTransientParent(m_nativeParent.get());
    }
}

// The session was given this dialog and a callback that quits m_loop. Left to the members' reverse
// order of destruction, m_loop would go first.
ProgressDialog::~ProgressDialog() {
    m_session.reset();
}

// The end code arrives through OnFinished. That callback has to come while exec is running,
// because quitting a loop that has not started does nothing.
int ProgressDialog::Run(IProgressJob& job) {
    m_session = std::make_unique<ProgressSession>(job, *this);
    show();
    m_session->Start([this](int endCode) { OnFinished(endCode); });
    m_loop.exec(QEventLoop::DialogExec);
    m_session.reset();
    return m_endCode;
}

// Start is not called here: the session only links Cancel to the job. The modality is set before
// show because Qt does not apply a change to a window already visible.
void ProgressDialog::OpenModeless(IProgressJob& job, Qt::WindowModality modality) {
    m_session = std::make_unique<ProgressSession>(job, *this);
    setWindowModality(modality);
    show();
}

void ProgressDialog::CloseModeless() {
    hide();
    m_session.reset();
}

void ProgressDialog::OnFinished(int endCode) {
    m_endCode = endCode;
    hide();
    m_loop.quit();
}

void ProgressDialog::OnCancel() {
    if (m_session)
        m_session->Cancel();
}

// Escape ends up here. The base version is not called, as it would close the window while the job
// still runs.
void ProgressDialog::reject() {
    OnCancel();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnCancel();
}

// show() passes through here too, so a silent run keeps its event loop and result but no window.
// Hiding is let through in either mode.
void ProgressDialog::setVisible(bool visible) {
    if (visible && AppBatchState().Silent())
        return;
    QDialog::setVisible(visible);
}

CPathEdit* ProgressDialog::Text(ProgressControl id) const {
    return Find(m_texts, id);
}

QProgressBar* ProgressDialog::Bar(ProgressControl id) const {
    return Find(m_bars, id);
}

void ProgressDialog::SetControlText(ProgressControl id, const QString& value) {
    if (CPathEdit* text = Text(id))
        text->SetPath(value);
}

void ProgressDialog::SetBarRange(ProgressControl id, std::int32_t low, std::int32_t high) {
    QProgressBar* bar = Bar(id);
    if (!bar)
        return;
    // A range reported during the marquee is only stored, since applying it would end the busy
    // look. With 0 to 500 reported meanwhile, SetMarquee(false) restores 0 to 500.
    if (id == ProgressControl::Bar) {
        m_low = low;
        m_high = high;
        if (m_marquee)
            return;
    }
    bar->setRange(low, high);
}

void ProgressDialog::SetBarPos(ProgressControl id, std::int32_t pos) {
    if (QProgressBar* bar = Bar(id))
        bar->setValue(pos);
}

void ProgressDialog::SetMarquee(bool on) {
    // The two-bar window has MainBar and SubBar but no Bar, so the call does nothing there.
    QProgressBar* bar = Bar(ProgressControl::Bar);
    if (!bar || on == m_marquee)
        return;
    m_marquee = on;
    // An empty range is Qt's busy indicator.
    if (on)
        bar->setRange(0, 0);
    else
        bar->setRange(m_low, m_high);
}

void ProgressDialog::SetWindowTitle(const QString& title) {
    setWindowTitle(title);
}

void ProgressDialog::SetCancelEnabled(bool enabled) {
    m_cancel->setEnabled(enabled);
}

bool ProgressDialog::ParentVisible() const {
    return (m_parent && m_parent->isVisible()) || m_nativeParent != nullptr;
}

WindowRef ProgressDialog::AsOwner() const {
    return WindowRef::FromWidget(const_cast<ProgressDialog*>(this));
}

namespace {

// Places are x, y, width, height. The margin is 7 units: 7 + 219 + 7 gives the window width 233,
// and the button's 36 + 14 + 7 the height 57.
constexpr ProgressDialog::ControlPlace kOneBarTexts[] = {
    {ProgressControl::StatusText, {7, 7, 219, 10}}};
constexpr ProgressDialog::ControlPlace kOneBarBars[] = {{ProgressControl::Bar, {7, 20, 219, 11}}};

// Likewise 7 + 221 + 7 = 235 wide and 69 + 14 + 7 = 90 high.
constexpr ProgressDialog::ControlPlace kTwoBarTexts[] = {
    {ProgressControl::StatusText, {7, 7, 221, 12}},
    {ProgressControl::SubStatusText, {7, 37, 221, 12}},
};
constexpr ProgressDialog::ControlPlace kTwoBarBars[] = {
    {ProgressControl::MainBar, {7, 20, 221, 11}},
    {ProgressControl::SubBar, {7, 51, 221, 11}},
};

} // namespace

CProgressDlg::CProgressDlg(const WindowRef& parent)
    : ProgressDialog(parent, {233, 57, kOneBarTexts, kOneBarBars, {91, 36, 50, 14}}) {}

CProgressExDlg::CProgressExDlg(const WindowRef& parent)
    : ProgressDialog(parent, {235, 90, kTwoBarTexts, kTwoBarBars, {93, 69, 50, 14}}) {}

// The dialog is a temporary that lives until its Run returns, so each job gets a fresh window. A
// kind other than OneBar gets two bars.
int ProgressDialogRunner::Run(IProgressJob& job, ProgressKind kind, const WindowRef& parent) {
    if (kind == ProgressKind::OneBar)
        return CProgressDlg(parent).Run(job);
    return CProgressExDlg(parent).Run(job);
}

} // namespace boxmoor

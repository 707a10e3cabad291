#pragma once

#include "platform/ProgressRunner.h"
#include "platform/ProgressSurface.h"

#include <QDialog>
#include <QEventLoop>

#include <memory>
#include <span>
#include <utility>
#include <vector>

class QProgressBar;
class QPushButton;
class QWindow;

namespace boxmoor {

class CPathEdit;

// A progress window: the controls of its layout by their ids, the surface an
// operation reports to, and the run of one job behind it. Cancel, Escape and
// the close box only ask the job to stop; the window closes when the work
// has returned. While the application is silent it is never shown.
class ProgressDialog : public QDialog, public IProgressSurface {
    Q_OBJECT

public:
    // Where a control sits, in dialog units.
    struct Place {
        int x, y, width, height;
    };
    struct ControlPlace {
        ProgressControl id;
        Place place;
    };
    struct Layout {
        int width, height; // dialog units
        std::span<const ControlPlace> texts;
        std::span<const ControlPlace> bars;
        Place cancel;
    };

    ~ProgressDialog() override;

    // Runs the job modally and returns the end code (IDOK, IDCANCEL, IDABORT).
    int Run(IProgressJob& job);

    // For a job whose operation runs elsewhere and reports through a sink:
    // shows the window without a modal loop; Cancel still reaches the job.
    // With a modality the window keeps the input from the windows it blocks.
    void OpenModeless(IProgressJob& job, Qt::WindowModality modality = Qt::NonModal);
    void CloseModeless();

    // IProgressSurface
    void SetControlText(ProgressControl text, const QString& value) override;
    void SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) override;
    void SetBarPos(ProgressControl bar, std::int32_t pos) override;
    void SetMarquee(bool on) override;
    void SetWindowTitle(const QString& title) override;
    void SetCancelEnabled(bool enabled) override;
    bool ParentVisible() const override;
    WindowRef AsOwner() const override;

    void setVisible(bool visible) override;

    // Controls by id, for the window's own users and tests; null when absent.
    CPathEdit* Text(ProgressControl id) const;
    QProgressBar* Bar(ProgressControl id) const;
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    void reject() override;

protected:
    // Without a visible parent the window stands alone, with its own
    // task-bar entry, and made transient for a native caller window if any.
    ProgressDialog(const WindowRef& parent, const Layout& layout);

    void closeEvent(QCloseEvent* event) override;

private:
    void OnCancel();
    void OnFinished(int endCode);

    QWidget* m_parent;
    std::unique_ptr<QWindow> m_nativeParent;
    std::vector<std::pair<ProgressControl, CPathEdit*>> m_texts;
    std::vector<std::pair<ProgressControl, QProgressBar*>> m_bars;
    QPushButton* m_cancel = nullptr;
    IProgressJob* m_job = nullptr;
    std::unique_ptr<ProgressSession> m_session;
    QEventLoop m_loop;
    int m_endCode = 0;
    // The one bar's range, kept while it shows the marquee.
    std::int32_t m_low = 0;
    std::int32_t m_high = 100;
    bool m_marquee = false;
};

// One status line and one bar.
class CProgressDlg final : public ProgressDialog {
    Q_OBJECT

public:
    explicit CProgressDlg(const WindowRef& parent = {});
};

// Two status lines, each with its bar.
class CProgressExDlg final : public ProgressDialog {
    Q_OBJECT

public:
    explicit CProgressExDlg(const WindowRef& parent = {});
};

// The window progress runner: one of the two dialogs per run.
class ProgressDialogRunner final : public IProgressRunner {
public:
    int Run(IProgressJob& job, ProgressKind kind, const WindowRef& parent) override;
};

} // namespace boxmoor

#pragma once

#include "platform/MessageBox.h"
#include "platform/ProgressSurface.h"
#include "progress/PendingReports.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace boxmoor {

// A window repaints at about 60 Hz; reports in between are never seen, and
// each one would make the work wait for the UI thread.
inline constexpr std::chrono::milliseconds kProgressFrameInterval{16};

// What a work function receives: the progress window it reports to and the
// window's cancelled flag. Every report may be made from any thread: it is
// carried out on the UI thread while the reporting thread waits. Reports do
// nothing while the window is not open (before it opens and after it closed)
// and cost nothing while it shows no progress.
//
// Between BeginWork and EndWork, on the work's own thread, the texts and
// bars are throttled by time: the first report goes at once, later ones at
// most once a frame, each delivery showing the latest value of every control
// changed since the last; EndWork, a message box and the other reports
// deliver what is still held back first.
class CProgressContext {
public:
    CProgressContext() = default;
    CProgressContext(const CProgressContext&) = delete;
    CProgressContext& operator=(const CProgressContext&) = delete;

    // UI thread: the window that reports go to, or null once it closed.
    void Attach(IProgressSurface* surface);

    // The work's thread, around the work.
    void BeginWork();
    void EndWork();

    // The title as given when the window sits over its visible parent;
    // otherwise "Boxmoor - " and the title, as a window standing alone must
    // name the program.
    void SetTitle(QStringView text);
    // Status text 1001.
    void SetStatus(QStringView text);
    // The one bar as a busy indicator.
    void SetMarquee(bool on);
    // The main bar 1004 of the two-bar window.
    void SetRange(std::int32_t low, std::int32_t high);
    void SetPos(std::int32_t pos);

    // Any control, for the sinks.
    void SetControlText(ProgressControl text, QStringView value);
    void SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high);
    void SetBarPos(ProgressControl bar, std::int32_t pos);
    void SetCancelEnabled(bool enabled);

    // A message box owned by the window, or by the main window when the
    // window is not open. Returns the button pressed.
    int ShowMessage(const QString& text, const QString& caption, MessageBoxType type);

    // Set by Cancel; read by the work without a lock.
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void SetCancelled() { m_cancelled.store(true, std::memory_order_relaxed); }

private:
    using Clock = std::chrono::steady_clock;

    bool OnWorkThread() const;
    // Reports that change with every file and piece; the work's are held back.
    template <typename Report> void Throttled(Report report);
    // Reports that change the window itself, rare: delivered at once.
    template <typename Report> void AtOnce(Report report);
    template <typename Report> void OnSurface(Report report);
    void DeliverPending();

    IProgressSurface* m_surface = nullptr; // UI thread only
    // A window is open and shows what it is told.
    std::atomic<bool> m_showing = false;
    std::atomic<bool> m_cancelled = false;
    // The work's thread only.
    PendingReports m_pending;
    std::optional<Clock::time_point> m_lastDelivery;
};

} // namespace boxmoor

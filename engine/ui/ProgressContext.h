#pragma once

#include "platform/MessageBox.h"
#include "platform/ProgressSurface.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <atomic>
#include <cstdint>

namespace boxmoor {

// What a work function receives: the progress window it reports to and the
// window's cancelled flag. Every report may be made from the worker thread: it
// is carried out on the UI thread while the worker waits. Reports do nothing
// while the window is not open (before it opens and after it closed).
class CProgressContext {
public:
    CProgressContext() = default;
    CProgressContext(const CProgressContext&) = delete;
    CProgressContext& operator=(const CProgressContext&) = delete;

    // UI thread: the window that reports go to, or null once it closed.
    void Attach(IProgressSurface* surface);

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
    template <typename Report> void OnSurface(Report report);

    IProgressSurface* m_surface = nullptr; // UI thread only
    std::atomic<bool> m_cancelled = false;
};

} // namespace boxmoor

/*
 * Carries reports from the work to the progress window on the UI thread. Text and bar reports go
 * through Throttled, which collects the work thread's values in m_pending until a frame's time has
 * passed; title, marquee and button reports go through AtOnce, which delivers m_pending first.
 * t_working tells the work's thread from others, so BeginWork and EndWork must both run on that
 * thread.
 */
#include "progress/ProgressContext.h"

#include "platform/PlatformServices.h"
#include "platform/UiThread.h"

namespace boxmoor {
namespace {

// The context whose work runs on this thread, if any.
thread_local const CProgressContext* t_working = nullptr;

} // namespace

void CProgressContext::Attach(IProgressSurface* surface) {
    m_surface = surface;
    m_showing.store(surface != nullptr && surface->ShowsProgress(), std::memory_order_relaxed);
}

void CProgressContext::BeginWork() {
    t_working = this;
    m_pending.Clear();
    m_lastDelivery.reset();
}

void CProgressContext::EndWork() {
    // Must come before t_working is cleared: off the work thread DeliverPending returns at once,
    // and the last values would be lost.
    DeliverPending();
    t_working = nullptr;
}

bool CProgressContext::OnWorkThread() const {
    return t_working == this;
}

// Runs one generic report on either m_pending or the surface, so both need setters of the same
// names. With work-thread reports at 0, 5 and 20 ms, the first is delivered, the second only
// stored, and the third delivers the latest values of both.
template <typename Report> void CProgressContext::Throttled(Report report) {
    if (!m_showing.load(std::memory_order_relaxed))
        return;
    // m_pending has no lock, so a report from another thread goes past it straight to the surface.
    if (!OnWorkThread()) {
        OnSurface(report);
        return;
    }
    report(m_pending);
    const Clock::time_point now = Clock::now();
    if (m_lastDelivery && now - *m_lastDelivery < kProgressFrameInterval)
        return;
    m_lastDelivery = now;
    DeliverPending();
}

template <typename Report> void CProgressContext::AtOnce(Report report) {
    if (!m_showing.load(std::memory_order_relaxed))
        return;
    DeliverPending();
    OnSurface(report);
}

template <typename Report> void CProgressContext::OnSurface(Report report) {
    SendToUiThread([&] {
        // Tested on the UI thread as well, because the window may have closed after m_showing was
        // read.
        if (m_surface != nullptr)
            report(*m_surface);
    });
}

void CProgressContext::DeliverPending() {
    // The thread test comes first so that other threads do not read m_pending.
    if (!OnWorkThread() || m_pending.Empty())
        return;
    OnSurface([this](IProgressSurface& surface) { m_pending.ShowOn(surface); });
    m_pending.Clear();
}

void CProgressContext::SetTitle(QStringView text) {
    AtOnce([&](IProgressSurface& surface) {
        surface.SetWindowTitle(
            surface.ParentVisible()
                ? text.toString()
                : FormatMessageText(LoadQString(res::StringId::IDS_PROGRESS_TITLE_ALONE), {text}));
    });
}

void CProgressContext::SetStatus(QStringView text) {
    SetControlText(ProgressControl::StatusText, text);
}

void CProgressContext::SetMarquee(bool on) {
    AtOnce([&](IProgressSurface& surface) { surface.SetMarquee(on); });
}

void CProgressContext::SetRange(std::int32_t low, std::int32_t high) {
    SetBarRange(ProgressControl::MainBar, low, high);
}

void CProgressContext::SetPos(std::int32_t pos) {
    SetBarPos(ProgressControl::MainBar, pos);
}

void CProgressContext::SetControlText(ProgressControl text, QStringView value) {
    Throttled([&](auto& target) { target.SetControlText(text, value.toString()); });
}

void CProgressContext::SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) {
    Throttled([&](auto& target) { target.SetBarRange(bar, low, high); });
}

void CProgressContext::SetBarPos(ProgressControl bar, std::int32_t pos) {
    Throttled([&](auto& target) { target.SetBarPos(bar, pos); });
}

void CProgressContext::SetCancelEnabled(bool enabled) {
    AtOnce([&](IProgressSurface& surface) { surface.SetCancelEnabled(enabled); });
}

int CProgressContext::ShowMessage(const QString& text, const QString& caption,
                                  MessageBoxType type) {
    // The window shows what led to the message while it is up.
    DeliverPending();
    return SendToUiThread([&] {
        // A message is shown even when no window is attached; OwnerOrMainWindow then gets an empty
        // owner.
        const WindowRef owner = m_surface != nullptr ? m_surface->AsOwner() : WindowRef();
        return MessageBoxes().Show(OwnerOrMainWindow(owner), text, caption, type);
    });
}

} // namespace boxmoor

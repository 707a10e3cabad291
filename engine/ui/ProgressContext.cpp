/*
 * Passes reports from a work function to the progress window, when one is attached. The reports go
 * through OnSurface, which moves the call to the UI thread and waits for it; ShowMessage makes
 * that move itself, because it must show its box without a window too and return the answer.
 */
#include "engine/ui/ProgressContext.h"

#include "platform/PlatformServices.h"
#include "platform/UiThread.h"

namespace boxmoor {

template <typename Report> void CProgressContext::OnSurface(Report report) {
    SendToUiThread([&] {
        // Tested on the UI thread, where Attach changes the pointer, so the window cannot be
        // detached between the test and the report. Because the caller waits, the lambdas may
        // capture their arguments by reference.
        if (m_surface != nullptr)
            report(*m_surface);
    });
}

void CProgressContext::Attach(IProgressSurface* surface) { m_surface = surface; }

void CProgressContext::SetTitle(QStringView text) {
    OnSurface([&](IProgressSurface& surface) {
        // Visibility is asked at the time of the report and on the UI thread, so a later change
        // does not alter a title already set.
        surface.SetWindowTitle(surface.ParentVisible()
                                   ? text.toString()
                                   : FormatMessageText(LoadQString(res::StringId::IDS_PROGRESS_TITLE_ALONE), {text}));
    });
}

void CProgressContext::SetStatus(QStringView text) { SetControlText(ProgressControl::StatusText, text); }

void CProgressContext::SetMarquee(bool on) {
    OnSurface([&](IProgressSurface& surface) { surface.SetMarquee(on); });
}

void CProgressContext::SetRange(std::int32_t low, std::int32_t high) {
    SetBarRange(ProgressControl::MainBar, low, high);
}

void CProgressContext::SetPos(std::int32_t pos) { SetBarPos(ProgressControl::MainBar, pos); }

void CProgressContext::SetControlText(ProgressControl text, QStringView value) {
    OnSurface([&](IProgressSurface& surface) { surface.SetControlText(text, value.toString()); });
}

void CProgressContext::SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) {
    OnSurface([&](IProgressSurface& surface) { surface.SetBarRange(bar, low, high); });
}

void CProgressContext::SetBarPos(ProgressControl bar, std::int32_t pos) {
    OnSurface([&](IProgressSurface& surface) { surface.SetBarPos(bar, pos); });
}

void CProgressContext::SetCancelEnabled(bool enabled) {
    OnSurface([&](IProgressSurface& surface) { surface.SetCancelEnabled(enabled); });
}

int CProgressContext::ShowMessage(const QString& text, const QString& caption, MessageBoxType type) {
    return SendToUiThread([&] {
        // Without a window the reference stays empty, and OwnerOrMainWindow then supplies the main
        // window.
        const WindowRef owner = m_surface != nullptr ? m_surface->AsOwner() : WindowRef();
        return MessageBoxes().Show(OwnerOrMainWindow(owner), text, caption, type);
    });
}

} // namespace boxmoor

/*
 * Adapts the archive's progress interface, with its UTF-16 views and HRESULTs, to a progress
 * context. The window kind fixed at construction picks the controls: with one bar, the main range
 * and position go to the single bar and secondary reports are refused; with two bars, each has its
 * own. A null context drops reports but still answers S_OK, so an operation can run without a
 * window.
 */
#include "progress/ProgressSinks.h"

#include "platform/BatchState.h"

namespace boxmoor {
namespace {

// Borrows the characters without copying, so the view lasts only as long as the caller's text. The
// context makes a QString of it before holding a text back.
QStringView View(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

HRESULT ProgressDialogSink::SetTitle(std::u16string_view text) {
    if (m_context != nullptr)
        m_context->SetTitle(View(text));
    return S_OK;
}

HRESULT ProgressDialogSink::SetStatus(std::u16string_view text) {
    if (m_context != nullptr)
        m_context->SetStatus(View(text));
    return S_OK;
}

HRESULT ProgressDialogSink::SetSubStatus(std::u16string_view text) {
    // Tested before the context, so a one-bar sink refuses this even when it has no context.
    if (m_kind == ProgressKind::OneBar)
        return E_NOTIMPL;
    if (m_context != nullptr)
        m_context->SetControlText(ProgressControl::SubStatusText, View(text));
    return S_OK;
}

HRESULT ProgressDialogSink::SetRange(std::int32_t low, std::int32_t high) {
    if (m_context != nullptr)
        m_context->SetBarRange(m_kind == ProgressKind::OneBar ? ProgressControl::Bar
                                                              : ProgressControl::MainBar,
                               low, high);
    return S_OK;
}

HRESULT ProgressDialogSink::SetPos(std::int32_t pos) {
    if (m_context != nullptr)
        m_context->SetBarPos(
            m_kind == ProgressKind::OneBar ? ProgressControl::Bar : ProgressControl::MainBar, pos);
    return S_OK;
}

HRESULT ProgressDialogSink::SetSubRange(std::int32_t low, std::int32_t high) {
    if (m_kind == ProgressKind::OneBar)
        return E_NOTIMPL;
    if (m_context != nullptr)
        m_context->SetBarRange(ProgressControl::SubBar, low, high);
    return S_OK;
}

HRESULT ProgressDialogSink::SetSubPos(std::int32_t pos) {
    if (m_kind == ProgressKind::OneBar)
        return E_NOTIMPL;
    if (m_context != nullptr)
        m_context->SetBarPos(ProgressControl::SubBar, pos);
    return S_OK;
}

HRESULT ProgressDialogSink::ShowMessage(std::u16string_view text, std::u16string_view caption,
                                        std::uint32_t type, std::int32_t* answer) {
    // Returns with *answer untouched, so a caller has to check for S_FALSE before reading it.
    if (AppBatchState().Silent())
        return S_FALSE;
    const QString textString = View(text).toString();
    const QString captionString = View(caption).toString();
    const int pressed = m_context != nullptr
                            ? m_context->ShowMessage(textString, captionString, type)
                            : ShowMessageBox(WindowRef(), textString, captionString, type);
    // A null pointer is allowed: the box is still shown and the button pressed is discarded.
    if (answer != nullptr)
        *answer = pressed;
    return S_OK;
}

} // namespace boxmoor

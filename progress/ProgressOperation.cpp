/*
 * Runs one piece of work behind a progress window. The runner drives the job: Open prepares the
 * window, Work calls the function between BeginWork and EndWork, Complete turns its result into an
 * end code, and Close detaches the context. Cancel does not end the work by itself; it sets a flag
 * and calls the handler, and Complete reads the flag once the result is there.
 */
#include "progress/ProgressOperation.h"

#include "platform/PlatformServices.h"

#include <utility>

namespace boxmoor {
namespace {

void ResetBar(IProgressSurface& surface, ProgressControl bar) {
    // The range goes first so that position 0 is set within 0..100.
    surface.SetBarRange(bar, 0, 100);
    surface.SetBarPos(bar, 0);
}

} // namespace

CProgressOperation::CProgressOperation(ProgressKind kind, ProgressWork work, ProgressCancel cancel)
    : m_kind(kind), m_work(std::move(work)), m_cancel(std::move(cancel)) {}

void CProgressOperation::SetWork(ProgressWork work) {
    m_work = std::move(work);
}

void CProgressOperation::SetCancel(ProgressCancel cancel) {
    m_cancel = std::move(cancel);
}

void CProgressOperation::Open(IProgressSurface& surface) {
    m_context.Attach(&surface);
    surface.SetControlText(ProgressControl::StatusText,
                           LoadQString(res::StringId::IDS_PROGRESS_INITIALIZING));
    if (m_kind == ProgressKind::OneBar) {
        ResetBar(surface, ProgressControl::Bar);
        return;
    }
    surface.SetControlText(ProgressControl::SubStatusText, QString());
    surface.SetWindowTitle(QString());
    surface.SetCancelEnabled(true);
    ResetBar(surface, ProgressControl::MainBar);
    ResetBar(surface, ProgressControl::SubBar);
}

HRESULT CProgressOperation::Work() {
    if (!m_work)
        return S_OK;
    m_context.BeginWork();
    const HRESULT result = m_work(m_context);
    m_context.EndWork();
    return result;
}

int CProgressOperation::Complete(HRESULT workResult) {
    m_result = workResult;
    // Cancel outranks the work's own result: work that still returned S_OK ends as E_ABORT and
    // IDCANCEL.
    if (m_context.IsCancelled()) {
        m_result = E_ABORT;
        return IDCANCEL;
    }
    // Any result that is not negative counts as success, so S_FALSE (1) gives IDOK and stays in
    // m_result.
    return SUCCEEDED(workResult) ? IDOK : IDABORT;
}

void CProgressOperation::Cancel() {
    // Set before the handler runs, so that the handler already finds IsCancelled true.
    m_context.SetCancelled();
    if (m_cancel)
        m_cancel();
    if (m_kind == ProgressKind::TwoBars)
        m_context.SetCancelEnabled(false);
}

void CProgressOperation::Close() {
    m_context.Attach(nullptr);
}

HRESULT RunProgressDialogOn(IProgressRunner& runner, ProgressKind kind, ProgressWork work,
                            ProgressCancel cancel, const WindowRef& parent) {
    CProgressOperation operation(kind, std::move(work), std::move(cancel));
    runner.Run(operation, kind, parent);
    return operation.Result();
}

HRESULT RunProgressDialog(ProgressKind kind, ProgressWork work, ProgressCancel cancel,
                          const WindowRef& parent) {
    return RunProgressDialogOn(ProgressRunner(), kind, std::move(work), std::move(cancel), parent);
}

} // namespace boxmoor

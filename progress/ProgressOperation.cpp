#include "progress/ProgressOperation.h"

#include "platform/PlatformServices.h"

namespace boxmoor {
namespace {

void ResetBar(IProgressSurface& surface, ProgressControl bar) {
    surface.SetBarRange(bar, 0, 100);
    surface.SetBarPos(bar, 0);
}

} // namespace

CProgressOperation::CProgressOperation(ProgressKind kind, ProgressWorkFunction work,
                                       ProgressCancelFunction cancel, void* data)
    : m_kind(kind), m_work(work), m_workData(data), m_cancel(cancel), m_cancelData(data) {}

void CProgressOperation::SetWorkHandler(ProgressWorkFunction work, void* data) {
    m_work = work;
    m_workData = data;
}

void CProgressOperation::SetCancelHandler(ProgressCancelFunction cancel, void* data) {
    m_cancel = cancel;
    m_cancelData = data;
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
    if (m_work == nullptr)
        return S_OK;
    m_context.BeginWork();
    const HRESULT result = m_work(&m_context, m_workData);
    m_context.EndWork();
    return result;
}

int CProgressOperation::Complete(HRESULT workResult) {
    m_result = workResult;
    if (m_context.IsCancelled()) {
        m_result = E_ABORT;
        return IDCANCEL;
    }
    return SUCCEEDED(workResult) ? IDOK : IDABORT;
}

void CProgressOperation::Cancel() {
    m_context.SetCancelled();
    if (m_cancel != nullptr)
        m_cancel(1, m_cancelData);
    if (m_kind == ProgressKind::TwoBars)
        m_context.SetCancelEnabled(false);
}

void CProgressOperation::Close() {
    m_context.Attach(nullptr);
}

HRESULT RunProgressDialog(ProgressKind kind, ProgressWorkFunction work,
                          ProgressCancelFunction cancel, void* data, const WindowRef& parent) {
    CProgressOperation operation(kind, work, cancel, data);
    ProgressRunner().Run(operation, kind, parent);
    return operation.Result();
}

} // namespace boxmoor

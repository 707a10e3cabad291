#pragma once

#include "engine/Result.h"
#include "platform/ProgressRunner.h"
#include "progress/ProgressContext.h"

namespace boxmoor {

// A work function runs on the worker thread and returns the operation's
// result; a cancel function runs on the UI thread when the user presses
// Cancel (flag is always 1) and usually asks the archive to stop.
using ProgressWorkFunction = HRESULT (*)(CProgressContext* context, void* data);
using ProgressCancelFunction = void (*)(int flag, void* data);

// One run of a progress window: its work and cancel functions, its context
// and its result. The windows (console or Qt) drive it through IProgressJob.
//
// Opening shows "Initializing..." and sets every bar to 0 of 0..100; the
// two-bar window also empties its second text, takes its title (empty at
// first) and enables Cancel. Cancel sets the cancelled flag and calls the
// cancel function; the two-bar window also disables its button. The window
// stays until the work returns: then the result is the work's, or E_ABORT
// when Cancel was pressed, and the end code is IDCANCEL after Cancel, IDOK
// for a result of 0 or more and IDABORT for a failure. Without a work
// function the result is 0.
class CProgressOperation final : public IProgressJob {
public:
    CProgressOperation(ProgressKind kind, ProgressWorkFunction work, ProgressCancelFunction cancel,
                       void* data);

    // Replace one function together with the data passed to it.
    void SetWorkHandler(ProgressWorkFunction work, void* data);
    void SetCancelHandler(ProgressCancelFunction cancel, void* data);

    ProgressKind Kind() const { return m_kind; }
    bool HasWork() const { return m_work != nullptr; }
    CProgressContext& Context() { return m_context; }
    // Valid once the run completed.
    HRESULT Result() const { return m_result; }

    void Open(IProgressSurface& surface) override;
    HRESULT Work() override;
    int Complete(HRESULT workResult) override;
    void Cancel() override;
    void Close() override;

private:
    ProgressKind m_kind;
    ProgressWorkFunction m_work;
    void* m_workData;
    ProgressCancelFunction m_cancel;
    void* m_cancelData;
    CProgressContext m_context;
    // A run that never completed must not read as a success.
    HRESULT m_result = E_FAIL;
};

// Runs the work behind the installed progress window (one bar or two),
// modally, owned by `parent` when given, and returns the operation's result:
// the work's, or E_ABORT after Cancel.
HRESULT RunProgressDialog(ProgressKind kind, ProgressWorkFunction work,
                          ProgressCancelFunction cancel, void* data, const WindowRef& parent);

} // namespace boxmoor

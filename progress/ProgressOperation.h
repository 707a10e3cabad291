#pragma once

#include "engine/Result.h"
#include "platform/ProgressRunner.h"
#include "progress/ProgressContext.h"

#include <functional>

namespace boxmoor {

// The work runs on the worker thread and returns the operation's result; the
// cancel handler runs on the UI thread when the user presses Cancel and
// usually asks the archive to stop. Either may be empty.
using ProgressWork = std::function<HRESULT(CProgressContext& context)>;
using ProgressCancel = std::function<void()>;

// One run of a progress window: its work and cancel handler, its context
// and its result. The windows (console or Qt) drive it through IProgressJob.
//
// Opening shows "Initializing..." and sets every bar to 0 of 0..100; the
// two-bar window also empties its second text, takes its title (empty at
// first) and enables Cancel. Cancel sets the cancelled flag and calls the
// cancel handler; the two-bar window also disables its button. The window
// stays until the work returns: then the result is the work's, or E_ABORT
// when Cancel was pressed, and the end code is IDCANCEL after Cancel, IDOK
// for a result of 0 or more and IDABORT for a failure. Without work the
// result is 0.
class CProgressOperation final : public IProgressJob {
public:
    explicit CProgressOperation(ProgressKind kind, ProgressWork work = {},
                                ProgressCancel cancel = {});

    void SetWork(ProgressWork work);
    void SetCancel(ProgressCancel cancel);

    ProgressKind Kind() const { return m_kind; }
    bool HasWork() const { return static_cast<bool>(m_work); }
    CProgressContext& Context() { return m_context; }
    // Valid once the run completed.
    [[nodiscard]] HRESULT Result() const { return m_result; }

    void Open(IProgressSurface& surface) override;
    [[nodiscard]] HRESULT Work() override;
    int Complete(HRESULT workResult) override;
    void Cancel() override;
    void Close() override;

private:
    ProgressKind m_kind;
    ProgressWork m_work;
    ProgressCancel m_cancel;
    CProgressContext m_context;
    // A run that never completed must not read as a success.
    HRESULT m_result = E_FAIL;
};

// Runs the work behind the installed progress window (one bar or two),
// modally, owned by `parent` when given, and returns the operation's result:
// the work's, or E_ABORT after Cancel.
[[nodiscard]] HRESULT RunProgressDialog(ProgressKind kind, ProgressWork work, ProgressCancel cancel,
                                        const WindowRef& parent);
// The same behind a given runner, for callers that bring their own.
[[nodiscard]] HRESULT RunProgressDialogOn(IProgressRunner& runner, ProgressKind kind,
                                          ProgressWork work, ProgressCancel cancel,
                                          const WindowRef& parent);

} // namespace boxmoor

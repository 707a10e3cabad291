#pragma once

#include "engine/Result.h"
#include "platform/ProgressSurface.h"
#include "platform/WindowRef.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

class QThread;

namespace boxmoor {

// A long operation as a progress window runs it. The window calls Open when
// it opens, Work on a worker thread, Complete with the work's result once it
// returned, Cancel when the user presses Cancel, and Close before it goes
// away. All but Work run on the UI thread.
class IProgressJob {
public:
    virtual ~IProgressJob() = default;

    // Shows the first texts and bars on the surface and starts using it.
    virtual void Open(IProgressSurface& surface) = 0;
    [[nodiscard]] virtual HRESULT Work() = 0;
    // Returns the window's end code: IDOK, IDCANCEL or IDABORT.
    virtual int Complete(HRESULT workResult) = 0;
    virtual void Cancel() = 0;
    // Stops using the surface; later reports do nothing.
    virtual void Close() = 0;
};

// Runs a job behind a modal progress window: one bar or two, transient for
// `parent` when given. Returns the window's end code once the work completed.
// UI thread only. (While the application is silent the console runner, which
// shows nothing then, stands in for the installed one.)
class IProgressRunner {
public:
    virtual ~IProgressRunner() = default;
    virtual int Run(IProgressJob& job, ProgressKind kind, const WindowRef& parent) = 0;
};

// The part every progress window shares: opens the job on the window's
// surface, runs the work on its own thread and hands the end code back on the
// UI thread. The window runs its modal loop between Start and the call of
// `finished`, and ends that loop there. Destruction waits for the worker, so
// a window must not be destroyed before `finished` ran.
class ProgressSession {
public:
    ProgressSession(IProgressJob& job, IProgressSurface& surface);
    ~ProgressSession();
    ProgressSession(const ProgressSession&) = delete;
    ProgressSession& operator=(const ProgressSession&) = delete;

    // Once per session.
    void Start(std::function<void(int endCode)> finished);
    // The Cancel button.
    void Cancel();

private:
    IProgressJob& m_job;
    std::unique_ptr<QThread> m_worker;
    // Receives the completion; going away with the session drops a late one.
    QObject m_completionReceiver;
};

} // namespace boxmoor

#pragma once

#include "engine/Result.h"
#include "platform/WindowRef.h"

#include <atomic>

namespace boxmoor {

// What a batch run (a pipeline starting us with switches) has told the
// program and what it will hand back. Silent and the result code are read
// from worker threads, hence atomic; the rest belongs to the UI thread.
class BatchState {
public:
    // True only while a run started with the Silent switch is starting up:
    // progress windows stay hidden and archive messages are skipped.
    bool Silent() const { return m_silent.load(std::memory_order_relaxed); }
    void SetSilent(bool silent) { m_silent.store(silent, std::memory_order_relaxed); }

    // The failure of a batch step or of the document's load; becomes the
    // exit code. Starts at S_OK.
    HRESULT ResultCode() const { return m_result.load(std::memory_order_relaxed); }
    void SetResultCode(HRESULT result) { m_result.store(result, std::memory_order_relaxed); }

    // Set when start-up ends without entering the event loop.
    bool EndedAtStartup() const { return m_endedAtStartup; }
    void SetEndedAtStartup(bool ended) { m_endedAtStartup = ended; }

    // The owner of every progress window a batch mode opens; null when the
    // run named no window (or it could not be found).
    const WindowRef& CallerWindow() const { return m_callerWindow; }
    void AttachCallerWindow(const WindowRef& window) { m_callerWindow = window; }
    void DetachCallerWindow() { m_callerWindow = WindowRef(); }

private:
    std::atomic<bool> m_silent = false;
    std::atomic<HRESULT> m_result = S_OK;
    bool m_endedAtStartup = false;
    WindowRef m_callerWindow;
};

// The one batch state of the process.
BatchState& AppBatchState();

} // namespace boxmoor

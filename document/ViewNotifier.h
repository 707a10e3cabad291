#pragma once

#include "document/DocEvents.h"
#include "progress/ProgressContext.h"

#include <chrono>
#include <functional>
#include <optional>

namespace boxmoor {

class CDocument;

// Carries the document's events to its views. Outside an operation each
// event goes at once. Inside one the events are held and go as one batch,
// in order: when the operation ends, and, while it runs on a worker thread
// behind a progress window, once a frame (less often when the views take
// long over a batch), so that the window follows the work without the work
// waiting on the window for every item. The modified
// flag is set once per operation, when the batch that changed the archive
// has been delivered.
class ViewNotifier {
public:
    ViewNotifier(CDocument& document, std::function<void()> setModified);

    void Post(DocEvent event);

    // Holds events for the operation's life; operations nest, the outermost
    // one delivers.
    class Operation {
    public:
        explicit Operation(ViewNotifier& notifier);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        ViewNotifier& m_notifier;
    };

private:
    using Clock = std::chrono::steady_clock;
    void Deliver();
    void EndOperation();

    CDocument& m_document;
    std::function<void()> m_setModified;
    // The operation's thread only (the UI thread or its one worker).
    int m_depth = 0;
    DocEvents m_pending;
    bool m_changed = false;
    std::optional<Clock::time_point> m_lastDelivery;
    Clock::duration m_interval = kProgressFrameInterval;
};

} // namespace boxmoor

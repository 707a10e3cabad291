#include "document/ViewNotifier.h"

#include "document/Document.h"
#include "platform/UiThread.h"

#include <algorithm>
#include <span>

namespace boxmoor {
namespace {

// Past this many held events a batch goes on the UI thread, where no window
// waits for it, so that a huge operation does not hold every event of its
// run at once. A worker's batches go by time.
constexpr std::size_t kLargestBatch = 1 << 16;

} // namespace

ViewNotifier::ViewNotifier(CDocument& document, std::function<void()> setModified)
    : m_document(document), m_setModified(std::move(setModified)) {}

void ViewNotifier::Post(DocEvent event) {
    m_changed = m_changed || ChangesArchive(event);
    // Batch runs have no views: nothing to hold, nobody to wait for.
    if (m_document.HasViews())
        m_pending.push_back(std::move(event));
    if (m_depth == 0) {
        Deliver();
        EndOperation();
        return;
    }
    if (OnUiThread()) {
        if (m_pending.size() >= kLargestBatch)
            Deliver();
        return;
    }
    const Clock::time_point now = Clock::now();
    if (m_lastDelivery && now - *m_lastDelivery < m_interval)
        return;
    Deliver();
    const Clock::time_point delivered = Clock::now();
    m_lastDelivery = delivered;
    // Views that take long over a batch (a folder of a million rows) get
    // them less often: the work, which waits meanwhile, keeps four fifths
    // of the time.
    m_interval = std::max<Clock::duration>(kProgressFrameInterval, 4 * (delivered - now));
}

void ViewNotifier::Deliver() {
    if (m_pending.empty())
        return;
    DocEvents batch = std::move(m_pending);
    m_pending.clear();
    SendToUiThread([this, &batch] {
        // A copy: a view may detach itself while it handles the batch.
        const std::vector<IDocView*> views = m_document.GetViews();
        for (IDocView* view : views)
            view->OnDocumentEvents(std::span<const DocEvent>(batch));
    });
}

void ViewNotifier::EndOperation() {
    m_lastDelivery.reset();
    m_interval = kProgressFrameInterval;
    if (std::exchange(m_changed, false))
        m_setModified();
}

ViewNotifier::Operation::Operation(ViewNotifier& notifier) : m_notifier(notifier) {
    ++m_notifier.m_depth;
}

ViewNotifier::Operation::~Operation() {
    if (--m_notifier.m_depth > 0)
        return;
    m_notifier.Deliver();
    m_notifier.EndOperation();
}

} // namespace boxmoor

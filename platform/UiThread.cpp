#include "platform/UiThread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#if defined(__SANITIZE_THREAD__)
#define BOXMOOR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BOXMOOR_THREAD_SANITIZER 1
#endif
#endif
#ifdef BOXMOOR_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace boxmoor {
namespace {

// Qt orders a queued call after the code that queued it, and a sent call's
// return after the call, inside libQt6Core, where the thread sanitizer does
// not look; the calls below tell it so. They are nothing in other builds.
void HandOver([[maybe_unused]] const void* key) {
#ifdef BOXMOOR_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(key));
#endif
}

void TakeOver([[maybe_unused]] const void* key) {
#ifdef BOXMOOR_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(key));
#endif
}

// A sent call as Qt's queue holds it: each copy is handed over once made
// (the copy itself is the key, which the other thread knows unread), the run
// hands its writes back, and whichever thread frees a copy has taken them
// over first.
class SentCall {
public:
    explicit SentCall(const std::function<void()>& call) : m_call(&call) { HandOver(this); }
    SentCall(const SentCall& other) : m_call(other.m_call) { HandOver(this); }
    SentCall& operator=(const SentCall&) = delete;
    ~SentCall() { TakeOver(m_call); }

    void operator()() const {
        TakeOver(this);
        (*m_call)();
        HandOver(m_call);
    }

private:
    const std::function<void()>* m_call;
};

// A posted call as Qt's queue holds it, the same way; its run is the last
// use, so the thread that frees it takes the run over.
class PostedCall {
public:
    explicit PostedCall(std::function<void()> call) : m_call(std::move(call)) { HandOver(this); }
    PostedCall(PostedCall&& other) noexcept : m_call(std::move(other.m_call)) { HandOver(this); }
    PostedCall(const PostedCall& other) : m_call(other.m_call) { HandOver(this); }
    PostedCall& operator=(const PostedCall&) = delete;
    PostedCall& operator=(PostedCall&&) = delete;
    ~PostedCall() { TakeOver(this); }

    void operator()() const {
        TakeOver(this);
        m_call();
        HandOver(this);
    }

private:
    std::function<void()> m_call;
};

} // namespace

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void SendToUiThread(const std::function<void()>& call) {
    if (OnUiThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), SentCall(call),
                              Qt::BlockingQueuedConnection);
}

void PostToUiThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, PostedCall(std::move(call)), Qt::QueuedConnection);
}

} // namespace boxmoor

/*
 * Runs calls on the application object's thread, either waiting or queued; without an application
 * they run at once on the caller's thread.
 */
#include "platform/UiThread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace boxmoor {

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void SendToUiThread(const std::function<void()>& call) {
    // A blocking queued call to the current thread would deadlock, so it is made directly.
    if (OnUiThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::BlockingQueuedConnection);
}

void PostToUiThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

} // namespace boxmoor

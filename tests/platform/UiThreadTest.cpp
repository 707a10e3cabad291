/*
 * Checks the two ways to run code on the UI thread: SendToUiThread returns once the call has run
 * and hands back its result, while PostToUiThread queues the call and returns at once. The thread
 * that runs the tests is the UI thread. Calls queued from a worker need an event loop there, which
 * OnWorkerWithLoop keeps running until the worker's body is done.
 */
#include "platform/UiThread.h"

#include "tests/platform/UiThreadCalls.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace boxmoor {
namespace {

// Runs `body` on a worker while the UI thread's loop runs, as inside a
// progress window's modal loop.
template <typename Body> void OnWorkerWithLoop(Body body) {
    std::unique_ptr<QThread> worker(QThread::create([&] {
        body();
        // Posted rather than called directly, so it runs behind the calls the body has queued. It
        // also works when the worker finishes before exec() has begun: the event waits in the
        // queue, whereas a direct exit would find no loop to end.
        PostToUiThread([] { QCoreApplication::instance()->exit(0); });
    }));
    worker->start();
    QCoreApplication::exec();
    // Once the worker has ended, the test can read the variables its body wrote without a lock.
    worker->wait();
}

TEST(UiThreadTest, ASentCallRunsOnTheUiThreadWhileTheWorkerWaits) {
    QThread* ranOn = nullptr;
    bool doneWhenSendReturned = false;
    OnWorkerWithLoop([&] {
        bool done = false;
        SendToUiThread(std::function<void()>([&] {
            ranOn = QThread::currentThread();
            done = true;
        }));
        // Copied as soon as the send returns; false here would mean that it did not wait for the
        // call.
        doneWhenSendReturned = done;
        EXPECT_FALSE(OnUiThread());
    });
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(doneWhenSendReturned);
}

TEST(UiThreadTest, ASentCallReturnsItsValue) {
    int value = 0;
    // The -1 would show that the call ran on the wrong thread.
    OnWorkerWithLoop([&] { value = SendToUiThread([] { return OnUiThread() ? 42 : -1; }); });
    EXPECT_EQ(value, 42);
}

TEST(UiThreadTest, OnTheUiThreadASentCallRunsAtOnceWithoutALoop) {
    // No event loop runs here: a queued call would never return.
    ASSERT_TRUE(OnUiThread());
    int calls = 0;
    SendToUiThread(std::function<void()>([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SendToUiThread([] { return 7; }), 7);
}

TEST(UiThreadTest, PostedCallsQueueInOrderAheadOfALaterSentCall) {
    std::vector<int> order;
    OnWorkerWithLoop([&] {
        PostToUiThread([&] { order.push_back(1); });
        PostToUiThread([&] { order.push_back(2); });
        // The send returns only after its own call, and so after both posts ahead of it. The
        // vector is changed on the UI thread alone, so it needs no lock.
        SendToUiThread(std::function<void()>([&] { order.push_back(3); }));
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiThreadTest, APostedCallWaitsForTheLoopEvenOnTheUiThread) {
    int calls = 0;
    PostToUiThread([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // Delivers what is queued without entering exec().
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(UiThreadTest, TheCallCounterCountsQueuedCallsAndNotDirectOnes) {
    test::UiThreadCallCounter counter;
    // Already on the UI thread, so the call runs directly and no event passes the counter.
    SendToUiThread(std::function<void()>([] {}));
    EXPECT_EQ(counter.Count(), 0);
    OnWorkerWithLoop([] {
        SendToUiThread(std::function<void()>([] {}));
        SendToUiThread([] { return 1; });
    });
    // The two sent calls and the post that ends the loop.
    EXPECT_EQ(counter.Count(), 3);
}

} // namespace
} // namespace boxmoor

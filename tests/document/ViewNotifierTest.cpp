/*
 * Checks how posted document events reach a registered view and how often the modified callback
 * runs. The fixture joins one CDocument, one RecordingView and one ViewNotifier, and the tests
 * compare the view's batch count with the callback's counter. Outside an Operation a post arrives
 * as a batch of its own; inside one on the UI thread, events wait for the outermost Operation to
 * end, while a worker's first event is delivered during its Operation. The worker test has to keep
 * the main thread's event loop turning, since the delivery happens there.
 */
#include "document/ViewNotifier.h"

#include "document/Document.h"
#include "tests/document/DocTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace boxmoor::test {
namespace {

ItemPath P(const char* path) {
    return ItemPath(QString::fromUtf8(path));
}

class ViewNotifierTest : public ::testing::Test {
protected:
    ViewNotifierTest() { m_document.AddView(&m_view); }
    // Members are destroyed in reverse order, m_view before m_document, so the view is taken off
    // the document while both still exist.
    ~ViewNotifierTest() override { m_document.RemoveView(&m_view); }

    CDocument m_document{DocumentServices{}}; // no service is asked for
    RecordingView m_view;
    int m_modifiedCalls = 0;
    // Declared after m_document, which it is built from, and after the counter that its callback
    // raises.
    ViewNotifier m_notifier{m_document, [this] { ++m_modifiedCalls; }};
};

TEST_F(ViewNotifierTest, OutsideAnOperationEachEventGoesAtOnceAndEachChangeSetsModified) {
    m_notifier.Post(doc::FolderAdded{P("\\a")});
    EXPECT_EQ(m_view.batches, 1);
    EXPECT_EQ(m_modifiedCalls, 1);
    m_notifier.Post(doc::FileCut{P("\\a\\x"), true});
    m_notifier.Post(doc::FolderChanged{P("\\a")});
    EXPECT_EQ(m_view.batches, 3);
    EXPECT_EQ(m_modifiedCalls, 1); // cut marks and navigation change no archive
}

TEST_F(ViewNotifierTest, AnOperationSendsOneBatchInOrderAndSetsModifiedOnceAtItsEnd) {
    {
        const ViewNotifier::Operation operation(m_notifier);
        m_notifier.Post(doc::FileRemoved{P("\\b")});
        {
            const ViewNotifier::Operation inner(m_notifier);
            m_notifier.Post(doc::FileRemoved{P("\\a")});
        }
        // The inner operation has ended by now, yet the batch count below is still 0. The trailing
        // backslash of this path is gone in the view's line.
        m_notifier.Post(doc::FolderRemoved{P("\\d\\")});
        EXPECT_EQ(m_view.batches, 0);
        EXPECT_EQ(m_modifiedCalls, 0);
    }
    EXPECT_EQ(m_view.batches, 1);
    EXPECT_EQ(m_view.Lines(),
              QStringList({QStringLiteral("FILEREMOVED \\b"), QStringLiteral("FILEREMOVED \\a"),
                           QStringLiteral("FOLDERREMOVED \\d")}));
    EXPECT_EQ(m_modifiedCalls, 1);

    // An operation that only marks cuts leaves the flag alone.
    {
        const ViewNotifier::Operation operation(m_notifier);
        m_notifier.Post(doc::FolderCut{P("\\d"), false});
    }
    EXPECT_EQ(m_modifiedCalls, 1);
}

TEST_F(ViewNotifierTest, WithoutViewsNothingIsHeldButTheChangeStillSetsModified) {
    m_document.RemoveView(&m_view);
    {
        const ViewNotifier::Operation operation(m_notifier);
        for (int i = 0; i < 3; ++i)
            m_notifier.Post(doc::FolderAdded{P("\\a")});
    }
    EXPECT_EQ(m_view.batches, 0);
    EXPECT_EQ(m_modifiedCalls, 1);
    // The fixture's destructor removes the view, so it is registered again first.
    m_document.AddView(&m_view);
}

// A worker behind a progress window: the views hear of the work while it
// runs, on the UI thread, and the first change at once.
TEST_F(ViewNotifierTest, AWorkersEventsReachTheViewsOnTheUiThreadWhileItWorks) {
    std::atomic<bool> done = false;
    // Starts at -1 to tell "never stored" from "no batch yet".
    std::atomic<int> batchesAfterFirst = -1;
    std::thread worker([&] {
        {
            const ViewNotifier::Operation operation(m_notifier);
            m_notifier.Post(doc::FileAdded{P("\\1"), 0, 1, 0});
            batchesAfterFirst = m_view.batches;
            m_notifier.Post(doc::FileAdded{P("\\2"), 0, 1, 0});
            m_notifier.Post(doc::FileAdded{P("\\3"), 0, 1, 0});
        }
        done = true;
    });
    // Joining first would stop the loop that delivers events, and the first batch could not arrive
    // while the worker runs.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(batchesAfterFirst, 1);
    ASSERT_EQ(m_view.entries.size(), 3u);
    for (const RecordingView::Entry& entry : m_view.entries)
        EXPECT_TRUE(entry.onUiThread);
    // Only the first event's batch is fixed; the other two may share one or not.
    EXPECT_EQ(m_view.entries[0].batch, 1);
    EXPECT_EQ(m_view.Lines(),
              QStringList({QStringLiteral("FILEADDED \\1"), QStringLiteral("FILEADDED \\2"),
                           QStringLiteral("FILEADDED \\3")}));
    EXPECT_EQ(m_modifiedCalls, 1);
}

} // namespace
} // namespace boxmoor::test

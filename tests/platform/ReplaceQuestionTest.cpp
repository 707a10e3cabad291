/*
 * Checks who answers when a file would be replaced. In a silent run AskReplaceQuestion gives Yes
 * to All itself; otherwise it passes the question to the installed IReplaceQuestion on the UI
 * thread, even when a worker asks. The fixture installs a recording fake for this and removes it
 * afterwards. The console variant is tested on its own, against a stream in memory.
 */
#include "platform/ReplaceQuestion.h"

#include "platform/BatchState.h"
#include "platform/PlatformServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace boxmoor {
namespace {

class CountingQuestion final : public IReplaceQuestion {
public:
    int Ask(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) override {
        asked.push_back(name);
        sizes = {archiveSize, diskSize};
        thread = QThread::currentThread();
        // Differs from the IDYESTOALL of a silent run, so the answer shows which path was taken.
        return IDNO;
    }
    QStringList asked;
    std::pair<std::uint64_t, std::uint64_t> sizes;
    QThread* thread = nullptr;
};

class ReplaceQuestionTest : public ::testing::Test {
protected:
    ReplaceQuestionTest() {
        auto question = std::make_unique<CountingQuestion>();
        // Taken before the move below, after which the services own the question and the fixture
        // can only look at it.
        m_question = question.get();
        PlatformServices services;
        services.replaceQuestion = std::move(question);
        InstallServices(std::move(services));
    }
    // The services and the silent flag outlive the fixture, so both are reset here; otherwise the
    // next test in the process would inherit them.
    ~ReplaceQuestionTest() override {
        InstallServices({});
        AppBatchState().SetSilent(false);
    }

    CountingQuestion* m_question;
};

TEST_F(ReplaceQuestionTest, ASilentRunAnswersYesToAllWithoutAsking) {
    AppBatchState().SetSilent(true);
    EXPECT_EQ(AskReplaceQuestion(QStringLiteral("Wind.wav"), 10, 20), IDYESTOALL);
    EXPECT_TRUE(m_question->asked.isEmpty());
}

TEST_F(ReplaceQuestionTest, OtherwiseTheInstalledQuestionAnswersOnTheUiThread) {
    int answer = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answer = AskReplaceQuestion(QStringLiteral("Wind.wav"), 1047552, 0);
        QCoreApplication::instance()->exit(0);
    }));
    worker->start();
    // The worker's question can be answered only while this loop runs. Waiting for the worker
    // first would block both threads. The worker ends the loop once it has its answer, and wait()
    // then makes it sure that the answer can be read.
    QCoreApplication::exec();
    worker->wait();

    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(m_question->asked, QStringList{QStringLiteral("Wind.wav")});
    EXPECT_EQ(m_question->sizes, (std::pair<std::uint64_t, std::uint64_t>{1047552, 0}));
    EXPECT_EQ(m_question->thread, QCoreApplication::instance()->thread());
}

TEST(ConsoleReplaceQuestionTest, AnswersYesToAllAndSaysSo) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    ASSERT_NE(stream, nullptr);
    ConsoleReplaceQuestion console(stream);
    EXPECT_EQ(console.Ask(QStringLiteral("Wind.wav"), 1, 2), IDYESTOALL);
    // open_memstream brings buffer and size up to date only on a flush or close, so the stream is
    // closed before the text is read. The buffer comes from malloc and is the caller's to free.
    std::fclose(stream);
    const std::string said(buffer, size);
    std::free(buffer);
    EXPECT_NE(said.find("'Wind.wav'"), std::string::npos) << said;
    EXPECT_NE(said.find("Yes to All"), std::string::npos) << said;
}

} // namespace
} // namespace boxmoor

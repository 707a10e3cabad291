/*
 * Carries an ending signal from its handler to the UI thread. The handler writes a byte into a
 * pipe, a socket notifier wakes the event loop, and OnSignal empties the pipe and calls the given
 * function.
 */
#include "app/gui/SignalEnding.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace boxmoor {

namespace {

constexpr std::array kEndingSignals{SIGTERM, SIGINT, SIGHUP};

// One pipe for the process: a signal handler can reach nothing else.
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kEndingSignals.size()> g_previous{};

// May use only what is allowed inside a signal handler, and restores errno for the code it
// interrupted.
void WriteSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds an ending that is on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalEnding::SignalEnding(std::function<void()> end, QObject* parent)
    : QObject(parent), m_end(std::move(end)) {
    // Without a pipe no handler is installed, and the null notifier tells the destructor so.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalEnding::OnSignal);
    struct sigaction action {};
    action.sa_handler = &WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], &action, &g_previous[i]);
}

SignalEnding::~SignalEnding() {
    if (!m_notifier)
        return;
    // The old handlers return before the pipe closes, so no signal writes to a closed descriptor.
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalEnding::OnSignal() {
    char bytes[16];
    // The pipe does not block, so reading stops once it is empty; several signals waiting together
    // cause one call.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_end();
}

} // namespace boxmoor

#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace boxmoor {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the UI thread, so that a
// window run ended by its session, a terminal or `kill` ends as Exit does
// (settings kept, the private temporary folder removed) instead of dying
// where it stands. The signal handlers only write to a pipe; the previous
// handlers come back when the object goes.
class SignalEnding : public QObject {
public:
    explicit SignalEnding(std::function<void()> end, QObject* parent = nullptr);
    ~SignalEnding() override;
    SignalEnding(const SignalEnding&) = delete;
    SignalEnding& operator=(const SignalEnding&) = delete;

private:
    void OnSignal();

    std::function<void()> m_end;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace boxmoor

#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>

namespace boxmoor::test {

// Counts the calls queued to the UI thread (sent or posted) while it lives:
// each one arrives at the application object as a meta-call event.
class UiThreadCallCounter final : public QObject {
public:
    UiThreadCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~UiThreadCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    UiThreadCallCounter(const UiThreadCallCounter&) = delete;
    UiThreadCallCounter& operator=(const UiThreadCallCounter&) = delete;

    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

} // namespace boxmoor::test

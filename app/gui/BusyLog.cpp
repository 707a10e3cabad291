/*
 * Measures how long the event loop is blocked, by running a short timer and writing each late tick
 * to stderr. It does nothing unless the environment variable is set.
 */
#include "app/gui/BusyLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstdio>

namespace boxmoor {

void InstallBusyLog(QCoreApplication& application) {
    if (qEnvironmentVariableIsEmpty("BOXMOOR_BUSY_LOG"))
        return;
    // A fast timer that comes late found the event loop busy for the gap.
    constexpr int kTickMs = 2;
    constexpr qint64 kShortestMs = 25;
    auto* probe = new QTimer(&application);
    probe->setTimerType(Qt::PreciseTimer);
    QObject::connect(
        probe, &QTimer::timeout, probe, [last = QDateTime::currentMSecsSinceEpoch()]() mutable {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now - last >= kShortestMs) {
                std::fprintf(stderr, "boxmoor busy %lld %lld\n", static_cast<long long>(last),
                             static_cast<long long>(now));
                std::fflush(stderr);
            }
            last = now;
        });
    probe->start(kTickMs);
}

} // namespace boxmoor

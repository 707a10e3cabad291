#include "app/gui/BusyLog.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <memory>

namespace boxmoor {

void InstallBusyLog(QCoreApplication& application) {
    if (qEnvironmentVariableIsEmpty("BOXMOOR_BUSY_LOG"))
        return;
    constexpr qint64 kShortestMs = 10;
    QAbstractEventDispatcher* dispatcher = application.eventDispatcher();
    if (!dispatcher)
        return;
    // The process starts busy; the first stretch is the start-up.
    auto awake = std::make_shared<qint64>(QDateTime::currentMSecsSinceEpoch());
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &application,
                     [awake] { *awake = QDateTime::currentMSecsSinceEpoch(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &application, [awake] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - *awake >= kShortestMs) {
            std::fprintf(stderr, "boxmoor busy %lld %lld\n", static_cast<long long>(*awake),
                         static_cast<long long>(now));
            std::fflush(stderr);
        }
    });
}

} // namespace boxmoor

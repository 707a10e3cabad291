#pragma once

class QCoreApplication;

namespace boxmoor {

// For the window benchmarks: with BOXMOOR_BUSY_LOG set, every stretch of 25 ms
// or more in which the event loop answered nothing is written to stderr as
// "boxmoor busy FROM TO", both in milliseconds since the epoch. The first
// stretch is the start-up; the last one before a quiet spell ends when the
// window is ready for input.
void InstallBusyLog(QCoreApplication& application);

} // namespace boxmoor

#pragma once

class QCoreApplication;

namespace boxmoor {

// For the window benchmarks: with BOXMOOR_BUSY_LOG set, every stretch of 10 ms
// or more that the event loop spends without waiting is written to stderr as
// "boxmoor busy FROM TO", both in milliseconds since the epoch. The last
// stretch before a quiet spell ends when the window is ready for input.
void InstallBusyLog(QCoreApplication& application);

} // namespace boxmoor

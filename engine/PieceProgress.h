#pragma once

#include "engine/IArchiveProgress.h"

#include <chrono>
#include <cstdint>

namespace boxmoor {

// Reports one run of SetSubPos values. The first and the final value always go
// out; the ones between only when some time has passed since the last, so a
// sink is not flooded with a call per piece.
class SubPosReporter {
public:
    explicit SubPosReporter(IArchiveProgress& progress) : m_progress(progress) {}

    void Report(std::int32_t pos, bool final) {
        // A final value needs no clock: nothing is held back after it.
        if (final) {
            m_first = false;
            m_progress.SetSubPos(pos);
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!m_first && now - m_last < kInterval)
            return;
        m_first = false;
        m_last = now;
        m_progress.SetSubPos(pos);
    }

    // The share of total done, in percent; 100 when total is 0.
    void ReportShare(std::uint64_t done, std::uint64_t total) {
        Report(Percent(done, total), done >= total);
    }

    static std::int32_t Percent(std::uint64_t done, std::uint64_t total) {
        return total == 0 ? 100 : static_cast<std::int32_t>(done * 100 / total);
    }

private:
    static constexpr std::chrono::milliseconds kInterval{15};
    IArchiveProgress& m_progress;
    std::chrono::steady_clock::time_point m_last{};
    bool m_first = true;
};

} // namespace boxmoor

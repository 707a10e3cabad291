#pragma once

#include "platform/ProgressSurface.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <utility>

namespace boxmoor {

// Reports held back from a progress window: the latest text, range and
// position of each control, which is all the window would still show of
// the reports in between.
class PendingReports {
public:
    void SetControlText(ProgressControl text, const QString& value) { m_texts[text] = value; }
    void SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) {
        m_ranges[bar] = {low, high};
    }
    void SetBarPos(ProgressControl bar, std::int32_t pos) { m_positions[bar] = pos; }

    bool Empty() const { return m_texts.empty() && m_ranges.empty() && m_positions.empty(); }

    // A bar's range goes before its position, which it would otherwise cut.
    void ShowOn(IProgressSurface& surface) const {
        for (const auto& [text, value] : m_texts)
            surface.SetControlText(text, value);
        for (const auto& [bar, range] : m_ranges)
            surface.SetBarRange(bar, range.first, range.second);
        for (const auto& [bar, pos] : m_positions)
            surface.SetBarPos(bar, pos);
    }

    void Clear() {
        m_texts.clear();
        m_ranges.clear();
        m_positions.clear();
    }

private:
    std::map<ProgressControl, QString> m_texts;
    std::map<ProgressControl, std::pair<std::int32_t, std::int32_t>> m_ranges;
    std::map<ProgressControl, std::int32_t> m_positions;
};

} // namespace boxmoor

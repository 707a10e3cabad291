#pragma once

#include "views/ListRow.h"

#include <cstdint>
#include <optional>

class QItemSelectionModel;

namespace boxmoor {

class CArchiveListModel;

// What the commands' enable rules and the status bar ask about the selected
// rows, worked out once per change of the selection or of the rows: the idle
// time's enable rules ask it several times a second, and a selection may hold
// a million rows.
class SelectionSummary {
public:
    struct Facts {
        ListTotals totals;
        int rows = 0;
        // The level every selected row has; none when a folder is selected,
        // the levels differ or nothing is selected.
        std::optional<std::int32_t> sharedLevel;
    };

    const Facts& Of(const CArchiveListModel& model, const QItemSelectionModel& selection);
    void Invalidate() { m_facts.reset(); }

private:
    std::optional<Facts> m_facts;
};

} // namespace boxmoor

/*
 * Adds up the selected rows once and answers from the stored result while m_facts holds one,
 * without looking at the arguments again.
 */
#include "views/SelectionSummary.h"

#include "views/ArchiveListModel.h"

#include <QItemSelectionModel>

namespace boxmoor {

const SelectionSummary::Facts& SelectionSummary::Of(const CArchiveListModel& model,
                                                    const QItemSelectionModel& selection) {
    if (m_facts)
        return *m_facts;
    Facts facts;
    bool levelsAgree = true;
    model.ForEachRow(selection.selection(), [&](const ListRow& row) {
        facts.totals.Add(row);
        ++facts.rows;
        // Comparing with the previous row is enough: levels 6, 9, 9 disagree at the second. A
        // single folder leaves no shared level.
        if (row.kind == ListRow::Folder || (facts.sharedLevel && *facts.sharedLevel != row.level))
            levelsAgree = false;
        facts.sharedLevel = row.level;
    });
    if (!levelsAgree)
        facts.sharedLevel.reset();
    return m_facts.emplace(facts);
}

} // namespace boxmoor

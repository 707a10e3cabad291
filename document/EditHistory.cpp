#include "document/EditHistory.h"

namespace boxmoor {

void CEditHistory::SetCap(std::size_t cap) {
    m_cap = cap;
    // With five steps, one of them done, and a cap of 2, the done step goes first, then the last
    // two to redo.
    while (m_steps.size() > m_cap) {
        if (m_position == 0) {
            // Nothing left to undo: the steps to redo give way, last first.
            m_steps.pop_back();
            continue;
        }
        // Every index shifts down by one, so the position follows. Undoing all that remains now
        // ends after the dropped step, short of the saved state.
        m_steps.pop_front();
        --m_position;
        m_savedReachable = false;
    }
}

std::uint64_t CEditHistory::Record(EditStep step) {
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());
    m_steps.push_back({++m_lastNumber, std::move(step)});
    ++m_position;
    // Trims to the cap. With a cap of 0 the new step goes at once, and its number matches nothing
    // in Extend.
    SetCap(m_cap);
    return m_lastNumber;
}

bool CEditHistory::Extend(std::uint64_t step, std::vector<EditAction> actions) {
    if (!CanUndo() || CanRedo() || m_steps[m_position - 1].number != step)
        return false;
    std::vector<EditAction>& kept = m_steps[m_position - 1].step.actions;
    kept.insert(kept.end(), std::make_move_iterator(actions.begin()),
                std::make_move_iterator(actions.end()));
    return true;
}

// The step counter is not reset, so a number handed out earlier cannot match a later step.
void CEditHistory::Clear() {
    m_steps.clear();
    m_position = 0;
    m_savedReachable = true;
}

void CEditHistory::Abandon() {
    Clear();
    // Must follow Clear, which sets the flag to true.
    m_savedReachable = false;
}

QString CEditHistory::UndoName() const {
    return CanUndo() ? m_steps[m_position - 1].step.name : QString();
}

QString CEditHistory::RedoName() const {
    return CanRedo() ? m_steps[m_position].step.name : QString();
}

std::size_t CEditHistory::UndoSize() const {
    return CanUndo() ? m_steps[m_position - 1].step.actions.size() : 0;
}

std::size_t CEditHistory::RedoSize() const {
    return CanRedo() ? m_steps[m_position].step.actions.size() : 0;
}

bool CEditHistory::Undo(QString* problem) {
    return Walk(true, problem);
}

bool CEditHistory::Redo(QString* problem) {
    return Walk(false, problem);
}

bool CEditHistory::Walk(bool undoing, QString* problem) {
    if (problem)
        problem->clear();
    if (undoing ? !CanUndo() : !CanRedo())
        return false;
    const EditStep& step = m_steps[undoing ? m_position - 1 : m_position].step;
    if (const QString refusal = Refusal(step, undoing); !refusal.isEmpty()) {
        if (problem)
            *problem = refusal;
        return false;
    }
    if (!(undoing ? RunBackwards(step) : RunForwards(step)))
        return false;
    if (undoing)
        --m_position;
    else
        ++m_position;
    return true;
}

QString CEditHistory::Refusal(const EditStep& step, bool undoing) {
    for (const EditAction& action : step.actions) {
        const std::function<QString()>& check = undoing ? action.undoCheck : action.redoCheck;
        if (!check)
            continue;
        // The first objection wins; an action without a check has none.
        if (QString message = check(); !message.isEmpty())
            return message;
    }
    return {};
}

bool CEditHistory::RunBackwards(const EditStep& step) {
    for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action) {
        // If the second of four actions fails, base() points at the third, so the third and fourth
        // are redone. The failed action is not put back and must itself leave nothing half done.
        if (!action->undo()) {
            // Put back what this step took back already.
            for (auto done = action.base(); done != step.actions.end(); ++done)
                done->redo();
            return false;
        }
    }
    return true;
}

bool CEditHistory::RunForwards(const EditStep& step) {
    for (auto action = step.actions.begin(); action != step.actions.end(); ++action) {
        if (!action->redo()) {
            // The reversed iterator starts just before the failed action: if the third fails, the
            // second and then the first are undone.
            for (auto done = std::make_reverse_iterator(action); done != step.actions.rend();
                 ++done)
                done->undo();
            return false;
        }
    }
    return true;
}

} // namespace boxmoor

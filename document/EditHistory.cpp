#include "document/EditHistory.h"

namespace boxmoor {

void CEditHistory::SetCap(std::size_t cap) {
    m_cap = cap;
    while (m_steps.size() > m_cap) {
        if (m_position == 0) {
            // Nothing left to undo: the steps to redo give way, last first.
            m_steps.pop_back();
            continue;
        }
        m_steps.pop_front();
        --m_position;
        m_savedReachable = false;
    }
}

void CEditHistory::Record(EditStep step) {
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());
    m_steps.push_back(std::move(step));
    ++m_position;
    SetCap(m_cap);
}

void CEditHistory::Clear() {
    m_steps.clear();
    m_position = 0;
    m_savedReachable = true;
}

QString CEditHistory::UndoName() const {
    return CanUndo() ? m_steps[m_position - 1].name : QString();
}

QString CEditHistory::RedoName() const {
    return CanRedo() ? m_steps[m_position].name : QString();
}

bool CEditHistory::Undo(QString* problem) {
    if (problem)
        problem->clear();
    if (!CanUndo())
        return false;
    const EditStep& step = m_steps[m_position - 1];
    if (step.check) {
        if (const QString message = step.check(); !message.isEmpty()) {
            if (problem)
                *problem = message;
            return false;
        }
    }
    if (!RunBackwards(step))
        return false;
    --m_position;
    return true;
}

bool CEditHistory::Redo() {
    if (!CanRedo() || !RunForwards(m_steps[m_position]))
        return false;
    ++m_position;
    return true;
}

bool CEditHistory::RunBackwards(const EditStep& step) {
    for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action) {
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
            for (auto done = std::make_reverse_iterator(action); done != step.actions.rend();
                 ++done)
                done->undo();
            return false;
        }
    }
    return true;
}

} // namespace boxmoor

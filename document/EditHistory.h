#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

namespace boxmoor {

// One change of an edit, done again (redo) or taken back (undo). Each answers
// whether the archive accepted it.
struct EditAction {
    std::function<bool()> undo;
    std::function<bool()> redo;
};

// One undoable edit as the user made it: a delete of many items, an import of
// many files. The actions stay in the order they were done. A step may refuse
// its undo beforehand (a disk file its data comes from has changed): check
// then answers the message to show, empty when the undo may run.
struct EditStep {
    QString name;
    std::vector<EditAction> actions;
    std::function<QString()> check;
};

// The edits since the last save, walked by undo and redo. Holds at most cap
// steps (the oldest go first); a step keeps what its actions captured (paths,
// detached nodes), never file data.
class CEditHistory {
public:
    explicit CEditHistory(std::size_t cap = 100) : m_cap(cap) {}

    void SetCap(std::size_t cap);
    // Drops the steps that could be redone: a new edit ends that branch.
    void Record(EditStep step);
    // Forgets every step; the state now is the saved one.
    void Clear();

    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position < m_steps.size(); }
    // The name of the step Undo or Redo would run; empty when none.
    QString UndoName() const;
    QString RedoName() const;
    // The step's actions backwards (undo) or forwards (redo). When one is
    // refused, those already run are put back and the history stays where it
    // was: false, with problem (may be null) set to the step's own message
    // or left empty.
    bool Undo(QString* problem = nullptr);
    bool Redo();

    // Whether the tree is as it was at the last Clear: every step undone,
    // and none dropped for the cap.
    bool AtSavedState() const { return m_savedReachable && m_position == 0; }
    std::size_t StepCount() const { return m_steps.size(); }

private:
    static bool RunBackwards(const EditStep& step);
    static bool RunForwards(const EditStep& step);

    std::size_t m_cap;
    std::deque<EditStep> m_steps;
    std::size_t m_position = 0;
    bool m_savedReachable = true;
};

} // namespace boxmoor

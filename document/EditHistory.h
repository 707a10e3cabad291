#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace boxmoor {

// One change of an edit, done again (redo) or taken back (undo). Each answers
// whether the archive accepted it. A change may refuse beforehand (a disk file
// the data of an item it puts back comes from has changed): its check for
// that direction answers the message to show, empty when it may run.
struct EditAction {
    std::function<bool()> undo;
    std::function<bool()> redo;
    std::function<QString()> undoCheck = {};
    std::function<QString()> redoCheck = {};
};

// One undoable edit as the user made it: a delete of many items, an import of
// many files. The actions stay in the order they were done.
struct EditStep {
    QString name;
    std::vector<EditAction> actions;
};

// The edits since the last save, walked by undo and redo. Holds at most cap
// steps (the oldest go first); a step keeps what its actions captured (paths,
// detached nodes), never file data.
class CEditHistory {
public:
    explicit CEditHistory(std::size_t cap = 100) : m_cap(cap) {}

    void SetCap(std::size_t cap);
    // Drops the steps that could be redone: a new edit ends that branch.
    // Answers the step's number, by which it can be extended later.
    std::uint64_t Record(EditStep step);
    // Adds actions to the step of that number while it is the last one done
    // (nothing undone since); false otherwise, and nothing is added.
    bool Extend(std::uint64_t step, std::vector<EditAction> actions);
    // Forgets every step; the state now is the saved one.
    void Clear();
    // Forgets every step after an edit that recorded none: the saved state
    // cannot be reached again.
    void Abandon();

    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position < m_steps.size(); }
    // The name of the step Undo or Redo would run; empty when none.
    QString UndoName() const;
    QString RedoName() const;
    // How many actions the step Undo or Redo would run has; 0 when none.
    std::size_t UndoSize() const;
    std::size_t RedoSize() const;
    // The step's actions backwards (undo) or forwards (redo). When one is
    // refused, those already run are put back and the history stays where it
    // was: false, with problem (may be null) set to the message of the check
    // that refused or left empty.
    bool Undo(QString* problem = nullptr);
    bool Redo(QString* problem = nullptr);

    // Whether the tree is as it was at the last Clear: every step undone,
    // and none dropped for the cap.
    bool AtSavedState() const { return m_savedReachable && m_position == 0; }
    std::size_t StepCount() const { return m_steps.size(); }

private:
    bool Walk(bool undoing, QString* problem);
    static QString Refusal(const EditStep& step, bool undoing);
    static bool RunBackwards(const EditStep& step);
    static bool RunForwards(const EditStep& step);

    struct NumberedStep {
        std::uint64_t number;
        EditStep step;
    };

    std::size_t m_cap;
    std::deque<NumberedStep> m_steps;
    std::uint64_t m_lastNumber = 0;
    std::size_t m_position = 0;
    bool m_savedReachable = true;
};

} // namespace boxmoor

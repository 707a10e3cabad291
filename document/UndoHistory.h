#pragma once

#include "document/EditHistory.h"
#include "resources/Strings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace boxmoor {

class IDocumentCore;

// The history of the edits since the last Save, New or Open. A name is the
// step's own ("Delete", "Import of 1,204 files"), empty when there is none.
// Undo and Redo change the archive through the same calls and notifications
// as the edits; one that cannot run changes nothing, keeps the history where
// it was and says why in a message.
class CUndoHistory {
public:
    // cleared runs when Clear drops steps.
    CUndoHistory(IDocumentCore& core, std::function<void()> cleared)
        : m_core(core), m_cleared(std::move(cleared)) {}

    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoName() const;
    QString RedoName() const;
    bool Undo();
    bool Redo();

    void Clear();
    // After an edit that records no step: undo would meet another tree.
    void Abandon();
    // Answers the step's number (0: no actions, nothing recorded).
    std::uint64_t RecordStep(const QString& name, std::vector<EditAction> actions);
    std::uint64_t RecordStep(res::StringId name, std::vector<EditAction> actions);
    // Adds the actions to the step when it is still the last one done.
    bool Extend(std::uint64_t step, std::vector<EditAction> actions) {
        return m_history.Extend(step, std::move(actions));
    }

private:
    // The steps' changes reach the views as one batch; a step of many
    // actions runs behind a progress window with the title.
    bool AsOneOperation(const std::function<bool()>& move, std::size_t actions,
                        res::StringId title);
    bool FinishHistoryMove(bool done, const QString& problem, res::StringId caption);

    IDocumentCore& m_core;
    std::function<void()> m_cleared;
    CEditHistory m_history;
};

} // namespace boxmoor

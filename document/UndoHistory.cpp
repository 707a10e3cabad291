// The document's edit history: the steps each edit records, and undo and
// redo of them.
#include "document/UndoHistory.h"

#include "document/DocumentCore.h"
#include "document/ManyItemsWork.h"
#include "platform/Settings.h"

namespace boxmoor {

bool CUndoHistory::CanUndo() const {
    return m_history.CanUndo();
}

bool CUndoHistory::CanRedo() const {
    return m_history.CanRedo();
}

QString CUndoHistory::UndoName() const {
    return m_history.UndoName();
}

QString CUndoHistory::RedoName() const {
    return m_history.RedoName();
}

bool CUndoHistory::Undo() {
    if (!CanUndo())
        return false;
    QString problem;
    // UndoSize is read before the move starts, so it measures the step about to be undone: with
    // 19,999 actions the move runs in place, with 20,000 behind the progress window.
    const bool done = AsOneOperation([&] { return m_history.Undo(&problem); }, m_history.UndoSize(),
                                     res::StringId::IDS_DOC_UNDO_TITLE);
    return FinishHistoryMove(done, problem, res::StringId::IDS_DOC_UNDO_FAILED_CAPTION);
}

bool CUndoHistory::Redo() {
    if (!CanRedo())
        return false;
    QString problem;
    const bool done = AsOneOperation([&] { return m_history.Redo(&problem); }, m_history.RedoSize(),
                                     res::StringId::IDS_DOC_REDO_TITLE);
    return FinishHistoryMove(done, problem, res::StringId::IDS_DOC_REDO_FAILED_CAPTION);
}

bool CUndoHistory::AsOneOperation(const std::function<bool()>& move, std::size_t actions,
                                  res::StringId title) {
    // Its destructor runs as this function returns, delivering what is still held and setting the
    // modified flag. FinishHistoryMove must therefore come after the return, or the flag it clears
    // at the saved state would be set again.
    const ViewNotifier::Operation operation(m_core.Notifier());
    bool done = false;
    // A step cannot stop half way.
    RunOnItems(m_core.Services(), actions, title, false, [&](CProgressContext*) { done = move(); });
    return done;
}

bool CUndoHistory::FinishHistoryMove(bool done, const QString& problem, res::StringId caption) {
    // The steps' actions have marked the document modified; back at the
    // saved state it is not.
    m_core.SetModifiedFlag(!m_history.AtSavedState());
    if (!done) {
        const QString text =
            problem.isEmpty() ? LoadQString(res::StringId::IDS_DOC_UNDO_FAILED_TEXT) : problem;
        m_core.Services().ShowMessageBox(WindowRef(), text, LoadQString(caption),
                                         MB_OK | MB_ICONERROR);
    }
    return done;
}

void CUndoHistory::Clear() {
    // Asked before the history is emptied, as nothing would show afterwards whether steps were
    // dropped. The callback comes last, so it meets a history already empty, with its cap read
    // anew from the settings.
    const bool hadSteps = m_history.StepCount() > 0;
    m_history.Clear();
    m_history.SetCap(UndoStepCap(m_core.Services().settings()));
    if (hadSteps && m_cleared)
        m_cleared();
}

// Unlike Clear, this leaves the cap as it is and does not run m_cleared.
void CUndoHistory::Abandon() {
    m_history.Abandon();
}

std::uint64_t CUndoHistory::RecordStep(const QString& name, std::vector<EditAction> actions) {
    // Without this, an edit that changed nothing would become a step, and undoing it would have no
    // visible effect.
    if (actions.empty())
        return 0;
    return m_history.Record(EditStep{name, std::move(actions)});
}

std::uint64_t CUndoHistory::RecordStep(res::StringId name, std::vector<EditAction> actions) {
    return RecordStep(LoadQString(name), std::move(actions));
}

} // namespace boxmoor

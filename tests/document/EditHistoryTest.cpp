/*
 * Drives the edit history with fake steps and compares the exact order in which it calls their
 * actions. HistoryLog builds the steps; their undo and redo functions write tagged entries into
 * one string, so a single comparison covers both which actions ran and in what order. The tests go
 * through naming, dropped redo steps, the cap, refusals with rollback, checks, extending a step
 * and the saved state. The history keeps functions that point back into the log, so the log is
 * declared first in each test and outlives it.
 */
#include "document/EditHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace boxmoor {
namespace {

// Steps that write what they do into one log; an action can be told to refuse.
class HistoryLog {
public:
    // Numbers the actions from 0: a step "a" with two actions writes -a0 and -a1 when undone, +a0
    // and +a1 when redone. The tag is captured by value, as the loop variable is gone when the
    // action runs.
    EditStep Step(const QString& name, int actions = 1) {
        EditStep step{name, {}};
        for (int i = 0; i < actions; ++i) {
            const std::string tag = name.toStdString() + std::to_string(i);
            step.actions.push_back(
                {[this, tag] { return Run("-" + tag); }, [this, tag] { return Run("+" + tag); }});
        }
        return step;
    }
    std::string log;
    std::string refuse; // the entry that fails, once

private:
    // The entry in refuse fails once and is logged with a leading "!". refuse is cleared at that
    // point, so the next attempt at the same action succeeds.
    bool Run(const std::string& entry) {
        if (entry == refuse) {
            refuse.clear();
            log += "!" + entry + " ";
            return false;
        }
        log += entry + " ";
        return true;
    }
};

TEST(EditHistoryTest, UndoAndRedoWalkTheStepsAndNameTheNextOne) {
    HistoryLog steps;
    CEditHistory history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.UndoName(), QString());
    history.Record(steps.Step(QStringLiteral("a"), 2));
    history.Record(steps.Step(QStringLiteral("b")));
    EXPECT_EQ(history.UndoName(), QStringLiteral("b"));
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Undo());
    // The third call finds no step left, returns false and adds nothing to the log checked below.
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(history.RedoName(), QStringLiteral("a"));
    EXPECT_TRUE(history.Redo());
    // Actions are taken back last first and done again first first.
    EXPECT_EQ(steps.log, "-b0 -a1 -a0 +a0 +a1 ");
    EXPECT_EQ(history.UndoName(), QStringLiteral("a"));
    EXPECT_EQ(history.RedoName(), QStringLiteral("b"));
}

// Recording c after b was undone discards b, which leaves a and c: two steps, with a next after c
// is undone.
TEST(EditHistoryTest, ANewEditEndsWhatCouldBeRedone) {
    HistoryLog steps;
    CEditHistory history;
    history.Record(steps.Step(QStringLiteral("a")));
    history.Record(steps.Step(QStringLiteral("b")));
    ASSERT_TRUE(history.Undo());
    history.Record(steps.Step(QStringLiteral("c")));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepCount(), 2u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.UndoName(), QStringLiteral("a"));
}

// With a cap of 2, recording c drops a, so two undos take back c and b and a third finds nothing.
TEST(EditHistoryTest, TheCapDropsTheOldestSteps) {
    HistoryLog steps;
    CEditHistory history(2);
    for (const char* name : {"a", "b", "c"})
        history.Record(steps.Step(QString::fromLatin1(name)));
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Undo());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(steps.log, "-c0 -b0 ");
    // With nothing to undo, a smaller cap gives up the far end of the redo steps.
    history.SetCap(1);
    // The redo steps were b, then c. c lies farther from the present state, so it is the one given
    // up.
    EXPECT_EQ(history.RedoName(), QStringLiteral("b"));
    EXPECT_TRUE(history.Redo());
    EXPECT_FALSE(history.CanRedo());
}

// The undo takes back a2 and a1, then a0 refuses; a1 and a2 are done again in forward order, which
// restores the state before the call. Redo mirrors this: a0 and a1 run, a2 refuses, and they are
// taken back last first.
TEST(EditHistoryTest, ARefusedActionPutsBackTheOthersAndLeavesTheHistoryWhereItWas) {
    HistoryLog steps;
    CEditHistory history;
    history.Record(steps.Step(QStringLiteral("a"), 3));
    steps.refuse = "-a0";
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(steps.log, "-a2 -a1 !-a0 +a1 +a2 ");
    EXPECT_EQ(history.UndoName(), QStringLiteral("a"));
    ASSERT_TRUE(history.Undo());
    steps.log.clear();
    steps.refuse = "+a2";
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(steps.log, "+a0 +a1 !+a2 -a1 -a0 ");
    EXPECT_EQ(history.RedoName(), QStringLiteral("a"));
}

TEST(EditHistoryTest, AChecksRefusalStopsItsDirectionWithItsMessage) {
    HistoryLog steps;
    CEditHistory history;
    EditStep step = steps.Step(QStringLiteral("import"), 2);
    QString undoReason = QStringLiteral("file changed");
    QString redoReason;
    // An empty text lets the step go ahead; other text refuses it and becomes the problem. The
    // strings are captured by reference, so the test can change the answer later.
    step.actions[1].undoCheck = [&undoReason] { return undoReason; };
    step.actions[0].redoCheck = [&redoReason] { return redoReason; };
    history.Record(std::move(step));
    QString problem;
    EXPECT_FALSE(history.Undo(&problem));
    EXPECT_EQ(problem, QStringLiteral("file changed"));
    EXPECT_EQ(steps.log, "");
    EXPECT_TRUE(history.CanUndo());
    undoReason.clear();
    ASSERT_TRUE(history.Undo(&problem));
    // A successful call also clears the problem left by the refusal before it.
    EXPECT_EQ(problem, QString());
    redoReason = QStringLiteral("gone");
    EXPECT_FALSE(history.Redo(&problem));
    EXPECT_EQ(problem, QStringLiteral("gone"));
    EXPECT_EQ(steps.log, "-import1 -import0 ");
    EXPECT_TRUE(history.CanRedo());
}

TEST(EditHistoryTest, OnlyTheLastStepDoneCanBeExtended) {
    HistoryLog steps;
    CEditHistory history;
    // Record returns an id by which Extend finds the step. The added action joins the same step,
    // so one Undo takes back both, the added one first.
    const std::uint64_t move = history.Record(steps.Step(QStringLiteral("move")));
    EXPECT_TRUE(history.Extend(move, steps.Step(QStringLiteral("removal")).actions));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(steps.log, "-removal0 -move0 ");
    // Undone, it is no longer the last step done; nor after another edit.
    EXPECT_FALSE(history.Extend(move, steps.Step(QStringLiteral("late")).actions));
    ASSERT_TRUE(history.Redo());
    history.Record(steps.Step(QStringLiteral("other")));
    EXPECT_FALSE(history.Extend(move, steps.Step(QStringLiteral("late")).actions));
    // The refused extensions left no step behind: there are just move and other.
    EXPECT_EQ(history.StepCount(), 2u);
}

// Abandoning drops the steps and the saved state with them, so undoing b back to the point right
// after Abandon still does not count as saved.
TEST(EditHistoryTest, AnAbandonedHistoryNeverReachesTheSavedStateAgain) {
    HistoryLog steps;
    CEditHistory history;
    history.Record(steps.Step(QStringLiteral("a")));
    history.Abandon();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.AtSavedState());
    history.Record(steps.Step(QStringLiteral("b")));
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(history.AtSavedState());
}

TEST(EditHistoryTest, TheSavedStateIsKnownAgainOnlyWhileItCanBeReached) {
    HistoryLog steps;
    CEditHistory history(2);
    EXPECT_TRUE(history.AtSavedState());
    history.Record(steps.Step(QStringLiteral("a")));
    EXPECT_FALSE(history.AtSavedState());
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(history.AtSavedState());
    // A new edit from the saved state leaves it reachable by undo.
    history.Record(steps.Step(QStringLiteral("b")));
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(history.AtSavedState());
    // Dropping the step that led from the saved state loses it.
    for (const char* name : {"c", "d", "e"})
        history.Record(steps.Step(QString::fromLatin1(name)));
    // With a cap of 2, recording e dropped c. Undo stops at the state after c, one step short of
    // the saved one.
    while (history.Undo()) {
    }
    EXPECT_FALSE(history.AtSavedState());
    // Clearing makes the present state the saved one, whatever was lost before.
    history.Clear(); // a save
    EXPECT_TRUE(history.AtSavedState());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

} // namespace
} // namespace boxmoor

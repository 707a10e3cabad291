/*
 * Checks how a router passes a command along a chain of targets. For a query or a run it asks its
 * callback for the chain, and the first target that takes the command decides, even if it has it
 * disabled. The fake targets take a fixed set of commands and record what they ran.
 */
#include "platform/CommandRouter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace boxmoor {
namespace {

// A target that takes the commands it is given, each enabled or not, and
// records which ones it ran.
class FakeTarget : public ICommandTarget {
public:
    explicit FakeTarget(std::map<int, bool> takes) : m_takes(std::move(takes)) {}

    std::optional<CommandState> QueryCommand(int id) override {
        const auto it = m_takes.find(id);
        // No value means "not mine" and lets the router go on; a command that is known but
        // disabled still counts as taken.
        if (it == m_takes.end())
            return std::nullopt;
        return CommandState{it->second, std::nullopt};
    }
    void RunCommand(int id) override { ran.push_back(id); }

    std::vector<int> ran;

private:
    std::map<int, bool> m_takes;
};

TEST(CommandRouter, FirstTargetThatTakesACommandAnswersAndRunsIt) {
    FakeTarget view({{1, true}});
    FakeTarget frame({{1, true}, {2, true}});
    // The null pointer stands for a place in the chain with no target; the router has to step over
    // it to reach the frame for command 2.
    CommandRouter router([&] { return std::vector<ICommandTarget*>{&view, nullptr, &frame}; });

    EXPECT_TRUE(router.Run(1));
    EXPECT_TRUE(router.Run(2));
    EXPECT_EQ(view.ran, std::vector<int>{1});
    EXPECT_EQ(frame.ran, std::vector<int>{2});
}

TEST(CommandRouter, ADisabledTakerStopsTheRoute) {
    FakeTarget view({{1, false}});
    FakeTarget frame({{1, true}});
    CommandRouter router([&] { return std::vector<ICommandTarget*>{&view, &frame}; });

    EXPECT_FALSE(router.Query(1).enabled);
    EXPECT_FALSE(router.Run(1));
    EXPECT_TRUE(view.ran.empty());
    EXPECT_TRUE(frame.ran.empty());
}

TEST(CommandRouter, ACommandNobodyTakesIsDisabled) {
    FakeTarget frame({{1, true}});
    CommandRouter router([&] { return std::vector<ICommandTarget*>{&frame}; });
    EXPECT_FALSE(router.Query(7).enabled);
    EXPECT_FALSE(router.Run(7));
}

TEST(CommandRouter, TheChainIsAskedAnewEachTime) {
    FakeTarget list({{1, true}});
    FakeTarget tree({{1, true}});
    // The callback captures this variable by reference, so the assignment below changes the next
    // chain it returns.
    ICommandTarget* active = &list;
    CommandRouter router([&] { return std::vector<ICommandTarget*>{active}; });
    router.Run(1);
    active = &tree;
    router.Run(1);
    EXPECT_EQ(list.ran, std::vector<int>{1});
    EXPECT_EQ(tree.ran, std::vector<int>{1});
}

} // namespace
} // namespace boxmoor

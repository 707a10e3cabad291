#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace boxmoor {

// What a menu item or button of a command shows now.
struct CommandState {
    CommandState(bool isEnabled = false, std::optional<bool> isChecked = std::nullopt,
                 std::optional<QString> itemText = std::nullopt)
        : enabled(isEnabled), checked(isChecked), text(std::move(itemText)) {}

    bool enabled;
    std::optional<bool> checked; // none: the command is not a check item
    // A text that follows the state ("&Undo Delete"); none: the item keeps
    // the text it has.
    std::optional<QString> text;
};

// One stop of the command route: the active view, the document, the frame,
// the application. A target that takes a command answers its state; the
// first one that takes it handles it, the ones after it are not asked.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // Nothing when this target does not take the command.
    virtual std::optional<CommandState> QueryCommand(int id) = 0;
    // Called only after QueryCommand said the command is enabled.
    virtual void RunCommand(int id) = 0;
};

// Stands in for the framework's command routing: asks the targets in the
// order the chain gives them at the moment of the question, so that the
// view with the focus comes first. A command no target takes is disabled.
class CommandRouter {
public:
    using Chain = std::function<std::vector<ICommandTarget*>()>;

    explicit CommandRouter(Chain chain) : m_chain(std::move(chain)) {}

    CommandState Query(int id) const {
        for (ICommandTarget* target : m_chain()) {
            if (!target)
                continue;
            if (const std::optional<CommandState> state = target->QueryCommand(id))
                return *state;
        }
        return {};
    }

    // Runs the command on the first target that takes it, if it is enabled
    // there; false when nothing ran.
    bool Run(int id) {
        for (ICommandTarget* target : m_chain()) {
            if (!target)
                continue;
            const std::optional<CommandState> state = target->QueryCommand(id);
            if (!state)
                continue;
            if (!state->enabled)
                return false;
            target->RunCommand(id);
            return true;
        }
        return false;
    }

private:
    Chain m_chain;
};

} // namespace boxmoor

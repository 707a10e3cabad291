#pragma once

#include "resources/Strings.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace boxmoor {

// One insert of a message text: "%n!s!" takes a text, "%n!d!" a number.
using ScriptMessageInsert = std::variant<std::u16string, std::int32_t>;

// Where script processing reports what the user must see. The window
// implementation shows a message box owned by the main window; the console
// one prints it. Script messages are shown in silent runs too.
class IScriptMessages {
public:
    // An error (error icon, OK button) with caption and text from the string
    // table, the text's inserts filled in order.
    virtual void ShowError(res::StringId caption, res::StringId text,
                           const std::vector<ScriptMessageInsert>& inserts) = 0;

    virtual ~IScriptMessages() = default;

protected:
    IScriptMessages() = default;
    IScriptMessages(const IScriptMessages&) = default;
    IScriptMessages& operator=(const IScriptMessages&) = default;
};

} // namespace boxmoor

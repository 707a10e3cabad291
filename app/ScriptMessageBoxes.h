#pragma once

#include <memory>

namespace boxmoor {

class IScriptMessages;

// Script messages as error boxes; they are shown in silent runs too.
std::unique_ptr<IScriptMessages> MakeScriptMessageBoxes();

} // namespace boxmoor

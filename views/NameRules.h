#pragma once

#include "resources/Strings.h"

#include <QString>

#include <optional>

namespace boxmoor {

// Why the window refuses a name the user typed for a file or folder, or
// nothing when it may be used: besides what an archive cannot hold (a
// separator, a character outside its code page), what Windows, the archives'
// home, cannot hold (< > : " | ? *, control characters, a dot or space at
// the end, a device name). Imports and builds keep their own, wider rules.
// The answer is a message with the name as its one insert.
std::optional<res::StringId> WhyNameIsRefused(const QString& name);

} // namespace boxmoor

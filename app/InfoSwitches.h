#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace boxmoor {

// The usage text for -h or --help, the version for --version (the first of
// them on the command line wins); nothing when neither is given. Such a run
// prints the text and does nothing else.
std::optional<QString> InfoSwitchText(const QStringList& arguments);

} // namespace boxmoor

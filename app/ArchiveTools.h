#pragma once

#include <QStringList>

#include <optional>

namespace boxmoor {

// The archive tools of the command line, for scripts: `--test ARCHIVE`
// tests every file, `--list [--json] ARCHIVE` lists them. They run without
// a window and without start-up. Nothing when neither switch is given;
// otherwise the run's exit status.
std::optional<int> RunArchiveTool(const QStringList& arguments);

} // namespace boxmoor

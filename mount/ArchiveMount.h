#pragma once

#include <cstdio>
#include <string>

namespace boxmoor::mount {

// Shows the archive file's tree read-only at the mount point, in the
// foreground, until it is unmounted (fusermount3 -u) or interrupted (Ctrl+C).
// Progress and failures go to err. The exit status: 0, or 1 after a failure.
int RunMount(const std::string& archivePath, const std::string& mountPoint, std::FILE* err);

} // namespace boxmoor::mount

#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace boxmoor {

// False when no process of that id runs any more: what it left behind is
// nobody's now.
bool ProcessIsGone(pid_t pid);

// The name pattern of the file a save writes beside its target before the
// rename: "<target>.<process id>-XXXXXX.tmp", the X's to be made unique.
std::string SaveOutputPattern(const std::string& target);
inline constexpr int kSaveOutputSuffixLength = 4; // ".tmp"
// Whether entry, a name in the target's folder, is a file of that pattern
// made for the target named targetName, by any process.
bool IsSaveOutputOf(std::string_view entry, std::string_view targetName);

// Removes the files of that pattern beside target that a process which no
// longer runs left there (a save killed half way); regular files of this
// user only.
void RemoveStaleSaveOutputs(const std::string& target);

} // namespace boxmoor

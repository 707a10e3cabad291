#pragma once

#include "engine/PosixFile.h"

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace boxmoor {

// Files are written under a temporary name in the folder of their own name
// and renamed over it once complete, so that a name never shows a partial
// file, whatever stops the writer: "<name>.<process id>-XXXXXX.tmp", the
// X's unique, the name cut where the whole would not fit in a folder entry.
// What a killed process left under such names is nobody's once that
// process no longer runs.

// False when no process of that id runs any more: what it left behind is
// nobody's now.
bool ProcessIsGone(pid_t pid);

// Whether entry, a name in a folder, is a temporary file that a writer
// (of any process) made there for the file named targetName.
bool IsSaveOutputOf(std::string_view entry, std::string_view targetName);

// Tries temporary names for name until take, which makes something under
// the name it gets, succeeds (true), or fails other than for a name that is
// taken (false, errno set); temporary receives the last name tried.
bool TakeTemporaryName(std::string_view name, std::string& temporary,
                       const std::function<bool(const std::string&)>& take);

// Makes a new temporary file for name in folder (a descriptor, or
// AT_FDCWD), exclusively and without following a link; temporary receives
// the name made. Not open, with errno set, on failure.
PosixFile CreateTemporaryFor(int folder, std::string_view name, std::string& temporary);

// Removes the temporary files in folder that processes which no longer run
// left there: only those made for name, or all when name is empty. Regular
// files of this user only.
void RemoveStaleTemporaries(int folder, std::string_view name = {});

// The temporary file beside a path: made by Create, renamed over the path
// by Commit, removed by Discard. A link at the path is replaced, never
// followed.
class FileBeside {
public:
    // Removes what killed writers left for the same path first. Not open,
    // with errno set, when the folder or the file cannot be had.
    PosixFile Create(const std::string& path);
    // Renames the temporary file over the path; false, with errno set, when
    // the rename fails (the file stays).
    bool Commit();
    void Discard();
    // The temporary file's path once Create succeeded.
    const std::string& TemporaryPath() const { return m_temporaryPath; }

private:
    // A file that replaces another keeps its mode and, where this user may
    // give it, its group; a new one gets the umask's mode.
    void KeepModeOfReplaced(int fd) const;

    PosixFile m_folder;
    std::string m_name;
    std::string m_temporary;
    std::string m_temporaryPath;
};

} // namespace boxmoor

#pragma once

#include "engine/PosixFile.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace boxmoor {

// What a disk operation failed on: the native path and the errno value.
struct DiskFailure {
    std::string path;
    int error = 0;
    // The reason in words: the system's text, or what a refused link means.
    std::string Reason() const;
};

// The folder an extraction writes below. Folders and files under it are
// made one name at a time relative to their open parent, never through a
// symbolic link: a link found on the way (planted there, since extraction
// makes none) is refused with its path. The folder of the last file stays
// open and the next file's folder is reached from it, up through ".." and
// down by name, so each folder is made once and no path is resolved twice,
// however deep the tree; only two descriptors are held.
//
// Each file is written without a name in its folder (or, where the file
// system cannot, under a temporary name) and takes its own name once
// complete, so that a name shows a whole file (or the one it replaces),
// never a part, whatever stops the extraction. A killed extraction leaves
// no unnamed file behind; what it left under temporary names is removed
// from each folder that already existed when a later extraction writes
// into it.
class CDiskDestination {
public:
    // The folder itself may be reached through links: the caller named it.
    explicit CDiskDestination(std::string folder);
    CDiskDestination(const CDiskDestination&) = delete;
    CDiskDestination& operator=(const CDiskDestination&) = delete;

    const std::string& Folder() const { return m_folder; }
    // Makes the missing folders of relative ('/' between names) and creates
    // its file, still without its name. Not open, with the failure, when
    // something is in the way or the system refuses.
    PosixFile CreateFile(std::string_view relative, DiskFailure& failure);
    // Gives file, the last one CreateFile made and still open, its own name,
    // replacing a regular file of that name; false, with the failure, when
    // a link or a folder is in the way or the system refuses.
    bool Commit(const PosixFile& file, DiskFailure& failure);
    // Removes the file the last CreateFile made unless it was committed
    // (after a failed extraction).
    void RemoveCreated();

private:
    struct Level {
        std::string name;
        dev_t device;
        ino_t inode;
    };
    bool OpenRoot(DiskFailure& failure);
    void SweepOnce(const PosixFile& folder, dev_t device, ino_t inode);
    bool UnnamedFilesCanBeNamed();
    bool LinkUnnamed(const PosixFile& file, const std::string& name) const;
    bool Enter(const std::vector<std::string_view>& folders, DiskFailure& failure);
    bool GoUp(DiskFailure& failure);
    bool GoDown(std::string_view name, DiskFailure& failure);
    std::string PathOf(std::string_view name) const;

    std::string m_folder;
    PosixFile m_root;
    PosixFile m_current; // the folder m_levels names below the root
    std::vector<Level> m_levels;
    std::string m_created;   // name of the last file made, in m_current
    std::string m_temporary; // the name it is written under until committed
    bool m_unnamed = false;  // it has none until committed
    bool m_procChecked = false;
    bool m_procAvailable = false;
    std::set<std::pair<dev_t, ino_t>> m_swept; // folders cleared of leftovers
};

} // namespace boxmoor

#pragma once

#include "engine/PosixFile.h"

#include <compare>
#include <string>
#include <vector>

#include <sys/types.h>

namespace boxmoor {

// A folder as the file system knows it, whatever path reached it.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};

// One entry of a disk folder and what it leads to, links followed.
struct DiskEntry {
    enum class Kind {
        Folder,
        File,
        Other,      // a pipe, a socket, a device: no file data to take
        Unreadable, // could not be looked at (error says why)
        Gone,       // a link that leads nowhere, or removed while listed
    };
    std::string name; // the file system's bytes
    Kind kind = Kind::Other;
    bool viaLink = false;
    FolderIdentity identity; // of what the entry leads to
    int error = 0;
};

// A disk folder held open: its entries are looked at by name relative to
// it, each with what it leads to.
class DiskFolder {
public:
    DiskFolder() = default;
    // Not open, with errno in error, when the folder cannot be opened.
    static DiskFolder Open(const std::string& path, int& error);

    bool IsOpen() const { return m_folder.IsOpen(); }
    const FolderIdentity& Identity() const { return m_identity; }
    // Every entry but "." and "..". Not empty when the listing failed part
    // way: error then says why, and what was read is still returned.
    std::vector<DiskEntry> List(int& error) const;

private:
    PosixFile m_folder;
    FolderIdentity m_identity;
};

} // namespace boxmoor

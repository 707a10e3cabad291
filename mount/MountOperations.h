#pragma once

#define FUSE_USE_VERSION 31

#include "engine/ReadOnlyArchive.h"
#include "mount/MountTree.h"
#include "mount/OpenEntry.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include <fuse.h>
#include <sys/stat.h>

namespace boxmoor::mount {

// The files receivers hold open, owned here: when the mount goes while a
// receiver still holds one, its release never comes, and the entry goes
// with the state.
class OpenEntries {
public:
    // Null when memory runs out.
    OpenEntry* Open(const ReadOnlyArchive& archive, std::size_t entry);
    void Release(const OpenEntry* entry);
    int Count() const;

private:
    mutable std::mutex m_lock;
    std::unordered_map<const OpenEntry*, std::unique_ptr<OpenEntry>> m_entries;
};

// What the file system's calls share; reached through the FUSE context.
struct MountState {
    ReadOnlyArchive archive;
    MountTree tree;
    struct stat archiveStat {};
    // A mount of copied or cut items lets the receiver delete what it has
    // taken, as a move ends; the content stays read-only, the archive as it
    // is.
    bool removable = false;
    std::shared_mutex treeLock; // removals change the tree under readers
    OpenEntries openFiles;
};

// The calls of the read-only view; private_data is the MountState.
fuse_operations Operations();

// The file system of state (its archive named by archivePath), not yet
// mounted; null when libfuse cannot make it. A removable mount cannot be
// "ro", as the kernel would refuse every removal, and is unmounted when the
// program ends in any way.
fuse* NewFileSystem(MountState& state, const std::string& archivePath);

} // namespace boxmoor::mount

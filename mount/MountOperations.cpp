/*
 * Answers the kernel's calls on a mounted archive through libfuse's path-based callbacks. The
 * callbacks fetch the shared MountState from the FUSE context; path calls look up a tree node
 * under treeLock, shared for reading and exclusive for removal. Open turns a node into an
 * OpenEntry whose address travels in info->fh, so Read and Release need neither the path nor the
 * tree. Failures are returned as negative errno values, as libfuse expects. NewFileSystem ties the
 * callbacks and mount options to a state, which must outlive the returned file system.
 */
#include "mount/MountOperations.h"

#include "mount/OpenEntry.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace boxmoor::mount {
namespace {

// Valid only on a thread that is carrying out a FUSE call, since libfuse keeps the context per
// thread.
MountState& State() {
    return *static_cast<MountState*>(fuse_get_context()->private_data);
}

void FillStat(const MountState& state, const MountTree::Node& node, struct stat* st) {
    std::memset(st, 0, sizeof *st);
    st->st_uid = state.archiveStat.st_uid;
    st->st_gid = state.archiveStat.st_gid;
    st->st_atim = state.archiveStat.st_atim;
    st->st_mtim = state.archiveStat.st_mtim;
    st->st_ctim = state.archiveStat.st_ctim;
    if (node.folder) {
        // Deleting a name changes its folder, so only folders of a removable mount get the owner's
        // write bit.
        st->st_mode = S_IFDIR | (state.removable ? 0755 : 0555);
        st->st_nlink = 2;
        return;
    }
    const CatalogEntry& entry = state.archive.Entries()[node.entry];
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = static_cast<off_t>(entry.size);
    // Blocks of 512 bytes, rounded up, from the stored size: 1000 stored bytes give (1000 + 511) /
    // 512 = 2, so disk usage tools show the packed size, not the content's.
    st->st_blocks = static_cast<blkcnt_t>((entry.storedSize + 511) / 512);
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    MountState& state = State();
    const std::shared_lock reading(state.treeLock);
    const MountTree::Node* node = state.tree.Find(path);
    if (!node)
        return -ENOENT;
    FillStat(state, *node, st);
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    MountState& state = State();
    const std::shared_lock reading(state.treeLock);
    const MountTree::Node* node = state.tree.Find(path);
    if (!node)
        return -ENOENT;
    if (!node->folder)
        return -ENOTDIR;
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    const std::string prefix = std::string(path) == "/" ? "/" : std::string(path) + "/";
    for (const std::string& name : node->children) {
        struct stat st {};
        if (const MountTree::Node* child = state.tree.Find(prefix + name))
            FillStat(state, *child, &st);
        // Offset 0 makes libfuse collect the whole listing in this one call, so the incoming
        // offset is not needed.
        fill(buffer, name.c_str(), &st, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

} // namespace

OpenEntry* OpenEntries::Open(const ReadOnlyArchive& archive, std::size_t entry) {
    auto opened = std::unique_ptr<OpenEntry>(new (std::nothrow) OpenEntry(archive, entry));
    if (!opened)
        return nullptr;
    OpenEntry* handle = opened.get();
    const std::lock_guard guard(m_lock);
    m_entries.emplace(handle, std::move(opened));
    return handle;
}

void OpenEntries::Release(const OpenEntry* entry) {
    // Must stand before the guard: locals are destroyed in reverse order, so the lock is gone when
    // the entry is.
    std::unique_ptr<OpenEntry> released; // freed outside the lock
    const std::lock_guard guard(m_lock);
    if (const auto found = m_entries.find(entry); found != m_entries.end()) {
        released = std::move(found->second);
        m_entries.erase(found);
    }
}

int OpenEntries::Count() const {
    const std::lock_guard guard(m_lock);
    return static_cast<int>(m_entries.size());
}

namespace {

int Open(const char* path, fuse_file_info* info) {
    MountState& state = State();
    const std::shared_lock reading(state.treeLock);
    const MountTree::Node* node = state.tree.Find(path);
    if (!node)
        return -ENOENT;
    if (node->folder)
        return -EISDIR;
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    // A changed archive file would deliver other bytes than the tree shows.
    if (!state.archive.Unchanged())
        return -EIO;
    OpenEntry* entry = state.openFiles.Open(state.archive, node->entry);
    if (!entry)
        return -ENOMEM;
    info->fh = reinterpret_cast<std::uint64_t>(entry);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    if (offset < 0)
        return -EINVAL;
    // Asked on each read, not only on open, as the archive file can change while a receiver holds
    // it open.
    if (!State().archive.Unchanged())
        return -EIO;
    // libfuse keeps the open entry's address in its 64-bit handle.
    auto* entry = reinterpret_cast<OpenEntry*>(info->fh); // NOLINT(performance-no-int-to-ptr)
    const std::int64_t got =
        entry->Read(reinterpret_cast<std::byte*>(buffer), size, static_cast<std::uint64_t>(offset));
    return got < 0 ? -EIO : static_cast<int>(got);
}

int Release(const char*, fuse_file_info* info) {
    State().openFiles.Release(
        reinterpret_cast<const OpenEntry*>(info->fh)); // NOLINT(performance-no-int-to-ptr)
    return 0;
}

// A receiver's removal of what it took; the archive is not touched.
int Remove(const char* path, bool folder) {
    MountState& state = State();
    if (!state.removable)
        return -EROFS;
    // Exclusive, as erasing a node would pull it from under a callback that found it with the
    // shared lock.
    const std::unique_lock writing(state.treeLock);
    const MountTree::Node* node = state.tree.Find(path);
    if (!node)
        return -ENOENT;
    if (node->folder != folder)
        return folder ? -ENOTDIR : -EISDIR;
    if (folder && !node->children.empty())
        return -ENOTEMPTY;
    // Kind and children are checked already, so the tree refuses only the root, which reaches this
    // point when it is empty.
    return state.tree.Remove(path) ? 0 : -EBUSY;
}

int Unlink(const char* path) {
    return Remove(path, false);
}

int RemoveFolder(const char* path) {
    return Remove(path, true);
}

void* Init(fuse_conn_info*, fuse_config* config) {
    // The content is read afresh through each open, so a change of the
    // archive file is seen there.
    config->kernel_cache = 0;
    // Seconds for which the kernel may keep names and attributes without asking. Once mounted, the
    // tree changes only through unlink and rmdir, which the kernel itself passes on.
    config->entry_timeout = 60;
    config->attr_timeout = 60;
    // libfuse replaces private_data with this result, so returning anything else would break
    // State().
    return fuse_get_context()->private_data;
}

} // namespace

fuse_operations Operations() {
    // Slots left null, such as write, create and rename, are operations the mount does not offer.
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    ops.unlink = Unlink;
    ops.rmdir = RemoveFolder;
    ops.init = Init;
    return ops;
}

fuse* NewFileSystem(MountState& state, const std::string& archivePath) {
    // The archive is the source mount(8) shows; commas would split the list.
    std::string source = archivePath;
    for (char& c : source)
        c = c == ',' ? '_' : c;
    // A mount of items goes with the program, even one that is killed.
    std::string options = std::string(state.removable ? "auto_unmount," : "ro,") +
                          "subtype=boxmoor,fsname=boxmoor:" + source;
    std::string program = "boxmoor";
    std::string flagOptions = "-o";
    char* argv[] = {program.data(), flagOptions.data(), options.data(), nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, argv);
    const fuse_operations ops = Operations();
    fuse* fs = fuse_new(&args, &ops, sizeof ops, &state);
    // libfuse may have grown the list into memory of its own.
    fuse_opt_free_args(&args);
    return fs;
}

} // namespace boxmoor::mount

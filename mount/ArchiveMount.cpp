#define FUSE_USE_VERSION 31

#include "mount/ArchiveMount.h"

#include "engine/SystemError.h"
#include "engine/TextCodec.h"
#include "mount/MountTree.h"
#include "mount/OpenEntry.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor::mount {
namespace {

// What the file system's calls share; reached through the FUSE context.
struct MountState {
    ReadOnlyArchive archive;
    MountTree tree;
    struct stat archiveStat {};
};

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
        st->st_mode = S_IFDIR | 0555;
        st->st_nlink = 2;
        return;
    }
    const CatalogEntry& entry = state.archive.Entries()[node.entry];
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = static_cast<off_t>(entry.size);
    st->st_blocks = static_cast<blkcnt_t>((entry.storedSize + 511) / 512);
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    MountState& state = State();
    const MountTree::Node* node = state.tree.Find(path);
    if (!node)
        return -ENOENT;
    FillStat(state, *node, st);
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    MountState& state = State();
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
        fill(buffer, name.c_str(), &st, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

int Open(const char* path, fuse_file_info* info) {
    MountState& state = State();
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
    auto* entry = new (std::nothrow) OpenEntry(state.archive, node->entry);
    if (!entry)
        return -ENOMEM;
    info->fh = reinterpret_cast<std::uint64_t>(entry);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    if (offset < 0)
        return -EINVAL;
    if (!State().archive.Unchanged())
        return -EIO;
    // libfuse keeps the open entry's address in its 64-bit handle.
    auto* entry = reinterpret_cast<OpenEntry*>(info->fh); // NOLINT(performance-no-int-to-ptr)
    const std::int64_t got =
        entry->Read(reinterpret_cast<std::byte*>(buffer), size, static_cast<std::uint64_t>(offset));
    return got < 0 ? -EIO : static_cast<int>(got);
}

int Release(const char*, fuse_file_info* info) {
    delete reinterpret_cast<OpenEntry*>(info->fh); // NOLINT(performance-no-int-to-ptr)
    return 0;
}

void* Init(fuse_conn_info*, fuse_config* config) {
    // The content is read afresh through each open, so a change of the
    // archive file is seen there.
    config->kernel_cache = 0;
    config->entry_timeout = 60;
    config->attr_timeout = 60;
    return fuse_get_context()->private_data;
}

fuse_operations Operations() {
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    ops.init = Init;
    return ops;
}

// libfuse's options: read-only, with the archive as the source mount(8)
// shows (commas would split the list).
std::string MountOptions(const std::string& archivePath) {
    std::string source = archivePath;
    for (char& c : source)
        c = c == ',' ? '_' : c;
    return "ro,subtype=boxmoor,fsname=boxmoor:" + source;
}

} // namespace

int RunMount(const std::string& archivePath, const std::string& mountPoint, std::FILE* err) {
    auto state = std::make_unique<MountState>();
    std::string reason;
    if (FAILED(state->archive.Open(NativeToWide(archivePath), reason))) {
        std::fprintf(err, "%s: %s\n", archivePath.c_str(), reason.c_str());
        return 1;
    }
    if (::stat(archivePath.c_str(), &state->archiveStat) != 0) {
        std::fprintf(err, "%s: %s\n", archivePath.c_str(), SystemErrorText(errno).c_str());
        return 1;
    }
    for (const std::string& hidden : state->tree.Build(state->archive))
        std::fprintf(err, "%s: %s is left out: a folder of that name takes its place\n",
                     archivePath.c_str(), hidden.c_str());

    std::string program = "boxmoor";
    std::string flagOptions = "-o";
    std::string options = MountOptions(archivePath);
    char* argv[] = {program.data(), flagOptions.data(), options.data(), nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, argv);
    const fuse_operations ops = Operations();
    fuse* fs = fuse_new(&args, &ops, sizeof ops, state.get());
    // libfuse may have grown the list into memory of its own.
    fuse_opt_free_args(&args);
    if (!fs) {
        std::fprintf(err, "%s: the file system cannot be made\n", mountPoint.c_str());
        return 1;
    }
    int status = 1;
    if (fuse_mount(fs, mountPoint.c_str()) != 0) {
        std::fprintf(err,
                     "%s: cannot mount there (is /dev/fuse usable and fusermount3 "
                     "installed?)\n",
                     mountPoint.c_str());
    } else {
        if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
            std::fprintf(err, "%s is mounted at %s; unmount with fusermount3 -u or Ctrl+C\n",
                         archivePath.c_str(), mountPoint.c_str());
            // Ctrl+C ends a mount as fusermount3 -u does: the loop answers
            // the signal's number then.
            status = fuse_loop_mt(fs, 0) < 0 ? 1 : 0;
            fuse_remove_signal_handlers(fuse_get_session(fs));
        }
        fuse_unmount(fs);
    }
    fuse_destroy(fs);
    return status;
}

} // namespace boxmoor::mount

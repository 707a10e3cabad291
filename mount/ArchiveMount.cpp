/*
 * Serves one archive as a foreground mount, from opening to teardown. The archive, its stat and
 * the tree are filled into one MountState before libfuse gets a pointer to it, so the callbacks
 * find it complete. The calling thread then stays in the loop until the mount ends, and the steps
 * are undone in reverse.
 */
#include "mount/ArchiveMount.h"

#include "engine/SystemError.h"
#include "engine/TextCodec.h"
#include "mount/MountOperations.h"

#include <cerrno>
#include <memory>

#include <fuse.h>
#include <sys/stat.h>

namespace boxmoor::mount {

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

    fuse* fs = NewFileSystem(*state, archivePath);
    if (!fs) {
        std::fprintf(err, "%s: the file system cannot be made\n", mountPoint.c_str());
        return 1;
    }
    // Stays 1 when the mount or the signal handlers fail; only the loop's result can turn it into
    // 0.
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
    // The state is freed only on return, after this call; until here the file system still points
    // to it.
    fuse_destroy(fs);
    return status;
}

} // namespace boxmoor::mount

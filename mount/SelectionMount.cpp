/*
 * Mounts chosen entries of an archive and answers the kernel on a thread of its own. Start builds
 * the state, the tree and the file system, mounts it and launches Serve. Serve waits on both the
 * FUSE descriptor and an eventfd; Stop writes to the eventfd, joins the thread and only then
 * unmounts, so no callback runs during teardown. The destructor stops first and then frees the
 * file system, before the state it points to.
 */
#include "mount/SelectionMount.h"

#include "engine/SystemError.h"
#include "engine/TextCodec.h"
#include "mount/MountOperations.h"

#include <cerrno>
#include <cstdlib>

#include <fuse_lowlevel.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace boxmoor::mount {

std::unique_ptr<SelectionMount> SelectionMount::Start(const std::string& archiveFile,
                                                      const std::vector<File>& files,
                                                      const std::string& mountPoint,
                                                      std::string& reason) {
    // From here each early return runs the destructor, which undoes just what was set up: Stop
    // does nothing until m_mounted is true.
    std::unique_ptr<SelectionMount> mount(new SelectionMount);
    mount->m_state = std::make_unique<MountState>();
    MountState& state = *mount->m_state;
    // Must be set before NewFileSystem, which chooses the mount options by it.
    state.removable = true;
    if (FAILED(state.archive.Open(NativeToWide(archiveFile), reason)))
        return nullptr;
    if (::stat(archiveFile.c_str(), &state.archiveStat) != 0) {
        reason = SystemErrorText(errno);
        return nullptr;
    }
    std::vector<MountTree::Placed> placed;
    placed.reserve(files.size());
    for (const File& file : files) {
        const std::optional<std::size_t> entry = state.archive.Find(file.archivePath);
        if (!entry) {
            reason = "a file is not in the archive file";
            return nullptr;
        }
        placed.push_back({*entry, file.path});
    }
    state.tree.BuildSelection(placed);

    mount->m_fs = NewFileSystem(state, archiveFile);
    if (!mount->m_fs) {
        reason = "the file system cannot be made";
        return nullptr;
    }
    mount->m_stopSignal = ::eventfd(0, EFD_CLOEXEC);
    if (mount->m_stopSignal < 0 || fuse_mount(mount->m_fs, mountPoint.c_str()) != 0) {
        reason = "cannot mount (is /dev/fuse usable and fusermount3 installed?)";
        return nullptr;
    }
    mount->m_mounted = true;
    // The raw pointer stays good, as returning the unique_ptr does not move the object itself.
    mount->m_thread = std::thread([raw = mount.get()] { raw->Serve(); });
    return mount;
}

SelectionMount::~SelectionMount() {
    Stop();
    if (m_fs)
        fuse_destroy(m_fs);
    if (m_stopSignal >= 0)
        ::close(m_stopSignal);
}

void SelectionMount::Serve() {
    fuse_session* session = fuse_get_session(m_fs);
    fuse_buf buffer{};
    pollfd waits[2] = {{fuse_session_fd(session), POLLIN, 0}, {m_stopSignal, POLLIN, 0}};
    // Once stopped, only the calls the kernel queued already (a receiver's
    // releases of what it closed) are answered, a bounded number of them, so
    // that libfuse frees what it keeps for them and the stop never waits.
    bool stopping = false;
    int queuedLeft = 256;
    while (!fuse_session_exited(session)) {
        // Waits without limit until stopped; afterwards it looks only at the FUSE descriptor and
        // returns at once.
        const int ready = ::poll(waits, stopping ? 1 : 2, stopping ? 0 : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (!stopping && waits[1].revents != 0) {
            stopping = true;
            continue;
        }
        // Ends when nothing is queued or after 256 further receives.
        if (stopping && (ready == 0 || --queuedLeft < 0))
            break;
        const int got = fuse_session_receive_buf(session, &buffer);
        if (got == -EINTR || got == -EAGAIN)
            continue;
        if (got <= 0)
            break; // unmounted from outside
        fuse_session_process_buf(session, &buffer);
    }
    // libfuse allocates the buffer on the first receive and reuses it; the caller frees it.
    std::free(buffer.mem);
}

void SelectionMount::Stop() {
    // A second call, such as the destructor's after an explicit Stop, ends here.
    if (!m_mounted)
        return;
    m_mounted = false;
    const std::uint64_t one = 1;
    // The serving thread waits for this; only a signal can interrupt it.
    while (::write(m_stopSignal, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_thread.join();
    // Lazily: a receiver's open file does not keep the mount.
    fuse_unmount(m_fs);
}

int SelectionMount::OpenFiles() const {
    return m_state ? m_state->openFiles.Count() : 0;
}

} // namespace boxmoor::mount

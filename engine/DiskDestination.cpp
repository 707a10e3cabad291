#include "engine/DiskDestination.h"

#include "engine/LeftoverFiles.h"
#include "engine/SystemError.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr char kOwnDescriptors[] = "/proc/self/fd";
// A folder on the way is not the one entered before: moved meanwhile.
constexpr int kFolderReplaced = ESTALE;

// Empty pieces are dropped, so "/a//b/" gives "a" and "b". The pieces are views into path and live
// no longer than it does.
std::vector<std::string_view> SplitRelative(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool IsDotName(std::string_view name) {
    return name == "." || name == "..";
}

} // namespace

std::string DiskFailure::Reason() const {
    if (error == ELOOP)
        return "It is a symbolic link, and extraction does not follow links.";
    if (error == kFolderReplaced)
        return "A folder on the way was moved or replaced during the extraction.";
    return SystemErrorText(error);
}

CDiskDestination::CDiskDestination(std::string folder) : m_folder(std::move(folder)) {}

// Builds the path for failure reports only; the system calls below the root use handles and single
// names.
std::string CDiskDestination::PathOf(std::string_view name) const {
    std::string path = m_folder;
    for (const Level& level : m_levels)
        path += '/' + level.name;
    if (!name.empty())
        (path += '/') += name;
    return path;
}

bool CDiskDestination::OpenRoot(DiskFailure& failure) {
    m_levels.clear();
    if (!m_root.IsOpen())
        m_root = PosixFile(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_root.IsOpen())
        m_current = PosixFile(::openat(m_root.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (m_root.IsOpen() && m_current.IsOpen() && ::fstat(m_current.Fd(), &info) == 0) {
        SweepOnce(m_current, info.st_dev, info.st_ino);
        return true;
    }
    failure = {m_folder, errno};
    m_current.Close();
    return false;
}

// Needs at least one level. From the first level the parent is the root, which is reopened from
// m_root and needs no identity check.
bool CDiskDestination::GoUp(DiskFailure& failure) {
    if (m_levels.size() == 1)
        return OpenRoot(failure);
    PosixFile parent(::openat(m_current.Fd(), "..", kFolderFlags));
    const Level& expected = m_levels[m_levels.size() - 2];
    struct stat info {};
    if (!parent.IsOpen() || ::fstat(parent.Fd(), &info) != 0) {
        failure = {PathOf(".."), errno};
        return false;
    }
    // ".." leads to wherever the current folder lies now. If "b" was moved from "a" to "x"
    // meanwhile, its parent is "x", whose device or inode differs from those recorded for "a".
    if (info.st_dev != expected.device || info.st_ino != expected.inode) {
        failure = {PathOf(".."), kFolderReplaced};
        return false;
    }
    // Both members change only after the checks, so they keep describing the same folder.
    m_current = std::move(parent);
    m_levels.pop_back();
    return true;
}

bool CDiskDestination::GoDown(std::string_view name, DiskFailure& failure) {
    const std::string child(name);
    if (IsDotName(name)) {
        failure = {PathOf(child), EINVAL};
        return false;
    }
    const bool made = ::mkdirat(m_current.Fd(), child.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) {
        failure = {PathOf(child), errno};
        return false;
    }
    PosixFile folder(::openat(m_current.Fd(), child.c_str(), kFolderFlags));
    struct stat info {};
    if (!folder.IsOpen()) {
        int error = errno;
        if (::fstatat(m_current.Fd(), child.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode))
            error = ELOOP;
        failure = {PathOf(child), error};
        return false;
    }
    if (::fstat(folder.Fd(), &info) != 0) {
        failure = {PathOf(child), errno};
        return false;
    }
    // A folder made just now holds nothing left over.
    if (!made)
        SweepOnce(folder, info.st_dev, info.st_ino);
    m_levels.push_back({child, info.st_dev, info.st_ino});
    m_current = std::move(folder);
    return true;
}

void CDiskDestination::SweepOnce(const PosixFile& folder, dev_t device, ino_t inode) {
    if (m_swept.emplace(device, inode).second)
        RemoveStaleTemporaries(folder.Fd());
}

bool CDiskDestination::Enter(const std::vector<std::string_view>& folders, DiskFailure& failure) {
    // Keeps the leading folders both paths share: going from a/b to a/c goes up once and enters
    // only "c".
    std::size_t shared = 0;
    while (shared < m_levels.size() && shared < folders.size() &&
           m_levels[shared].name == folders[shared])
        ++shared;
    while (m_levels.size() > shared) {
        if (!GoUp(failure))
            return false;
    }
    for (std::size_t i = shared; i < folders.size(); ++i) {
        if (!GoDown(folders[i], failure))
            return false;
    }
    return true;
}

PosixFile CDiskDestination::CreateFile(std::string_view relative, DiskFailure& failure) {
    m_created.clear();
    std::vector<std::string_view> folders = SplitRelative(relative);
    if (folders.empty() || IsDotName(folders.back())) {
        failure = {m_folder + '/' + std::string(relative), EINVAL};
        return {};
    }
    const std::string name(folders.back());
    folders.pop_back();
    // After a failure on the way the next file starts again from the top.
    if ((!m_current.IsOpen() && !OpenRoot(failure)) || !Enter(folders, failure)) {
        m_current.Close();
        return {};
    }
    m_created = name;
    // A file without a name, where the file system makes one, is named only
    // once complete and leaves nothing behind when the process is killed.
    if (UnnamedFilesCanBeNamed()) {
        PosixFile file(::openat(m_current.Fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.IsOpen()) {
            m_unnamed = true;
            return file;
        }
    }
    m_unnamed = false;
    PosixFile file = CreateTemporaryFor(m_current.Fd(), name, m_temporary);
    if (!file.IsOpen()) {
        failure = {PathOf(name), errno};
        m_temporary.clear();
        m_created.clear();
    }
    return file;
}

// An unnamed file gets its name through its descriptor's entry in /proc.
bool CDiskDestination::UnnamedFilesCanBeNamed() {
    if (!m_procChecked) {
        m_procAvailable = ::access(kOwnDescriptors, X_OK) == 0;
        m_procChecked = true;
    }
    return m_procAvailable;
}

bool CDiskDestination::LinkUnnamed(const PosixFile& file, const std::string& name) const {
    const std::string own = std::string(kOwnDescriptors) + '/' + std::to_string(file.Fd());
    return ::linkat(AT_FDCWD, own.c_str(), m_current.Fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool CDiskDestination::Commit(const PosixFile& file, DiskFailure& failure) {
    const int folder = m_current.Fd();
    if (m_unnamed) {
        // A link never replaces: a name that is taken gets the file under a
        // temporary name first, which then replaces it as below.
        if (LinkUnnamed(file, m_created))
            return true;
        if (errno != EEXIST ||
            !TakeTemporaryName(m_created, m_temporary, [&](const std::string& candidate) {
                return LinkUnnamed(file, candidate);
            })) {
            failure = {PathOf(m_created), errno};
            m_temporary.clear();
            return false;
        }
    }
    // The common case, a name not taken, costs one call.
    if (::renameat2(folder, m_temporary.c_str(), folder, m_created.c_str(), RENAME_NOREPLACE) ==
        0) {
        m_temporary.clear();
        return true;
    }
    int error = errno;
    // A file already there is replaced by the new one, not written through:
    // that keeps a second name of another file out of reach. A link or a
    // folder in the way is refused; a link planted after this look would be
    // replaced by the rename, which follows none. (EINVAL: a file system
    // that cannot refuse to replace.)
    if (error == EEXIST || error == EINVAL) {
        struct stat info {};
        const bool taken = ::fstatat(folder, m_created.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (taken && S_ISLNK(info.st_mode))
            error = ELOOP;
        else if (taken && S_ISDIR(info.st_mode))
            error = EISDIR;
        else if (::renameat(folder, m_temporary.c_str(), folder, m_created.c_str()) == 0) {
            m_temporary.clear();
            return true;
        } else
            error = errno;
    }
    failure = {PathOf(m_created), error};
    return false;
}

void CDiskDestination::RemoveCreated() {
    // An unnamed file goes with its descriptor.
    if (!m_temporary.empty() && m_current.IsOpen())
        ::unlinkat(m_current.Fd(), m_temporary.c_str(), 0);
    m_temporary.clear();
    m_created.clear();
    m_unnamed = false;
}

} // namespace boxmoor

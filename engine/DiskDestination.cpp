#include "engine/DiskDestination.h"

#include "engine/SystemError.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A folder on the way is not the one entered before: moved meanwhile.
constexpr int kFolderReplaced = ESTALE;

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
    if (m_root.IsOpen() && m_current.IsOpen())
        return true;
    failure = {m_folder, errno};
    m_current.Close();
    return false;
}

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
    if (info.st_dev != expected.device || info.st_ino != expected.inode) {
        failure = {PathOf(".."), kFolderReplaced};
        return false;
    }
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
    if (::mkdirat(m_current.Fd(), child.c_str(), 0777) != 0 && errno != EEXIST) {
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
    m_levels.push_back({child, info.st_dev, info.st_ino});
    m_current = std::move(folder);
    return true;
}

bool CDiskDestination::Enter(const std::vector<std::string_view>& folders, DiskFailure& failure) {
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
    // A file already there is replaced by a new one, not written through:
    // that keeps a link, or a second name of another file, out of reach.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::openat(m_current.Fd(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_created = name;
            return PosixFile(fd);
        }
        int error = errno;
        struct stat info {};
        if (error == EEXIST &&
            ::fstatat(m_current.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode))
                error = ELOOP;
            else if (S_ISDIR(info.st_mode))
                error = EISDIR;
            else if (::unlinkat(m_current.Fd(), name.c_str(), 0) == 0)
                continue;
            else
                error = errno;
        }
        failure = {PathOf(name), error};
        return {};
    }
    failure = {PathOf(name), EEXIST};
    return {};
}

void CDiskDestination::RemoveCreated() {
    if (!m_created.empty() && m_current.IsOpen())
        ::unlinkat(m_current.Fd(), m_created.c_str(), 0);
    m_created.clear();
}

} // namespace boxmoor

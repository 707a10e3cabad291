/*
 * Opens a disk folder and lists it through the held descriptor, so that renaming the folder in
 * between does not redirect the lookups. List reads the names and passes them to LookAt, which
 * records a failure in the entry itself, so one unreadable item does not end the listing.
 * Identities are taken after links are followed, so a folder and a link to it compare equal.
 */
#include "document/DiskFolder.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

DiskEntry::Kind KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return DiskEntry::Kind::Folder;
    if (S_ISREG(mode))
        return DiskEntry::Kind::File;
    return DiskEntry::Kind::Other;
}

DiskEntry LookAt(int folder, std::string name) {
    DiskEntry entry;
    entry.name = std::move(name);
    struct stat own {};
    if (::fstatat(folder, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.error = errno;
        entry.kind = entry.error == ENOENT ? DiskEntry::Kind::Gone : DiskEntry::Kind::Unreadable;
        return entry;
    }
    struct stat target = own;
    entry.viaLink = S_ISLNK(own.st_mode);
    // A link is looked at a second time, now followed. One whose target is missing passes the
    // first look, fails here with ENOENT and becomes Gone with viaLink set.
    if (entry.viaLink && ::fstatat(folder, entry.name.c_str(), &target, 0) != 0) {
        entry.error = errno;
        entry.kind = entry.error == ENOENT ? DiskEntry::Kind::Gone : DiskEntry::Kind::Unreadable;
        return entry;
    }
    entry.kind = KindOf(target.st_mode);
    entry.identity = {target.st_dev, target.st_ino};
    return entry;
}

} // namespace

DiskFolder DiskFolder::Open(const std::string& path, int& error) {
    DiskFolder folder;
    const int fd = ::open(path.c_str(), kFolderFlags);
    error = fd < 0 ? errno : 0;
    if (fd < 0)
        return folder;
    folder.m_folder = PosixFile(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        return DiskFolder();
    }
    folder.m_identity = {info.st_dev, info.st_ino};
    return folder;
}

std::vector<DiskEntry> DiskFolder::List(int& error) const {
    std::vector<DiskEntry> entries;
    error = 0;
    // The listing reads through a descriptor of its own, so this one stays
    // where it is for looking at the entries and opening subfolders.
    const int listing = ::openat(m_folder.Fd(), ".", kFolderFlags);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        error = errno;
        // fdopendir takes over the descriptor only when it succeeds; from then on closedir closes
        // it.
        if (listing >= 0)
            ::close(listing);
        return entries;
    }
    errno = 0;
    while (const dirent* found = ::readdir(dir)) {
        const std::string name = found->d_name;
        if (name != "." && name != "..")
            entries.push_back(LookAt(m_folder.Fd(), name));
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // whatever LookAt left there is cleared before the next call.
        errno = 0;
    }
    error = errno;
    ::closedir(dir);
    return entries;
}

} // namespace boxmoor

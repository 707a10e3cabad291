/*
 * Wraps POSIX descriptors: opening files and folders, full-length reads and writes, syncing, and
 * questions about a path answered through stat. The opens for reading and for reading and writing
 * share one helper that checks the file type on the descriptor, while the folder open and the
 * create wrap whatever the system call returned. Both reads run through one loop that takes the
 * system call as a callable; the two writes have loops of their own. Failures come back as a
 * PosixFile that is not open, -1, false or an empty value, so callers have to test the result.
 */
#include "engine/PosixFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

// Type and size are taken from the open descriptor, not from the path, so they belong to the very
// file that was opened even if the path is replaced meanwhile.
PosixFile OpenRegular(int folder, const char* path, int access, std::uint64_t* size) {
    // O_NONBLOCK keeps a FIFO from blocking the open; regular files, the
    // only ones kept, ignore it.
    const int fd = ::openat(folder, path, access | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return PosixFile();
    // Owned from here on, so the early return below closes the descriptor.
    PosixFile file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return PosixFile();
    if (size)
        *size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

// Reads until count bytes, the end of the file or an error; a signal does
// not cut the read short.
template <typename ReadSome>
std::int64_t ReadFully(void* buffer, std::size_t count, ReadSome readSome) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // done goes along because a positioned read has to add it to its offset; a sequential read
        // ignores it.
        const ssize_t n = readSome(bytes + done, count - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        // An error drops the count of what was read before it: the caller gets -1, not a partial
        // length.
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
    if (this != &other) {
        Close();
        // Release leaves the other object at -1, so its destructor does not close the descriptor
        // taken over here.
        m_fd = other.Release();
    }
    return *this;
}

PosixFile PosixFile::OpenForRead(const std::string& path, std::uint64_t* size) {
    return OpenRegular(AT_FDCWD, path.c_str(), O_RDONLY, size);
}

PosixFile PosixFile::OpenForReadIn(const PosixFile& folder, const char* name, std::uint64_t* size) {
    return OpenRegular(folder.Fd(), name, O_RDONLY, size);
}

PosixFile PosixFile::OpenFolder(const std::string& path) {
    return PosixFile(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

PosixFile PosixFile::OpenForReadWrite(const std::string& path) {
    return OpenRegular(AT_FDCWD, path.c_str(), O_RDWR, nullptr);
}

PosixFile PosixFile::Create(const std::string& path) {
    return PosixFile(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

void PosixFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    // With -1 stored, a second Close or the destructor does nothing.
    m_fd = -1;
}

int PosixFile::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::int64_t PosixFile::Read(void* buffer, std::size_t count) {
    return ReadFully(buffer, count, [this](char* at, std::size_t left, std::size_t) {
        return ::read(m_fd, at, left);
    });
}

std::int64_t PosixFile::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
    return ReadFully(buffer, count, [this, offset](char* at, std::size_t left, std::size_t done) {
        // pread leaves the descriptor's file position alone, so threads can share it. If 60 of 100
        // bytes at offset 1000 arrive, the next call asks for 40 at 1060.
        return ::pread(m_fd, at, left, static_cast<off_t>(offset + done));
    });
}

bool PosixFile::WriteAll(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t n = ::write(m_fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes 0 bytes counts as a failure; retrying it could loop forever.
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool PosixFile::WriteAllAt(const void* buffer, std::size_t count, std::uint64_t offset) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t n = ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        // pwrite does not move a file position, so the offset has to advance with the bytes.
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool PosixFile::Sync() {
    return ::fsync(m_fd) == 0;
}

PathKind KindOfPath(const std::string& path) {
    struct stat info {};
    // Every stat failure counts as Missing, also a path that may not be searched.
    if (::stat(path.c_str(), &info) != 0)
        return PathKind::Missing;
    if (S_ISDIR(info.st_mode))
        return PathKind::Folder;
    return S_ISREG(info.st_mode) ? PathKind::File : PathKind::Other;
}

bool SameFile(const PosixFile& file, const std::string& path) {
    struct stat open {};
    struct stat named {};
    // An inode number is unique only within its device, so both have to match.
    return file.IsOpen() && ::fstat(file.Fd(), &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::uint64_t FileSizeOrZero(const std::string& path) {
    const std::optional<FileStamp> stamp = StampOfFile(path);
    // An empty file gives 0 too; StampOfFile tells the two cases apart.
    return stamp ? stamp->size : 0;
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
    return FileStamp{static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosPerSecond +
                         info.st_mtim.tv_nsec};
}

} // namespace boxmoor

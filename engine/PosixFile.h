#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace boxmoor {

// An owned file descriptor. Reads and writes loop over short transfers and
// EINTR, so a short result means the end of the file or an error.
class PosixFile {
public:
    PosixFile() = default;
    explicit PosixFile(int fd) : m_fd(fd) {}
    PosixFile(PosixFile&& other) noexcept : m_fd(other.Release()) {}
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() { Close(); }

    // Regular files only: a folder, a pipe or a device is refused, so a read
    // can never block on something that is not a file. size (may be null)
    // receives the file's size at the open.
    static PosixFile OpenForRead(const std::string& path, std::uint64_t* size = nullptr);
    // The same for a name inside folder, a descriptor from OpenFolder.
    static PosixFile OpenForReadIn(const PosixFile& folder, const char* name,
                                   std::uint64_t* size = nullptr);
    // A folder to open files in by name, followed through links as a path
    // through it would be; only the right to search it is needed.
    static PosixFile OpenFolder(const std::string& path);
    static PosixFile OpenForReadWrite(const std::string& path);
    // Creates or truncates.
    static PosixFile Create(const std::string& path);

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close();

    // Bytes read, fewer than count only at the end of the file; -1 on error.
    std::int64_t Read(void* buffer, std::size_t count);
    std::int64_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const;
    bool WriteAll(const void* buffer, std::size_t count);
    bool WriteAllAt(const void* buffer, std::size_t count, std::uint64_t offset);
    bool Sync();

private:
    int Release();
    int m_fd = -1;
};

enum class PathKind { Missing, File, Folder, Other };
PathKind KindOfPath(const std::string& path);
bool SameFile(const PosixFile& file, const std::string& path);
// The size of the regular file at path, 0 when there is none.
std::uint64_t FileSizeOrZero(const std::string& path);

// The size and modification time (ns) of a regular file; none when there is
// no regular file at the path.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};
std::optional<FileStamp> StampOfFile(const std::string& path);

} // namespace boxmoor

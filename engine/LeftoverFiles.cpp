/*
 * Makes, recognises and clears away the temporary names under which files are written before a
 * rename puts them in place. TakeTemporaryName composes such a name and ParseTemporary takes it
 * apart from the end, so the two must agree on its layout. FileBeside runs the whole sequence:
 * Create opens the folder, clears old leftovers, makes the file and gives it the mode of the one
 * it will replace; Commit or Discard then ends it. Both work through the folder descriptor that
 * Create opened, so they act in that same folder even if its path is renamed meanwhile.
 */
#include "engine/LeftoverFiles.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

constexpr std::string_view kTail = ".tmp";
constexpr std::size_t kUniqueLength = 6;
// Counted in bytes, not characters, which is why KeptPart has to look for a character start.
constexpr std::size_t kMaxEntry = NAME_MAX;
// Names taken by others, tried before giving up.
constexpr int kAttempts = 100;

// What a folder entry tells of itself when it is a temporary name.
struct TemporaryName {
    // A view into the parsed entry, valid only as long as the entry's characters are.
    std::string_view madeFor; // the name, perhaps cut
    pid_t owner = 0;
};

bool IsUniqueChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Works from the end, since the name in front may hold dots and dashes itself:
// "a.b-c.txt.812-Ab3dE9.tmp" loses ".tmp", "Ab3dE9" and "-", and the last dot then parts
// "a.b-c.txt" from 812.
std::optional<TemporaryName> ParseTemporary(std::string_view entry) {
    if (!entry.ends_with(kTail))
        return std::nullopt;
    std::string_view rest = entry.substr(0, entry.size() - kTail.size());
    if (rest.size() < kUniqueLength + 1)
        return std::nullopt;
    for (const char c : rest.substr(rest.size() - kUniqueLength)) {
        if (!IsUniqueChar(c))
            return std::nullopt;
    }
    rest.remove_suffix(kUniqueLength);
    if (!rest.ends_with('-'))
        return std::nullopt;
    rest.remove_suffix(1);
    const std::size_t dot = rest.rfind('.');
    // A dot at 0 would leave no name in front of it.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view digits = rest.substr(dot + 1);
    pid_t pid = 0;
    // The number must fill the whole part: "81x" stops early, and an empty or too large one sets
    // error. from_chars accepts a minus sign, so the sign is checked as well.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return TemporaryName{rest.substr(0, dot), pid};
}

// What a temporary name keeps of name: all of it when the whole fits in
// room bytes, else the most that does, cut where a character starts.
std::string_view KeptPart(std::string_view name, std::size_t room) {
    if (name.size() <= room)
        return name;
    std::size_t cut = room;
    // name[cut] is the first byte left out; while it continues a UTF-8 character, that character
    // would be split. "abcé" has 5 bytes: with room 4 the cut falls inside the é and moves back to
    // 3, keeping "abc".
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

bool IsMadeFor(const TemporaryName& found, std::string_view entry, std::string_view name) {
    // The suffix is measured on the entry itself because process ids differ in length, and with
    // them the room the writer had for the name. Id 812 makes a suffix of 15 bytes.
    const std::size_t suffix = entry.size() - found.madeFor.size();
    return KeptPart(name, kMaxEntry - suffix) == found.madeFor;
}

void FillUnique(std::string& name, std::size_t at) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, so threads need no lock here.
    thread_local std::mt19937 random(std::random_device{}());
    // The bounds are inclusive: 62 characters and the closing zero make a size of 63, so the last
    // index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    for (std::size_t i = 0; i < kUniqueLength; ++i)
        name[at + i] = kChars[pick(random)];
}

} // namespace

bool ProcessIsGone(pid_t pid) {
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it runs under
    // another user, so only ESRCH counts as gone. Ids of 0 and below would address process groups.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool IsSaveOutputOf(std::string_view entry, std::string_view targetName) {
    const std::optional<TemporaryName> found = ParseTemporary(entry);
    return found && IsMadeFor(*found, entry, targetName);
}

bool TakeTemporaryName(std::string_view name, std::string& temporary,
                       const std::function<bool(const std::string&)>& take) {
    const std::string suffix = '.' + std::to_string(::getpid()) + '-' +
                               std::string(kUniqueLength, 'X') + std::string(kTail);
    temporary = std::string(KeptPart(name, kMaxEntry - suffix.size())) + suffix;
    // Every attempt overwrites the same six places, so the length fitted above stays right.
    const std::size_t at = temporary.size() - kTail.size() - kUniqueLength;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        FillUnique(temporary, at);
        if (take(temporary))
            return true;
        // Relies on take leaving the errno of its failed call untouched. When the attempts run
        // out, errno is still EEXIST.
        if (errno != EEXIST)
            break;
    }
    return false;
}

PosixFile CreateTemporaryFor(int folder, std::string_view name, std::string& temporary) {
    PosixFile file;
    TakeTemporaryName(name, temporary, [&](const std::string& candidate) {
        // O_EXCL turns a name that exists, even as a dangling link, into EEXIST, the one error
        // that leads to another attempt.
        file = PosixFile(::openat(folder, candidate.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        return file.IsOpen();
    });
    return file;
}

void RemoveStaleTemporaries(int folder, std::string_view name) {
    // A second descriptor of the same folder, because closedir closes the one it reads from and
    // the caller goes on using folder.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        const std::optional<TemporaryName> found = ParseTemporary(entryName);
        // Files of this process may still be in use by another of its threads. The system call for
        // the owner comes last, after the cheap tests.
        if (!found || found->owner == ::getpid() ||
            (!name.empty() && !IsMadeFor(*found, entryName, name)) || !ProcessIsGone(found->owner))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == me)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

PosixFile FileBeside::Create(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "x" gives folder "." and name "x", "/x" gives "/" and "x", and "dir/" leaves no name and
    // fails.
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (m_name.empty()) {
        errno = EISDIR;
        return {};
    }
    m_folder = PosixFile::OpenFolder(folder);
    if (!m_folder.IsOpen())
        return {};
    RemoveStaleTemporaries(m_folder.Fd(), m_name);
    PosixFile file = CreateTemporaryFor(m_folder.Fd(), m_name, m_temporary);
    if (!file.IsOpen()) {
        m_temporary.clear();
        return {};
    }
    // Without a slash, npos + 1 wraps to 0 and the prefix is empty; "a/b" gives "a/".
    m_temporaryPath = path.substr(0, slash + 1) + m_temporary;
    KeepModeOfReplaced(file.Fd());
    return file;
}

void FileBeside::KeepModeOfReplaced(int fd) const {
    // Group first: a change of owner clears the set-id bits of the mode.
    struct stat replaced {};
    if (::fstatat(m_folder.Fd(), m_name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(replaced.st_mode))
        return;
    // A group this user may not give leaves the file in the user's own.
    [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    // The mask drops the file type, which st_mode also carries.
    [[maybe_unused]] const int moded = ::fchmod(fd, replaced.st_mode & 07777);
}

bool FileBeside::Commit() {
    if (::renameat(m_folder.Fd(), m_temporary.c_str(), m_folder.Fd(), m_name.c_str()) != 0)
        return false;
    // An empty name marks that nothing is left to remove, so a Discard after a successful Commit
    // does nothing; after a failed one it still removes the file.
    m_temporary.clear();
    return true;
}

void FileBeside::Discard() {
    if (!m_temporary.empty())
        ::unlinkat(m_folder.Fd(), m_temporary.c_str(), 0);
    m_temporary.clear();
}

} // namespace boxmoor

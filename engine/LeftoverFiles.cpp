#include "engine/LeftoverFiles.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

// The folder and the name of a path.
std::pair<std::string, std::string> Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The process id in "<name>.<pid>-XXXXXX.tmp", or 0 when the entry is not
// one of ours.
pid_t OwnerOf(std::string_view entry, std::string_view name) {
    constexpr std::string_view kTail = "-XXXXXX.tmp";
    if (entry.size() <= name.size() + 1 + kTail.size() || entry.substr(0, name.size()) != name ||
        entry[name.size()] != '.' || !entry.ends_with(".tmp"))
        return 0;
    const std::string_view middle =
        entry.substr(name.size() + 1, entry.size() - name.size() - 1 - kTail.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), pid);
    return error == std::errc() && end == middle.data() + middle.size() &&
                   entry[entry.size() - kTail.size()] == '-'
               ? pid
               : 0;
}

} // namespace

bool ProcessIsGone(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool IsSaveOutputOf(std::string_view entry, std::string_view targetName) {
    return OwnerOf(entry, targetName) != 0;
}

std::string SaveOutputPattern(const std::string& target) {
    return target + '.' + std::to_string(::getpid()) + "-XXXXXX.tmp";
}

void RemoveStaleSaveOutputs(const std::string& target) {
    const auto [folder, name] = Split(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = OwnerOf(entry->d_name, name);
        struct stat info {};
        if (owner != 0 && owner != ::getpid() && ProcessIsGone(owner) &&
            ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == me)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace boxmoor

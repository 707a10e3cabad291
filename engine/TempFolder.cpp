/*
 * Chooses the temporary folder: a non-empty path from SetEngineTempFolder wins, otherwise one is
 * created on first request and kept until exit.
 */
#include "engine/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace boxmoor {
namespace {

// A private folder made on demand when the platform layer set none.
class OwnTempFolder {
public:
    const std::string& Path() {
        std::call_once(m_once, [this] { Make(); });
        return m_path;
    }
    ~OwnTempFolder() {
        // A forked child inherits this object, so the process id check keeps the child's exit from
        // deleting the folder its parent still uses.
        if (!m_path.empty() && m_owner == ::getpid()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }

private:
    void Make() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (base && *base) ? base : "/tmp";
        pattern += "/boxmoor-engine-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards. On failure
        // m_path stays empty, and call_once does not try again.
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
            m_owner = ::getpid();
        }
    }

    std::once_flag m_once;
    std::string m_path;
    pid_t m_owner = 0;
};

OwnTempFolder& OwnFolder() {
    static OwnTempFolder folder;
    return folder;
}

std::mutex& SetFolderLock() {
    static std::mutex lock;
    return lock;
}

std::string& SetFolder() {
    static std::string folder;
    return folder;
}

} // namespace

void SetEngineTempFolder(std::string nativePath) {
    std::lock_guard guard(SetFolderLock());
    SetFolder() = std::move(nativePath);
}

const std::string& EngineTempFolder() {
    {
        std::lock_guard guard(SetFolderLock());
        if (!SetFolder().empty())
            return SetFolder();
    }
    return OwnFolder().Path();
}

} // namespace boxmoor

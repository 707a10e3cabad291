#include "platform/TempFolder.h"

#include "platform/LocalPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

// TMPDIR as given, written the one way (a "//tmp" would make the URLs of
// the files below it name a host): QDir::tempPath() turns a missing one
// into "", which would put the folder in the file system's root.
QByteArray TempRoot() {
    const QByteArray root = qgetenv("TMPDIR");
    return root.isEmpty() ? QByteArrayLiteral("/tmp")
                          : QFile::encodeName(NormalizedLocalPath(QFile::decodeName(root)));
}

constexpr char kPrefix[] = "boxmoor-";
constexpr std::size_t kUniqueLength = 6;

// The process id in "boxmoor-<pid>-XXXXXX", or 0 for any other name.
qint64 OwnerOf(const char* name) {
    const std::size_t length = std::strlen(name);
    const std::size_t prefix = sizeof kPrefix - 1;
    if (length < prefix + 2 + kUniqueLength || std::strncmp(name, kPrefix, prefix) != 0 ||
        name[length - kUniqueLength - 1] != '-')
        return 0;
    qint64 pid = 0;
    for (std::size_t i = prefix; i < length - kUniqueLength - 1; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 0x7FFFFFFF)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

} // namespace

void RemoveAbandonedTempFolders(const std::function<bool(qint64 pid)>& processGone) {
    const QByteArray root = TempRoot();
    DIR* folder = opendir(root.constData());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder)) {
        const qint64 owner = OwnerOf(entry->d_name);
        if (owner <= 0 || owner == getpid())
            continue;
        struct stat info {};
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != getuid() || !processGone(owner))
            continue;
        // Links inside are removed as links; what they point to stays.
        QDir(QFile::decodeName(root + '/' + entry->d_name)).removeRecursively();
    }
    closedir(folder);
}

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Create() {
    // The process id in the name tells a later start whose folder it is.
    QByteArray pattern = TempRoot() + '/' + kPrefix + QByteArray::number(getpid()) + "-XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
    if (mkdtemp(pattern.data()) == nullptr)
        return nullptr;
    return std::unique_ptr<PrivateTempFolder>(
        new PrivateTempFolder(QFile::decodeName(pattern), getpid()));
}

PrivateTempFolder::~PrivateTempFolder() {
    // Links inside are removed as links; what they point to stays.
    if (m_owner == getpid())
        QDir(m_path).removeRecursively();
}

QString AppTempFolderPath() {
    static const std::unique_ptr<PrivateTempFolder> folder = PrivateTempFolder::Create();
    return folder ? folder->Path() : QString();
}

} // namespace boxmoor

#include "platform/TempFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdlib>

#include <unistd.h>

namespace boxmoor {

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Create() {
    // TMPDIR as given: QDir::tempPath() turns a missing one into "", which
    // would put the folder in the file system's root.
    QByteArray pattern = qgetenv("TMPDIR");
    if (pattern.isEmpty())
        pattern = "/tmp";
    pattern += "/boxmoor-XXXXXX";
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

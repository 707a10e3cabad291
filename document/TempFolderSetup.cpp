/*
 * Sweeps up the folders of processes that are gone before it checks its own path, so the cleanup
 * happens even without a private folder.
 */
#include "document/TempFolderSetup.h"

#include "engine/CrcDataFile.h"
#include "engine/LeftoverFiles.h"
#include "platform/TempFolder.h"

#include <QtCore/QFile>

namespace boxmoor {

bool SetUpTempFolder(const QString& path) {
    RemoveAbandonedTempFolders([](qint64 pid) { return ProcessIsGone(static_cast<pid_t>(pid)); });
    if (path.isEmpty())
        return false;
    SetEngineTempFolder(QFile::encodeName(path).toStdString());
    return true;
}

} // namespace boxmoor

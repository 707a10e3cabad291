/*
 * Sweeps leftovers by process id, then gives the engine this process's folder path in the local
 * file-name encoding; an empty path never reaches it.
 */
#include "document/TempFolderSetup.h"

#include "engine/CrcDataFile.h"
#include "engine/LeftoverFiles.h"
#include "platform/TempFolder.h"

#include <QtCore/QFile>

namespace boxmoor {

bool SetUpTempFolder() {
    RemoveAbandonedTempFolders([](qint64 pid) { return ProcessIsGone(static_cast<pid_t>(pid)); });
    const QString path = AppTempFolderPath();
    if (path.isEmpty())
        return false;
    SetEngineTempFolder(QFile::encodeName(path).toStdString());
    return true;
}

} // namespace boxmoor

#include "document/TempFolderSetup.h"

#include "engine/CrcDataFile.h"
#include "platform/TempFolder.h"

#include <QtCore/QFile>

namespace boxmoor {

bool SetUpTempFolder() {
    const QString path = AppTempFolderPath();
    if (path.isEmpty())
        return false;
    SetEngineTempFolder(QFile::encodeName(path).toStdString());
    return true;
}

} // namespace boxmoor

#pragma once

#include <QString>

namespace boxmoor {

// Removes the temporary folders that killed runs of the program left, then
// hands the process's private temporary folder (path; empty when it could
// not be made) to the engine, so a save builds its CRC data file there too
// and the process keeps one such folder. The program calls it at start,
// before any archive operation; false when there is no folder.
bool SetUpTempFolder(const QString& path);

} // namespace boxmoor

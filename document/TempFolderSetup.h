#pragma once

namespace boxmoor {

// Removes the temporary folders that killed runs of the program left, then
// makes the process's private temporary folder and hands it to the engine,
// so a save builds its CRC data file there too and the process keeps one
// such folder. The program calls it at start, before any archive operation;
// false when the folder cannot be made.
bool SetUpTempFolder();

} // namespace boxmoor

#pragma once

#include <string>

namespace boxmoor {

// The process's private temporary folder, where a save builds the CRC data
// file. The platform layer sets it at start-up; until then the engine makes a
// private folder of its own (mkdtemp under $TMPDIR, mode 0700) on first use and
// removes it at exit.
void SetEngineTempFolder(std::string nativePath);
const std::string& EngineTempFolder();

} // namespace boxmoor

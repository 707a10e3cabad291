#pragma once

namespace boxmoor {

class CArchiveCommandLineInfo;
class CBoxmoorDoc;

// Runs the batch mode the switches select: extract mode (Decompress) before
// build mode (Config). True when one was selected, whatever its outcome, and
// start-up must end; false to go on as the interactive program, which a
// build whose script names no output file does as well.
//
// `document` is the application's one document; `fromCommandLine` says
// whether it was opened from the archive named on the command line. Outcomes
// go to the application's result code; messages are skipped in silent runs,
// except the two a script that fails to parse gives.
bool RunBatchMode(const CArchiveCommandLineInfo& info, CBoxmoorDoc& document, bool fromCommandLine);

} // namespace boxmoor

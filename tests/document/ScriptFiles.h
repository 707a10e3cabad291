#pragma once

#include <QString>

namespace boxmoor {
class CArchiveScript;
}

namespace boxmoor::test {

// Writes an archive script (UTF-16 LE with its byte-order mark) and parses
// it into script, which must be fresh from Reset. Messages are dropped.
bool WriteAndParseScript(const QString& path, const QString& text, CArchiveScript& script);

} // namespace boxmoor::test

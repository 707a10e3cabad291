#pragma once

#include <QString>

#include <cstdint>

namespace boxmoor {

// What a paste or a drop asks for; the values are those the clipboard's
// drop-effect records carry.
enum DropEffect : std::uint32_t {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
};

// The in-process info record of clipboard and drag data, decoded: which
// process made it, how many files its path list holds and the folder the
// items were taken from (trailing backslash).
struct BoxmoorInProcInfo {
    std::uint32_t processId = 0;
    std::uint32_t count = 0;
    QString sourceFolder;
};

} // namespace boxmoor

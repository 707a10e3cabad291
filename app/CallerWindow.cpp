#include "app/CallerWindow.h"

#include "app/BatchMessages.h"
#include "app/CommandLineInfo.h"
#include "platform/NativeWindow.h"

namespace boxmoor {

WindowRef FindCallerWindow(const CArchiveCommandLineInfo& info) {
    // A silent batch run shows no dialog for the window to own, and may not
    // ask a display that might not answer.
    if (info.m_strWindow.isEmpty() || info.IsSilentBatch())
        return {};
    const std::int64_t id = ParseWindowId(info.m_strWindow);
    if (id == 0)
        return {};
    if (id > 0 && NativeWindowExists(id))
        return WindowRef::FromNativeId(static_cast<std::uint64_t>(id));
    ShowBatchMessage(res::StringId::IDS_CANNOT_FIND_WINDOW_CAPTION,
                     res::StringId::IDS_CANNOT_FIND_WINDOW_TEXT, {info.m_strWindow});
    return {};
}

} // namespace boxmoor

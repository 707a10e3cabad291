#pragma once

#include "engine/IArchiveProgress.h"
#include "progress/ProgressContext.h"

namespace boxmoor {

// Shows an archive operation's reports in its progress window. Called on the
// operation's (worker) thread; each report reaches the window through the
// context. A message asked for in a silent run is skipped: S_FALSE, no answer.
class ProgressDialogSink : public IArchiveProgressSink {
public:
    HRESULT SetTitle(std::u16string_view text) override;
    HRESULT SetStatus(std::u16string_view text) override;
    HRESULT SetSubStatus(std::u16string_view text) override;
    HRESULT SetRange(std::int32_t low, std::int32_t high) override;
    HRESULT SetPos(std::int32_t pos) override;
    HRESULT SetSubRange(std::int32_t low, std::int32_t high) override;
    HRESULT SetSubPos(std::int32_t pos) override;
    HRESULT ShowMessage(std::u16string_view text, std::u16string_view caption, std::uint32_t type,
                        std::int32_t* answer) override;

protected:
    ProgressDialogSink(CProgressContext* context, ProgressKind kind)
        : m_context(context), m_kind(kind) {}

private:
    CProgressContext* m_context;
    ProgressKind m_kind;
};

// The one-bar window's sink: the second line and bar do not exist
// (E_NOTIMPL); the range and position go to bar 1000.
class CProgressDlgSink final : public ProgressDialogSink {
public:
    explicit CProgressDlgSink(CProgressContext* context)
        : ProgressDialogSink(context, ProgressKind::OneBar) {}
};

// The two-bar window's sink: status 1001 and bar 1004, second status 1003 and
// bar 1002.
class CProgressExDlgSink final : public ProgressDialogSink {
public:
    explicit CProgressExDlgSink(CProgressContext* context)
        : ProgressDialogSink(context, ProgressKind::TwoBars) {}
};

} // namespace boxmoor

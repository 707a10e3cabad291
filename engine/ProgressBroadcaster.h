#pragma once

#include "engine/IArchiveProgress.h"

#include <utility>
#include <vector>

namespace boxmoor {

// Forwards every report to each registered sink in registration order and
// ignores their answers. Sinks are not owned: whoever advises one keeps it
// alive until it has unadvised it. Copyable: an entry stream takes a copy of
// the archive's sinks when it is made. Not locked: sinks are registered and
// called on the thread that runs the operation.
class CArchiveProgressBroadcaster final : public IArchiveProgress {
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
    [[nodiscard]] HRESULT Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) override;
    [[nodiscard]] HRESULT Unadvise(std::uint32_t cookie) override;

    // Shows an error box (type 16, no answer).
    void ShowError(std::u16string_view text, std::u16string_view caption);

private:
    template <typename Call> void ForEachSink(Call call);

    std::vector<std::pair<std::uint32_t, IArchiveProgressSink*>> m_sinks;
    std::uint32_t m_nextCookie = 0;
};

} // namespace boxmoor

#pragma once

#include "engine/Result.h"

#include <cstdint>
#include <string_view>

namespace boxmoor {

// Message-box type the engine passes to ShowMessage: error icon, OK button.
inline constexpr std::uint32_t MB_ICONERROR_OK = 16;

// Receives the reports of archive operations. Calls arrive on the thread that
// runs the operation, in the order the operation makes them; a sink may answer
// any of them with E_NOTIMPL without disturbing the operation. Long piece
// loops report their intermediate SetSubPos values at most every few
// milliseconds; the first and the last value of such a run always arrive.
class IArchiveProgressSink {
public:
    virtual ~IArchiveProgressSink() = default;
    virtual HRESULT SetTitle(std::u16string_view text) = 0;
    virtual HRESULT SetStatus(std::u16string_view text) = 0;
    virtual HRESULT SetSubStatus(std::u16string_view text) = 0;
    virtual HRESULT SetRange(std::int32_t low, std::int32_t high) = 0;
    virtual HRESULT SetPos(std::int32_t pos) = 0;
    virtual HRESULT SetSubRange(std::int32_t low, std::int32_t high) = 0;
    virtual HRESULT SetSubPos(std::int32_t pos) = 0;
    // answer may be null; the engine always passes null.
    virtual HRESULT ShowMessage(std::u16string_view text, std::u16string_view caption,
                                std::uint32_t type, std::int32_t* answer) = 0;
};

// What an operation reports to: the eight reports of a sink, passed on to
// every registered sink, plus their registration.
class IArchiveProgress : public IArchiveProgressSink {
public:
    // E_POINTER for a null sink or cookie pointer.
    [[nodiscard]] virtual HRESULT Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not registered.
    [[nodiscard]] virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

} // namespace boxmoor

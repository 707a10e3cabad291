#pragma once

#include "engine/IArchiveProgress.h"

#include <string>

namespace boxmoor {

// A sink for callers without a window: keeps the text of the last message an
// operation asked to show, so that its failure can be told in words, and
// lets every other report pass.
class MessageKeeper : public IArchiveProgressSink {
public:
    HRESULT SetTitle(std::u16string_view) override { return S_OK; }
    HRESULT SetStatus(std::u16string_view) override { return S_OK; }
    HRESULT SetSubStatus(std::u16string_view) override { return S_OK; }
    HRESULT SetRange(std::int32_t, std::int32_t) override { return S_OK; }
    HRESULT SetPos(std::int32_t) override { return S_OK; }
    HRESULT SetSubRange(std::int32_t, std::int32_t) override { return S_OK; }
    HRESULT SetSubPos(std::int32_t) override { return S_OK; }
    HRESULT ShowMessage(std::u16string_view text, std::u16string_view caption, std::uint32_t,
                        std::int32_t*) override {
        m_message = std::u16string(caption) + u": " + std::u16string(text);
        return S_OK;
    }

    // "Caption: text" of the last message; empty when there was none.
    const std::u16string& LastMessage() const { return m_message; }
    void Forget() { m_message.clear(); }

private:
    std::u16string m_message;
};

} // namespace boxmoor

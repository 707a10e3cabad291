#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace boxmoor {

// The user-interface thread is the thread of the QCoreApplication. Workers
// reach it the way sent and posted window messages did: a sent call blocks the
// worker until the UI thread has run it (its event loop must be running, as it
// is inside a progress window's modal loop); a posted call is queued and the
// caller goes on. Called on the UI thread itself, a sent call runs at once.
// Without an application object there is no loop to queue to: both run at once.
bool OnUiThread();
void SendToUiThread(const std::function<void()>& call);
void PostToUiThread(std::function<void()> call);

// A sent call that returns a value.
template <typename Call>
requires(!std::is_void_v<std::invoke_result_t<Call>>) std::invoke_result_t<Call> SendToUiThread(
    Call&& call) {
    std::optional<std::invoke_result_t<Call>> result;
    SendToUiThread(std::function<void()>([&] { result.emplace(std::forward<Call>(call)()); }));
    return std::move(*result);
}

} // namespace boxmoor

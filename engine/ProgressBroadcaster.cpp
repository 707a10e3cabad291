/*
 * Keeps a list of cookie and sink pairs and repeats each progress call to the sinks in it. Advise
 * adds a pair and Unadvise removes it by cookie; every report goes through ForEachSink. The
 * reports return S_OK whatever the sinks do, even when none is registered.
 */
#include "engine/ProgressBroadcaster.h"

#include <algorithm>

namespace boxmoor {

// By index, so that a sink that advises or unadvises from inside a report
// cannot leave the loop on a stale iterator.
template <typename Call> void CArchiveProgressBroadcaster::ForEachSink(Call call) {
    // The size is read again on each pass, so a sink added during a report is appended and still
    // receives that report. The sink is looked up before the call, so growth of the vector does
    // not disturb the call in progress.
    for (std::size_t i = 0; i < m_sinks.size(); ++i)
        call(*m_sinks[i].second);
}

HRESULT CArchiveProgressBroadcaster::SetTitle(std::u16string_view text) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetTitle(text); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::SetStatus(std::u16string_view text) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetStatus(text); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::SetSubStatus(std::u16string_view text) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetSubStatus(text); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::SetRange(std::int32_t low, std::int32_t high) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetRange(low, high); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::SetPos(std::int32_t pos) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetPos(pos); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::SetSubRange(std::int32_t low, std::int32_t high) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetSubRange(low, high); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::SetSubPos(std::int32_t pos) {
    ForEachSink([&](IArchiveProgressSink& sink) { sink.SetSubPos(pos); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::ShowMessage(std::u16string_view text,
                                                 std::u16string_view caption, std::uint32_t type,
                                                 std::int32_t* answer) {
    // Sinks share one answer pointer: if several write to it, the last one's value stays, and with
    // no sinks it is left as the caller set it.
    ForEachSink([&](IArchiveProgressSink& sink) { sink.ShowMessage(text, caption, type, answer); });
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    // Cookies come from a counter that starts at 0, not from the index, because indexes shift when
    // a sink leaves. So 0 is a valid cookie, and a sink advised twice gets two cookies and each
    // report twice.
    m_sinks.emplace_back(m_nextCookie, sink);
    *cookie = m_nextCookie++;
    return S_OK;
}

HRESULT CArchiveProgressBroadcaster::Unadvise(std::uint32_t cookie) {
    const auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                                 [cookie](const auto& entry) { return entry.first == cookie; });
    // A cookie that was already removed ends here too, with the list unchanged.
    if (it == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    m_sinks.erase(it);
    return S_OK;
}

void CArchiveProgressBroadcaster::ShowError(std::u16string_view text, std::u16string_view caption) {
    ShowMessage(text, caption, MB_ICONERROR_OK, nullptr);
}

} // namespace boxmoor

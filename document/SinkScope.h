#pragma once

#include "engine/IArchiveFile.h"
#include "progress/ProgressContext.h"

#include <cstdint>

namespace boxmoor {

// A progress sink over a work function's context, advised to the archive for
// the life of the scope.
template <typename Sink> class SinkScope {
public:
    SinkScope(IArchiveFile& archive, CProgressContext* context)
        : m_archive(archive), m_sink(context), m_result(archive.Advise(&m_sink, &m_cookie)) {}
    ~SinkScope() {
        // The cookie is our own from the Advise, so the archive knows it.
        if (SUCCEEDED(m_result))
            static_cast<void>(m_archive.Unadvise(m_cookie));
    }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

    // The result of the Advise.
    HRESULT Result() const { return m_result; }

private:
    IArchiveFile& m_archive;
    Sink m_sink;
    std::uint32_t m_cookie = 0;
    HRESULT m_result;
};

} // namespace boxmoor

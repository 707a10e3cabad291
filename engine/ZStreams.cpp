/*
 * Wraps zlib streams so that their memory is released with the object, and just when the init call
 * succeeded; callers must ask Started before using a stream.
 */
#include "engine/ZStreams.h"

// The init macros of zlib.h cast in the old style; the functions behind them
// are called directly.

namespace boxmoor {

DeflateStream::DeflateStream(int level, int windowBits) {
    m_started = deflateInit2_(&m_z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY,
                              ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
}

DeflateStream::~DeflateStream() {
    if (m_started)
        deflateEnd(&m_z);
}

// A reset keeps the level and window, so the old stream serves again just when both match;
// otherwise it is ended before a new one is made. Null means that zlib could not start it.
z_stream* ReusedDeflateStream::Start(int level, int windowBits) {
    if (m_stream && m_level == level && m_windowBits == windowBits && m_stream->Started() &&
        deflateReset(&m_stream->Z()) == Z_OK)
        return &m_stream->Z();
    m_stream.reset();
    m_stream.emplace(level, windowBits);
    m_level = level;
    m_windowBits = windowBits;
    return m_stream->Started() ? &m_stream->Z() : nullptr;
}

InflateStream::InflateStream() {
    m_started = inflateInit2_(&m_z, kZlibWindowBits, ZLIB_VERSION,
                              static_cast<int>(sizeof(z_stream))) == Z_OK;
}

InflateStream::~InflateStream() {
    if (m_started)
        inflateEnd(&m_z);
}

} // namespace boxmoor

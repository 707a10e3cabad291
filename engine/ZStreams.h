#pragma once

#include <zlib.h>

namespace boxmoor {

// zlib-format streams as every archive uses them: window bits 15, memory
// level 8, default strategy. Started() is false when zlib refused to start
// (a level outside 0..9, no memory).
class DeflateStream {
public:
    explicit DeflateStream(int level);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    bool Started() const { return m_started; }
    z_stream& Z() { return m_z; }

private:
    z_stream m_z{};
    bool m_started = false;
};

class InflateStream {
public:
    InflateStream();
    ~InflateStream();
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool Started() const { return m_started; }
    bool Reset() { return m_started && inflateReset(&m_z) == Z_OK; }
    z_stream& Z() { return m_z; }

private:
    z_stream m_z{};
    bool m_started = false;
};

} // namespace boxmoor

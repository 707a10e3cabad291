#pragma once

#include <optional>

#include <zlib.h>

namespace boxmoor {

// zlib-format streams as every archive uses them: window bits 15, memory
// level 8, default strategy; -15 makes the raw deflate of one block of a
// stream that several workers deflate. Started() is false when zlib refused
// to start (a level outside 0..9, no memory).
inline constexpr int kZlibWindowBits = 15;
inline constexpr int kRawWindowBits = -15;

class DeflateStream {
public:
    explicit DeflateStream(int level, int windowBits = kZlibWindowBits);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    bool Started() const { return m_started; }
    z_stream& Z() { return m_z; }

private:
    z_stream m_z{};
    bool m_started = false;
};

// One deflate stream for file after file. A reset stream deflates exactly as
// a new one does, without allocating and clearing its quarter MiB again, which
// costs more than deflating a small file.
class ReusedDeflateStream {
public:
    // The stream, ready for a new file at level; nullptr when zlib refused.
    z_stream* Start(int level, int windowBits = kZlibWindowBits);

private:
    std::optional<DeflateStream> m_stream;
    int m_level = -1;
    int m_windowBits = kZlibWindowBits;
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

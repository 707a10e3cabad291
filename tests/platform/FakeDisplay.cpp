/*
 * Plays a display server that is absent, silent or answering, so that probes can be tested without
 * a real one. The constructor prepares the socket on the caller's thread, so clients can connect
 * as soon as it returns with Ready true; a thread is started only for peers that accept. Serve
 * then counts each connection and closes it, answers it or leaves it silent. The held descriptors
 * belong to that thread until the destructor has joined it.
 */
#include "tests/platform/FakeDisplay.h"

#include <cstring>
#include <fstream>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace boxmoor::test {
namespace {

// An abstract name starts with a zero byte, and its length counts exactly, so only the bytes in
// use are passed on; the zeros behind them would become part of the name. The size check keeps one
// byte free after the name.
bool Bind(int fd, const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Puts the lowest byte of each word first: 12 << 16 becomes 00 00 0C 00.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
}

} // namespace

FakeDisplay::FakeDisplay(DisplayPeer peer, const std::string& path, bool abstract,
                         std::vector<std::uint8_t> reply, std::size_t requestSize)
    : m_peer(peer), m_reply(std::move(reply)), m_requestSize(requestSize) {
    if (peer == DisplayPeer::NoSocket) {
        m_ready = true;
        return;
    }
    if (peer == DisplayPeer::PlainFile) {
        m_ready = static_cast<bool>(std::ofstream(path));
        return;
    }
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_ready = m_listener >= 0 && Bind(m_listener, path, abstract);
    if (!m_ready || peer == DisplayPeer::NobodyListens)
        return;
    m_ready = ::listen(m_listener, 8) == 0;
    if (m_ready)
        m_thread = std::thread([this] { Serve(); });
}

// The order matters: the shutdown makes accept4 fail, Serve returns, and only after the join may
// m_held be read without a lock. The listener is closed last, so its number cannot be reused while
// the thread still accepts on it.
FakeDisplay::~FakeDisplay() {
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR); // ends the blocked accept
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : m_held)
        ::close(fd);
    if (m_listener >= 0)
        ::close(m_listener);
}

int FakeDisplay::Connections() const {
    if (m_thread.joinable()) {
        pollfd pending{m_listener, POLLIN, 0};
        while (::poll(&pending, 1, 0) > 0)
            std::this_thread::yield();
    }
    return m_connections;
}

void FakeDisplay::Serve() {
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        ++m_connections;
        if (m_peer == DisplayPeer::ClosesAtOnce) {
            ::close(client);
            continue;
        }
        if (m_peer == DisplayPeer::Answers) {
            std::vector<std::uint8_t> request(m_requestSize);
            std::size_t got = 0;
            // A stream socket may deliver the request in pieces; a client that closes early ends
            // the loop and gets no reply.
            while (got < request.size()) {
                const ssize_t read = ::read(client, request.data() + got, request.size() - got);
                if (read <= 0)
                    break;
                got += static_cast<std::size_t>(read);
            }
            if (got == request.size())
                // A peer gone before the reply is one more peer that says nothing.
                [[maybe_unused]]
                const ssize_t sent = ::write(client, m_reply.data(), m_reply.size());
        }
        m_held.push_back(client);
    }
}

int FakeDisplay::FreeXDisplayNumber() {
    // Starting from the process id lets parallel test runs begin at different numbers: 12345 gives
    // 700 + 2345 = 3045. An abstract name disappears with its socket, so closing the probe frees
    // it again.
    for (int number = 700 + static_cast<int>(::getpid() % 5000);; ++number) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
        const bool free = Bind(probe, name, true) && ::access(name.c_str(), F_OK) != 0;
        ::close(probe);
        if (free)
            return number;
    }
}

std::vector<std::uint8_t> FakeDisplay::XSuccessReply() {
    // Success, unused, protocol 11.0, no further data.
    return {1, 0, 11, 0, 0, 0, 0, 0};
}

std::vector<std::uint8_t> FakeDisplay::WaylandSyncReply() {
    // wl_callback 2, event done (opcode 0), 12 bytes, a serial.
    return Words({2, (12u << 16) | 0u, 1});
}

} // namespace boxmoor::test

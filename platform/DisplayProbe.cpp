/*
 * Finds out whether a server really answers on an X or Wayland display, using plain sockets and no
 * display library. The two public functions turn the display name into an address, connect, send a
 * minimal request and judge the first bytes of the reply. Each sets one deadline at its start and
 * hands it down, so that all waits for connections and replies share the same time. Whatever goes
 * wrong on the way counts as no answer.
 */
#include "platform/DisplayProbe.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace boxmoor {
namespace {

using Clock = std::chrono::steady_clock;

// A non-blocking socket, closed on destruction.
class ProbeSocket {
public:
    // If no socket can be made, m_fd is negative and Connect fails, so callers need no check of
    // their own.
    explicit ProbeSocket(int family)
        : m_fd(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~ProbeSocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;

    bool Connect(const sockaddr* address, socklen_t length, Clock::time_point deadline) {
        if (m_fd < 0)
            return false;
        if (::connect(m_fd, address, length) == 0)
            return true;
        // EINPROGRESS means the connection is still being made; any other error ends the attempt.
        if (errno != EINPROGRESS || !Wait(POLLOUT, deadline))
            return false;
        // The socket turns writable when the attempt fails as well, so only SO_ERROR tells whether
        // it is connected.
        int error = 0;
        socklen_t size = sizeof error;
        return ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    bool Send(const void* bytes, std::size_t count) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that could end the
        // process. A partial send counts as failure; the requests here are only 12 bytes.
        return ::send(m_fd, bytes, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
    }

    // Reads exactly count bytes unless the peer closes, fails or the
    // deadline passes first.
    bool Receive(void* bytes, std::size_t count, Clock::time_point deadline) {
        auto* out = static_cast<std::uint8_t*>(bytes);
        std::size_t got = 0;
        while (got < count) {
            if (!Wait(POLLIN, deadline))
                return false;
            const ssize_t read = ::recv(m_fd, out + got, count - got, 0);
            // Zero means the peer closed. EAGAIN and EINTR go round again through Wait, which
            // keeps to the deadline.
            if (read <= 0 && !(read < 0 && (errno == EAGAIN || errno == EINTR)))
                return false;
            if (read > 0)
                got += static_cast<std::size_t>(read);
        }
        return true;
    }

private:
    bool Wait(short events, Clock::time_point deadline) {
        for (;;) {
            // Worked out anew on each round, so that interrupting signals cannot stretch the wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Less than a whole millisecond rounds to zero and counts as over. A negative value
            // must not reach poll, which would take it as "wait forever".
            if (left.count() <= 0)
                return false;
            pollfd entry{m_fd, events, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
            // poll also wakes for errors and hang-ups nobody asked for; without the wanted event
            // that is a failure.
            if (ready > 0)
                return (entry.revents & events) != 0;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    int m_fd;
};

std::optional<sockaddr_un> UnixAddress(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // Keeps a byte free for the closing zero: with Linux's 108-byte sun_path, a path may have 107
    // bytes and an abstract name 106.
    if (path.empty() || path.size() + offset >= sizeof address.sun_path)
        return std::nullopt;
    // The address was zeroed above, which supplies both the closing zero and the leading one that
    // marks an abstract name.
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    return address;
}

socklen_t UnixLength(const std::string& path, bool abstract) {
    // An abstract name is exactly its bytes after the leading zero.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                  (abstract ? 1 : 0));
}

// The X connection setup without authorisation: byte order, protocol 11.0
// and two empty authorisation fields. Every server answers it at once,
// with success, failure or a demand for authentication.
bool XServerReplies(ProbeSocket& socket, Clock::time_point deadline) {
    constexpr std::array<std::uint8_t, 12> kSetup = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Starts at a value that is no valid status. Of the valid ones 0 is a refusal, 1 success and 2
    // a demand for authentication, and each proves that an X server is there.
    std::uint8_t status = 0xFF;
    return socket.Send(kSetup.data(), kSetup.size()) && socket.Receive(&status, 1, deadline) &&
           status <= 2;
}

bool LocalXAnswers(const std::string& number, Clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    // Linux servers listen on the abstract name as well; clients try it first.
    for (const bool abstract : {true, false}) {
        const std::optional<sockaddr_un> address = UnixAddress(path, abstract);
        // Each try gets a fresh socket. The first that connects decides: if it gives no proper
        // reply, the other name is not tried.
        ProbeSocket socket(AF_UNIX);
        if (address && socket.Connect(reinterpret_cast<const sockaddr*>(&*address),
                                      UnixLength(path, abstract), deadline))
            return XServerReplies(socket, deadline);
    }
    return false;
}

bool RemoteXAnswers(const std::string& host, int number, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Display 1 is port 6001.
    const std::string port = std::to_string(6000 + number);
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return false;
    bool answers = false;
    // Tries the host's addresses in turn until one answers; they share the deadline, so a silent
    // one uses up time for those after it.
    for (const addrinfo* address = found; address && !answers; address = address->ai_next) {
        ProbeSocket socket(address->ai_family);
        answers = socket.Connect(address->ai_addr, address->ai_addrlen, deadline) &&
                  XServerReplies(socket, deadline);
    }
    ::freeaddrinfo(found);
    return answers;
}

} // namespace

bool XDisplayAnswers(const QByteArray& display, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    // The last colon, since a host may itself contain some. "box:10.0" splits into host "box" and
    // number "10", the screen after the dot being cut off.
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    bool isNumber = false;
    const int value = number.toInt(&isNumber);
    // 59535 is the largest number whose port, 6000 more, still fits: 65535.
    if (!isNumber || value < 0 || value > 59535 || host.startsWith('/'))
        return false;
    if (host.isEmpty() || host == "unix")
        return LocalXAnswers(number.toStdString(), deadline);
    return RemoteXAnswers(host.toStdString(), value, deadline);
}

bool WaylandDisplayAnswers(const QByteArray& display, const QByteArray& runtimeDir,
                           std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    // A relative name needs the runtime folder, an absolute path does not.
    if (display.isEmpty() || (!display.startsWith('/') && runtimeDir.isEmpty()))
        return false;
    const std::string path =
        (display.startsWith('/') ? display : runtimeDir + '/' + display).toStdString();
    const std::optional<sockaddr_un> address = UnixAddress(path, false);
    ProbeSocket socket(AF_UNIX);
    if (!address || !socket.Connect(reinterpret_cast<const sockaddr*>(&*address),
                                    UnixLength(path, false), deadline))
        return false;
    // wl_display.sync (object 1, opcode 0, 12 bytes) with the new callback
    // object 2; a compositor answers with the callback's done event (or an
    // error on the display), each starting with the object's id.
    constexpr std::array<std::uint32_t, 3> kSync = {1, (12u << 16) | 0u, 2};
    // The second word carries the message size in its upper half and the opcode in its lower. A
    // done event has 12 bytes, and less than 8 cannot be a message, as the header alone takes that
    // much.
    std::array<std::uint32_t, 2> header{};
    return socket.Send(kSync.data(), sizeof kSync) &&
           socket.Receive(header.data(), sizeof header, deadline) &&
           (header[0] == 1 || header[0] == 2) && (header[1] >> 16) >= 8;
}

} // namespace boxmoor

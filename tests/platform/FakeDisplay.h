#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace boxmoor::test {

// What sits where a display's socket should be.
enum class DisplayPeer {
    NoSocket,      // nothing at all
    PlainFile,     // a file that is no socket (Wayland only)
    NobodyListens, // a socket bound, never listened on
    SaysNothing,   // accepts and never answers
    ClosesAtOnce,  // accepts and closes
    Answers,       // reads the request and sends the reply
};

// A display server stand-in on a Unix socket, a path or (for X) an abstract
// name, serving on a thread of its own until destroyed.
class FakeDisplay {
public:
    // reply is what Answers sends after reading requestSize bytes.
    FakeDisplay(DisplayPeer peer, const std::string& path, bool abstract,
                std::vector<std::uint8_t> reply = {}, std::size_t requestSize = 0);
    ~FakeDisplay();
    FakeDisplay(const FakeDisplay&) = delete;
    FakeDisplay& operator=(const FakeDisplay&) = delete;

    bool Ready() const { return m_ready; }
    // Connections made so far, once none waits to be accepted any more.
    int Connections() const;

    // A free X display number, its abstract socket name still unbound.
    static int FreeXDisplayNumber();
    // An X server's first reply: success, protocol 11.0.
    static std::vector<std::uint8_t> XSuccessReply();
    // A compositor's answer to wl_display.sync: the callback's done event.
    static std::vector<std::uint8_t> WaylandSyncReply();

private:
    void Serve();

    DisplayPeer m_peer;
    std::vector<std::uint8_t> m_reply;
    std::size_t m_requestSize;
    int m_listener = -1;
    bool m_ready = false;
    std::atomic<int> m_connections{0};
    std::vector<int> m_held; // connections kept open without an answer
    std::thread m_thread;
};

} // namespace boxmoor::test

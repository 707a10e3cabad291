#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <thread>

namespace boxmoor {

// One thread at a time uses an archive. In a debug build every entry point
// takes the turn: the first thread to enter holds it, may enter again (a
// progress sink calling back into the archive) and gives it back when it
// leaves last; another thread entering meanwhile trips the assertion. A
// release build checks nothing and pays nothing.
class ThreadTurn {
public:
    class Held {
    public:
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
#ifndef NDEBUG
        ~Held() {
            if (--m_turn.m_depth == 0)
                m_turn.m_owner.store(std::thread::id());
        }

    private:
        friend class ThreadTurn;
        explicit Held(ThreadTurn& turn) : m_turn(turn) {
            std::thread::id holder;
            const bool taken =
                turn.m_owner.compare_exchange_strong(holder, std::this_thread::get_id());
            assert((taken || holder == std::this_thread::get_id()) &&
                   "an archive is used by two threads at once");
            static_cast<void>(taken);
            ++turn.m_depth;
        }
        ThreadTurn& m_turn;
#else
        // Not defaulted: a holder with a trivial destructor would read as an
        // unused variable at every entry point.
        ~Held() {} // NOLINT(modernize-use-equals-default)

    private:
        friend class ThreadTurn;
        explicit Held(ThreadTurn&) {}
#endif
    };

    [[nodiscard]] Held Take() {
        return Held(*this);
    }

#ifndef NDEBUG
private:
    std::atomic<std::thread::id> m_owner;
    std::size_t m_depth = 0; // changed by the holder only
#endif
};

} // namespace boxmoor

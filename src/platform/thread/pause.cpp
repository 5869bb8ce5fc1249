/*
 * Sleeps until a steady-clock deadline and asks `stopped` before each sleep, returning false when
 * it holds and true once the deadline passes. Each sleep is either a ppoll that a readable
 * descriptor ends early, or a nanosleep of at most 5 ms.
 */
#include "platform/thread/pause.h"

#include <poll.h>
#include <time.h>

#include <chrono>

namespace thread_detail {

bool PauseWatching(uint32_t ms, const std::function<bool()>& stopped, std::initializer_list<int> fds, bool stepped) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    pollfd p[4];
    nfds_t n = 0;
    // Descriptors past the fourth are dropped.
    for (int fd : fds)
        if (n < 4) p[n++] = pollfd{fd, POLLIN, 0};
    for (;;) {
        if (stopped()) return false;
        // The rest to the nanosecond, so that no pause ends before its time.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        if (stepped) {
            // With 12 ms left, it sleeps 5, then 5, then 2.
            const long long step = left < 5000000 ? left : 5000000;
            const timespec ts{0, static_cast<long>(step)};
            nanosleep(&ts, nullptr);
            continue;
        }
        const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        ppoll(p, n, &ts, nullptr);
    }
}

}  // namespace thread_detail

#include "platform/thread/stop_or_end.h"

#include <poll.h>
#include <time.h>

#include <chrono>

#include "platform/thread/end_of_task.h"
#include "platform/thread/stop_signal.h"

namespace stop_or_end {

bool Stopped(const StopSignal* stop) {
    return end_of_task::Stops() || (stop && stop->Raised());
}

bool Pause(uint32_t ms, const StopSignal* stop) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (Stopped(stop)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        pollfd p[2];
        nfds_t n = 0;
        if (end_of_task::WaitFd() >= 0) p[n++] = pollfd{end_of_task::WaitFd(), POLLIN, 0};
        if (stop && stop->Fd() >= 0) p[n++] = pollfd{stop->Fd(), POLLIN, 0};
        // Without a descriptor a raise is still seen within a short step.
        const long long step = n == 2 || (n == 1 && !stop) ? left : (left < 5000000 ? left : 5000000);
        const timespec ts{static_cast<time_t>(step / 1000000000), static_cast<long>(step % 1000000000)};
        ppoll(p, n, &ts, nullptr);
    }
}

}  // namespace stop_or_end

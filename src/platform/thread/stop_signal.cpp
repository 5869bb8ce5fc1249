#include "platform/thread/stop_signal.h"

#include "platform/thread/end_of_task.h"

#include <poll.h>
#include <time.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

WakeFd::WakeFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeFd::~WakeFd() {
    if (fd_ >= 0) close(fd_);
}

void WakeFd::Raise() const {
    if (fd_ < 0) return;
    uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {}
}

void WakeFd::Clear() const {
    if (fd_ < 0) return;
    uint64_t value;
    while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {}
}

void StopSignal::Raise() {
    raised_.store(true, std::memory_order_release);
    wake_.Raise();
}

bool StopSignal::Raised() const {
    return raised_.load(std::memory_order_acquire) || end_of_task::Stops();
}

void StopSignal::Reset() {
    raised_.store(false, std::memory_order_release);
    wake_.Clear();
}

bool StopSignal::Pause(uint32_t ms) const {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (Raised()) return false;
        // The rest is kept to the nanosecond: rounding it down to whole
        // milliseconds ended every pause up to a millisecond early.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        const int endFd = end_of_task::WaitFd();
        if (!wake_.Valid() || (endFd < 0 && !end_of_task::InSequence())) {
            // No descriptor: sleep in short steps so that a raise is still seen quickly.
            const long long step = left < 5000000 ? left : 5000000;
            const timespec ts{0, static_cast<long>(step)};
            nanosleep(&ts, nullptr);
            continue;
        }
        pollfd p[2] = {{wake_.Fd(), POLLIN, 0}, {endFd, POLLIN, 0}};
        const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        ppoll(p, 2, &ts, nullptr);
    }
}

#include "platform/thread/end_of_task.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace end_of_task {
namespace {

std::atomic<bool> asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Made before main() runs, so that a signal handler never has to make it.
const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

}  // namespace

void Ask() {
    const int saved = errno;
    asked.store(true, std::memory_order_release);
    if (wakeFd >= 0) {
        const uint64_t one = 1;
        ssize_t n = write(wakeFd, &one, sizeof one);
        (void)n;
    }
    errno = saved;
}

bool Asked() {
    return asked.load(std::memory_order_acquire);
}

int Fd() {
    return wakeFd;
}

bool Pause(uint32_t ms) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (Asked()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        if (wakeFd < 0) {
            const long long step = left < 5000000 ? left : 5000000;
            const timespec ts{0, static_cast<long>(step)};
            nanosleep(&ts, nullptr);
            continue;
        }
        pollfd p{wakeFd, POLLIN, 0};
        const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        ppoll(&p, 1, &ts, nullptr);
    }
}

void Forget() {
    asked.store(false, std::memory_order_release);
    if (wakeFd >= 0) {
        uint64_t value;
        while (read(wakeFd, &value, sizeof value) < 0 && errno == EINTR) {}
    }
}

}  // namespace end_of_task

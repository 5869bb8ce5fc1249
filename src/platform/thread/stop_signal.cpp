/*
 * A worker's stop is an atomic flag plus an eventfd. Raise sets the flag and makes the descriptor
 * readable, so a ppoll wakes and sees Stopped(); Reset clears both. Pause and WaitFor give
 * PauseWatching the worker's descriptor and end_of_task::WaitFd().
 */
#include "platform/thread/stop_signal.h"

#include "platform/thread/pause.h"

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
    // One read of an eventfd returns the whole counter and resets it to zero, however many raises
    // came before.
    while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {}
}

void StopSignal::Raise() {
    raised_.store(true, std::memory_order_release);
    wake_.Raise();
}

bool StopSignal::Stopped() const {
    return raised_.load(std::memory_order_acquire) || end_of_task::Stops();
}

void StopSignal::Reset() {
    raised_.store(false, std::memory_order_release);
    wake_.Clear();
}

bool StopSignal::Pause(uint32_t ms) const {
    const int endFd = end_of_task::WaitFd();
    // Without a descriptor the pause steps, so that a raise is still seen quickly.
    const bool stepped = !wake_.Valid() || (endFd < 0 && !end_of_task::InSequence());
    return thread_detail::PauseWatching(ms, [this] { return Stopped(); }, {wake_.Fd(), endFd}, stepped);
}

bool StopSignal::WaitFor(const WakeFd& wake, const std::function<bool()>& done) const {
    const int endFd = end_of_task::WaitFd();
    // Inside the end sequence endFd is -1 on purpose, so a missing end descriptor there does not
    // force stepping.
    const bool stepped = !wake.Valid() || !wake_.Valid() || (endFd < 0 && !end_of_task::InSequence());
    constexpr uint32_t kUntilWoken = 3600000;  // an hour at a time: only a wake ends it
    for (;;) {
        if (done()) return true;
        bool ended = false;
        // `ended` records whether a stop ended the round, so a done() that became true loops back
        // and returns true.
        thread_detail::PauseWatching(kUntilWoken, [&] { return (ended = Stopped()) || done(); },
                                     {wake.Fd(), wake_.Fd(), endFd}, stepped);
        if (ended) return false;
    }
}

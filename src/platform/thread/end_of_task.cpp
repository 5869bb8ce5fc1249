#include "platform/thread/end_of_task.h"

#include "platform/thread/pause.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace end_of_task {
namespace {

std::atomic<bool> asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Made before main() runs, so that a signal handler never has to make it.
const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

std::atomic<bool> displayGone{false};
// Counts the ends forgotten: a limit ends the process only for the end it was started for.
std::atomic<uint64_t> forgotten{0};
// The end (counted as `forgotten` counts) whose limit runs.
std::atomic<uint64_t> limitFor{~uint64_t{0}};
thread_local int sequenceDepth = 0;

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

Sequence::Sequence() {
    ++sequenceDepth;
}

Sequence::~Sequence() {
    --sequenceDepth;
}

bool InSequence() {
    return sequenceDepth > 0;
}

bool Stops() {
    return sequenceDepth == 0 && Asked();
}

int WaitFd() {
    return sequenceDepth > 0 ? -1 : wakeFd;
}

void AskWithoutDisplay() {
    displayGone.store(true, std::memory_order_release);
    Ask();
}

bool DisplayGone() {
    return displayGone.load(std::memory_order_acquire);
}

void StartLimit(uint32_t ms) {
    const uint64_t generation = forgotten.load();
    if (limitFor.exchange(generation) == generation) return;
    std::thread([ms, generation] {
        // Slept in steps: a forgotten end frees the limit for the next one at once.
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end && forgotten.load() == generation)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (forgotten.load() != generation || !Asked()) return;
        std::fputs("the end took too long: the process ends without it\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }).detach();
}

int Fd() {
    return wakeFd;
}

bool Pause(uint32_t ms) {
    return thread_detail::PauseWatching(ms, [] { return Stops(); }, {WaitFd()}, wakeFd < 0 && !InSequence());
}

void Forget() {
    forgotten.fetch_add(1);
    asked.store(false, std::memory_order_release);
    if (wakeFd >= 0) {
        uint64_t value;
        while (read(wakeFd, &value, sizeof value) < 0 && errno == EINTR) {}
    }
}

}  // namespace end_of_task

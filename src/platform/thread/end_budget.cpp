#include "platform/thread/end_budget.h"

#include "platform/thread/end_of_task.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace end_budget {
namespace {

using Clock = std::chrono::steady_clock;
// The moment the end's time started (steady clock, ns; 0: not started). An end that was
// forgotten (refused) gives the next one a fresh budget.
std::atomic<int64_t> startedAt{0};

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

void Start() {
    if (!end_of_task::Asked()) {
        startedAt.store(0);
        return;
    }
    int64_t none = 0;
    const int64_t now = std::max<int64_t>(Now(), 1);
    startedAt.compare_exchange_strong(none, now);
}

uint32_t Fit(uint32_t wantedMs) {
    if (!end_of_task::Asked()) {
        startedAt.store(0);
        return wantedMs;
    }
    Start();
    const int64_t takenMs = (Now() - startedAt.load()) / 1000000;
    const int64_t leftMs = int64_t(end_of_task::kEndBoundMs) - int64_t(kReserveMs) - takenMs;
    return static_cast<uint32_t>(std::clamp<int64_t>(leftMs, 0, wantedMs));
}

}  // namespace end_budget

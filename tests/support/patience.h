// How long a test waits for something that must come (a command at the
// instrument, a reply processed, a window shown, a file written, a link
// closed). The bound only ends a test that fails anyway, so it is sized to the
// slowest machine the tests run on (a sanitizer build beside a load of 20 on 8
// cores), never to an unloaded one: a passing test never waits it out. A test
// that shows something does NOT happen waits a window of its own and says why.
#pragma once
#include <chrono>

namespace testsupport {

inline constexpr int kMustComeMs = 60000;
inline constexpr std::chrono::milliseconds kMustCome{kMustComeMs};

// Runs `between` (a short sleep, the window thread's events) until `done`
// holds; false when it still does not after `bound`.
template <class Done, class Between>
bool Eventually(Done done, Between between, std::chrono::milliseconds bound = kMustCome) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        between();
    }
    return true;
}

}  // namespace testsupport

// The monotonic timer.
#include "platform/sys/utility.h"

#include <chrono>
#include <thread>

double Timer() {
    using namespace std::chrono;
    // The start is taken on the first call, so that call returns 0.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// A worker's stop signal and the end of the task, heeded as one: a worker step that waits
// (a firmware step, its pauses) returns as soon as either is raised.
#pragma once
#include <cstdint>

class StopSignal;

namespace stop_or_end {

// The worker's stop (may be null) was raised, or the end of the task asked (and the calling
// thread does not run the end sequence).
bool Stopped(const StopSignal* stop);
// Sleeps ms milliseconds: true when the whole pause elapsed, false as soon as the worker's
// stop (may be null) is raised or the end of the task asked.
bool Pause(uint32_t ms, const StopSignal* stop);

}  // namespace stop_or_end

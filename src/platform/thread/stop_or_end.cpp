#include "platform/thread/stop_or_end.h"

#include "platform/thread/end_of_task.h"
#include "platform/thread/stop_signal.h"

namespace stop_or_end {

// A worker's signal already includes the end of the task: without one, the end alone.
bool Stopped(const StopSignal* stop) {
    return stop ? stop->Stopped() : end_of_task::Stops();
}

bool Pause(uint32_t ms, const StopSignal* stop) {
    return stop ? stop->Pause(ms) : end_of_task::Pause(ms);
}

}  // namespace stop_or_end

// The one sleeping pause under the stop signal and the end of the task.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace thread_detail {

// Sleeps ms milliseconds, woken when one of `fds` becomes readable (a negative one is left
// out). Returns false as soon as `stopped()` holds, true when the whole pause elapsed. With
// `stepped` (a descriptor it needs is missing) it sleeps in 5 ms steps, so that a stop is
// still seen quickly.
bool PauseWatching(uint32_t ms, const std::function<bool()>& stopped, std::initializer_list<int> fds, bool stepped);

}  // namespace thread_detail

// The end's own waits share the end's bound (end_of_task::kEndBoundMs): a reply still owed
// before the release, the pause after the reset, a reply on its way at a close. Together they
// may take the bound less what the end has already taken and less a reserve for what follows
// them (the saves with their syncs, the close of the windows, the process's exit), so that a
// wait that cannot be useful any more is not waited for.
//
// The end's time starts at the first look at the budget once the end is asked; the end
// sequence looks at it as it begins (Start), its waits then take what they may (Fit).
#pragma once
#include <cstdint>

namespace end_budget {

// What follows the end's waits: the saves and their syncs on a loaded machine, the close and
// the process's exit.
constexpr uint32_t kReserveMs = 1500;

// The end's time starts now, unless it has started already. While the end is not asked, the
// time of an end forgotten meanwhile is dropped: the next end has its whole budget.
void Start();
// The part of `wantedMs` the end's waits may still take: all of it while the end is not asked.
uint32_t Fit(uint32_t wantedMs);

}  // namespace end_budget

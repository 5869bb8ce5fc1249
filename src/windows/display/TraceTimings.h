// Pauses of the refresh worker. The program runs with the defaults; tests of
// the link recovery shorten the recovery pauses to keep their runs short.
#pragma once
#include <cstdint>

struct RefreshTimings {
    uint32_t cyclePauseMs = 50;              // before every request
    uint32_t usbReopenPauseMs = 1000;        // USB recovery: between closing and re-opening the session
    uint32_t usbRecoveryPauseMs = 1000;      // USB recovery: after re-opening, box still shown
    uint32_t networkRecoveryPauseMs = 2000;  // network recovery, box shown
};
void SetRefreshTimings(const RefreshTimings& timings);
RefreshTimings GetRefreshTimings();

// Utility calls: delays, timers, application folder, files, launching programs.
#pragma once
#include <string>

// Waits for the given seconds. On the window thread the windows keep painting,
// but no callback of the program runs in the middle of the wait.
void Delay(double seconds);
// Seconds since an arbitrary start, monotonic, with sub-millisecond resolution.
double Timer();

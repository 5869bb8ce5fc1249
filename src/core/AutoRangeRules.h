// Decisions of the auto-range from one processed trace reply: which channel
// steps its volts per division, whether the trigger auto-level runs, and
// whether the time base steps. Pure; the window side carries them out.
#pragma once
#include <cstdint>

inline constexpr int kAutoRangeStatusRun = 7;
inline constexpr int kAutoRangeStatusReady = 4;

struct AutoRangeChannel {
    const uint8_t* row = nullptr;  // 2500 display samples of the whole record
    bool shown = false;
    int offset = 0;            // counts of 1/22 division
    int sensitivityIndex = 0;  // 0..14
};

struct VerticalRange {
    int step[2] = {0, 0};    // +1 less sensitive, -1 more sensitive, 0 none
    double waitSeconds = 0;  // pause after the presses (0 when none stepped)
};

// Status 7 only. sensRange: the model's 15 volts per division; lowest: 1 on
// model 40, 3 on the others; highest: 14; tbaseSeconds: seconds per division
// of timeBaseIndex.
VerticalRange DecideVerticalRange(const AutoRangeChannel ch[2], const double* sensRange, int lowest, int highest,
                                  int timeBaseIndex, double tbaseSeconds);

// The trigger auto-level (a vertical autoset of the trigger channel) of a
// reply that is not status 7.
bool AutoLevelWanted(int status, int triggerMode, uint32_t rate, int triggerSource);

// Horizontal: -1 a faster time base, +1 a slower one, 0 none.
int DecideHorizontalRange(int status, uint32_t rate, uint32_t previousRate, int timeBaseIndex, double tbaseSeconds);

// Pauses, seconds.
inline constexpr double kAutoRangeShortWait = 0.2;

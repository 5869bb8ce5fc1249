/*
 * Turns one processed trace reply into auto-range decisions: per-channel volts-per-division steps
 * from the trace's extremes, whether the trigger auto-level runs, and a time-base step from the
 * measured rate. Each function reads only its arguments and returns a decision for the window side
 * to carry out.
 */
#include "core/AutoRangeRules.h"

#include <cmath>
#include <cstdlib>

VerticalRange DecideVerticalRange(const AutoRangeChannel ch[2], const double* sens, int lowest, int highest,
                                  int timeBaseIndex, double tbaseSeconds) {
    VerticalRange v;
    bool stepped = false;
    for (int k = 0; k < 2; ++k) {
        const AutoRangeChannel& c = ch[k];
        if (!c.shown || c.row == nullptr) continue;
        int lo = 255, hi = 0;
        for (int i = 0; i < 2500; ++i) {
            lo = c.row[i] < lo ? c.row[i] : lo;
            hi = c.row[i] > hi ? c.row[i] : hi;
        }
        // Trace centre on the 0..255 display scale at 32 codes per division: offset 22 (one
        // division) gives 160.
        const int centre = c.offset * 32 / 22 + 128;
        const int below = centre - lo, above = hi - centre;
        const int idx = c.sensitivityIndex;
        int step = 0;
        if ((lo == 0 || hi == 255) && idx != highest && idx < highest) {
            step = 1;
        } else if (idx > lowest && idx <= 14 && sens != nullptr && sens[idx - 1] > 0) {
            // Steps to a more sensitive range only when both excursions, scaled by the ranges'
            // ratio plus a 0.4 margin, stay inside 0..255; centre 128, lo 100, hi 150 and ratio 2
            // give 60.8 and 180.8, so step -1.
            const double r = sens[idx] / sens[idx - 1] + 0.4;
            if (centre - r * below > 0 && centre + r * above < 255) step = -1;
        }
        v.step[k] = step;
        stepped = stepped || step != 0;
    }
    if (stepped) {
        v.waitSeconds = 0.2;
        if (timeBaseIndex > 24 && std::isfinite(tbaseSeconds) && tbaseSeconds > 0) v.waitSeconds = 11 * tbaseSeconds;
    }
    return v;
}

bool AutoLevelWanted(int status, int triggerMode, uint32_t rate, int triggerSource) {
    return status != kAutoRangeStatusRun && triggerMode == 1 && status == kAutoRangeStatusReady &&
           (rate & 0xFFFFFF) > 5 && (triggerSource == 0 || triggerSource == 1);
}

int DecideHorizontalRange(int status, uint32_t rate, uint32_t previousRate, int timeBaseIndex, double T) {
    const int64_t v = rate & 0xFFFFFF, previous = previousRate & 0xFFFFFF;
    // Acts only on a rate reading that moved by less than 5 since the previous one.
    if (status <= 4 || v <= 1 || std::llabs(v - previous) >= 5) return 0;
    if (!(std::isfinite(T) && T > 0)) return 0;
    const double F = 1.0 / T;
    const double q = static_cast<double>(v) / 0.3;
    // With T 0.001 (F 1000), rate 200 gives q 667 > 556, a faster base; rate 50 gives q 167 < 200,
    // a slower one.
    if (q > F / 1.8 && timeBaseIndex > 6) return -1;
    if (q < F / 5.0 && timeBaseIndex < 33) return 1;
    return 0;
}

// Frequency zoom of the spectrum view (see FftZoom.h).
#include "core/FftZoom.h"

#include "core/ScaleTables.h"

#include <algorithm>
#include <cmath>

namespace {

// A step whose percentage is a rounding error below its nominal value still
// counts as reaching it (at indexes 8 to 10 the 10 % step computes a hair
// below 10 in double arithmetic).
constexpr double kStepSlack = 1e-9;

int Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    // NaN and infinity give 0, and the clamp keeps the value inside int, which a direct cast of an
    // out-of-range double would not.
    return static_cast<int>(std::clamp(std::trunc(v), -2.0e9, 2.0e9));
}

// This snapshot is what FftZoomOn restores when zoom is switched back on over the same base time
// base.
void Remember(FftZoomState& s) {
    s.savedPercent = s.percent;
    s.savedFirstLine = s.firstLine;
    s.savedIndex = s.index;
}

double Centre(const FftZoomState& s) {
    const double pct = s.percent;
    // percent x 2500 / 400 is half of the shown lines, so this is the first line plus half the
    // span. The cap, 1250 - half span, is the centre of the last possible window. At 50 % with
    // firstLine 300 it gives min(612.5, 937.5), which truncates to 612.
    return std::trunc(std::min(s.firstLine + pct * 2500.0 / 400.0, 1250.0 * (1.0 - pct / 200.0)));
}

}  // namespace

double FftHzPerDiv(int index) {
    index = std::clamp(index, kFftFirstHzIndex, kFftLastHzIndex);
    return 12.5 / TbaseRange[index];
}

double FftZoomPercentOf(int index, int base) {
    return 100.0 * FftHzPerDiv(index) / FftHzPerDiv(base);
}

int FftShownLines(float percent) {
    // The percentage of 1250 lines: 10 % shows 125.
    const double n = static_cast<double>(percent) * 2500.0 / 2.0 / 100.0;
    if (!std::isfinite(n)) return 0;
    return Trunc(n);
}

FftScrollSetting FftScrollFor(double percent, double centre) {
    FftScrollSetting b;
    // maximum is the last possible first line, and value is the centre minus half the span. At 50
    // % with centre 625 this gives maximum 625, value 312, page 312.
    b.maximum = Trunc(1250.0 * (1.0 - percent / 100.0));
    b.value = Trunc(centre - percent * 2500.0 / 400.0);
    b.page = Trunc(1250.0 * (1.0 - percent / 100.0) * percent / 100.0);
    return b;
}

FftZoomResult FftZoomOn(FftZoomState& s, bool restore) {
    FftZoomResult r;
    s.zoomOn = 1;
    if (s.timeBaseIndex >= kFftLastHzIndex) {
        // No slower scale exists: the view stays unzoomed.
        s.zoomOn = 0;
        r.hzIndex = s.timeBaseIndex;
        return r;
    }
    // Both the time base and the requested index are pulled up to the first index that has a
    // Hz-per-division value.
    if (s.timeBaseIndex < kFftFirstHzIndex) s.timeBaseIndex = s.requestedTimeBaseIndex = kFftFirstHzIndex;
    const int tb = s.timeBaseIndex;
    s.index = tb;
    double centre = 0.0;
    if (restore) {
        s.baseIndex = tb;
        s.savedIndex = tb;
        s.savedPercent = s.percent;
        s.savedFirstLine = s.firstLine;
        // savedIndex climbs until its Hz per division is no more than percent of the base's,
        // allowing for slack. With percent 25 it stops at the first step at or below a quarter of
        // the base's span.
        while (FftHzPerDiv(s.savedIndex) > s.percent * FftHzPerDiv(s.baseIndex) / 100.0 * (1.0 + kStepSlack) &&
               s.savedIndex < kFftLastHzIndex)
            ++s.savedIndex;
        s.index = s.savedIndex;
        // percent x 625 / 100 is half the shown span. Unlike Centre, this is not capped.
        centre = std::trunc(s.firstLine + s.percent * 625.0 / 100.0);
    } else if (s.savedPercent == 100.0 || s.baseIndex != tb) {
        s.baseIndex = tb;
        if (s.index != kFftLastHzIndex && s.percent != 1.0f &&
            FftZoomPercentOf(s.index + 1, s.baseIndex) >= 1.0 - kStepSlack) {
            s.percent = static_cast<float>(FftZoomPercentOf(s.index + 1, s.baseIndex));
            ++s.index;
        }
        centre = std::trunc(s.firstLine + s.percent * 625.0 / 100.0);
        Remember(s);
    } else {
        s.baseIndex = tb;
        s.percent = static_cast<float>(s.savedPercent);
        s.firstLine = s.savedFirstLine;
        s.index = s.savedIndex;
        centre = Centre(s);
    }
    // 2 is the value FftSanitizeZoom keeps. Any other value makes it reset the zoom.
    s.zoom = 2;
    s.lastStepPercent = s.percent;
    r.zoomShown = true;
    r.scroll = true;
    r.bar = FftScrollFor(s.percent, centre);
    r.hzIndex = s.index;
    return r;
}

FftZoomResult FftZoomIn(FftZoomState& s) {
    FftZoomResult r;
    // A step that would show more than every line (a step below the base's own) is refused.
    const double next = FftZoomPercentOf(s.index + 1, s.baseIndex);
    // The step is taken only when a next index exists, percent is not already 10, and the next
    // percentage lies between 10 and 100.
    if (s.index != kFftLastHzIndex && s.percent != 10.0f && next >= 10.0 - kStepSlack && next <= 100.0) {
        s.percent = static_cast<float>(next);
        ++s.index;
    }
    Remember(s);
    const double centre = std::trunc(s.firstLine + s.percent * 625.0 / 100.0);
    s.lastStepPercent = s.percent;
    r.zoomShown = true;
    r.scroll = true;
    r.bar = FftScrollFor(s.percent, centre);
    r.hzIndex = s.index;
    return r;
}

FftZoomResult FftZoomOut(FftZoomState& s) {
    FftZoomResult r;
    r.zoomShown = true;
    if (s.index != kFftFirstHzIndex) {
        // The percentage is capped at 100, so stepping out past the base's scale ends the zoom
        // just below.
        s.percent = static_cast<float>(std::min(FftZoomPercentOf(s.index - 1, s.baseIndex), 100.0));
        --s.index;
    }
    r.hzIndex = s.index;
    if (s.percent >= 100.0f) {
        s.percent = 100.0f;
        if (s.timeBaseIndex < kFftFirstHzIndex) s.timeBaseIndex = s.requestedTimeBaseIndex = kFftFirstHzIndex;
        s.zoom = 0;
        s.firstLine = 0;
        s.zoomOn = 0;
        r.leftZoom = true;
        r.zoomShown = false;
    }
    // After leaving zoom this stores savedPercent 100, so the next FftZoomOn takes the fresh-zoom
    // branch instead of restoring.
    Remember(s);
    s.firstLine = Trunc(std::min<double>(s.firstLine, 1250.0 * (1.0 - s.percent / 100.0)));
    const double centre = Centre(s);
    s.lastStepPercent = s.percent;
    r.scroll = true;
    r.bar = FftScrollFor(s.percent, centre);
    return r;
}

FftZoomResult FftZoomOff(FftZoomState& s) {
    FftZoomResult r;
    if (s.timeBaseIndex < kFftFirstHzIndex) s.timeBaseIndex = s.requestedTimeBaseIndex = kFftFirstHzIndex;
    // zoomMode is cleared only here, not by FftZoomOut.
    s.zoomMode = 0;
    s.zoom = 0;
    s.firstLine = 0;
    s.percent = 100.0f;
    s.zoomOn = 0;
    r.leftZoom = true;
    r.hzIndex = s.timeBaseIndex;
    return r;
}

void FftSanitizeZoom(FftZoomState& s) {
    if (s.zoom != 2) {
        s.zoom = 0;
        s.percent = 100.0f;
        s.firstLine = 0;
        return;
    }
    const int n = FftShownLines(s.percent);
    // A percentage that is not finite, or one showing no lines or more than 1250, resets to the
    // full view.
    if (!std::isfinite(s.percent) || n < 1 || n > 1250) {
        s.percent = 100.0f;
        s.firstLine = 0;
        return;
    }
    s.firstLine = std::clamp(s.firstLine, 0, 1250 - n);
}

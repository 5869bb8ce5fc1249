/*
 * Turns a zoom into positions on the 50000-sample record and on the 2500-point overview, where one
 * point covers 20 samples. Ratio and Table clean up their inputs, so every function can work with
 * a bad ratio or a null time-base table. ChooseZoomOn uses the step functions and ZoomWindowStart
 * to pick the zoom, then writes it back into the caller's KeptZoom. The overview functions go from
 * a zoom start to a window, from a cursor move to a new window, and from a window back to a zoom
 * start.
 */
#include "core/TraceZoomMath.h"

#include <algorithm>
#include <cmath>

#include "core/TraceGeometry.h"

namespace {

// A ratio that is not finite or not positive becomes 20, the whole record, so window widths and
// divisions stay defined.
double Ratio(double r) {
    return std::isfinite(r) && r > 0 ? r : kWholeRecordRatio;
}

// A null table or a non-finite entry reads as 0. Callers check base > 0 before they divide by it.
double Table(TimeBaseTable table, int index) {
    const double v = table ? table(index) : 0;
    return std::isfinite(v) ? v : 0;
}

}  // namespace

// Example: centre 25000 at ratio 2 gives a 5000-sample window, so start = 22500, below the top
// limit of 45000. A ratio above 20 makes the top limit negative, and the last max then returns 0.
int32_t ZoomWindowStart(double centre, double ratio) {
    ratio = Ratio(ratio);
    int32_t start = std::max(SaturatingTrunc(centre - 1250 * ratio), 0);
    start = std::min(start, SaturatingTrunc(kRecordSamples - 2500 * ratio));
    return std::max(start, 0);
}

double RatioOfChosenIndex(int requestedIndex) {
    switch (requestedIndex) {
    case 2: return 1.0;
    case 3: return 2.0;
    case 4: return 4.0;
    case 5: return 10.0;
    default: return 0.0;
    }
}

int DisplayedIndexFor(int baseIndex, double ratio, TimeBaseTable table) {
    const double target = Table(table, baseIndex) * Ratio(ratio) / 20;
    // The 1-2-5 values are not exact in binary: a value equal to the target
    // within rounding counts as reaching it.
    const double wanted = target * (1 - 1e-9);
    // The scan stops at the last index even if no entry reaches the target. With a null table the
    // target is 0, so z stays 0.
    int z = 0;
    while (z < kLastTimeBaseIndex && Table(table, z) < wanted) ++z;
    return z;
}

// The step is taken only when the next lower time base still gives a window of at least 2500
// samples (r >= 1). Example: base 1e-3 s/div and table(z-1) = 5e-4 give r = 10.
ZoomSteps FirstZoomStep(int baseIndex, ZoomSteps s, TimeBaseTable table) {
    const double base = Table(table, baseIndex);
    if (s.displayedIndex != 0 && s.ratio != 1.0 && base > 0) {
        const double r = Table(table, s.displayedIndex - 1) * 20 / base;
        if (r >= 1.0) {
            s.ratio = r;
            s.displayedIndex -= 1;
        }
    }
    return s;
}

ZoomSteps ZoomInStep(int baseIndex, ZoomSteps s, TimeBaseTable table) {
    const double base = Table(table, baseIndex);
    if (s.displayedIndex > 0 && s.ratio != 1.0 && base > 0) {
        // The ratio is rounded to the nearest whole number, so table values that are not exact
        // still land on 1, 2, 4 or 10. The test r > 0.9 therefore accepts any r of 1 or more.
        const double r = std::trunc(Table(table, s.displayedIndex - 1) * 20 / base + 0.5);
        if (r > 0.9) {
            s.ratio = r;
            s.displayedIndex -= 1;
        }
    }
    return s;
}

ZoomSteps ZoomOutStep(int baseIndex, ZoomSteps s, double largestRatio, TimeBaseTable table) {
    const double base = Table(table, baseIndex);
    if (s.displayedIndex < kLastTimeBaseIndex && s.ratio < 20.0 && base > 0) {
        // The ratio is capped at largestRatio, but the displayed index still moves up.
        s.ratio = std::min(Table(table, s.displayedIndex + 1) * 20 / base, largestRatio);
        s.displayedIndex += 1;
    }
    return s;
}

ZoomOnChoice ChooseZoomOn(bool restore, int requestedIndex, int timeBaseIndex, double ratio, int32_t zoomStart,
                          int32_t triggerDelay, KeptZoom* kept, TimeBaseTable table) {
    ZoomOnChoice c;
    c.ratio = Ratio(ratio);
    c.zoomStart = zoomStart;
    c.displayedIndex = timeBaseIndex;
    // A negative index is stored as 0, but the check of the kept zoom below compares the raw
    // timeBaseIndex.
    const int base = std::max(timeBaseIndex, 0);
    const double chosen = RatioOfChosenIndex(requestedIndex);
    if (restore) {
        if (requestedIndex < kLowestAcquisitionIndex && chosen > 0) {
            c.ratio = chosen;
            kept->baseIndex = kLowestAcquisitionIndex;
            c.zoomStart = ZoomWindowStart(-static_cast<double>(triggerDelay), c.ratio);
        } else {
            kept->baseIndex = base;
            // ZoomWindowStart(kRecordSamples, r) is the last possible start. For example, ratio 4
            // gives 40000.
            c.zoomStart = std::clamp<int32_t>(c.zoomStart, 0, ZoomWindowStart(kRecordSamples, c.ratio));
        }
        c.displayedIndex = DisplayedIndexFor(kept->baseIndex, c.ratio, table);
    } else if (kept->ratio == kWholeRecordRatio || kept->baseIndex != timeBaseIndex) {
        // Nothing kept for this time base.
        kept->baseIndex = base;
        const ZoomSteps s = FirstZoomStep(base, {c.ratio, c.displayedIndex}, table);
        c.ratio = s.ratio;
        c.displayedIndex = s.displayedIndex;
        c.zoomStart = ZoomWindowStart(kRecordSamples / 2, c.ratio);
    } else {
        kept->baseIndex = base;
        c.ratio = kept->ratio;
        c.zoomStart = kept->start;
        c.displayedIndex = kept->displayedIndex;
        // Resuming changes only kept->baseIndex. The other two branches fall through and store
        // clamped copies of what they chose.
        return c;
    }
    kept->ratio = c.ratio;
    kept->start = std::clamp<int32_t>(c.zoomStart, 0, kRecordSamples);
    kept->displayedIndex = std::clamp(c.displayedIndex, 0, kLastTimeBaseIndex);
    return c;
}

int OverviewWidth(double ratio) {
    // Example: ratio 4 gives trunc(2500 × 4 / 20) = 500 points.
    return std::clamp(SaturatingTrunc(kOverviewPoints * Ratio(ratio) / 20), 0, kOverviewPoints);
}

OverviewWindow OverviewOf(int32_t zoomStart, double ratio) {
    const int w = OverviewWidth(ratio);
    OverviewWindow o;
    // The product is taken in 64 bits so it cannot overflow. Example: zoom start 22500 maps to
    // point 1125.
    o.start = std::clamp(static_cast<int>(static_cast<int64_t>(zoomStart) * kOverviewPoints / kRecordSamples), 0,
                         kOverviewPoints);
    o.centre = o.start + w / 2;
    o.end = o.start + w;
    return o;
}

OverviewMove MoveOverview(double x, double ratio, const OverviewWindow& prev) {
    const int w = OverviewWidth(ratio);
    OverviewMove m;
    if (!std::isfinite(x)) x = prev.centre;
    x = std::clamp(x, static_cast<double>(w / 2), static_cast<double>(kOverviewPoints - w / 2));
    m.cursorX = x;
    const int c = static_cast<int>(x);
    OverviewWindow& o = m.window;
    // Moving right fixes the window's end and moving left fixes its start. Example: w = 500 and x
    // = 2400 clamp to 2250, which gives the window 2000..2500.
    if (c > prev.centre) {
        o.end = std::min(c + w / 2, kOverviewPoints);
        o.start = o.end - w;
        o.centre = o.end - w / 2;
    } else {
        o.start = c - w / 2 < 1 ? 0 : c - w / 2;
        o.centre = o.start + w / 2;
        o.end = o.start + w;
    }
    return m;
}

int32_t ZoomStartOf(const OverviewWindow& w) {
    // Example: start 2000 gives sample 40000. The cap of 47500 keeps a 2500-sample window inside
    // the record.
    return std::clamp(w.start * (kRecordSamples / kOverviewPoints), 0, 47500);
}

TriggerIndicator TriggerIndicatorFor(const OverviewWindow& w, int32_t triggerDelay, int graphLeft, int graphWidth) {
    TriggerIndicator t;
    const int64_t e = static_cast<int64_t>(w.end) * 20, s = static_cast<int64_t>(w.start) * 20;
    const int64_t trig = -static_cast<int64_t>(triggerDelay);
    if (trig > e) {
        t.text = "T>";
        t.left = graphLeft + graphWidth - 23;
    } else if (trig < s) {
        t.text = "<T";
        t.left = graphLeft;
    } else {
        t.text = "T";
        // A window of no width puts the indicator at its start.
        const int64_t along = e > s ? (static_cast<int64_t>(graphWidth) - 26) * (trig - s) / (e - s) : 0;
        t.left = SaturatingTrunc(static_cast<double>(graphLeft + along + 5));
    }
    return t;
}

double PagedOverviewX(int control, double x, const OverviewWindow& w) {
    const double width = w.end - w.start;
    switch (control) {
    // Paging moves the cursor by 80 % of the window's width and stepping by 10 %, and both stay
    // within 0..2499.
    case 36: return std::min(x + 0.8 * width, 2499.0);
    case 37: return std::max(x - 0.8 * width, 0.0);
    case 38: return std::min(x + 0.1 * width, 2499.0);
    case 40: return std::max(x - 0.1 * width, 0.0);
    default: return x;
    }
}

double UsableRatio(double decimation) {
    return std::isfinite(decimation) && decimation >= 1.0 && decimation <= kWholeRecordRatio ? decimation
                                                                                            : kWholeRecordRatio;
}

/*
 * Turns trace-window state into pixel placements, and turns graph coordinates back into readouts.
 * Position markers come from vertical positions in 1/22-division counts. The trigger cursor and
 * its labels come from the trigger position, zoom start and decimation ratio. Every function is a
 * pure computation on its arguments: non-finite inputs are replaced through FiniteOr, and every
 * double-to-int conversion goes through SaturatingTrunc. PlaceTriggerCursor computes the stored
 * cursor position and leaves the marker and coupling-label pixels to PlaceTriggerMarkers, which a
 * drag can call again with a new position. AutomaticPhase scans two rows for rising mid-level
 * crossings to measure a period and a phase.
 */
#include "core/TraceGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Positions beyond this in either direction give a narrow marker at the plot edge instead of one
// on the scale.
constexpr double kEdgeCounts = 88;  // 4 divisions
constexpr double kCountsPerDivision = 22;
constexpr int kZoomBand = 80;  // the overview band above the graph
// Index of the rightmost display point, 2499; a cursor x of exactly 2500 is drawn here.
constexpr int kLastPoint = kDisplayPoints - 1;

double FiniteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// The comparisons are made in double before the cast, because casting an out-of-range double to
// int is undefined. For example, 3e9 gives INT_MAX and -2.7 gives -2.
int SaturatingTrunc(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// ---- Position markers --------------------------------------------------------

MarkerPlacement PlaceMarker(double p, int h, bool zoomOn, MarkerEdges edges) {
    MarkerPlacement m;
    double y;
    int labelOffset;
    p = FiniteOr(p, 0);
    // Above +4 divisions the marker sits at the window top, 3 pixels wide, with its label 3 pixels
    // below that top.
    if (p > kEdgeCounts) {
        y = 0;
        labelOffset = -3;
        m.width = 3;
        m.atEdge = true;
    } else if (p < -kEdgeCounts) {
        // Below -4 divisions the narrow marker goes edges.below pixels past the plot height, with
        // its label 9 pixels above it.
        y = static_cast<double>(h) + edges.below;
        labelOffset = 9;
        m.width = 3;
        m.atEdge = true;
    } else {
        // For h = 400 and p = 22 this gives y = 3 x 400 / 8 + 7 = 157. p = 88 exactly still lands
        // here, at edges.top.
        y = (4 - p / kCountsPerDivision) * h / 8 + edges.top;
        labelOffset = 9;
        m.width = 10;
    }
    // The zoom overview band pushes the whole graph 80 pixels down, so every branch shifts by the
    // same amount.
    if (zoomOn) y += kZoomBand;
    m.top = SaturatingTrunc(y);
    // The offset is applied to the already truncated top, so label and marker always stay exactly
    // that many pixels apart.
    m.labelTop = SaturatingTrunc(static_cast<double>(m.top) - labelOffset);
    return m;
}

MarkerDrop DropMarker(int top, int h, bool zoomOn, MarkerEdges edges) {
    MarkerDrop d;
    // Below 8 pixels a division has no height: the drop gives no position.
    if (h < 8) return d;
    const int band = zoomOn ? kZoomBand : 0;
    // Removing the band first makes t comparable with the unzoomed edges: the top edge is at
    // edges.top and the bottom at h + edges.top.
    long t = static_cast<long>(top) - band;
    // A drop outside the plot is clamped to the nearer edge and flagged. The marker is then put
    // back there with the band re-added, and its label goes 9 pixels above.
    if (t > static_cast<long>(h) + edges.top) {
        t = static_cast<long>(h) + edges.top;
        d.putBack = true;
    } else if (t < edges.top) {
        t = edges.top;
        d.putBack = true;
    }
    if (d.putBack) {
        d.markerTop = static_cast<int>(t) + band;
        d.labelTop = d.markerTop - 9;
    }
    // This inverts PlaceMarker's scale branch. For h = 400, edges.top = 7 and t = 157: (407 - 157)
    // / 50 - 4 = 1 division, that is 22 counts. After clamping the result lies in -4..+4.
    d.divisions = static_cast<double>((static_cast<long>(h) + edges.top) - t) / (h / 8.0) - 4;
    d.usable = std::isfinite(d.divisions);
    return d;
}

double PrefixMultiplierOf(const char* formatted) {
    const size_t n = formatted ? std::strlen(formatted) : 0;
    if (n == 0) return 1;
    // Only the last byte is examined, so the two-byte UTF-8 micro sign is matched by its final
    // byte; null or empty text gives 1. The multiplier is the reciprocal of the prefix, so a text
    // ending in 'm' scales volts by 1e3.
    switch (static_cast<unsigned char>(formatted[n - 1])) {
    case 'M': return 1e-6;
    case 0xB5: return 1e6;  // last byte of the UTF-8 micro sign
    case 'k': return 1e-3;
    case 'm': return 1e3;
    case 'n': return 1e9;
    default: return 1;
    }
}

// ---- Trigger cursor ----------------------------------------------------------

void PlaceTriggerMarkers(double x, double y, const TriggerInputs& in, TriggerPlacement& out) {
    // markerLeft subtracts O. Left of point 1250, half of the graph's width, the marker is shifted
    // 17 pixels right of the cursor; from 1250 on it is shifted 2 pixels left.
    int O = x <= 1250 ? -17 : 2;
    int V;
    // y counts codes from the top. Outside 0..256 the level is pinned to the edge and O becomes
    // -5. V is subtracted from the pixel top, so 10 puts the marker above the point and -8 puts it
    // below.
    if (y > 256) {
        y = 256;
        O = -5;
        V = 10;
    } else if (y < 0) {
        y = 0;
        O = -5;
        V = -8;
    } else {
        V = y < 128 ? -8 : 10;
    }
    const double h = in.plotHeight;
    if (in.zoomOn) {
        // With the zoom on, the plot spans h - 80 pixels under the band. For y = 128 and h = 480:
        // 200 + 80 - 10 = 270. The overview maps the same level onto 65 pixels.
        out.markerTop =
            SaturatingTrunc(SaturatingTrunc(y / 256 * (h - kZoomBand)) + static_cast<double>(kZoomBand) - V);
        out.overviewLevelTop = SaturatingTrunc(65 * y / 256);
    } else {
        out.markerTop = SaturatingTrunc(static_cast<double>(SaturatingTrunc(y / 256 * h)) - V);
    }
    out.couplingTop = SaturatingTrunc(static_cast<double>(out.markerTop) + 7);
    out.markerLeft =
        SaturatingTrunc(static_cast<double>(SaturatingTrunc(x * in.plotWidth / kDisplayPoints)) - O + in.graphLeft);
    out.couplingLeft = SaturatingTrunc(static_cast<double>(out.markerLeft) + 6);
}

TriggerPlacement PlaceTriggerCursor(const TriggerInputs& in) {
    TriggerPlacement out;
    // A missing or non-positive ratio falls back to 20, at which the 2500 display points cover the
    // 50000-sample record.
    const double ratio = std::isfinite(in.ratio) && in.ratio > 0 ? in.ratio : 20.0;
    const double tp = FiniteOr(in.triggerPosition, 0);
    // The trigger offset, as a fraction of the record, minus the window start is scaled to display
    // points. For tp = -5, zoomStart = 0 and ratio = 20: 0.5 x 2500 = 1250, the middle.
    double x = (-tp / 10 - in.zoomStart / 50000.0) * kDisplayPoints * 20 / ratio;
    x = FiniteOr(x, 0);
    double level = 128;
    if (in.replySource >= 0 && in.replySource <= 2)
        level = FiniteOr(128 - (in.positions[in.replySource] + in.levels[in.replySource]) * 256 / 176, 128);

    if (x < 0) {
        x = 0;
        out.drawX = 0;
        out.look = TriggerLook::Clamped;
    } else if (x > kDisplayPoints) {
        x = kDisplayPoints;
        out.drawX = kLastPoint;
        out.look = TriggerLook::Clamped;
    } else {
        // x = 2500 is in range but is drawn at point 2499. Roll and mains-line looks are chosen
        // only for an x inside the graph.
        out.drawX = std::min(x, static_cast<double>(kLastPoint));
        if (in.settingsSource == 10) out.look = TriggerLook::Roll;
        else if (in.triggerType == 5) out.look = TriggerLook::Line;
    }
    double y = (in.triggerType == 5 || in.settingsSource == 10) ? 128 : level;
    // Clamping in y overrides any look chosen above. The markers receive the unclamped y so that
    // they can pick their edge offsets.
    if (y > 256 || y < 0) out.look = TriggerLook::Clamped;
    PlaceTriggerMarkers(x, y, in, out);
    y = std::clamp(y, 0.0, 256.0);
    out.cursorX = x;
    out.cursorY = y;
    out.drawY = std::clamp(255 - y, 0.0, 255.0);
    // This reduces to -tp x (plotWidth - 50) / 10 pixels, truncated, plus 29 and graphLeft. For tp
    // = -5 and plotWidth = 650 that is 300 + 29 + graphLeft.
    out.overviewPositionLeft = SaturatingTrunc(
        static_cast<double>(SaturatingTrunc(-tp * kDisplayPoints / 10 * (in.plotWidth - 50) / kDisplayPoints)) + 29 +
        in.graphLeft);
    return out;
}

double TriggerLevelAt(double graphY, double position) {
    // 256 codes span 8 divisions of 22 counts, so graphY 160 (one division up) gives 22 -
    // position.
    return (graphY - 128) * 22 * 8 / 256 - position;
}

int32_t TriggerDelayAt(double x, int32_t zoomStart, double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 20;
    // This inverts PlaceTriggerCursor's x: x = 1250 with zoomStart 0 and ratio 20 gives a delay of
    // -25000 record samples.
    return SaturatingTrunc(-static_cast<double>(zoomStart) - x * ratio);
}

// ---- Measurement cursors ------------------------------------------------------

double AttachedCursorY(const uint8_t* row, double x) {
    if (row == nullptr) return 128;
    if (!std::isfinite(x) || x < 0) x = 0;
    if (x > kLastPoint) x = kLastPoint;
    const int i = static_cast<int>(x);
    double y = row[i];
    // Linear interpolation: x = 10.25 with row[10] = 100 and row[11] = 140 gives 110. At x = 2499
    // there is no right neighbour.
    if (i + 1 < kDisplayPoints) y += (x - i) * (static_cast<double>(row[i + 1]) - row[i]);
    return std::clamp(y, 0.0, 256.0);
}

TimeScale TimeScaleOf(double secondsPerDivision, double ratio, int32_t zoomStart) {
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 20;
    TimeScale t;
    // At ratio 20 a division is 250 display points, and the record holds 5000 samples per
    // division.
    t.secondsPerPoint = secondsPerDivision / 250 * ratio / 20;
    t.startSeconds = secondsPerDivision * zoomStart / 5000;
    return t;
}

double DivisionsAt(double graphY) {
    return (graphY - 128) / 256 * 8;
}

bool ManualPhase(double x1, double x2, double x3, double* degrees) {
    if (x2 == x1) return false;
    // x3 halfway between x1 and x2 gives 180. Values outside 0..360 are returned unchanged.
    const double p = (x3 - x1) * 360 / (x2 - x1);
    if (!std::isfinite(p)) return false;
    if (degrees) *degrees = p;
    return true;
}

namespace {

struct Levels {
    int span, mid, low, high;
};
// low and high are the 10% and 90% points of the row's range. For codes 50..250: mid 150, low 70,
// high 230.
Levels LevelsOf(const uint8_t* row) {
    int lo = 255, hi = 0;
    for (int i = 0; i < kDisplayPoints; ++i) {
        lo = std::min<int>(lo, row[i]);
        hi = std::max<int>(hi, row[i]);
    }
    Levels l;
    l.span = hi - lo;
    l.mid = (hi + lo) / 2;
    l.low = static_cast<int>(lo + 0.1 * l.span);
    l.high = static_cast<int>(lo + 0.9 * l.span);
    return l;
}

}  // namespace

AutoPhase AutomaticPhase(const uint8_t* r, const uint8_t* o, double x1) {
    AutoPhase a;
    const int fallback = SaturatingTrunc(std::clamp(FiniteOr(x1, 0), 0.0, static_cast<double>(kLastPoint)));
    a.phaseX = fallback;
    if (r == nullptr || o == nullptr) return a;
    const Levels lr = LevelsOf(r), lo = LevelsOf(o);
    // A swing of 31 codes or less, under one 32-code division, is too flat to yield edges.
    if (lr.span <= 31 || lo.span <= 31) return a;

    constexpr int N = kDisplayPoints;
    // The scan steps two samples at a time. It leaves any start below low, waits out an initial
    // high stretch, and stops at the first rising mid crossing, e1.
    int i = 0;
    while (i < N && r[i] < lr.low) i += 2;
    if (i < N && r[i] > lr.mid)
        while (i < N && r[i] > lr.low) i += 2;
    while (i < N && r[i] < lr.mid) i += 2;
    const int e1 = i;
    while (i < N && r[i] < lr.high) i += 2;
    while (i < N && r[i] > lr.low) i += 2;
    while (i < N && r[i] < lr.mid) i += 2;
    const int e2 = i;
    while (i < N && r[i] < lr.low) i += 2;
    // A scan that ran off the row, or a zero period, means no period is found, and phaseX keeps
    // the fallback.
    if (i >= N || e2 == e1) return a;

    a.periodFound = true;
    a.e1 = e1;
    a.e2 = e2;
    a.phaseX = e1;
    i = e1;
    // From e1 the other row is scanned, past any high stretch, for its first rising mid crossing,
    // f1.
    if (o[i] > lo.mid)
        while (i < N && o[i] > lo.low) i += 2;
    while (i < N && o[i] < lo.mid) i += 2;
    const int f1 = i;
    if (f1 >= N) return a;
    // f2 is the adjacent rising crossing. It is searched forward when f1 is before 1251 and
    // backward otherwise.
    if (f1 < 1251) {
        while (i < N && o[i] > lo.low) i += 2;
        while (i < N && o[i] < lo.mid) i += 2;
    } else {
        while (i > 0 && o[i] > lo.low) i -= 2;
        while (i > 0 && o[i] < lo.mid) i -= 2;
    }
    const int f2 = i;
    const int period = e2 - e1;
    // The result is accepted only if |f2 - f1| is within 4 samples of the reference period. For e1
    // = 100, e2 = 600 and f1 = 225 this gives 360 x 125 / 500 = 90 degrees.
    if (f2 > 0 && f2 < N && std::abs(std::abs(f2 - f1) - period) < 4) {
        a.ok = true;
        a.degrees = 360.0 * (f1 - e1) / period;
        a.phaseX = f1;
    }
    return a;
}

/*
 * Computes the MATH record sample by sample from the shared CH1 and CH2 records, fills empty
 * samples, and moves the zoom window over a 50000-sample record. ComputeMathRecord writes missing
 * samples as 0, which RepairGaps later fills. Each window function normalises the ratio to 1, 2,
 * 5, 10 or 20, computes new bounds, and passes them through Clamped. Clamped re-derives end from
 * start, so every window it returns has end - start + 1 equal to 2500 x ratio and lies inside the
 * record.
 */
#include "core/CaptureRecord.h"

#include <algorithm>
#include <cmath>

uint16_t Signal[3][kCaptureSamples] = {};

// Product and quotient are rescaled by 64 so they stay in codes: a1 = a2 = 128 (two divisions)
// multiply to 256, four divisions.
uint16_t MathWord(int a1, int a2, int mathOperator, int pm, uint16_t previous) {
    long long r = 0;
    switch (mathOperator) {
    case 1: r = (long long)a1 + a2; break;
    case 2: r = (long long)a1 - a2; break;
    case 3: r = ((long long)a1 * a2) / 64; break;
    case 4:
        if (a2 == 0) return previous;
        r = ((long long)a1 * 64) / a2;
        break;
    case 5: r = -(long long)a1; break;
    case 6: r = -(long long)a2; break;
    default: return previous;
    }
    // r counts upward from the centre, so the word is 2048 minus r, moved by the MATH position; r
    // 256 with pm 0 gives 1792, the band top.
    const long long word = 2048 - r - pm;
    return uint16_t(std::clamp<long long>(word, 1, 4095));
}

void ComputeMathRecord(const uint16_t* ch1, const uint16_t* ch2, uint16_t* math, int mathOperator, int positionCh1,
                       int positionCh2, int positionMath) {
    if (mathOperator < 1 || mathOperator > 6) return;
    // Positions in 1/22 division become codes at 64 per division: 22 gives 64, 11 gives 32.
    const int p1 = (positionCh1 * 64) / 22;
    const int p2 = (positionCh2 * 64) / 22;
    const int pm = (positionMath * 64) / 22;
    uint16_t previous = 2048;
    for (int i = 0; i < kCaptureSamples; ++i) {
        const uint16_t s1 = ch1[i], s2 = ch2[i];
        // -CH1 and -CH2 need only their own channel; the other operators both.
        const bool gap = mathOperator == 5   ? CaptureGap(s1)
                         : mathOperator == 6 ? CaptureGap(s2)
                                             : CaptureGap(s1) || CaptureGap(s2);
        if (gap) {
            math[i] = 0;
        } else {
            // Each input becomes a code above the centre after its channel's position is taken
            // off.
            const int a1 = 2048 - int(s1) - p1;
            const int a2 = 2048 - int(s2) - p2;
            math[i] = MathWord(a1, a2, mathOperator, pm, previous);
        }
        // previous follows the written word, so after a gap a quotient by zero repeats 0 and stays
        // a gap.
        previous = math[i];
    }
}

void RepairGaps(uint16_t* record, size_t count) {
    if (!record || count == 0) return;
    // Sample 0 has no predecessor, so an empty first word takes the centre; a run of later gaps
    // then repeats the last real sample.
    if (CaptureGap(record[0])) record[0] = 2048;
    for (size_t i = 1; i < count; ++i)
        if (CaptureGap(record[i])) record[i] = record[i - 1];
}

int LastSampleToPlot(const uint16_t* record, int first, int last) {
    for (int j = last; j > first; --j)
        if (record[j] != 0) return j;
    return first + 1;
}

CaptureWindow WholeRecordWindow() {
    return CaptureWindow{};
}

namespace {
// Pushes start into 0..50000-width, re-derives end and keeps centre between start and end+1; ratio
// 5 (12500) with start 40000 becomes start 37500, end 49999.
CaptureWindow Clamped(CaptureWindow w) {
    const int width = CaptureWindowWidth(w.ratio);
    if (w.start < 0) w.start = 0;
    if (w.start + width > kCaptureSamples) w.start = kCaptureSamples - width;
    w.end = w.start + width - 1;
    w.centre = std::clamp(w.centre, w.start, w.end + 1);
    return w;
}
// Any ratio outside the five steps becomes 20, the whole record.
unsigned ValidRatio(unsigned ratio) {
    switch (ratio) {
    case 1:
    case 2:
    case 5:
    case 10:
    case 20: return ratio;
    default: return 20;
    }
}
// Rebuilds the window around its centre at the new ratio. endCheck also pulls it back from the
// record's end. Centre 45000 at ratio 10 gives start 32500 and end 57499, then end 49999, start
// 25000 and centre 37500.
CaptureWindow Centred(CaptureWindow w, bool endCheck) {
    const int half = 1250 * int(w.ratio);
    w.start = w.centre - half;
    if (w.start <= 0) w.start = 0;
    w.centre = w.start + half;
    w.end = w.start + 2 * half - 1;
    if (endCheck && w.end >= kCaptureSamples) {
        w.end = kCaptureSamples - 1;
        w.start = w.end - 2 * half + 1;
        w.centre = w.start + half;
    }
    return Clamped(w);
}
}  // namespace

CaptureWindow MoveWindowRight(const CaptureWindow& in, double factor) {
    CaptureWindow w = in;
    w.ratio = ValidRatio(w.ratio);
    const int width = CaptureWindowWidth(w.ratio);
    // The new end is the centre advanced by factor widths, capped at the last sample; ratio 1,
    // centre 10000 and factor 1.3 give end 13250, start 10751 and centre 12000.
    const int t = w.centre + int(std::trunc(factor * width));
    w.end = t < kCaptureSamples - 1 ? t : kCaptureSamples - 1;
    w.centre = w.end - width / 2;
    w.start = w.end - width + 1;
    return Clamped(w);
}

CaptureWindow MoveWindowLeft(const CaptureWindow& in, double factor) {
    CaptureWindow w = in;
    w.ratio = ValidRatio(w.ratio);
    const int width = CaptureWindowWidth(w.ratio);
    // The new start is the centre moved back by factor widths, floored at 0.
    const int t = w.centre - int(std::trunc(factor * width));
    w.start = t > 0 ? t : 0;
    w.centre = w.start + width / 2;
    w.end = w.start + width - 1;
    return Clamped(w);
}

CaptureWindow ZoomWindowIn(const CaptureWindow& in) {
    CaptureWindow w = in;
    const unsigned r = ValidRatio(w.ratio);
    // Ratios above 10 drop by 10; the others halve by integer division and stop at 1, which gives
    // 5 to 2 and 1 to 1.
    w.ratio = r > 10 ? r - 10 : std::max(r / 2, 1u);
    return Centred(w, false);
}

CaptureWindow ZoomWindowOut(const CaptureWindow& in) {
    CaptureWindow w = in;
    const unsigned r = ValidRatio(w.ratio);
    switch (r) {
    case 1: w.ratio = 2; break;
    case 2: w.ratio = 5; break;
    // Ratios 10 and above add 10 up to 20; 5 jumps straight to 10.
    default: w.ratio = r >= 10 ? std::min(r + 10, 20u) : 10; break;
    }
    return Centred(w, true);
}

CaptureWindow DragWindowTo(const CaptureWindow& in, int x) {
    CaptureWindow w = in;
    w.ratio = ValidRatio(w.ratio);
    const int width = CaptureWindowWidth(w.ratio);
    x = std::clamp(x, 0, kCaptureSamples - 1);
    // Dragging right puts x at the centre unless the window would pass the record's end, which
    // gives the last full window instead; dragging left puts x at the centre, clipped at 0.
    if (x > w.centre) {
        w.start = std::min(x + width / 2, kCaptureSamples) - width;
    } else {
        w.start = x - width / 2 > 0 ? x - width / 2 : 0;
    }
    w.centre = w.start + width / 2;
    w.end = w.start + width - 1;
    return Clamped(w);
}

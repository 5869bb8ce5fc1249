// Capture records: the instrument's full 50000-sample records of CH1 and CH2
// and the MATH record computed from them, with the repair of empty samples and
// the capture window's zoom window over them. Pure computations; the records
// themselves live here so that the capture window, the trace-file recall and
// the spreadsheet export share them.
//
// A word holds a 12-bit code in its low bits, 2048 at the screen centre, 64
// codes per division, smaller codes higher on the screen: a word v lies
// (2048 - v) / 64 divisions above the centre; the 8-division band runs from
// 1792 (top) to 2304 (bottom). A word whose low 12 bits are 0 holds no sample.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kCaptureSamples = 50000;
constexpr int kCaptureCentre = 2048;
constexpr int kCaptureCodesPerDivision = 64;
constexpr int kCaptureBandTop = 1792;
constexpr int kCaptureBandBottom = 2304;

enum CaptureTrace { kCaptureCh1 = 0, kCaptureCh2 = 1, kCaptureMath = 2 };

// CH1, CH2, MATH. Zero at program start; nothing clears them.
extern uint16_t Signal[3][kCaptureSamples];

// True when a word holds no sample.
inline bool CaptureGap(uint16_t word) {
    return (word & 0x0FFF) == 0;
}

// The MATH record from CH1 and CH2, operator 1 sum, 2 difference, 3 product,
// 4 quotient, 5 -CH1, 6 -CH2 (any other leaves `math` unchanged). Positions in
// counts of 1/22 division. In 32-bit integers, division truncating toward 0:
//   a1 = 2048 - s1 - p1 * 64 / 22, a2 likewise, r from the operator,
//   word = 2048 - r - pm * 64 / 22.
// A sample missing in an input the operator uses gives a gap (0) in MATH,
// which the repair then fills: either channel for the operators of two
// channels, only its own for -CH1 (5) and -CH2 (6). A quotient by a2 = 0
// repeats the previous MATH word (2048 at sample 0). Words are limited to the 12-bit band 1 to 4095 rather than
// wrapping, so an off-scale result stays off-scale on the same side.
void ComputeMathRecord(const uint16_t* ch1, const uint16_t* ch2, uint16_t* math, int mathOperator, int positionCh1,
                       int positionCh2, int positionMath);
// One MATH word from a1 and a2 (codes above the centre); `previous` is used
// by a quotient by zero. Limited to 1..4095.
uint16_t MathWord(int a1, int a2, int mathOperator, int pm, uint16_t previous);

// Gap repair: word 0 becomes 2048 when empty, then every empty word takes the
// (repaired) word before it.
void RepairGaps(uint16_t* record, size_t count = kCaptureSamples);

// Index of the last non-zero word in record[first+1 .. last] searched
// downwards; `first` + 1 when there is none (so at least two points plot).
int LastSampleToPlot(const uint16_t* record, int first, int last);

// ---- The capture window's zoom window ----------------------------------------
// In record samples, inclusive: w = 2500 x ratio samples from `start` to `end`.
struct CaptureWindow {
    unsigned ratio = 20;  // 1, 2, 5, 10 or 20 (20 = whole record)
    int start = 0;
    int centre = 25000;
    int end = 49999;
};
inline int CaptureWindowWidth(unsigned ratio) {
    return 2500 * int(ratio);
}

CaptureWindow WholeRecordWindow();
// Page (factor 1.3) or step (0.6) to the right or the left.
CaptureWindow MoveWindowRight(const CaptureWindow& w, double factor);
CaptureWindow MoveWindowLeft(const CaptureWindow& w, double factor);
// Zoom in (20 -> 10 -> 5 -> 2 -> 1 -> 1) and out (1 -> 2 -> 5 -> 10 -> 20),
// centred on the window's centre.
CaptureWindow ZoomWindowIn(const CaptureWindow& w);
CaptureWindow ZoomWindowOut(const CaptureWindow& w);
// The overview cursor dragged to sample x.
CaptureWindow DragWindowTo(const CaptureWindow& w, int x);
// The zoom window's seconds per division for a record's.
inline double WindowTimePerDivision(double recordTimePerDivision, unsigned ratio) {
    return recordTimePerDivision * ratio / 20.0;
}

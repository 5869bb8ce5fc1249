// Scale tables of the front panel: volts per division, seconds per division,
// spectrum hertz per division, MATH operator names, and the per-trace scale
// records that every view reads.
#pragma once
#include <cstddef>
#include <cstdint>

// Volts-per-division tables: indexes 0 to 14 hold values, index 15 holds 0.
inline constexpr int kSensRangeCount = 15;  // valid indexes 0..14
inline constexpr int kSensRangeSize = kSensRangeCount + 1;
// Seconds-per-division table: indexes 0 to 34 hold values (1 ns to 200 s), index 35 holds 0.
inline constexpr int kTbaseRangeCount = 35;  // valid indexes 0..34
inline constexpr int kTbaseRangeSize = kTbaseRangeCount + 1;
// The spectrum view covers time-base indexes 6 to 34; position = index - 6, plus a closing 0.
inline constexpr int kTbaseFFTFirstIndex = 6;
inline constexpr int kTbaseRangeFFTCount = kTbaseRangeCount - kTbaseFFTFirstIndex;  // 29
inline constexpr int kTbaseRangeFFTSize = kTbaseRangeFFTCount + 1;                  // 30
inline constexpr int kExpressionMathCount = 7;                                      // mathOperator 0..6

// Probe coefficients the programs take: up to the setup database's maximum, down
// to the smallest the probe entries offer. Every probe read from a file or from
// the instrument is held to (or refused outside) this range.
inline constexpr double kProbeMinimum = 0.0001;
inline constexpr double kProbeMaximum = 1000.0;
// False for NaN as for any value outside the range. The probes are kept as
// 32-bit floats: the float nearest the minimum is in the range.
inline constexpr bool ProbeInRange(double probe) {
    return probe >= double(float(kProbeMinimum)) && probe <= kProbeMaximum;
}

// Channel offsets (and spectrum offsets) are counts of 1/22 division, held to
// ten divisions either way wherever one comes in: typed, dragged, read from a
// setup file or the instrument, or recalled with a trace file.
inline constexpr int kOffsetCountsMaximum = 220;

extern const double SensRange1[kSensRangeSize];  // model 40
extern const double SensRange2[kSensRangeSize];  // models 30 and 10
extern double SensRange[kSensRangeSize];         // the connected model's copy (set at identification)
extern const double TbaseRange[kTbaseRangeSize];
extern double TbaseRangeFFT[kTbaseRangeFFTSize];  // 12.5 / TbaseRange[index] for index 6..34
extern const char* const ExpressionMath[kExpressionMathCount];

// Per-trace scale record; the field order matches a trace file's header
// (the file is read field by field, so this in-memory layout has the
// compiler's natural alignment: 40 bytes).
struct TraceScale {
    int16_t reserved1;  // from a trace-file header, not read
    uint16_t timeBase;  // index into TbaseRange (recalled traces and MATH)
    float probeCoefficient;
    int32_t reserved2;          // from a trace-file header, not read
    double position;            // vertical position in counts of 1/22 division (recalled traces)
    int16_t reserved3;          // from a trace-file header, not read
    uint16_t sensitivityIndex;  // index into SensRange
    int16_t coupling;           // input coupling index
    int32_t bandwidth;          // bandwidth-limit index
    char unitText[4];           // unit letters, NUL-padded; a recalled trace may fill all four (read at most 4)
};
static_assert(offsetof(TraceScale, timeBase) == 2);
static_assert(offsetof(TraceScale, probeCoefficient) == 4);
static_assert(offsetof(TraceScale, reserved2) == 8);
static_assert(offsetof(TraceScale, position) == 16);
static_assert(offsetof(TraceScale, reserved3) == 24);
static_assert(offsetof(TraceScale, sensitivityIndex) == 26);
static_assert(offsetof(TraceScale, coupling) == 28);
static_assert(offsetof(TraceScale, bandwidth) == 32);
static_assert(offsetof(TraceScale, unitText) == 36);
static_assert(sizeof(TraceScale) == 40, "TraceScale is 40 bytes");

// [0] CH1 slot (live CH1 or recalled MEM1), [1] CH2 slot, [2] MATH, [3] unused.
extern TraceScale dataTrace[4];

// Checked look-ups: an index outside the table (from a file, the instrument or
// a control) gives 0 instead of reading past the table.
double SensRangeAt(int index);
double TbaseRangeAt(int index);
double TbaseRangeFFTAt(int timeBaseIndex);       // by time-base index 6..34; 0 outside
const char* ExpressionMathAt(int mathOperator);  // "" outside 0..6
bool IsValidSensIndex(int index);                // 0..14
bool IsValidTbaseIndex(int index);               // 0..34

// Copies the model's volts-per-division table into SensRange: model 40 takes
// SensRange1, models 30 and 10 (any other model number) SensRange2.
void SelectSensRange(int modelNumber);

/*
 * Defines the front panel's scale tables and their checked look-ups. Every table closes with a 0
 * after its valid entries, and each look-up returns 0 (or "") for an index outside the valid
 * range. SensRange is the one writable volts table: it starts as the model-40 values, and
 * SelectSensRange overwrites it, so SensRangeAt reads whichever table was copied last.
 * TbaseRangeFFT is indexed by time-base index minus 6.
 */
#include "core/ScaleTables.h"

#include <algorithm>

// Steps of 1, 2, 5 per decade.
const double SensRange1[kSensRangeSize] = {
    0.0025, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 0,
};

// Steps of 1, 2.5, 5 per decade.
const double SensRange2[kSensRangeSize] = {
    0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 25, 50, 100, 0,
};

// Model 40 until identification says otherwise.
double SensRange[kSensRangeSize] = {
    0.0025, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 0,
};

const double TbaseRange[kTbaseRangeSize] = {
    1e-9, 2e-9, 5e-9,  // 0..2
    1e-8, 2e-8, 5e-8,  // 3..5
    1e-7, 2e-7, 5e-7,  // 6..8
    1e-6, 2e-6, 5e-6,  // 9..11
    1e-5, 2e-5, 5e-5,  // 12..14
    1e-4, 2e-4, 5e-4,  // 15..17
    1e-3, 2e-3, 5e-3,  // 18..20
    1e-2, 2e-2, 5e-2,  // 21..23
    0.1,  0.2,  0.5,   // 24..26
    1,    2,    5,     // 27..29
    10,   20,   50,    // 30..32
    100,  200,         // 33..34
    0,                 // 35
};

// Spectrum hertz per division: a spectrum of 50000 samples over ten divisions
// gives 12.5 / seconds per division (125 MHz at index 6 down to 0.0625 Hz at 34).
// Constant-initialised so that it is right before any window is built.
double TbaseRangeFFT[kTbaseRangeFFTSize] = {
    12.5 / 1e-7, 12.5 / 2e-7, 12.5 / 5e-7, 12.5 / 1e-6, 12.5 / 2e-6, 12.5 / 5e-6, 12.5 / 1e-5, 12.5 / 2e-5,
    12.5 / 5e-5, 12.5 / 1e-4, 12.5 / 2e-4, 12.5 / 5e-4, 12.5 / 1e-3, 12.5 / 2e-3, 12.5 / 5e-3, 12.5 / 1e-2,
    12.5 / 2e-2, 12.5 / 5e-2, 12.5 / 0.1,  12.5 / 0.2,  12.5 / 0.5,  12.5 / 1,    12.5 / 2,    12.5 / 5,
    12.5 / 10,   12.5 / 20,   12.5 / 50,   12.5 / 100,  12.5 / 200,  0,
};

// Index 0 holds the empty text.
const char* const ExpressionMath[kExpressionMathCount] = {
    "", "CH1 + CH2", "CH1 - CH2", "CH1 x CH2", "CH1 / CH2", "- CH1", "- CH2",
};

// Zeroed at start-up until traces are set or recalled.
TraceScale dataTrace[4] = {};

bool IsValidSensIndex(int index) {
    return index >= 0 && index < kSensRangeCount;
}
bool IsValidTbaseIndex(int index) {
    return index >= 0 && index < kTbaseRangeCount;
}

// Index 8 gives 1 V/div in either model's table.
double SensRangeAt(int index) {
    return IsValidSensIndex(index) ? SensRange[index] : 0.0;
}
double TbaseRangeAt(int index) {
    return IsValidTbaseIndex(index) ? TbaseRange[index] : 0.0;
}

// Time-base index 6 (100 ns/div) maps to position 0, which is 125 MHz; index 34 (200 s/div) maps
// to position 28, which is 0.0625 Hz; index 5 gives 0.
double TbaseRangeFFTAt(int timeBaseIndex) {
    if (timeBaseIndex < kTbaseFFTFirstIndex || timeBaseIndex >= kTbaseRangeCount) return 0.0;
    return TbaseRangeFFT[timeBaseIndex - kTbaseFFTFirstIndex];
}

const char* ExpressionMathAt(int mathOperator) {
    // An operator outside 0..6 gives the same "" as operator 0.
    return (mathOperator >= 0 && mathOperator < kExpressionMathCount) ? ExpressionMath[mathOperator] : "";
}

void SelectSensRange(int modelNumber) {
    const double* src = (modelNumber == 40) ? SensRange1 : SensRange2;
    // All 16 entries are copied, the closing 0 included; any model number other than 40 gets
    // SensRange2.
    std::copy(src, src + kSensRangeSize, SensRange);
}

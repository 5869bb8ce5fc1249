// Spectrum of one displayed trace: 2500 display samples in the spectrum code
// space (sample x 1024 + 0x60000, only the low 20 bits read) are weighted by a
// window, transformed by FFTW (real to halfcomplex, single precision) and coded
// line by line as vertical positions of the spectrum graph, 32768 units per
// division, the visible band running from 0x60000 (bottom) to 0xA0000 (top).
// Pure computation: no window toolkit, no I/O; the work arrays and the plan are
// the module's own and belong to one caller at a time (the refresh thread).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kFftPoints = 2500;                  // samples per transform
inline constexpr int kFftLines = 1250;                   // lines 0..1249 carry the spectrum
inline constexpr uint32_t kFftUnusedLine = 0x80000000u;  // lines 1250..2499
inline constexpr int32_t kFftInputZero = 0x7FF00;        // zero level of the transform input
inline constexpr uint32_t kFftCodeMask = 0xFFFFF;        // codes keep 20 bits
inline constexpr uint32_t kFftBandBottom = 0x60000;      // 393216
inline constexpr uint32_t kFftBandTop = 0xA0000;         // 655360
inline constexpr uint32_t kFftLinearZero = 425983;       // zero line of the linear scale
inline constexpr int kFftInterpolationPoints = 50000;

enum FftWindowKind : int16_t { FFT_RECTANGULAR = 0, FFT_HAMMING = 1, FFT_HANN = 2, FFT_BLACKMAN = 3, FFT_FLAT_TOP = 4 };
enum FftScaleKind : int16_t { FFT_LINEAR = 0, FFT_LOGARITHMIC = 1 };

// Fills work[0..2499] from input[start + i x step] (a step of 0 counts as 1):
// (value & 0xFFFFF) - 0x7FF00, weighted by the window (any value outside 1..4
// is the rectangular one). Entries past inputCount, or before 0, read as the
// zero level.
void FftWindow(const int32_t* input, size_t inputCount, int start, int step, int16_t window, float* work);

// Writes output[0..2499] from a halfcomplex transform (r0, r1, ..., r1250,
// i1249, ..., i1): lines 0..1249 coded on the linear (scale 0) or logarithmic
// (any other scale) axis, v the volts per input unit, lines 1250..2499
// 0x80000000. Codes never wrap: a line below the axis (zero power, a negative
// logarithm, a value that is not finite) reads 0, a line beyond the 20-bit
// code space reads 0xFFFFF.
void FftModule(const float* transform, uint32_t* output, int16_t scale, double v);

// The whole computation of one trace on the module's work arrays.
void Fft(const int32_t* input, size_t inputCount, int start, int step, int16_t window, uint32_t* output, int16_t scale,
         double v);

// The spectrum position of a trace (counts of 1/22 division) added to lines
// 0..1249: (code & 0xFFFFF) + (position x 262143) / 176, the division
// truncated toward zero, the sum taken in 64 bits and held at 0 when it would
// fall below (a line pushed below the band stays at the bottom, it never wraps
// to the top of the unsigned range).
void FftApplyPosition(uint32_t* spectrum, int16_t position);
int64_t FftPositionShift(int16_t position);

// Index of the greatest value of array[from..to] (the first of equal greatest
// values), or -1 when none exceeds 0. The range is cut to 0..count - 1.
int TrouverMaxTableau(const uint32_t* array, size_t count, int from, int to);

// Linear interpolation between the samples every 40th entry of a 50000-point
// array of display codes (fixed point, 7 fraction bits); the filled entries
// carry bit 29.
void FftInterpolation(int32_t* array);

// Frequency of one spectrum line in hertz for a horizontal scale of hzPerDiv
// (125 lines per division).
inline double FftLineWidth(double hzPerDiv) {
    return hzPerDiv * 20.0 / 2500.0;
}

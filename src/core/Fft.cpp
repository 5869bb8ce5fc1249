// Spectrum of one displayed trace (see Fft.h).
#include "core/Fft.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// cos(2 pi k / 2500) in single precision, k = 0..2499.
const std::array<float, kFftPoints>& CosTable() {
    // Built once on the first call. Each value is rounded to float, so the window weights carry
    // single-precision cosines.
    static const std::array<float, kFftPoints> table = [] {
        std::array<float, kFftPoints> t{};
        for (int k = 0; k < kFftPoints; ++k) t[k] = static_cast<float>(std::cos(2.0 * kPi * k / kFftPoints));
        return t;
    }();
    return table;
}

// The module's work arrays: the windowed input and the transform output.
alignas(64) float g_windowed[kFftPoints];
// The plan is bound to these two arrays. FftWindow fills g_windowed and FftModule reads
// g_transform in halfcomplex order.
alignas(64) float g_transform[kFftPoints];

// One plan for the 2500-point forward real-to-halfcomplex transform, made on
// first use over the work arrays and executed on them every cycle.
fftwf_plan Plan() {
    // FFTW_ESTIMATE plans without writing to the arrays. FFTW_DESTROY_INPUT lets the transform
    // overwrite g_windowed, which FftWindow refills on every cycle.
    static const fftwf_plan plan =
        fftwf_plan_r2r_1d(kFftPoints, g_windowed, g_transform, FFTW_R2HC, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    return plan;
}

double WindowWeight(int16_t window, int i) {
    const auto& c = CosTable();
    const double c1 = c[i];
    // cos(4 pi i / 2500) comes from the same table by doubling the index modulo 2500; i = 1300
    // reads entry 100.
    const double c2 = c[(2 * i) % kFftPoints];
    switch (window) {
    case FFT_HAMMING: return 1.84 * (0.54 - 0.46 * c1);
    case FFT_HANN: return 1.98 * (0.5 - 0.5 * c1);
    case FFT_BLACKMAN: return 2.36 * (0.42 - 0.5 * c1 + 0.08 * c2);
    case FFT_FLAT_TOP: return 3.53 * (0.2810639 - 0.5208972 * c1 + 0.1980399 * c2);
    default: return 1.0;
    }
}

// A code of the 20-bit space from a computed level: below 0 (or not finite)
// reads 0, beyond the space reads its top.
uint32_t CodeOf(double y) {
    // A NaN fails every comparison, so the isfinite test is what sends it, and log10(0) = -inf, to
    // 0.
    if (!std::isfinite(y) || y <= 0.0) return 0;
    if (y >= static_cast<double>(kFftCodeMask)) return kFftCodeMask;
    return static_cast<uint32_t>(y);  // truncation toward zero
}

}  // namespace

void FftWindow(const int32_t* input, size_t inputCount, int start, int step, int16_t window, float* work) {
    // A negative step walks backwards from start.
    const int64_t stride = step == 0 ? 1 : step;
    for (int i = 0; i < kFftPoints; ++i) {
        // The index is computed in 64 bits, so start + i x step cannot overflow for large steps.
        const int64_t index = static_cast<int64_t>(start) + static_cast<int64_t>(i) * stride;
        int32_t value = 0;  // outside the input: the zero level
        if (input != nullptr && index >= 0 && static_cast<uint64_t>(index) < inputCount)
            value = static_cast<int32_t>(static_cast<uint32_t>(input[index]) & kFftCodeMask) - kFftInputZero;
        const double x = static_cast<float>(value);
        work[i] = static_cast<float>(x * WindowWeight(window, i));
    }
}

void FftModule(const float* transform, uint32_t* output, int16_t scale, double v) {
    for (int k = 0; k < kFftPoints; ++k) output[k] = kFftUnusedLine;
    if (scale == FFT_LINEAR) {
        for (int k = 0; k < kFftLines; ++k) {
            const float r = transform[k];
            const float p = k == 0 ? r * r : r * r + transform[kFftPoints - k] * transform[kFftPoints - k];
            // A sine of amplitude A input units gives |X| = A x 1250, so 2|X|/2500 = A. A = 1000
            // codes 426983.
            output[k] = CodeOf(2.0 * std::sqrt(static_cast<double>(p)) / kFftPoints + kFftLinearZero);
        }
        return;
    }
    // v = 0 makes l infinite and v < 0 makes it NaN. Either way every line codes 0.
    const double l = std::log10(kFftPoints / (1.4142136 * v)) - 9.992339971007858;
    for (int k = 0; k < kFftLines; ++k) {
        const float r = transform[k];
        const float p = k == 0 ? r * r : r * r + transform[kFftPoints - k] * transform[kFftPoints - k];
        // 0.5 log10 p is log10 |X|, so the axis runs 65535 codes per decade of amplitude; doubling
        // |X| adds about 19728.
        output[k] = CodeOf(65535.0 * (0.5 * std::log10(static_cast<double>(p)) - l));
    }
}

void Fft(const int32_t* input, size_t inputCount, int start, int step, int16_t window, uint32_t* output, int16_t scale,
         double v) {
    const fftwf_plan plan = Plan();
    // The work arrays are filled, transformed and read in this order on every call, with the plan
    // made on first use.
    FftWindow(input, inputCount, start, step, window, g_windowed);
    fftwf_execute_r2r(plan, g_windowed, g_transform);
    FftModule(g_transform, output, scale, v);
}

int64_t FftPositionShift(int16_t position) {
    // 262143 / 176 units per count; the product exceeds 32 bits at the ends of the range.
    return static_cast<int64_t>(position) * 262143 / 176;
}

void FftApplyPosition(uint32_t* spectrum, int16_t position) {
    const int64_t shift = FftPositionShift(position);
    for (int k = 0; k < kFftLines; ++k) {
        const int64_t sum = static_cast<int64_t>(spectrum[k] & kFftCodeMask) + shift;
        // The sum is held only at 0. A line pushed above 0xFFFFF is stored as it is.
        spectrum[k] = static_cast<uint32_t>(std::max<int64_t>(sum, 0));
    }
}

int TrouverMaxTableau(const uint32_t* array, size_t count, int from, int to) {
    if (array == nullptr || count == 0) return -1;
    const int64_t lo = std::max<int64_t>(from, 0);
    const int64_t hi = std::min<int64_t>(to, static_cast<int64_t>(count) - 1);
    int best = -1;
    uint32_t bestValue = 0;
    for (int64_t i = lo; i <= hi; ++i) {
        // The strict comparison keeps the first of equal values. Since bestValue starts at 0, an
        // all-zero range, or one with from > to, gives -1.
        if (array[i] > bestValue) {
            bestValue = array[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}

void FftInterpolation(int32_t* array) {
    constexpr int kGap = 40;
    constexpr int32_t kFilled = 0x20000000;
    // The anchors are entries 0, 40, ... 49960. The last segment runs from 49920 to 49960, and the
    // anchors themselves are never rewritten.
    for (int s = 0; s + kGap < kFftInterpolationPoints; s += kGap) {
        const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(array[s]) & kFftCodeMask);
        const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(array[s + kGap]) & kFftCodeMask);
        // The slope is taken in 1/128 units and truncated. From a = 100 to b = 200 it is 320, so
        // entry s + 1 gets (12800 + 320) >> 7 = 102.
        const int32_t increment = (b - a) * 128 / kGap;
        int32_t running = a * 128;
        for (int j = 1; j < kGap; ++j) {
            running += increment;
            array[s + j] = (running >> 7) | kFilled;
        }
    }
    const int last = kFftInterpolationPoints - kGap;  // 49960
    const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(array[last]) & kFftCodeMask);
    // After 49960 there is no next anchor, so entries 49961..49999 repeat its value.
    for (int j = last + 1; j < kFftInterpolationPoints; ++j) array[j] = b | kFilled;
}

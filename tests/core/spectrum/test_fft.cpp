// Spectrum of one trace, checked against a plain discrete Fourier transform in
// double precision written here, with the window weights and the level codes
// computed from their definitions.
#include "core/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kN = 2500;

// Window weights from their definitions (double precision throughout).
double Weight(int window, int i) {
    const double c1 = std::cos(2.0 * kPi * i / kN);
    const double c2 = std::cos(4.0 * kPi * i / kN);
    switch (window) {
    case 1: return 1.84 * (0.54 - 0.46 * c1);
    case 2: return 1.98 * (0.5 - 0.5 * c1);
    case 3: return 2.36 * (0.42 - 0.5 * c1 + 0.08 * c2);
    case 4: return 3.53 * (0.2810639 - 0.5208972 * c1 + 0.1980399 * c2);
    default: return 1.0;
    }
}

// Power of line k of the windowed input, by the definition of the transform.
std::vector<double> ReferencePower(const std::vector<int32_t>& input, int window) {
    std::vector<double> x(kN);
    for (int i = 0; i < kN; ++i) x[i] = (static_cast<double>(input[i] & 0xFFFFF) - 524032.0) * Weight(window, i);
    static std::vector<double> cosines, sines;
    if (cosines.empty()) {
        for (int j = 0; j < kN; ++j) {
            cosines.push_back(std::cos(2.0 * kPi * j / kN));
            sines.push_back(std::sin(2.0 * kPi * j / kN));
        }
    }
    std::vector<double> power(kN / 2);
    for (int k = 0; k < kN / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int i = 0, j = 0; i < kN; ++i, j = (j + k) % kN) {
            re += x[i] * cosines[j];
            im -= x[i] * sines[j];
        }
        power[k] = re * re + im * im;
    }
    return power;
}

double LinearCode(double p) {
    return 2.0 * std::sqrt(p) / kN + 425983.0;
}
// 654848 + 65535 log10(Vrms) with Vrms = amplitude x v / sqrt(2), amplitude = 2 sqrt(P) / N.
double LogCode(double p, double v) {
    const double vrms = 2.0 * std::sqrt(p) / kN * v / std::sqrt(2.0);
    return 654848.0 + 65535.0 * std::log10(vrms);
}

// Display codes s (0..255) as the spectrum input: s x 1024 + 0x60000.
std::vector<int32_t> FromDisplay(const std::vector<int>& s) {
    std::vector<int32_t> in(kN);
    for (int i = 0; i < kN; ++i) in[i] = s[i % s.size()] * 1024 + 0x60000;
    return in;
}

std::vector<uint32_t> Spectrum(const std::vector<int32_t>& in, int window, int scale, double v) {
    std::vector<uint32_t> out(kN, 0xDEADBEEF);
    Fft(in.data(), in.size(), 0, 1, static_cast<int16_t>(window), out.data(), static_cast<int16_t>(scale), v);
    return out;
}

constexpr double kVoltsPerUnit = 8.0 / 262143.0;  // MATH: the level counts in divisions

void ExpectMatchesReference(const std::vector<int32_t>& in, int window, int scale, const std::vector<double>& p,
                            const std::string& what) {
    SCOPED_TRACE(what + " window " + std::to_string(window) + " scale " + std::to_string(scale));
    const std::vector<uint32_t> out = Spectrum(in, window, scale, kVoltsPerUnit);
    for (int k = 0; k < kN / 2; ++k) {
        if (scale == 0) {
            ASSERT_NEAR(static_cast<double>(out[k]), std::trunc(LinearCode(p[k])), 2.0) << "line " << k;
        } else {
            const double y = LogCode(p[k], kVoltsPerUnit);
            if (y > 393216.0 - 40000.0) {
                // Single-precision storage leaves about 0.05 input units of amplitude
                // error on a line, which counts in decibels on the weakest lines.
                const double amplitude = 2.0 * std::sqrt(p[k]) / kN;
                const double tolerance = 2.0 + 65535.0 * std::log10(1.0 + 0.05 / amplitude);
                ASSERT_NEAR(static_cast<double>(out[k]), std::trunc(y), tolerance) << "line " << k;
            } else {
                // Leakage-free lines: rounding noise only, far below the visible band.
                ASSERT_LT(out[k], 393216u) << "line " << k;
            }
        }
    }
    for (int k = kN / 2; k < kN; ++k) ASSERT_EQ(out[k], 0x80000000u) << "line " << k;
}

TEST(FftReference, ConstantAndFourPeriodicInputsEveryWindowBothScales) {
    const std::vector<int32_t> constant = FromDisplay({160});                    // one division above centre
    const std::vector<int32_t> fourPeriodic = FromDisplay({192, 128, 64, 128});  // 2-division sine on line 625
    const std::vector<int32_t> mixed = FromDisplay({150, 140, 100, 131});
    for (int window = 0; window <= 4; ++window) {
        const std::vector<double> pc = ReferencePower(constant, window);
        const std::vector<double> pf = ReferencePower(fourPeriodic, window);
        const std::vector<double> pm = ReferencePower(mixed, window);
        for (int scale = 0; scale <= 1; ++scale) {
            ExpectMatchesReference(constant, window, scale, pc, "constant");
            ExpectMatchesReference(fourPeriodic, window, scale, pf, "4-periodic");
            ExpectMatchesReference(mixed, window, scale, pm, "mixed 4-periodic");
        }
    }
}

TEST(FftReference, FourPeriodicSineReadsItsAmplitudeOnLine625) {
    // 192, 128, 64, 128: a sine of 64 codes = 2 divisions = 65536 units at 1/4 of the rate.
    const std::vector<uint32_t> out = Spectrum(FromDisplay({192, 128, 64, 128}), 0, 0, kVoltsPerUnit);
    EXPECT_NEAR(out[625], 425983.0 + 65536.0, 1.0);
    // Its mean sits 256 units above the input zero: line 0 reads 2 x 256 above the zero line.
    EXPECT_EQ(out[0], 425983u + 512u);
    for (int k = 1; k < 1250; ++k) {
        if (k == 625) continue;
        EXPECT_NEAR(out[k], 425983.0, 1.0) << k;
    }
}

TEST(FftEdges, InputAtZeroLevelGivesZeroLineOrZero) {
    const std::vector<int32_t> flat(kN, 0x7FF00);
    const std::vector<uint32_t> lin = Spectrum(flat, 0, 0, kVoltsPerUnit);
    const std::vector<uint32_t> log = Spectrum(flat, 0, 1, kVoltsPerUnit);
    for (int k = 0; k < 1250; ++k) {
        ASSERT_EQ(lin[k], 425983u) << k;
        ASSERT_EQ(log[k], 0u) << k;
    }
}

TEST(FftEdges, CentreLineIsConstantPlus256) {
    const std::vector<int32_t> centre(kN, 0x80000);
    const std::vector<uint32_t> out = Spectrum(centre, 0, 0, kVoltsPerUnit);
    EXPECT_EQ(out[0], 426495u);
    for (int k = 1; k < 1250; ++k) ASSERT_EQ(out[k], 425983u) << k;
}

TEST(FftEdges, PureSineLandsOnItsLine) {
    // Ten periods over the 2500 samples, two divisions (64 codes) of amplitude.
    std::vector<int32_t> in(kN);
    for (int i = 0; i < kN; ++i)
        in[i] = static_cast<int32_t>(std::lround(128.0 + 64.0 * std::sin(2.0 * kPi * 10.0 * i / kN))) * 1024 + 0x60000;
    for (int window = 0; window <= 4; ++window) {
        SCOPED_TRACE(window);
        const std::vector<uint32_t> out = Spectrum(in, window, 0, kVoltsPerUnit);
        int best = 1;
        for (int k = 1; k < 1250; ++k)
            if (out[k] > out[best]) best = k;
        EXPECT_EQ(best, 10);
        // 491519 = 425983 + 65536, less the window's coherent gain (within 1 %) and
        // the rounding of the input to whole display codes.
        EXPECT_LE(out[10], 491519u + 300u);
        EXPECT_GE(out[10], 491519u - 656u - 300u);
        const std::vector<double> p = ReferencePower(in, window);
        ExpectMatchesReference(in, window, 0, p, "sine");
        ExpectMatchesReference(in, window, 1, p, "sine");
    }
}

TEST(FftEdges, WindowOutsideOneToFourIsRectangular) {
    const std::vector<int32_t> in = FromDisplay({150, 140, 100, 131, 90});
    const std::vector<uint32_t> none = Spectrum(in, 0, 0, kVoltsPerUnit);
    for (int w : {5, 6, 100, -1, 32767}) EXPECT_EQ(Spectrum(in, w, 0, kVoltsPerUnit), none) << w;
}

TEST(FftEdges, LogScaleOneVoltRmsSitsAt654848) {
    // v chosen so that the 2-division sine (65536 units peak) is 1 V rms.
    const double v = std::sqrt(2.0) / 65536.0;
    const std::vector<uint32_t> out = Spectrum(FromDisplay({192, 128, 64, 128}), 0, 1, v);
    EXPECT_NEAR(static_cast<double>(out[625]), 654848.0, 2.0);
}

TEST(FftEdges, NonFiniteOrNonPositiveScaleGivesZeroNotGarbage) {
    const std::vector<int32_t> in = FromDisplay({192, 128, 64, 128});
    for (double v : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        const std::vector<uint32_t> out = Spectrum(in, 0, 1, v);
        for (int k = 0; k < 1250; ++k) ASSERT_LE(out[k], 0xFFFFFu) << k;
    }
}

TEST(FftEdges, ReadsOnlyLow20BitsAndHonoursStartAndStep) {
    std::vector<int32_t> wide(2 * kN);
    const std::vector<int32_t> base = FromDisplay({150, 140, 100, 131, 90});
    for (int i = 0; i < kN; ++i) {
        wide[2 * i + 1] = base[i] | static_cast<int32_t>(0x7FF00000);
        wide[2 * i] = 12345;
    }
    std::vector<uint32_t> a(kN), b(kN);
    Fft(base.data(), base.size(), 0, 1, 2, a.data(), 0, kVoltsPerUnit);
    Fft(wide.data(), wide.size(), 1, 2, 2, b.data(), 0, kVoltsPerUnit);
    EXPECT_EQ(a, b);
    // Step 0 counts as 1.
    Fft(base.data(), base.size(), 0, 0, 2, b.data(), 0, kVoltsPerUnit);
    EXPECT_EQ(a, b);
}

TEST(FftEdges, ShortInputReadsAsZeroLevelBeyondItsEnd) {
    const std::vector<int32_t> tiny(10, 0x7FF00);
    std::vector<uint32_t> out(kN);
    Fft(tiny.data(), tiny.size(), 0, 1, 0, out.data(), 0, kVoltsPerUnit);
    for (int k = 0; k < 1250; ++k) ASSERT_EQ(out[k], 425983u);
    Fft(tiny.data(), tiny.size(), -5000, -7, 0, out.data(), 0, kVoltsPerUnit);
    for (int k = 0; k < 1250; ++k) ASSERT_EQ(out[k], 425983u);
}

struct ShiftCase {
    int16_t position;
    int64_t shift;
};

TEST(FftPosition, ShiftIsOneTwentySecondOfADivisionPerCount) {
    const ShiftCase cases[] = {{0, 0},      {-22, -32767}, {22, 32767},       {1, 1489},
                               {-1, -1489}, {176, 262143}, {32767, 48804770}, {-32768, -48806260}};
    for (const ShiftCase& c : cases) EXPECT_EQ(FftPositionShift(c.position), c.shift) << c.position;
}

TEST(FftPosition, SumKeepsTwentyBitsAndNeverWrapsBelowZero) {
    std::vector<uint32_t> s(kN, 0x80000000u);
    s[0] = 0x9FE00;
    s[1] = 0;
    s[2] = 0xFFF00000u | 0x12345;  // only the low 20 bits count
    s[3] = 100;
    FftApplyPosition(s.data(), -22);
    EXPECT_EQ(s[0], 0x9FE00u - 32767u);
    EXPECT_EQ(s[1], 0u);  // held at 0, not 4294934529
    EXPECT_EQ(s[2], 0x12345u - 32767u);
    EXPECT_EQ(s[3], 0u);
    EXPECT_EQ(s[1250], 0x80000000u);
    EXPECT_EQ(s[2499], 0x80000000u);
    FftApplyPosition(s.data(), 22);
    EXPECT_EQ(s[1], 32767u);
}

TEST(TrouverMaxTableau, Cases) {
    std::vector<uint32_t> a(kN, 0);
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), 0, 2499), -1);
    a[5] = 7;
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), 5, 5), 5);
    a[9] = 7;
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), 0, 100), 5);
    a[12] = 0x80000001u;  // compared as unsigned
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), 0, 100), 12);
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), 6, 11), 9);
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), 13, 4), -1);  // empty range
    EXPECT_EQ(TrouverMaxTableau(a.data(), a.size(), -100, 100000), 12);
}

TEST(FftInterpolation, FillsBetweenSamplesWithBit29) {
    std::vector<int32_t> a(kFftInterpolationPoints, 0);
    for (int s = 0; s < kFftInterpolationPoints; s += 40) a[s] = (s / 40) % 2 == 0 ? 1000 : 1400;
    a[49960] = 0x300 | 0x7FF00000;
    FftInterpolation(a.data());
    // From 1000 to 1400: 400 x 128 / 40 = 1280 per entry, 10 codes per entry.
    EXPECT_EQ(a[0], 1000);
    EXPECT_EQ(a[1], 1010 | 0x20000000);
    EXPECT_EQ(a[39], 1390 | 0x20000000);
    EXPECT_EQ(a[40], 1400);
    EXPECT_EQ(a[41], 1390 | 0x20000000);
    // From 1000 to 768 (0x300): (768 - 1000) x 128 / 40 = -742 (truncated) per entry;
    // entry 39: (128000 - 39 x 742) >> 7 = 99062 >> 7 = 773.
    EXPECT_EQ(a[49959], 773 | 0x20000000);
    for (int j = 49961; j < kFftInterpolationPoints; ++j) ASSERT_EQ(a[j], 0x300 | 0x20000000) << j;
}

}  // namespace

// Texts of the automatic-measurement window: the three formatters, the
// percentages, the sum and the count, and one whole block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/MeasureTexts.h"

namespace {

// Each formatter must turn NaN and the infinities into "----", like an invalid value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One row of a formatter table: the formatter by pointer, the validity flag passed to it, the
// value and the exact text it must write into the buffer.
struct Case {
    void (*format)(int, double, char*, size_t);
    int valid;
    double value;
    const char* expected;
};

// The prefix follows the magnitude, so 0.0123 V is written as " 12.300 mV" and 4.2e-4 V in µV
// (UTF-8 C2 B5); 1e300 is past the largest prefix and gives "----".
TEST(MeasureTexts, FormattersWriteTheWindowsTexts) {
    const Case cases[] = {
        {FormatVolt, 1, 0.0123, " 12.300 mV"},
        {FormatVolt, 1, -0.25, "-250.00 mV"},
        {FormatVolt, 1, 0.5, " 500.00 mV"},
        {FormatVolt, 1, 2.5, " 2.5000 V"},
        {FormatVolt, 1, 12.5, " 12.500 V"},
        {FormatVolt, 1, 250.0, " 250.00 V"},
        {FormatVolt, 1, 4.2e-4, " 420.00 \xC2\xB5V"},
        {FormatVolt, 1, 5e-6, " 5.0000 \xC2\xB5V"},
        {FormatVolt, 1, 1500.0, " 1.5000 kV"},
        {FormatVolt, 1, 123456.0, "123.4560 kV"},
        {FormatSeconde, 1, 0.002, " 2.0000 ms"},
        {FormatSeconde, 1, 0.0, " 0.0000 s"},
        {FormatSeconde, 1, 5e-10, " 500.00 ps"},
        {FormatSeconde, 1, 2.5e-8, " 25.000 ns"},
        {FormatSeconde, 1, 3e-5, " 30.000 \xC2\xB5s"},
        {FormatSeconde, 1, 1.5, " 1.5000 s"},
        {FormatHertz, 1, 500.0, " 500.00 Hz"},
        {FormatHertz, 1, 0.5, "  500.0 mHz"},
        {FormatHertz, 1, 1000.0, " 1.0000 kHz"},
        {FormatHertz, 1, 2.5e7, " 25.000 MHz"},
        {FormatHertz, 1, 3e9, " 3.0000 GHz"},
        // Invalid, not finite, or too long for the window's field: "----".
        {FormatVolt, 0, 1.0, "----"},
        {FormatSeconde, 0, 1.0, "----"},
        {FormatHertz, 0, 1.0, "----"},
        {FormatVolt, 1, kNaN, "----"},
        {FormatVolt, 1, kInf, "----"},
        {FormatSeconde, 1, -kInf, "----"},
        {FormatHertz, 1, kInf, "----"},
        {FormatVolt, 1, 1e300, "----"},
        {FormatSeconde, 1, 1e300, "----"},
    };
    for (const Case& c : cases) {
        char text[kMeasureLongText];
        // Filling the buffer with 'x' first means a text only matches if the formatter wrote every
        // byte of it, the terminator included.
        std::memset(text, 'x', sizeof text);
        c.format(c.valid, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.value;
    }
}

// Rounding a negative value to the decimals shown drops its sign once nothing but zeros is left;
// -1e-10 V still shows as -0.0001 µV and keeps it.
TEST(MeasureTexts, NegativeZeroShowsAsZero) {
    // A negative zero, or a negative value too small for the decimals shown,
    // reads as zero without a sign.
    const Case cases[] = {
        {FormatVolt, 1, -0.0, " 0.0000 \xC2\xB5V"},
        {FormatVolt, 1, -1e-11, " 0.0000 \xC2\xB5V"},
        {FormatSeconde, 1, -1e-16, "   0.00 ps"},
        {FormatHertz, 1, -0.0, "    0.0 mHz"},
        {FormatHertz, 1, -1e-6, "    0.0 mHz"},
        // A small value that still shows a digit keeps its sign.
        {FormatVolt, 1, -1e-10, "-0.0001 \xC2\xB5V"},
    };
    for (const Case& c : cases) {
        char text[kMeasureLongText];
        c.format(c.valid, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.value;
    }
    // Percentages keep the same rule: -0.0 and -1e-6 both come out unsigned.
    char percent[kMeasureLongText];
    FormatPercent(1, -0.0, percent, sizeof percent);
    EXPECT_STREQ(percent, "0.00 %");
    FormatPercent(1, -1e-6, percent, sizeof percent);
    EXPECT_STREQ(percent, "0.00 %");
}

// Six bytes is shorter than any full text, so each result must be cut with its terminator inside
// the buffer, for small, huge and NaN values alike.
TEST(MeasureTexts, ATextNeverOverrunsASmallField) {
    for (double v : {0.0123, -1e-12, 1e30, -1e30, 7.0, kNaN}) {
        char text[6];
        FormatVolt(1, v, text, sizeof text);
        EXPECT_LT(std::strlen(text), sizeof text);
        FormatSeconde(1, v, text, sizeof text);
        EXPECT_LT(std::strlen(text), sizeof text);
        FormatHertz(1, v, text, sizeof text);
        EXPECT_LT(std::strlen(text), sizeof text);
    }
}

// A zeroed block for source 0; each set bit in validBits marks one measurement as valid.
MeasurementBlock Block(uint32_t valid) {
    MeasurementBlock b{};
    b.source = 0;
    b.validBits = valid;
    return b;
}

// With only these two bits set, vmin is given a value but still shows "----", and frequency comes
// from the period: 1 / 0.002 s = 500 Hz.
TEST(MeasureTexts, PeriodAndRmsValidEveryOtherTextInvalid) {
    MeasurementBlock b = Block(0x4040);
    b.period = 0.002f;
    b.vrms = 0.0123;
    b.vmin = 1.0f;
    b.count = 12;
    MeasurementTexts t{};
    FormatMeasurementTexts(b, t);
    EXPECT_STREQ(t.period, " 2.0000 ms");
    EXPECT_STREQ(t.frequency, " 500.00 Hz");
    EXPECT_STREQ(t.vrms, " 12.300 mV");
    for (const char* s :
         {t.vmin, t.vmax, t.vpp, t.vlow, t.vhigh, t.vamp, t.vavg, t.overshootPositive, t.overshootNegative, t.sum,
          t.riseTime, t.fallTime, t.widthPositive, t.widthNegative, t.dutyCycle, t.count})
        EXPECT_STREQ(s, "----");
}

// The five bits make the sum, both overshoots, the duty cycle and the count valid; percentages are
// fractions times 100 (0.0512 gives "5.12 %"), the sum is in volt-seconds and the count is a
// signed integer.
TEST(MeasureTexts, SumPercentagesAndCount) {
    MeasurementBlock b = Block(0x20000 | 0x100 | 0x200 | 0x8000 | 0x10000);
    b.sum = 0.5;
    b.overshootPositive = 0.0512f;
    b.overshootNegative = -0.01f;
    b.dutyCycle = 0.5f;
    b.count = -3;
    MeasurementTexts t{};
    FormatMeasurementTexts(b, t);
    EXPECT_STREQ(t.sum, " 500.00 mVs");
    EXPECT_STREQ(t.overshootPositive, "5.12 %");
    EXPECT_STREQ(t.overshootNegative, "-1.00 %");
    EXPECT_STREQ(t.dutyCycle, "50.00 %");
    EXPECT_STREQ(t.count, "-3");
}

// A zero period is still a valid period, but its frequency would need 1 / 0, so it shows "----".
TEST(MeasureTexts, AZeroPeriodGivesNoFrequency) {
    MeasurementBlock b = Block(0x4000);
    b.period = 0.0f;
    MeasurementTexts t{};
    FormatMeasurementTexts(b, t);
    EXPECT_STREQ(t.period, " 0.0000 s");
    EXPECT_STREQ(t.frequency, "----");
}

// With no valid bits the texts are all "----"; the test checks only each field's control number in
// label order and that fields 14 and 15 hold the period and frequency texts.
TEST(MeasureTexts, FieldsPairValueControlsInLabelOrder) {
    MeasurementTexts t{};
    FormatMeasurementTexts(Block(0), t);
    MeasurementTextField f[kMeasurementTextCount];
    MeasurementTextFields(t, f);
    const int expected[kMeasurementTextCount] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 39, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < kMeasurementTextCount; ++i) EXPECT_EQ(f[i].valueControl, expected[i]) << i;
    EXPECT_EQ(f[14].text, t.period);
    EXPECT_EQ(f[15].text, t.frequency);
}

}  // namespace

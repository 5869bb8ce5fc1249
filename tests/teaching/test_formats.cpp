// The teaching edition's formats: the volts-per-division labels, the
// measurement texts, divisions into counts.
#include <gtest/gtest.h>

#include "teaching/Marvilette.h"

using namespace teaching;

// Values under one volt read in millivolts (0.025 gives 25mV, 0.5 gives 500mV) and others in volts
// with no trailing zeros (2.5V, 100V), for both model 30 and model 40.
TEST(TeachingFormats, SensitivityLabels) {
    struct Case {
        double v;
        int model;
        const char* text;
    } cases[] = {
        {0.025, 30, "25mV"}, {0.25, 30, "250mV"}, {2.5, 30, "2.5V"}, {25, 30, "25V"},    {100, 30, "100V"},
        {0.005, 40, "5mV"},  {2, 40, "2V"},       {5, 40, "5V"},     {0.5, 40, "500mV"},
    };
    // The streamed value names the failing case, as several cases share a model.
    for (const Case& c : cases) EXPECT_EQ(FormatSensibilite(c.v, c.model), c.text) << c.v;
}

// Each number takes three significant digits in a field seven characters wide, followed by its
// unit: 0.0123 V gives "12.3" after three spaces, and -0.25 V gives "-250" in millivolts.
// Frequencies of 150 MHz and 2 GHz, and any value passed with false, read as dashes.
TEST(TeachingFormats, MeasurementTextsHaveTwoDecimalsFewer) {
    struct Case {
        std::string got, expected;
    } cases[] = {
        {FormatSeconde(0.002, true), "   2.00 ms"},
        {FormatHertz(500, true), "    500 Hz"},
        {FormatHertz(150e6, true), "   ----"},
        {FormatHertz(50e6, true), "   50.0 MHz"},
        {FormatHertz(5e6, true), "   5.00 MHz"},
        {FormatHertz(0.5, true), "    500 mHz"},
        {FormatHertz(2e9, true), "   ----"},
        {FormatVolt(0.0005, true), "   0.50 mV"},
        {FormatVolt(0.0123, true), "   12.3 mV"},
        {FormatVolt(-0.25, true), "   -250 mV"},
        {FormatVolt(3.3, true), "   3.30 V"},
        {FormatVolt(1500, true), "   1.50 kV"},
        {FormatSeconde(0, true), "   0.00 s"},
        {FormatSeconde(5e-10, true), "    500 ps"},
        {FormatSeconde(2.5e-5, true), "   25.0 \xC2\xB5s"},
        {FormatVolt(1.0, false), "   ----"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// A value only keeps its minus sign if it still shows a digit after rounding: -0.000001 V would be
// -0.001 mV and reads 0.00, while -0.00001 V reads -0.01 mV.
TEST(TeachingFormats, ValuesThatRoundToZeroReadWithoutASign) {
    struct Case {
        std::string got, expected;
    } cases[] = {
        {FormatVolt(-0.0, true), "   0.00 mV"},        {FormatVolt(-0.000001, true), "   0.00 mV"},
        {FormatVolt(-0.00001, true), "  -0.01 mV"},    {FormatHertz(-0.0001, true), "      0 mHz"},
        {FormatSeconde(-1e-13, true), "      0 ps"},   {FormatVolt(-1000.001, true), "  -1.00 kV"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// There are 22 counts to a division, truncated toward zero: 1.99 × 22 = 43.78 gives 43, -0.99 × 22
// = -21.78 gives -21, and 0.04 × 22 = 0.88 gives 0.
TEST(TeachingFormats, DivisionsTruncateIntoCounts) {
    struct Case {
        double divisions;
        int counts;
    } cases[] = {{1.5, 33}, {-0.99, -21}, {1.99, 43}, {4.0, 88}, {-4.0, -88}, {0.04, 0}};
    for (const Case& c : cases) EXPECT_EQ(CountsFromDivisions(c.divisions), c.counts) << c.divisions;
}

// The plot's eight divisions start 55 pixels down: a marker top of 55 is +4, the middle (55 + 247)
// is 0, and the bottom (55 + 494) is -4.
TEST(TeachingFormats, MarkerTopInDivisionsIsComputedInFloatingPoint) {
    // A plot 494 pixels high: one division is 61.75 pixels, not 61.
    EXPECT_DOUBLE_EQ(DivisionsFromMarkerTop(494 + 55, 494), -4.0);
    EXPECT_DOUBLE_EQ(DivisionsFromMarkerTop(55, 494), 4.0);
    EXPECT_DOUBLE_EQ(DivisionsFromMarkerTop(55 + 247, 494), 0.0);
}

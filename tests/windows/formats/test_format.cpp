// Value formatting, prefixes, offset conversions, look-ups, information texts
// and cursor positions of the front panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "link/GestionConfig.h"
#include "windows/common/Format.h"
#include "core/ScaleTables.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct FormatCase {
    double value;
    const char* unit;
    const char* expected;
};

// The expected strings keep three significant digits after moving the value into a nano-to-giga
// prefix row: 2 gives "2.00V", 0.02 gives "20.0mV" and 0.5 gives "500mV". Above the giga row the
// value stays in that row with two decimals, so 2.5e12 Hz gives "2500.00GHz".
TEST(FormatUnite, WorkedCases) {
    const FormatCase cases[] = {
        {0.0, "V", "0.00nV"},
        {-0.0, "V", "0.00nV"},
        {0.5, "V", "500mV"},
        {-0.5, "V", "-500mV"},
        {2, "V", "2.00V"},
        {0.02, "V", "20.0mV"},
        {10, "V", "10.0V"},
        {100, "V", "100V"},
        {999.9, "s", "1000s"},    // "%3.0f" of 999.9
        {0.9999, "V", "1000mV"},  // 999.9 m stays in the milli row
        {-0.9999, "V", "-1000mV"},
        {1.0, "V", "1.00V"},
        {1e-3, "V", "1.00mV"},
        {0.0025, "V", "2.50mV"},
        {9.99e-4, "V", "999\xC2\xB5V"},
        {2.5e-6, "s", "2.50\xC2\xB5s"},
        {-2.5e-6, "s", "-2.50\xC2\xB5s"},
        {1e-6, "s", "1.00\xC2\xB5s"},
        {9.99e-7, "s", "999ns"},
        {1e-9, "s", "1.00ns"},
        {1e-12, "V", "0.00nV"},  // tiny values stay in the nano row
        {999, "V", "999V"},      // just below each boundary, then exactly on it
        {1e3, "V", "1.00kV"},
        {999e3, "V", "999kV"},
        {1e6, "V", "1.00MV"},
        {-1e6, "V", "-1.00MV"},
        {999e6, "Hz", "999MHz"},
        {1500, "V", "1.50kV"},
        {-12500, "Hz", "-12.5kHz"},
        {125e6, "Hz", "125MHz"},
        {0.0625, "Hz", "62.5mHz"},
        {1e9, "Hz", "1.00GHz"},
        {2.5e12, "Hz", "2500.00GHz"},
        {0.5, "", "500m"},
        {5, "", "5.00"},
        {200, "s/div", "200s/div"},
    };
    for (const auto& c : cases) {
        // The buffer starts as "old", so a call that returns true must overwrite it. The text form
        // must give the same string.
        char out[kFormatUniteSize] = "old";
        EXPECT_TRUE(Format_unite(c.value, c.unit, out, sizeof out)) << c.value;
        EXPECT_STREQ(out, c.expected) << "value " << c.value << " unit " << c.unit;
        EXPECT_EQ(Format_uniteText(c.value, c.unit), c.expected);
    }
}

// The time-base labels the windows show, index by index: the table of seconds
// per division and the formatter together.
TEST(FormatUnite, EveryTimeBaseLabel) {
    // The 35 labels follow the 1-2-5 steps from 1 ns to 200 s per division, one for each entry of
    // TbaseRange.
    static const char* const kLabels[kTbaseRangeCount] = {
        "1.00ns/div",        "2.00ns/div",        "5.00ns/div",        "10.0ns/div",        "20.0ns/div",
        "50.0ns/div",        "100ns/div",         "200ns/div",         "500ns/div",         "1.00\xC2\xB5s/div",
        "2.00\xC2\xB5s/div", "5.00\xC2\xB5s/div", "10.0\xC2\xB5s/div", "20.0\xC2\xB5s/div", "50.0\xC2\xB5s/div",
        "100\xC2\xB5s/div",  "200\xC2\xB5s/div",  "500\xC2\xB5s/div",  "1.00ms/div",        "2.00ms/div",
        "5.00ms/div",        "10.0ms/div",        "20.0ms/div",        "50.0ms/div",        "100ms/div",
        "200ms/div",         "500ms/div",         "1.00s/div",         "2.00s/div",         "5.00s/div",
        "10.0s/div",         "20.0s/div",         "50.0s/div",         "100s/div",          "200s/div"};
    for (int i = 0; i < kTbaseRangeCount; ++i) EXPECT_EQ(Format_uniteText(TbaseRange[i], "s/div"), kLabels[i]) << i;
}

TEST(FormatUnite, WritesNothingForUnusableValues) {
    // NaN, infinities and huge magnitudes are refused: the call returns false, leaves the buffer
    // as it was and the text form returns an empty string.
    const double values[] = {kNaN, kInf, -kInf, 1e100, -1e100, 1e300};
    for (double v : values) {
        char out[kFormatUniteSize] = "kept";
        EXPECT_FALSE(Format_unite(v, "V", out, sizeof out)) << v;
        EXPECT_STREQ(out, "kept") << v;
        EXPECT_EQ(Format_uniteText(v, "V"), "");
    }
}

TEST(FormatUnite, NeverOverflowsTheBuffer) {
    // "500mV" needs six bytes with its terminator.
    char small[6] = "abcde";
    // A size one byte short of the text plus its terminator is refused, and nothing is written.
    EXPECT_FALSE(Format_unite(0.5, "V", small, 5));
    EXPECT_STREQ(small, "abcde");
    EXPECT_TRUE(Format_unite(0.5, "V", small, 6));
    EXPECT_STREQ(small, "500mV");

    // 1e99 in the giga row prints 91 digits: too long for the usual buffer, kept.
    char out[kFormatUniteSize] = "kept";
    // 9.9e99 stays in the giga row, and its digits do not fit kFormatUniteSize, so the call fails
    // and leaves the buffer as it was.
    EXPECT_FALSE(Format_unite(9.9e99, "Hz", out, sizeof out));
    EXPECT_STREQ(out, "kept");
    // The array form takes its size from the array.
    char arr[4] = "xyz";
    // Four bytes cannot hold "500mV", so the array is left as "xyz".
    Format_unite(0.5, "V", arr);
    EXPECT_STREQ(arr, "xyz");
    Format_unite(2.0, "", arr);
    EXPECT_STREQ(arr, "xyz");  // "2.00" needs 5 bytes
    char arr5[5];
    Format_unite(2.0, "", arr5);
    EXPECT_STREQ(arr5, "2.00");
    // A null buffer returns false.
    EXPECT_FALSE(Format_unite(1.0, "V", nullptr, 10));
}

// `toDisplayed` converts a base value into the prefix's unit, and `none` marks text without a
// known prefix.
struct PrefixCase {
    const char* text;
    const char* symbol;
    double toDisplayed;
    bool none;
};

// The prefix comes from the last character only. Both the two-byte UTF-8 micro sign and the single
// byte 0xB5 give the UTF-8 symbol. "G" is not a known prefix, and empty text also gives symbol " "
// with factor 1. `toBase` is always the reciprocal of `toDisplayed`.
TEST(FormatUnite, PrefixFromTheLastCharacter) {
    const PrefixCase cases[] = {
        {"500m", "m", 1e3, false},
        {"2.00", " ", 1, true},
        {"2.50\xC2\xB5", "\xC2\xB5", 1e6, false},
        {"2.50\xB5", "\xC2\xB5", 1e6, false},  // the 8-bit micro sign too
        {"5.00n", "n", 1e9, false},
        {"1.50k", "k", 1e-3, false},
        {"125M", "M", 1e-6, false},
        {"1.00G", " ", 1, true},
        {"", " ", 1, true},
    };
    for (const auto& c : cases) {
        const UnitPrefix p = PrefixOfFormatted(c.text);
        EXPECT_STREQ(p.symbol, c.symbol) << c.text;
        EXPECT_DOUBLE_EQ(p.toDisplayed, c.toDisplayed) << c.text;
        EXPECT_DOUBLE_EQ(p.toDisplayed * p.toBase, 1.0) << c.text;
        EXPECT_EQ(p.none, c.none) << c.text;
    }
    // For a scale, 0.5 and 0.0025 give "m", 5 gives no prefix and 1000 gives "k".
    EXPECT_STREQ(PrefixForScale(0.5).symbol, "m");
    EXPECT_STREQ(PrefixForScale(5).symbol, " ");
    EXPECT_STREQ(PrefixForScale(1000).symbol, "k");
    EXPECT_STREQ(PrefixForScale(0.0025).symbol, "m");
}

struct CountsCase {
    double amount;
    double scale;
    int expected;
};

// Counts are amount divided by scale, times 22 counts per division, rounded half away from zero
// and clamped to the int16 range. For example, 0.25 at 0.5 is 0.5 division, which gives 11 counts,
// and 0.5 at 22 gives 0.5 count, which rounds to 1.
TEST(OffsetConversion, CountsRoundHalfAwayFromZero) {
    const CountsCase cases[] = {
        {0.5, 22, 1}, {0.49, 22, 0},   {-0.5, 22, -1},    {-0.49, 22, 0},
        {0, 22, 0},   {0.25, 0.5, 11}, {1e9, 0.5, 32767}, {-1e9, 0.5, -32768},
    };
    for (const auto& c : cases) {
        const auto counts = CountsFromAmount(c.amount, c.scale);
        ASSERT_TRUE(counts.has_value()) << c.amount;
        EXPECT_EQ(*counts, c.expected) << c.amount << " / " << c.scale;
    }
    // A scale of zero (probe 0) or a non-finite value never divides.
    EXPECT_FALSE(CountsFromAmount(1.0, 0.0).has_value());
    EXPECT_FALSE(CountsFromAmount(1.0, -1.0).has_value());
    EXPECT_FALSE(CountsFromAmount(kNaN, 1.0).has_value());
    EXPECT_FALSE(CountsFromAmount(1.0, kInf).has_value());
}

// `log` selects the dB reading, and `amount` is the typed value converted to base units, or to dB
// above the screen's middle.
struct TypedOffsetCase {
    double value;
    double scale;
    bool log;
    int counts;
    double amount;
};

// In linear mode the typed value is read in the prefix unit of the scale: 250 at 0.5 V/div is 250
// mV, which is 0.25 V, 0.5 division and 11 counts. At 5 V/div there is no prefix, so 2.5 is plain
// volts. In dB mode the amount is the value plus 40 and each dB is 2.2 counts, so -140 gives -220
// and -39 gives 2.2, which truncates to 2.
TEST(OffsetConversion, TypedOffsetToCounts) {
    const TypedOffsetCase cases[] = {
        {250, 0.5, false, 11, 0.25},  // 250 mV at 0.5 V/div
        {-250, 0.5, false, -11, -0.25}, {0, 0.5, false, 0, 0},
        {2.5, 5, false, 11, 2.5},       // probe 10 x 0.5 V/div: plain volts
        {1.5, 1, false, 33, 1.5},       // MATH, in divisions
        {5, 0.0025, false, 44, 0.005},  // 2.5 mV/div, typed in mV
        {-40, 0.5, true, 0, 0},         // dB: the middle of the screen
        {-140, 0.5, true, -220, -100},  {60, 0.5, true, 220, 100},
        {-39, 0, true, 2, 1},  // log scale needs no channel scale
    };
    for (const auto& c : cases) {
        const auto r = OffsetFromTyped(c.value, c.scale, c.log);
        ASSERT_TRUE(r.has_value()) << c.value;
        EXPECT_EQ(r->counts, c.counts) << c.value << " at " << c.scale;
        EXPECT_DOUBLE_EQ(r->amount, c.amount) << c.value << " at " << c.scale;
    }
    // A zero scale is refused in linear mode only, and non-finite values are refused in both
    // modes.
    EXPECT_FALSE(OffsetFromTyped(250, 0.0, false).has_value());
    EXPECT_FALSE(OffsetFromTyped(kNaN, 0.5, false).has_value());
    EXPECT_FALSE(OffsetFromTyped(kInf, 0.5, true).has_value());
}

// Units are copied with their terminators into the four-byte fields. The channel 2 probe of 10
// makes its scale ten times its sensitivity.
InstrumentDatabase LiveDatabase() {
    InstrumentDatabase db{};
    db.probeCh1 = 1.0f;
    db.sensitivityCh1 = 7;  // 0.5 V/div
    std::memcpy(db.unitCh1, "V\0\0", 4);
    db.probeCh2 = 10.0f;
    db.sensitivityCh2 = 8;  // 1 V/div
    std::memcpy(db.unitCh2, "V\0\0", 4);
    return db;
}

TEST(ChannelScale, LiveChannelOrRecalledMemory) {
    // Selects the sensitivity table that the indexes below are looked up in.
    SelectSensRange(40);
    InstrumentDatabase db = LiveDatabase();
    TraceScale traces[4] = {};
    traces[0].probeCoefficient = 100.0f;
    traces[0].sensitivityIndex = 2;  // 10 mV/div
    std::memcpy(traces[0].unitText, "Amp", 4);

    // With memorySlot1 at 0, channel 1 uses the live probe and index: 1 times 0.5 V/div, in unit
    // "V", and the trace entry is ignored.
    ChannelScale s = ChannelScaleOf(db, traces, 0);
    EXPECT_TRUE(s.valid);
    EXPECT_DOUBLE_EQ(s.voltsPerDivision, 0.5);
    EXPECT_STREQ(s.unit, "V");

    // A recalled memory makes channel 1 use traces[0]: probe 100 times 10 mV/div gives 1.0, in
    // unit "Amp". The offset label is a space for no prefix, then the unit.
    db.memorySlot1 = 1;
    s = ChannelScaleOf(db, traces, 0);
    EXPECT_TRUE(s.valid);
    EXPECT_DOUBLE_EQ(s.voltsPerDivision, 1.0);
    EXPECT_STREQ(s.unit, "Amp");
    EXPECT_EQ(OffsetLabel(s), " Amp");

    // Channel 2 is still live: probe 10 times 1 V/div.
    s = ChannelScaleOf(db, traces, 1);
    EXPECT_DOUBLE_EQ(s.voltsPerDivision, 10.0);

    // Indexes from files or the instrument are checked; a probe of 0 is refused.
    db.memorySlot1 = 0;
    db.sensitivityCh1 = 15;
    EXPECT_FALSE(ChannelScaleOf(db, traces, 0).valid);
    db.sensitivityCh1 = -3;
    EXPECT_FALSE(ChannelScaleOf(db, traces, 0).valid);
    db.sensitivityCh1 = 7;
    db.probeCh1 = 0.0f;
    EXPECT_FALSE(ChannelScaleOf(db, traces, 0).valid);
    db.probeCh1 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ChannelScaleOf(db, traces, 0).valid);
    traces[1].sensitivityIndex = 60000;
    db.memorySlot2 = 1;
    EXPECT_FALSE(ChannelScaleOf(db, traces, 1).valid);
    // Unit letters without a terminator are cut to three.
    std::memcpy(db.unitCh2, "ABCD", 4);
    db.memorySlot2 = 0;
    EXPECT_STREQ(ChannelScaleOf(db, traces, 1).unit, "ABC");
}

struct LayoutCase {
    double probe;
    int index;
    const char* unit;
    int16_t counts;
    const char* label;
    double minimum, maximum, increment, value;
};

// The range is ±10 divisions in the prefix unit of the scale, one increment is a count (scale/22)
// and the value is counts/22 divisions. For 0.5 V/div that is ±5000 mV, with steps of 500/22, and
// 11 counts give 250 mV. For probe 1000 at 100 V/div the scale is 100 kV/div, so the range is
// ±1000 kV.
TEST(OffsetNumeric, MainOffsetLayouts) {
    SelectSensRange(40);
    const LayoutCase cases[] = {
        {1, 7, "V", 11, "mV", -5000, 5000, 500.0 / 22, 250},  {1, 8, "V", -22, " V", -10, 10, 1.0 / 22, -1},
        {10, 7, "V", 22, " V", -50, 50, 5.0 / 22, 5},         {1, 0, "V", 1, "mV", -25, 25, 2.5 / 22, 2.5 / 22},
        {1000, 14, "V", 0, "kV", -1000, 1000, 100.0 / 22, 0}, {0.001, 1, "V", 22, "\xC2\xB5V", -50, 50, 5.0 / 22, 5},
    };
    for (const auto& c : cases) {
        const ChannelScale s = MakeChannelScale(c.probe, c.index, c.unit);
        const NumericLayout l = OffsetNumericLayout(s, c.counts);
        EXPECT_EQ(l.label, c.label) << c.probe << " x " << c.index;
        EXPECT_NEAR(l.minimum, c.minimum, 1e-9 * std::fabs(c.minimum));
        EXPECT_NEAR(l.maximum, c.maximum, 1e-9 * std::fabs(c.maximum));
        EXPECT_NEAR(l.increment, c.increment, 1e-12);
        EXPECT_NEAR(l.value, c.value, 1e-9);
    }
    // Without a usable scale the numeric counts divisions.
    const NumericLayout l = OffsetNumericLayout(MakeChannelScale(0, 7, "V"), 44);
    EXPECT_EQ(l.label, "div");
    EXPECT_DOUBLE_EQ(l.maximum, 10);
    EXPECT_DOUBLE_EQ(l.value, 2);
}

// The dB layout spans -140 to 60 with 10/22 dB per count, so -220 counts gives -140 and 0 gives
// -40. The linear spectrum layout spans -1 to +6 divisions, which is -500 to 3000 mV at 500
// mV/div.
TEST(OffsetNumeric, SpectrumOffsetLayouts) {
    SelectSensRange(40);
    const ChannelScale s = MakeChannelScale(1, 7, "V");
    NumericLayout l = SpectrumOffsetLayout(s, true, -220);
    EXPECT_EQ(l.label, "dB");
    EXPECT_DOUBLE_EQ(l.minimum, -140);
    EXPECT_DOUBLE_EQ(l.maximum, 60);
    EXPECT_DOUBLE_EQ(l.increment, 10.0 / 22);
    EXPECT_DOUBLE_EQ(l.value, -140);
    EXPECT_DOUBLE_EQ(SpectrumOffsetLayout(s, true, 0).value, -40);

    l = SpectrumOffsetLayout(s, false, 22);
    EXPECT_EQ(l.label, "mV");
    EXPECT_DOUBLE_EQ(l.minimum, -500);
    EXPECT_DOUBLE_EQ(l.maximum, 3000);
    EXPECT_DOUBLE_EQ(l.value, 500);

    // The math spectrum layout counts divisions over the same -1 to +6 range, so 11 counts read as
    // 0.5.
    l = MathSpectrumOffsetLayout(false, 11);
    EXPECT_EQ(l.label, "div");
    EXPECT_DOUBLE_EQ(l.minimum, -1);
    EXPECT_DOUBLE_EQ(l.maximum, 6);
    EXPECT_DOUBLE_EQ(l.value, 0.5);
    EXPECT_EQ(MathSpectrumOffsetLayout(true, 0).label, "dB");
}

// For every sensitivity index and for counts from -220 to 220 in steps of 7, the value the numeric
// shows must type back to the same counts.
TEST(OffsetConversion, TypedValueRoundTripsThroughTheNumeric) {
    SelectSensRange(40);
    for (int index = 0; index < kSensRangeCount; ++index) {
        const ChannelScale s = MakeChannelScale(1, index, "V");
        for (int counts = -220; counts <= 220; counts += 7) {
            const NumericLayout l = OffsetNumericLayout(s, static_cast<int16_t>(counts));
            const auto back = OffsetFromTyped(l.value, s.voltsPerDivision, false);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->counts, counts) << "index " << index;
        }
    }
}

// Each table value from index 1 on maps back to its index. Index 0's value, values found in no
// table entry, zero, negative and NaN all give 15.
TEST(Lookups, IndexVoltRoundTrip) {
    for (int i = 1; i < kSensRangeCount; ++i) EXPECT_EQ(Index_volt(SensRange1[i]), i) << SensRange1[i];
    EXPECT_EQ(Index_volt(SensRange1[0]), 15);  // index 0 is never returned
    EXPECT_EQ(Index_volt(0.025), 15);          // only in the model 30 table
    EXPECT_EQ(Index_volt(0), 15);
    EXPECT_EQ(Index_volt(kNaN), 15);
    EXPECT_EQ(Index_volt(-1), 15);
}

// Exact values give their index and values between steps give the step below, so 1.5e-4 gives 15,
// which is 100 µs. TbaseRange[0] gives 1. Values above the table, zero, negative and NaN give 35.
TEST(Lookups, IndexBdtRoundTrip) {
    for (int i = 1; i < kTbaseRangeCount; ++i) EXPECT_EQ(Index_bdt(TbaseRange[i]), i) << TbaseRange[i];
    EXPECT_EQ(Index_bdt(TbaseRange[0]), 1);
    EXPECT_EQ(Index_bdt(1.5e-4), 15);  // between 100 us and 200 us: the step below
    EXPECT_EQ(Index_bdt(500), 35);
    EXPECT_EQ(Index_bdt(0), 35);
    EXPECT_EQ(Index_bdt(-1e-3), 35);
    EXPECT_EQ(Index_bdt(kNaN), 35);
}

struct HorizontalCase {
    uint16_t index;
    int xyShown;
    double expected;
};

// Outside the spectrum view this is seconds per division times 10, over 50000 samples: index 15
// gives 1e-4 × 10 / 50000 = 2e-8. xyShown 2 gives the same. With xyShown 1 it is a frequency step,
// with indexes below 6 counted as 6. Index 35 and above gives 0.
TEST(Lookups, HorizontalScaleAcrossTimeBases) {
    const HorizontalCase cases[] = {
        {15, 0, 2e-8},  // 0.1 ms/div: 10 divisions over 50000 samples
        {0, 0, 2e-13},
        {2, 0, 1e-12},  // display zoom indexes are in the table too
        {6, 0, 2e-11},
        {25, 0, 4e-5},
        {34, 0, 0.04},
        {15, 2, 2e-8},  // XY view shown: still seconds
        {35, 0, 0},     // outside the table
        {60000, 0, 0},
        {6, 1, 25000},  // spectrum steps: 125 MHz / 5000
        {2, 1, 25000},  // below 6 counts as 6
        {34, 1, 0.0625 / 5000},
        {35, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(HorizontalScaleFor(c.index, c.xyShown), static_cast<float>(c.expected))
            << c.index << " xy " << c.xyShown;
}

// Reference 0 gives 1 only when ch1 is off and ch2 is on. Reference 1 gives 1 whenever ch2 is on.
// Every other reference gives 0.
TEST(Lookups, MeasurementReference) {
    struct Case {
        int reference, ch1, ch2;
        uint16_t expected;
    };
    const Case cases[] = {
        {0, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1},
        {1, 0, 1, 1}, {1, 1, 0, 0}, {1, 0, 0, 0}, {2, 1, 1, 0}, {-1, 0, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MesureReferenceFor(c.reference, c.ch1, c.ch2), c.expected) << c.reference << c.ch1 << c.ch2;
}

// Divisions are the negated delay over 5000, so -12345 gives 2.469 with no rounding. The inverse
// multiplies by -5000, so 0.01 gives -50, and NaN gives 0.
TEST(Lookups, HorizontalPositionInFloatingPoint) {
    EXPECT_DOUBLE_EQ(PositionDivisionsFromDelay(-25000), 5.0);
    EXPECT_DOUBLE_EQ(PositionDivisionsFromDelay(-12345), 2.469);  // not 2
    EXPECT_DOUBLE_EQ(PositionDivisionsFromDelay(0), 0.0);
    EXPECT_EQ(DelayFromPositionDivisions(5.0), -25000);
    EXPECT_EQ(DelayFromPositionDivisions(2.469), -12345);
    EXPECT_EQ(DelayFromPositionDivisions(0.01), -50);
    EXPECT_EQ(DelayFromPositionDivisions(kNaN), 0);
}

// The text is "button: sens-coupling", with "-bwl" and the label added only when bw is non-zero.
TEST(InfosVoie, Texts) {
    struct Case {
        const char *button, *sens, *coupling;
        int bw;
        const char *bwLabel, *expected;
    };
    const Case cases[] = {
        {"CH1", "500mV", "DC", 0, "None", "CH1: 500mV-DC"},
        {"CH2", "1.00V", "AC", 2, "20MHz", "CH2: 1.00V-AC-bwl 20MHz"},
        {"MEM1", "250\xC2\xB5V", "GND", 0, "", "MEM1: 250\xC2\xB5V-GND"},
        {"MEM2", "10 dB", "DC", 1, "1.5MHz", "MEM2: 10 dB-DC-bwl 1.5MHz"},
    };
    for (const auto& c : cases) {
        char out[kInfosVoieSize];
        BuildInfosVoie(c.button, c.sens, c.coupling, c.bw, c.bwLabel, out, sizeof out);
        EXPECT_STREQ(out, c.expected);
    }
}

// "CH1: " plus 53 letters, the micro sign, "V" and "-D" is 63 bytes. The cut falls after whole
// characters, so the result stays within kInfosVoieSize - 1.
TEST(InfosVoie, LongTextIsCutAtACharacterBoundary) {
    // 60 letters then a micro sign: the cut must not keep half of it.
    const std::string sens = std::string(53, 'x') + "\xC2\xB5V";
    char out[kInfosVoieSize];
    BuildInfosVoie("CH1", sens.c_str(), "DC", 0, "", out, sizeof out);
    const std::string got = out;
    EXPECT_LE(got.size(), kInfosVoieSize - 1);
    EXPECT_EQ(got, "CH1: " + std::string(53, 'x') + "\xC2\xB5V-D");
    // In 11 bytes, "CH1: 1.50" takes 9 and the micro sign needs 2 more plus the terminator, so the
    // whole sign is dropped.
    char tiny[11];
    BuildInfosVoie("CH1", "1.50\xC2\xB5V", "DC", 0, "", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "CH1: 1.50");  // the micro sign does not fit whole
    // Null pieces read as empty, and a non-zero bw still adds "-bwl ".
    BuildInfosVoie(nullptr, nullptr, nullptr, 1, nullptr, out, sizeof out);
    EXPECT_STREQ(out, ": --bwl ");
}

TEST(DetectionCurseurs, SamplesStayInsideTheRecord) {
    struct Case {
        bool shown;
        double x1, x2;
        float decimation;
        int32_t zoomStart;
        int a, b;
    };
    const Case cases[] = {
        {false, 100, 200, 20, 0, 0, 49999},           // readouts off: whole record
        {true, 0, 2500, 20, 0, 0, 49999},             // the last point is sample 50000
        {true, 1249.7, 2499.9, 20, 0, 24980, 49980},  // positions truncated first
        {true, 0, 2500, 2, 47000, 47000, 49999},      // zoom window at the record's end
        {true, 10.9, 100, 1, 0, 10, 100},
        {true, 10, 20, 4, 1000, 1040, 1080},
        {true, -5, kNaN, 20, 0, 0, 0},
        {true, 100, 200, 0, 60000, 49999, 49999},  // nonsense zoom state
        {true, 100, 200, 2, -5000, 0, 0},
        {true, 1e12, 5, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
    };
    for (const auto& c : cases) {
        const CursorSamples s = CursorSamplesFor(c.shown, c.x1, c.x2, c.decimation, c.zoomStart);
        EXPECT_EQ(s.first, c.a) << c.x1 << " ratio " << c.decimation;
        EXPECT_EQ(s.second, c.b) << c.x2 << " ratio " << c.decimation;
    }
}

}  // namespace

// Trigger-level conversions and the duration numeric.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "link/GestionConfig.h"
#include "windows/panel/ParamTrig.h"
#include "core/ScaleTables.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row: probe, sensitivity index, the value typed in the unit shown, and the counts and volts
// expected back.
struct TypedLevelCase {
    double probe;
    int index;
    double typed;
    int counts;
    double volts;
};

TEST(TrigLevel, TypedLevelToCountsAndVolts) {
    // Selects the model 40 table, where index 7 is 0.5 V/div and 22 counts make one division.
    SelectSensRange(40);
    // Rounding goes to the nearest count. One count at 0.5 V/div is 500/22 = 22.727 mV, so 11.3636
    // mV is just under half a count and gives 0, while 11.3637 gives 1. 4000 mV is 8 x 22 = 176
    // counts.
    const TypedLevelCase cases[] = {
        {1, 7, 100, 4, 0.1},  // 0.5 V/div, typed in mV
        {1, 7, -100, -4, -0.1},
        {1, 7, 0, 0, 0},
        {1, 7, 4000, 176, 4},           // eight divisions
        {1, 7, 11.3636, 0, 0.0113636},  // just under half a count
        {1, 7, 11.3637, 1, 0.0113637},  // just over
        {10, 8, 5, 11, 5},              // 10 V/div: plain volts
        {1, 1, 2.5, 11, 0.0025},        // 5 mV/div
        {0.001, 1, 2.5, 11, 2.5e-6},    // 5 uV/div: typed in µV
    };
    for (const auto& c : cases) {
        const auto r = TrigLevelFromTyped(c.typed, MakeChannelScale(c.probe, c.index, "V"));
        ASSERT_TRUE(r.has_value()) << c.typed;
        EXPECT_EQ(r->counts, c.counts) << c.typed;
        EXPECT_NEAR(r->volts, c.volts, 1e-12) << c.typed;
    }
    // A probe of 0, an index outside the table and a NaN entry each give no result.
    EXPECT_FALSE(TrigLevelFromTyped(100, MakeChannelScale(0, 7, "V")).has_value());
    EXPECT_FALSE(TrigLevelFromTyped(100, MakeChannelScale(1, 15, "V")).has_value());
    EXPECT_FALSE(TrigLevelFromTyped(kNaN, MakeChannelScale(1, 7, "V")).has_value());
}

TEST(TrigLevel, NumericLayout) {
    SelectSensRange(40);
    struct Case {
        double probe;
        int index;
        const char* unit;
        int16_t level;
        const char* label;
        double min, max, incr, value;
    };
    // The kV row is 10 kV/div, from 80 kV over eight divisions, so 176 counts is the 80 kV
    // maximum. At 5 mA/div, 11 counts is 2.5 mA.
    const Case cases[] = {
        {1, 7, "V", 4, "mV", -4000, 4000, 500.0 / 22, 2000.0 / 22},
        {1, 7, "V", 0, "mV", -4000, 4000, 500.0 / 22, 0},
        {1, 8, "V", -22, " V", -8, 8, 1.0 / 22, -1},
        {100, 14, "V", 176, "kV", -80, 80, 10.0 / 22, 80},
        {1, 1, "A", 11, "mA", -40, 40, 5.0 / 22, 2.5},
    };
    for (const auto& c : cases) {
        const NumericLayout l = TrigLevelLayout(MakeChannelScale(c.probe, c.index, c.unit), c.level);
        EXPECT_EQ(l.label, c.label);
        EXPECT_NEAR(l.minimum, c.min, 1e-9);
        EXPECT_NEAR(l.maximum, c.max, 1e-9);
        EXPECT_NEAR(l.increment, c.incr, 1e-12);
        EXPECT_NEAR(l.value, c.value, 1e-9);
    }
    // With probe 0 the layout counts divisions: 22 counts is 1.
    const NumericLayout l = TrigLevelLayout(MakeChannelScale(0, 7, "V"), 22);
    EXPECT_EQ(l.label, "div");
    EXPECT_DOUBLE_EQ(l.value, 1);
}

TEST(TrigLevel, RecalledMemoryUsesItsOwnScale) {
    SelectSensRange(40);
    InstrumentDatabase db{};
    db.probeCh1 = 1.0f;
    db.sensitivityCh1 = 7;  // live: 0.5 V/div
    std::memcpy(db.unitCh1, "V", 2);
    TraceScale traces[4] = {};
    traces[0].probeCoefficient = 10.0f;
    traces[0].sensitivityIndex = 8;  // recalled: 10 V/div
    std::memcpy(traces[0].unitText, "V", 2);

    // ChannelScaleOf reads the live CH1 fields while memorySlot1 is 0 and reads traces[0] once it
    // is 1. 5 V at 10 V/div is half a division, 11 counts.
    auto live = TrigLevelFromTyped(100, ChannelScaleOf(db, traces, 0));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->counts, 4);
    db.memorySlot1 = 1;
    auto mem = TrigLevelFromTyped(5, ChannelScaleOf(db, traces, 0));
    ASSERT_TRUE(mem);
    EXPECT_EQ(mem->counts, 11);
    EXPECT_DOUBLE_EQ(mem->volts, 5);
    EXPECT_EQ(TrigLevelLayout(ChannelScaleOf(db, traces, 0), 11).label, " V");
}

TEST(TrigLevel, EveryCountRoundTripsThroughTheNumeric) {
    // For two models, every index, four probes and every level from -176 to 176, the value the
    // layout shows must type back to the same count. This shows that display rounding never moves
    // a stored level.
    for (int model : {40, 30}) {
        SelectSensRange(model);
        for (int index = 0; index < kSensRangeCount; ++index) {
            for (double probe : {1.0, 10.0, 0.001, 2.5}) {
                const ChannelScale s = MakeChannelScale(probe, index, "V");
                for (int level = -176; level <= 176; ++level) {
                    const NumericLayout l = TrigLevelLayout(s, static_cast<int16_t>(level));
                    const auto back = TrigLevelFromTyped(l.value, s);
                    ASSERT_TRUE(back);
                    ASSERT_EQ(back->counts, level) << model << " " << index << " " << probe;
                }
            }
        }
    }
    // Restores the model 40 table that the other tests expect.
    SelectSensRange(40);
}

TEST(Duree, UnitFactors) {
    struct Case {
        const char* unit;
        double factor;
    };
    // Factors are counts per unit, one count being 10 ns. µ is accepted in UTF-8 and as the single
    // byte 0xB5. An empty, unknown or null unit falls back to ns.
    const Case cases[] = {
        {"ns", 0.1}, {"\xC2\xB5s", 100}, {"\xB5s", 100}, {"ms", 100000}, {"s", 1e8}, {"", 0.1}, {"xs", 0.1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(DureeUnitFactor(c.unit), c.factor) << c.unit;
    EXPECT_DOUBLE_EQ(DureeUnitFactor(nullptr), 0.1);
}

TEST(Duree, CountsAreLimited) {
    struct Case {
        double value, factor;
        uint32_t counts;
    };
    // Fractions of a count are dropped, as 999 ns gives 99. 50 s would pass the uint32 range and
    // is held at 4294967295. A negative or NaN value gives 0.
    const Case cases[] = {
        {1500, 0.1, 150},
        {999, 0.1, 99},
        {1.5, 100, 150},
        {2.5, 100000, 250000},
        {42.9, 1e8, 4290000000u},
        {999.99, 100, 99999},
        {1.23456789, 1e8, 123456789},
        {50, 1e8, 4294967295u},
        {-1, 100, 0},
        {kNaN, 100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DureeCounts(c.value, c.factor), c.counts) << c.value;
}

TEST(Duree, LayoutRescalesBetweenUnits) {
    struct Case {
        uint32_t duration, minimum, maximum;
        const char* unit;
        double incr, min, max, value;
    };
    // The unit depends on the duration alone. Below 100 counts it is ns with a step of 10; µs
    // starts at 100 counts, ms applies at 100000 and s at 123456789, each with a step of 0.1. The
    // minimum and maximum are rescaled into that unit, so a maximum of 1e8 counts becomes 1e6 µs.
    const Case cases[] = {
        {150, 1, 100000000, "\xC2\xB5s", 0.1, 0.01, 1e6, 1.5},  // 1500 ns -> 1.5 µs
        {99, 1, 1000, "ns", 10, 10, 10000, 990},
        {100, 0, 1000, "\xC2\xB5s", 0.1, 0, 10, 1},
        {99999, 0, 100000, "\xC2\xB5s", 0.1, 0, 1000, 999.99},
        {100000, 0, 100000, "ms", 0.1, 0, 1, 1},
        {123456789, 0, 4294967295u, "s", 0.1, 0, 42.94967295, 1.23456789},
    };
    for (const auto& c : cases) {
        const DureeLayout l = DureeLayoutFor(c.duration, c.minimum, c.maximum);
        EXPECT_STREQ(l.unit, c.unit) << c.duration;
        EXPECT_DOUBLE_EQ(l.increment, c.incr) << c.duration;
        EXPECT_NEAR(l.minimum, c.min, 1e-9) << c.duration;
        EXPECT_NEAR(l.maximum, c.max, 1e-9 * c.max) << c.duration;
        EXPECT_NEAR(l.value, c.value, 1e-9) << c.duration;
    }
    // What is shown reads back as the same count.
    for (uint32_t d : {1u, 99u, 100u, 150u, 12345u, 99999u, 100000u, 5000000u, 100000000u}) {
        const DureeLayout l = DureeLayoutFor(d, 0, d);
        EXPECT_EQ(DureeCounts(l.value, DureeUnitFactor(l.unit)), d) << d;
    }
}

}  // namespace

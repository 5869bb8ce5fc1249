// The auto-range's decisions: volts per division up on clipping, down with a
// margin, the limits per model, the waits, the time base and the auto-level.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/AutoRangeRules.h"

namespace {

// A 1-2-5 table of volts per division (the model 40's), written out here.
const double kSens[15] = {0.0025, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};

std::vector<uint8_t> Row(int low, int high) {
    std::vector<uint8_t> row(2500);
    for (int i = 0; i < 2500; ++i) row[i] = static_cast<uint8_t>(i % 2 ? high : low);
    return row;
}

struct Case {
    int low, high, offset, index, lowest;
    int step;
};

TEST(AutoRangeRules, VerticalStepsOneChannel) {
    const Case cases[] = {
        {0, 200, 0, 5, 1, +1},                              // touches the bottom edge: less sensitive
        {60, 255, 0, 5, 1, +1},                             // touches the top edge
        {0, 255, 0, 14, 1, 0},                              // already at the highest index
        {100, 156, 0, 8, 1, -1},                            // 28 codes each side: 128 - 2.4 x 28 > 0
        {70, 186, 0, 8, 1, 0},                              // 58 codes: 128 - 2.4 x 58 < 0
        {83, 173, 0, 8, 1, -1},                             // 45 codes at r = 2.4 (1 V / 0.5 V + 0.4): fits
        {83, 173, 0, 10, 1, 0},                             // 45 codes at r = 2.9 (5 V / 2 V + 0.4): does not
        {90, 166, 0, 10, 1, -1},                            // 38 codes at r = 2.9: fits
        {120, 136, 0, 1, 1, 0},                             // model 40's lowest index
        {120, 136, 0, 3, 3, 0},                             // the other models' lowest index
        {120, 136, 0, 4, 3, -1}, {150, 170, 22, 8, 1, -1},  // centre 160 with one division of offset
        {1, 254, 0, 8, 1, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> row = Row(c.low, c.high);
        AutoRangeChannel ch[2];
        ch[0] = {row.data(), true, c.offset, c.index};
        const VerticalRange v = DecideVerticalRange(ch, kSens, c.lowest, 14, 18, 1e-3);
        EXPECT_EQ(v.step[0], c.step) << c.low << ".." << c.high << " index " << c.index;
        EXPECT_EQ(v.step[1], 0);
        EXPECT_DOUBLE_EQ(v.waitSeconds, c.step != 0 ? 0.2 : 0.0);
    }
}

TEST(AutoRangeRules, BothChannelsInOneCycleWithOneWait) {
    const std::vector<uint8_t> clipped = Row(0, 255), small = Row(120, 136);
    AutoRangeChannel ch[2];
    ch[0] = {clipped.data(), true, 0, 5};
    ch[1] = {small.data(), true, 0, 8};
    const struct {
        int index;
        double seconds, wait;
    } waits[] = {{18, 1e-3, 0.2}, {24, 0.1, 0.2}, {25, 0.2, 2.2}, {27, 1.0, 11.0}};
    for (const auto& w : waits) {
        const VerticalRange v = DecideVerticalRange(ch, kSens, 1, 14, w.index, w.seconds);
        EXPECT_EQ(v.step[0], 1);
        EXPECT_EQ(v.step[1], -1);
        EXPECT_NEAR(v.waitSeconds, w.wait, 1e-12) << w.index;
    }
    ch[1].shown = false;  // a channel that is off is left alone
    EXPECT_EQ(DecideVerticalRange(ch, kSens, 1, 14, 18, 1e-3).step[1], 0);
    ch[0].sensitivityIndex = 99;  // an index outside the table never reads past it
    EXPECT_EQ(DecideVerticalRange(ch, kSens, 1, 14, 18, 1e-3).step[0], 0);
}

TEST(AutoRangeRules, HorizontalFasterSlowerAndStableRateOnly) {
    const struct {
        int status;
        uint32_t rate, previous;
        int index;
        double seconds;
        int step;
    } cases[] = {
        {7, 200, 198, 18, 1e-3, -1},  // v x T = 0.2 > 1/6: faster
        {5, 200, 198, 18, 1e-3, -1},  // POSTRIG counts too
        {7, 50, 51, 18, 1e-3, +1},    // v x T = 0.05 < 0.06: slower
        {7, 100, 100, 18, 1e-3, 0},   // in between
        {7, 200, 195, 18, 1e-3, 0},   // the rate moved by 5: no decision
        {7, 200, 205, 18, 1e-3, 0},
        {4, 200, 200, 18, 1e-3, 0},                 // READY
        {7, 1, 1, 18, 1e-3, 0},                     // no signal rate
        {7, 10000000, 10000000, 6, 1e-7, 0},        // never faster than index 6
        {7, 0x7F0000C8, 0x130000C6, 18, 1e-3, -1},  // only the low 24 bits count
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideHorizontalRange(c.status, c.rate, c.previous, c.index, c.seconds), c.step)
            << c.status << " " << c.rate << " " << c.index;
}

TEST(AutoRangeRules, AutoLevelOnlyTriggeredOnAChannelAtReady) {
    EXPECT_TRUE(AutoLevelWanted(4, 1, 6, 0));
    EXPECT_TRUE(AutoLevelWanted(4, 1, 6, 1));
    EXPECT_TRUE(AutoLevelWanted(4, 1, 0xFF000006u, 0));
    EXPECT_FALSE(AutoLevelWanted(4, 1, 5, 0));  // rate not above 5
    EXPECT_FALSE(AutoLevelWanted(4, 1, 6, 4));  // mains line
    EXPECT_FALSE(AutoLevelWanted(4, 0, 6, 0));  // automatic mode
    EXPECT_FALSE(AutoLevelWanted(4, 2, 6, 0));  // single
    EXPECT_FALSE(AutoLevelWanted(3, 1, 6, 0));
    EXPECT_FALSE(AutoLevelWanted(7, 1, 6, 0));
}

}  // namespace

// Geometry of the trace graph: position markers, marker drops, the trigger
// cursor and its marker, attached cursors, time scale and phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/TraceGeometry.h"

namespace {

// Fed in as position, ratio, level or trigger position to check that every result stays finite.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Positions are in units of 22 per division: top is (4 - position / 22) x h / 8 + 7, so 0 at h =
// 400 gives 207 and 44 gives 107, and the label sits 9 pixels higher. Past 4 divisions the marker
// is 3 wide at the top (0) or just below the plot (h + 12); NaN lands at the centre.
TEST(Markers, PlacedByPositionWithNarrowMarkersAtTheEdges) {
    struct Case {
        double position;
        int h;
        bool zoom;
        int top, labelTop, width;
    } cases[] = {
        {89, 400, false, 0, 3, 3},       // more than 4 divisions up: narrow, at the top edge
        {-89, 400, false, 412, 403, 3},  // more than 4 divisions down: narrow, below the plot
        {88, 400, false, 7, -2, 10},     // exactly 4 divisions: still a normal marker
        {0, 400, false, 207, 198, 10},    {44, 400, false, 107, 98, 10},
        {0, 400, true, 287, 278, 10},                                      // zoom: 80 pixels lower
        {89, 400, true, 80, 83, 3},       {11, 345, false, 157, 148, 10},  // (4 - 0.5) x 345 / 8 + 7 = 157.94
        {kNaN, 400, false, 207, 198, 10}, {1e12, 400, false, 0, 3, 3},
    };
    for (const Case& c : cases) {
        const MarkerPlacement m = PlaceMarker(c.position, c.h, c.zoom);
        EXPECT_EQ(m.top, c.top) << c.position;
        EXPECT_EQ(m.labelTop, c.labelTop) << c.position;
        EXPECT_EQ(m.width, c.width) << c.position;
    }
}

// The inverse of placing: top 232 at h = 400 is (232 - 207) / 50 = 0.5 divisions down. A drop
// outside the plot is clamped to ±4 divisions and the marker is put back at the edge, 7 or h + 7,
// plus 80 in zoom.
TEST(Markers, DropGivesDivisionsAndPutsBackOutsideDrops) {
    struct Case {
        int top, h;
        bool zoom;
        double divisions;
        bool putBack;
        int markerTop, labelTop;
    } cases[] = {
        {500, 400, false, -4, true, 407, 398},  // below the plot: bottom edge, -4 divisions
        {600, 400, true, -4, true, 487, 478},   // zoom mode too
        {0, 400, false, 4, true, 7, -2},        // above: top edge, +4 divisions
        {10, 400, true, 4, true, 87, 78},      {207, 400, false, 0, false, 0, 0},
        {107, 400, false, 2, false, 0, 0},     {232, 400, false, -0.5, false, 0, 0},
    };
    for (const Case& c : cases) {
        const MarkerDrop d = DropMarker(c.top, c.h, c.zoom);
        ASSERT_TRUE(d.usable);
        EXPECT_DOUBLE_EQ(d.divisions, c.divisions) << c.top;
        EXPECT_EQ(d.putBack, c.putBack) << c.top;
        if (c.putBack) {
            EXPECT_EQ(d.markerTop, c.markerTop) << c.top;
            EXPECT_EQ(d.labelTop, c.labelTop) << c.top;
        }
    }
}

// Eight pixels is the smallest height that gives a position; zero and negative heights give none.
TEST(Markers, AGraphSmallerThanEightPixelsGivesNoPosition) {
    for (int h : {0, 1, 7, -20}) EXPECT_FALSE(DropMarker(3, h, false).usable) << h;
    EXPECT_TRUE(DropMarker(3, 8, false).usable);
}

// The multiplier is the inverse of the prefix in the last character: "m" gives 1e3, "k" gives
// 1e-3; no prefix, an empty string or null give 1.
TEST(Markers, PrefixMultiplierFollowsTheLastCharacter) {
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf("500m"), 1e3);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf("5.00\xC2\xB5"), 1e6);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf("2.00k"), 1e-3);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf("1.00M"), 1e-6);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf("10.0n"), 1e9);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf("2.00"), 1);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf(""), 1);
    EXPECT_DOUBLE_EQ(PrefixMultiplierOf(nullptr), 1);
}

// Baseline: a trigger sample of 25000 (5 x 5000) seen at 20 samples per point puts the cursor at x
// 1250 of 2500.
TriggerInputs Inputs() {
    TriggerInputs in;
    in.triggerPosition = -5;  // trigger at the middle of the record
    in.ratio = 20;
    in.plotHeight = 360;
    in.plotWidth = 600;
    in.graphLeft = 0;
    return in;
}

TEST(TriggerCursor, InsideTheGraph) {
    const TriggerPlacement p = PlaceTriggerCursor(Inputs());
    EXPECT_DOUBLE_EQ(p.cursorX, 1250);
    EXPECT_DOUBLE_EQ(p.cursorY, 128);
    EXPECT_DOUBLE_EQ(p.drawX, 1250);
    EXPECT_DOUBLE_EQ(p.drawY, 127);
    EXPECT_EQ(p.look, TriggerLook::Normal);
    EXPECT_EQ(p.markerTop, 170);  // 180 - 10
    EXPECT_EQ(p.couplingTop, 177);
    EXPECT_EQ(p.markerLeft, 317);  // 300 + 17
    EXPECT_EQ(p.couplingLeft, 323);
    EXPECT_EQ(p.overviewPositionLeft, 304);  // 5 x 250 x 550 / 2500 + 29
}

// Position -11 is sample 55000, point 2750, past the window: drawn at 2499 and the marker moves
// right of the cursor. A level of 100 is beyond the screen, drawn at code 255 with the marker near
// the top.
TEST(TriggerCursor, ClampedAtTheEdgesOfTheWindow) {
    TriggerInputs in = Inputs();
    in.triggerPosition = -11;  // right of the displayed window
    TriggerPlacement p = PlaceTriggerCursor(in);
    EXPECT_DOUBLE_EQ(p.drawX, 2499);
    EXPECT_DOUBLE_EQ(p.cursorX, 2500);
    EXPECT_EQ(p.look, TriggerLook::Clamped);
    EXPECT_EQ(p.markerLeft, 598);  // to the right of the cursor

    in.triggerPosition = 1;  // left of the window
    p = PlaceTriggerCursor(in);
    EXPECT_DOUBLE_EQ(p.drawX, 0);
    EXPECT_EQ(p.look, TriggerLook::Clamped);
    EXPECT_EQ(p.markerLeft, 17);

    in = Inputs();
    in.levels[0] = 100;  // above the screen
    p = PlaceTriggerCursor(in);
    EXPECT_EQ(p.look, TriggerLook::Clamped);
    EXPECT_DOUBLE_EQ(p.drawY, 255);
    EXPECT_EQ(p.markerTop, 8);
    EXPECT_EQ(p.markerLeft, 305);

    in.levels[0] = -100;  // below
    p = PlaceTriggerCursor(in);
    EXPECT_EQ(p.look, TriggerLook::Clamped);
    EXPECT_DOUBLE_EQ(p.drawY, 0);
    EXPECT_EQ(p.markerTop, 350);
}

// Source 1 adds the channel's position to its level, 44 units or 2 divisions; 256 codes span 176
// units (8 x 22), so y = 128 - 64. Source 4 ignores the level and sits at mid-height.
TEST(TriggerCursor, LevelFollowsTheSourceChannelsPositionAndLevel) {
    TriggerInputs in = Inputs();
    in.replySource = 1;
    in.positions[1] = 22;  // 1 division up
    in.levels[1] = 22;     // 1 division above the channel's zero
    const TriggerPlacement p = PlaceTriggerCursor(in);
    EXPECT_DOUBLE_EQ(p.cursorY, 128 - 44 * 256.0 / 176);
    in.replySource = 4;  // mains line: mid-height
    EXPECT_DOUBLE_EQ(PlaceTriggerCursor(in).cursorY, 128);
}

// In both the roll look (settings source 10) and the mains-line look (trigger type 5) the level of
// 50 is ignored and the cursor stays at 128.
TEST(TriggerCursor, RollAndMainsLineLooks) {
    TriggerInputs in = Inputs();
    in.levels[0] = 50;
    in.settingsSource = 10;
    TriggerPlacement p = PlaceTriggerCursor(in);
    EXPECT_EQ(p.look, TriggerLook::Roll);
    EXPECT_DOUBLE_EQ(p.cursorY, 128);
    in.settingsSource = 0;
    in.triggerType = 5;
    p = PlaceTriggerCursor(in);
    EXPECT_EQ(p.look, TriggerLook::Line);
    EXPECT_DOUBLE_EQ(p.cursorY, 128);
}

// In zoom the point is (25000 - zoomStart) / ratio = 5000 / 4 = 1250. A ratio that is zero,
// negative or NaN falls back to 20, which gives the same 1250.
TEST(TriggerCursor, ZoomWindowAndUnusableNumbers) {
    TriggerInputs in = Inputs();
    in.zoomOn = true;
    in.zoomStart = 20000;
    in.ratio = 4;
    TriggerPlacement p = PlaceTriggerCursor(in);
    EXPECT_DOUBLE_EQ(p.cursorX, 1250);
    EXPECT_EQ(p.markerTop, 210);  // 140 + 80 - 10
    EXPECT_EQ(p.overviewLevelTop, 32);

    for (double ratio : {0.0, -1.0, kNaN}) {
        in = Inputs();
        in.ratio = ratio;  // taken as the whole record
        EXPECT_DOUBLE_EQ(PlaceTriggerCursor(in).cursorX, 1250) << ratio;
    }
    in = Inputs();
    in.triggerPosition = kNaN;
    in.levels[0] = kNaN;
    p = PlaceTriggerCursor(in);
    EXPECT_TRUE(std::isfinite(p.cursorX));
    EXPECT_TRUE(std::isfinite(p.cursorY));
    in = Inputs();
    // -1e300 gives an overview position far past int, which must clamp to the largest int rather
    // than wrap.
    in.triggerPosition = -1e300;
    in.plotWidth = 1 << 30;
    p = PlaceTriggerCursor(in);  // saturates, never overflows
    EXPECT_EQ(p.overviewPositionLeft, std::numeric_limits<int>::max());
}

// Code 160 is 32 codes, one division (22 units), above 128, and the channel position is
// subtracted. The delay inverts the x mapping: -(0 + 1250 x 20) and -(20000 + 1250 x 4) both give
// -25000; a NaN ratio gives 0.
TEST(TriggerCursor, LevelAndDelayOfAReleasedCursor) {
    EXPECT_DOUBLE_EQ(TriggerLevelAt(160, 0), 22);  // one division up
    EXPECT_DOUBLE_EQ(TriggerLevelAt(160, 22), 0);
    EXPECT_EQ(TriggerDelayAt(1250, 0, 20), -25000);
    EXPECT_EQ(TriggerDelayAt(1250, 20000, 4), -25000);
    EXPECT_EQ(TriggerDelayAt(0, 0, kNaN), 0);
}

// Between two samples the value is linear (10.5 gives 105); at or past the last sample it is that
// sample, and below zero or NaN it is sample 0.
TEST(Cursors, AttachedCursorInterpolatesAndNeverReadsPastTheRow) {
    std::vector<uint8_t> row(2500, 0);
    row[10] = 100;
    row[11] = 110;
    row[2498] = 0;
    row[2499] = 77;
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), 10.5), 105);
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), 10), 100);
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), 2499.6), 77);  // the last sample, no interpolation
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), 2500), 77);
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), 1e9), 77);
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), -3), 0);
    EXPECT_DOUBLE_EQ(AttachedCursorY(row.data(), kNaN), 0);
}

// At 1 ms/div and ratio 20, 500 points span 2 ms; at ratio 4 a point is 0.8 µs and the zoom start
// of 5000 is 1 ms. A division is 32 codes from 128, so 192 is 2.
TEST(Cursors, TimeScaleOfTheWindow) {
    TimeScale t = TimeScaleOf(1e-3, 20, 0);
    EXPECT_NEAR(t.secondsPerPoint * 500, 2e-3, 1e-15);  // 500 points at 1 ms/div: 2 ms
    EXPECT_DOUBLE_EQ(t.startSeconds, 0);
    t = TimeScaleOf(1e-3, 4, 5000);
    EXPECT_NEAR(t.secondsPerPoint, 0.8e-6, 1e-18);
    EXPECT_NEAR(t.startSeconds, 1e-3, 1e-15);
    EXPECT_DOUBLE_EQ(DivisionsAt(192), 2);
    EXPECT_DOUBLE_EQ(DivisionsAt(128), 0);
}

// Cursors at 100 and 600 span one 500-point period; 225 lies 125 past the first, a quarter period,
// so 90 degrees.
TEST(Cursors, ManualPhase) {
    double degrees = 0;
    ASSERT_TRUE(ManualPhase(100, 600, 225, &degrees));
    EXPECT_DOUBLE_EQ(degrees, 90);
    EXPECT_FALSE(ManualPhase(300, 300, 225, &degrees));  // cursors at one x: no phase
}

// A square wave of period 500 display points: high on [0, 250), low after.
std::vector<uint8_t> Square(int delay, int high = 200, int low = 50) {
    std::vector<uint8_t> row(2500);
    for (int i = 0; i < 2500; ++i) {
        const int k = i - delay;
        // Adding 500 before the second modulo keeps the phase in 0..499 for negative k.
        const int phase = ((k % 500) + 500) % 500;
        // Before its delay the delayed wave stays low, so its first rising edge is at the delay
        // itself.
        row[i] = static_cast<uint8_t>(k >= 0 || delay == 0 ? (phase < 250 ? high : low) : low);
    }
    return row;
}

// The reference rises at 0, 500 and 1000; e1 and e2 are 500 and 1000. The delayed wave rises at
// 625, and point 626 gives 360 x 126 / 500 = 90.72 degrees.
TEST(Cursors, AutomaticPhaseOfADelayedSquare) {
    const std::vector<uint8_t> ref = Square(0), other = Square(125);
    const AutoPhase a = AutomaticPhase(ref.data(), other.data(), 40);
    ASSERT_TRUE(a.periodFound);
    EXPECT_EQ(a.e1, 500);
    EXPECT_EQ(a.e2, 1000);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.phaseX, 626);  // the first even point of the delayed rising edge
    EXPECT_DOUBLE_EQ(a.degrees, 360.0 * 126 / 500);
}

TEST(Cursors, AutomaticPhaseWithoutAUsableReference) {
    // A span of 20 codes: no phase, the phase cursor at cursor 1.
    const std::vector<uint8_t> flat = Square(0, 140, 120), other = Square(125);
    // With no phase, phaseX is the first cursor truncated: 321.7 gives 321.
    AutoPhase a = AutomaticPhase(flat.data(), other.data(), 321.7);
    EXPECT_FALSE(a.ok);
    EXPECT_FALSE(a.periodFound);
    EXPECT_EQ(a.phaseX, 321);
    // One rising edge only.
    std::vector<uint8_t> step(2500, 50);
    for (int i = 1000; i < 2500; ++i) step[i] = 200;
    a = AutomaticPhase(step.data(), other.data(), 10);
    EXPECT_FALSE(a.ok);
    EXPECT_FALSE(a.periodFound);
    // A reference ending high at the last sample: every walk stops inside.
    std::vector<uint8_t> end(2500, 50);
    for (int i = 2400; i < 2500; ++i) end[i] = 200;
    // With the high part ending at the last sample, no edge pair is complete, and 2499.9 truncates
    // to 2499.
    a = AutomaticPhase(end.data(), end.data(), 2499.9);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.phaseX, 2499);
}

TEST(Cursors, SaturatingTruncation) {
    // Truncation is toward zero, NaN gives 0, and values beyond int clamp to its limits.
    EXPECT_EQ(SaturatingTrunc(2.9), 2);
    EXPECT_EQ(SaturatingTrunc(-2.9), -2);
    EXPECT_EQ(SaturatingTrunc(kNaN), 0);
    EXPECT_EQ(SaturatingTrunc(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(SaturatingTrunc(-1e300), std::numeric_limits<int>::min());
}

}  // namespace

// MATH trace, polygon coordinates, plot slots, draw order and colours.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/TraceMath.h"

namespace {

// One operator case: a and b are the channel operands, o3 is the MATH offset in codes, and i and
// previous are the sample index and the prior output, which only division by zero uses.
struct MathCase {
    const char* name;
    int op;
    int64_t a, b, o3;
    int i, previous;
    int expected;  // after clamping
};

void FillRow(uint8_t* row, uint8_t v) {
    std::memset(row, v, kTracePoints);
}

}  // namespace

TEST(TraceMath, OperatorTable) {
    // Every case fits result = (a op b) + o3 + 128, clamped to 0..255. Multiply is a × b / 32 and
    // divide is a × 32 / b, both truncated toward zero. For example, 10 − 5 + 22 + 128 = 155, and
    // −5 × 32 / 3 = −53, plus 128 gives 75.
    const MathCase cases[] = {
        {"add", MATH_ADD, 10, -5, 22, 3, 0, 155},
        {"add clamps high", MATH_ADD, 100, 100, 0, 3, 0, 255},
        {"add clamps low", MATH_ADD, -128, -128, 0, 3, 0, 0},
        {"sub", MATH_SUB, -5, 3, 0, 3, 0, 120},
        {"sub clamps low", MATH_SUB, -127, 127, -10, 3, 0, 0},
        {"mul truncates toward zero", MATH_MUL, -5, 3, 0, 3, 0, 128},
        {"mul", MATH_MUL, 64, 16, 0, 3, 0, 160},
        {"mul clamps high", MATH_MUL, 127, 127, 0, 3, 0, 255},
        {"mul clamps low", MATH_MUL, 127, -128, 0, 3, 0, 0},
        {"div truncates toward zero", MATH_DIV, -5, 3, 0, 3, 0, 75},
        {"div", MATH_DIV, 16, 32, 10, 3, 0, 154},
        {"div by zero at the first sample", MATH_DIV, 50, 0, 40, 0, 200, 128},
        {"div by zero repeats the previous sample", MATH_DIV, 50, 0, 40, 7, 201, 201},
        {"div clamps high", MATH_DIV, 127, 1, 0, 3, 0, 255},
        {"negate CH1", MATH_NEG_CH1, 30, 99, 5, 3, 0, 103},
        {"negate CH1 clamps", MATH_NEG_CH1, -200, 0, 0, 3, 0, 255},
        {"negate CH2", MATH_NEG_CH2, 99, -30, -5, 3, 0, 153},
    };
    // Dividing by zero gives 128 at sample 0 and otherwise repeats previous. Each negation uses
    // only its own channel, for example −30 + 5 + 128 = 103.
    for (const MathCase& c : cases)
        EXPECT_EQ(ClampCode(MathRaw(c.op, c.a, c.b, c.o3, c.i, c.previous)), c.expected) << c.name;
}

TEST(TraceMath, OffsetsInCodesTruncateTowardZero) {
    // Offsets convert as counts × 32 / 22, truncated toward zero. So 22 gives 32, and −32768 gives
    // −47662.5, truncated to −47662.
    EXPECT_EQ(CountsToCodes(22), 32);
    EXPECT_EQ(CountsToCodes(10), 14);  // 320 / 22 = 14.5
    EXPECT_EQ(CountsToCodes(-10), -14);
    EXPECT_EQ(CountsToCodes(-32768), -47662);
    EXPECT_EQ(CountsToCodes(32767), 47661);
}

// With the largest offsets a and b reach about 47800: their product does not
// fit 32 bits and must still give the right edge of the screen.
TEST(TraceMath, ProductOfExtremeOffsetsDoesNotOverflow) {
    static uint8_t ch1[kTracePoints], ch2[kTracePoints], out[kTracePoints];
    FillRow(ch1, 255);
    FillRow(ch2, 255);
    // With o = −47662, a = 255 − 128 + 47662 = 47789. 47789² is about 2.28e9, beyond the 32-bit
    // signed limit of about 2.15e9.
    const int o = CountsToCodes(-32768);
    ASSERT_TRUE(ComputeMathRow(MATH_MUL, ch1, ch2, o, o, 0, out));
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[kTracePoints - 1], 255);
    FillRow(ch2, 0);
    // Here b = 0 − 128 − 47661 = −47789, so the product lies far below zero and clamps to 0.
    ASSERT_TRUE(ComputeMathRow(MATH_MUL, ch1, ch2, o, CountsToCodes(32767), 0, out));
    EXPECT_EQ(out[0], 0);
}

TEST(TraceMath, OperatorOutsideOneToSixGivesNoMath) {
    static uint8_t pt[kTraceRows][kTracePoints], zoom[kTraceRows][kTracePoints];
    static int32_t fft[kTraceRows][kTracePoints];
    // 0 and 7 sit just outside 1..6, and the others probe the int extremes. None of them may touch
    // the rows.
    for (int op : {0, 7, -1, INT_MIN, INT_MAX}) {
        FillRow(pt[0], 10);
        FillRow(pt[1], 20);
        FillRow(pt[2], 33);
        MathInputs in;
        in.mathOperator = op;
        in.ch1Shown = false;  // would clear CH1 if anything were computed
        EXPECT_FALSE(MathOperatorValid(op));
        EXPECT_FALSE(CalculTraceMath(in, pt, zoom, fft)) << op;
        EXPECT_EQ(pt[0][5], 10) << op;
        EXPECT_EQ(pt[2][5], 33) << op;
        EXPECT_FALSE(ComputeMathRow(op, pt[0], pt[1], 0, 0, 0, pt[2]));
        EXPECT_EQ(pt[2][5], 33) << op;
    }
}

TEST(TraceMath, AbsentChannelCountsAsZeroSignal) {
    static uint8_t pt[kTraceRows][kTracePoints], zoom[kTraceRows][kTracePoints];
    static int32_t fft[kTraceRows][kTracePoints];
    for (int i = 0; i < kTracePoints; ++i) pt[0][i] = static_cast<uint8_t>(100 + i % 50);
    FillRow(pt[1], 77);
    FillRow(zoom[1], 77);
    MathInputs in;
    in.offsetCh1 = 22;      // o1 = 32
    in.positionMath = -11;  // o3 = -16
    in.ch2Shown = false;
    in.mathOperator = MATH_SUB;
    // With CH2 absent, b counts as 0. SUB then gives (pt − 128 − 32) − 16 + 128 = pt − 48.
    ASSERT_TRUE(CalculTraceMath(in, pt, zoom, fft));
    // CH1 moved to the MATH position; CH2's rows are cleared.
    for (int i : {0, 1, 49, 2499}) EXPECT_EQ(pt[2][i], pt[0][i] - 32 - 16) << i;
    EXPECT_EQ(pt[1][0], 0);
    EXPECT_EQ(zoom[1][0], 0);
    // The MATH spectrum row uses the same code × 1024 + 0x60000 form as reply samples.
    EXPECT_EQ(fft[2][0], pt[2][0] * 1024 + 0x60000);
    in.mathOperator = MATH_MUL;  // flat at 128 + o3
    ASSERT_TRUE(CalculTraceMath(in, pt, zoom, fft));
    // MUL by a zero b leaves 0 − 16 + 128 = 112 at every point.
    EXPECT_EQ(pt[2][0], 112);
    EXPECT_EQ(pt[2][2499], 112);
}

TEST(TraceMath, ZoomRowsFollowTheZoom) {
    static uint8_t pt[kTraceRows][kTracePoints], zoom[kTraceRows][kTracePoints];
    static int32_t fft[kTraceRows][kTracePoints];
    FillRow(pt[0], 140);
    FillRow(pt[1], 130);
    FillRow(zoom[0], 150);
    FillRow(zoom[1], 128);
    FillRow(zoom[2], 9);
    MathInputs in;
    in.mathOperator = MATH_ADD;
    ASSERT_TRUE(CalculTraceMath(in, pt, zoom, fft));
    // Offsets default to 0, so a = 12 and b = 2, giving 12 + 2 + 128 = 142.
    EXPECT_EQ(pt[2][0], 12 + 2 + 128);
    EXPECT_EQ(zoom[2][0], 9);  // zoom off: left alone
    in.zoomOn = true;
    ASSERT_TRUE(CalculTraceMath(in, pt, zoom, fft));
    // From the zoom rows, a = 150 − 128 = 22 and b = 0, giving 150.
    EXPECT_EQ(zoom[2][0], 22 + 128);
    // Operator 4 in the zoom rows repeats the zoom row's own previous sample.
    in.mathOperator = MATH_DIV;
    zoom[1][0] = 144;  // b = 16 at the first sample, then 0
    ASSERT_TRUE(CalculTraceMath(in, pt, zoom, fft));
    // 22 × 32 / 16 = 44, so the first sample is 172. Later samples divide by 0 and repeat it.
    EXPECT_EQ(zoom[2][0], 32 * 22 / 16 + 128);
    EXPECT_EQ(zoom[2][1], zoom[2][0]);
    EXPECT_EQ(zoom[2][2499], zoom[2][0]);
}

TEST(TraceMath, PolygonSequences) {
    static int32_t x[kTracePoints], y[kTracePoints];
    BuildXSequenceA(x);
    // The checked points fit x[k] = 2k in the first half and 2499 − 2(k − 1250) in the second. So
    // 1250 maps to 2499 and 2499 maps to 1: even columns run rightwards and odd columns come back.
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 2);
    EXPECT_EQ(x[2499], 1);
    EXPECT_EQ(x[1250], 2499);
    BuildXSequenceB(x);
    // Sequence B's second half runs from 2498 down to 0 in steps of two.
    EXPECT_EQ(x[2499], 0);
    EXPECT_EQ(x[1250], 2498);
    static uint8_t row[kTracePoints];
    for (int i = 0; i < kTracePoints; ++i) row[i] = static_cast<uint8_t>(i % 2 ? 200 : 50);
    BuildYSequence(row, y);
    // The checked values fit y[k] = row[x[k]] in sequence A's order: y[1249] reads column 2498 and
    // y[1250] reads column 2499.
    EXPECT_EQ(y[0], 50);
    EXPECT_EQ(y[1249], 50);
    EXPECT_EQ(y[1250], 200);
    EXPECT_EQ(y[2499], 200);
    static int32_t ref[kTracePoints];
    for (int i = 0; i < kTracePoints; ++i) ref[i] = i;
    BuildYSequence(ref, y);
    // y[3] reads column 6, and y[2496] reads column 7.
    EXPECT_EQ(y[3], 6);
    EXPECT_EQ(y[2499 - 3], 7);
}

TEST(TraceMath, PlotSlotsAndDrawOrder) {
    DrawCycleState st;
    // Each call advances the plot slot by one and rotates the draw order left by one.
    DrawCyclePlan p = NextDrawCycle(st);
    EXPECT_EQ(p.plotSlot, 1);  // the first drawing cycle fills slot 1
    EXPECT_EQ(p.order, (std::array<int, 3>{0, 1, 2}));
    p = NextDrawCycle(st);
    EXPECT_EQ(p.plotSlot, 2);
    EXPECT_EQ(p.order, (std::array<int, 3>{1, 2, 0}));
    p = NextDrawCycle(st);
    EXPECT_EQ(p.order, (std::array<int, 3>{2, 0, 1}));
    for (int i = 0; i < 5; ++i) p = NextDrawCycle(st);
    // Slots run 1 to 7 and then wrap to 0, eight in all.
    EXPECT_EQ(p.plotSlot, 0);  // wrapped after eight cycles
    // Two traces (teaching edition): alternate.
    DrawCycleState two;
    // With two traces, the third order entry is −1 and the two traces swap each cycle.
    EXPECT_EQ(NextDrawCycle(two, 2).order, (std::array<int, 3>{0, 1, -1}));
    EXPECT_EQ(NextDrawCycle(two, 2).order, (std::array<int, 3>{1, 0, -1}));
}

TEST(TraceMath, PersistenceSlotsAreNeverNegative) {
    // These fit (slot − age) mod 8 made non-negative: 3 − 7 = −4 gives 4, and 0 − 1 gives 7.
    EXPECT_EQ(PersistenceSlot(0, 1), 7);
    EXPECT_EQ(PersistenceSlot(3, 7), 4);
    EXPECT_EQ(PersistenceSlot(1, 1), 0);
    for (int slot : {-9, -1, 0, 5, 7, 8, 100, INT_MIN, INT_MAX})
        for (int age : {-8, 0, 1, 7, INT_MIN, INT_MAX}) {
            // Even INT_MIN and INT_MAX inputs must give a slot in 0..7.
            int s = PersistenceSlot(slot, age);
            EXPECT_GE(s, 0);
            EXPECT_LT(s, 8);
        }
    auto kept = AgedPlots(1, 2, true);
    EXPECT_EQ(kept[0].slot, 1);
    EXPECT_EQ(kept[0].colour, 0x00E000);
    EXPECT_EQ(kept[6].slot, 3);
    // Entry 6 holds age 7 at slot 3, which equals PersistenceSlot(2, 7).
    EXPECT_EQ(kept[6].age, 7);
    EXPECT_EQ(kept[6].colour, 0xE0FFE0);  // oldest palest
    // With the last argument false, no plot is kept.
    for (const AgedPlot& a : AgedPlots(0, 2, false)) EXPECT_FALSE(a.keep);
}

TEST(TraceMath, Colours) {
    EXPECT_EQ(CouleurTrace[0], 0xFF0000);
    EXPECT_EQ(CouleurTrace[1], 0x00A000);
    EXPECT_EQ(CouleurTrace[2], 0x6464FF);
    EXPECT_EQ(CouleurTrace[3], 0);
    // The reference colours are lighter tints of the three trace colours.
    EXPECT_EQ(CouleurTraceRef[0], 0xFF8080);
    EXPECT_EQ(CouleurTraceRef[1], 0x80FF80);
    EXPECT_EQ(CouleurTraceRef[2], 0xB0B0FF);
    EXPECT_EQ(CoulDegrad[2][7], 0xF0F0FF);
}

TEST(TraceMath, ReplySamplesReachTheTraceArrays) {
    static uint8_t pt[kTraceRows][kTracePoints], zoom[kTraceRows][kTracePoints];
    static int32_t fft[kTraceRows][kTracePoints];
    static TraceReply r;
    FillRow(pt[0], 1);
    FillRow(pt[1], 2);
    FillRow(r.pt[1], 200);
    FillRow(r.ptZoom[1], 201);
    r.channelReceived[0] = false;  // CH1 without a block keeps its samples
    r.channelReceived[1] = true;
    // The return is a bit mask of the channels stored; here only bit 1, for CH2, is set.
    EXPECT_EQ(StoreReplySamples(r, pt, zoom, fft), 0b10);
    EXPECT_EQ(pt[0][0], 1);
    EXPECT_EQ(pt[1][2499], 200);
    EXPECT_EQ(zoom[1][0], 201);
    // CH2's spectrum row is filled from the stored sample as code × 1024 + 0x60000.
    EXPECT_EQ(fft[1][0], 200 * 1024 + 0x60000);
}

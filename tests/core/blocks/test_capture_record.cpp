// Capture records: the MATH record, the gap repair and the zoom window.
#include <gtest/gtest.h>

#include <vector>

#include "core/CaptureRecord.h"

namespace {
std::vector<uint16_t> Flat(uint16_t v) {
    return std::vector<uint16_t>(kCaptureSamples, v);
}
}  // namespace

TEST(MathRecord, OperatorTable) {
    // a1 = 64 (CH1 one division up: word 1984), a2 = -128 (CH2 two down: 2176), zero positions.
    const uint16_t expected[7] = {0, 2112, 1856, 2176, 2080, 2112, 1920};
    for (int op = 1; op <= 6; ++op) {
        auto ch1 = Flat(1984), ch2 = Flat(2176), math = Flat(0);
        ComputeMathRecord(ch1.data(), ch2.data(), math.data(), op, 0, 0, 0);
        EXPECT_EQ(math[0], expected[op]) << "operator " << op;
        EXPECT_EQ(math[49999], expected[op]) << "operator " << op;
    }
}

TEST(MathRecord, PositionsInCodes) {
    // p = position x 64 / 22 truncated: 11 counts (half a division) give 32 codes.
    auto ch1 = Flat(2048 - 32), ch2 = Flat(2048), math = Flat(0);
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 1, 11, 0, -11);
    // a1 = 2048 - 2016 - 32 = 0, a2 = 0, r = 0, word = 2048 - 0 - (-32).
    EXPECT_EQ(math[0], 2080);
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 1, 1, 0, 0);  // 64 / 22 = 2
    EXPECT_EQ(math[0], 2048 - 30);
}

TEST(MathRecord, QuotientByZeroRepeatsThePreviousWord) {
    auto ch1 = Flat(1984), ch2 = Flat(2048), math = Flat(0);
    ch2[1] = 2112;  // a2 = -64 at sample 1 only
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 4, 0, 0, 0);
    EXPECT_EQ(math[0], 2048);       // nothing before sample 0
    EXPECT_EQ(math[1], 2048 + 64);  // (64 x 64) / -64 = -64
    EXPECT_EQ(math[2], 2048 + 64);  // a2 = 0 again: repeated
    EXPECT_EQ(math[49999], 2048 + 64);
}

TEST(MathRecord, ProductOffTheBandAndLimits) {
    // Two samples four divisions up: a1 = a2 = 256, r = 1024, word 1024.
    auto ch1 = Flat(1792), ch2 = Flat(1792), math = Flat(0);
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 3, 0, 0, 0);
    EXPECT_EQ(math[0], 1024);
    // Far beyond the 12-bit band: limited, not wrapped around.
    auto hi = Flat(1), lo = Flat(4095);
    ComputeMathRecord(hi.data(), hi.data(), math.data(), 3, 0, 0, 0);  // a = 2047: r = 65472
    EXPECT_EQ(math[0], 1);
    ComputeMathRecord(lo.data(), hi.data(), math.data(), 2, 0, 0, 0);  // r = -2047 - 2047
    EXPECT_EQ(math[0], 4095);
    ComputeMathRecord(hi.data(), lo.data(), math.data(), 2, 0, 0, 0);  // r = 4094: 2048 - 4094 < 1
    EXPECT_EQ(math[0], 1);
}

TEST(MathRecord, GapWhereEitherInputHasOne) {
    auto ch1 = Flat(1984), ch2 = Flat(2176), math = Flat(0);
    ch1[10] = 0;
    ch2[20] = 4096;  // low 12 bits 0
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 1, 0, 0, 0);
    EXPECT_EQ(math[10], 0);
    EXPECT_EQ(math[20], 0);
    EXPECT_EQ(math[21], 2112);
    RepairGaps(math.data());
    EXPECT_EQ(math[10], 2112);
    EXPECT_EQ(math[20], 2112);
}

// -CH1 and -CH2 depend on their own channel only: the other channel missing
// (a channel switched off on a first capture) leaves them whole; their own gap
// stays a gap. CH1 at 1984 is 64 codes above the centre, CH2 at 2176 128 below.
TEST(MathRecord, NegationNeedsOnlyItsOwnChannel) {
    struct Case {
        int op;
        bool ch1Missing, ch2Missing;
        uint16_t expected;  // word of every sample
    } cases[] = {
        {5, false, true, 2112},                       // -CH1: r = -64
        {6, true, false, 1920},                       // -CH2: r = 128
        {5, true, false, 0},                          // own channel missing: gap
        {6, false, true, 0},    {1, true, false, 0},  // two channels: a gap where either has one
        {2, false, true, 0},    {3, true, false, 0}, {4, false, true, 0}, {1, false, false, 2048 - (64 - 128)},
    };
    for (const Case& c : cases) {
        auto ch1 = Flat(c.ch1Missing ? 0 : 1984), ch2 = Flat(c.ch2Missing ? 0 : 2176), math = Flat(777);
        ComputeMathRecord(ch1.data(), ch2.data(), math.data(), c.op, 0, 0, 0);
        EXPECT_EQ(math[0], c.expected) << "operator " << c.op;
        EXPECT_EQ(math[49999], c.expected) << "operator " << c.op;
    }
    // A single missing CH2 sample leaves -CH1 unbroken.
    auto ch1 = Flat(1984), ch2 = Flat(2176), math = Flat(0);
    ch2[100] = 0;
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 5, 0, 0, 0);
    EXPECT_EQ(math[100], 2112);
}

TEST(MathRecord, OperatorOutsideTheTableLeavesTheRecord) {
    auto ch1 = Flat(1984), ch2 = Flat(2176), math = Flat(777);
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 0, 0, 0, 0);
    ComputeMathRecord(ch1.data(), ch2.data(), math.data(), 7, 0, 0, 0);
    EXPECT_EQ(math[0], 777);
}

TEST(GapRepair, Cases) {
    auto r = Flat(0);
    r[3] = 1500;
    r[49999] = 0;
    r[49998] = 1700;
    RepairGaps(r.data());
    EXPECT_EQ(r[0], 2048);
    EXPECT_EQ(r[2], 2048);
    EXPECT_EQ(r[3], 1500);
    EXPECT_EQ(r[4], 1500);
    EXPECT_EQ(r[49998], 1700);
    EXPECT_EQ(r[49999], 1700);
    auto g = Flat(1000);
    g[0] = 0x1000;  // low 12 bits 0
    g[7] = 0x2000;
    RepairGaps(g.data());
    EXPECT_EQ(g[0], 2048);
    EXPECT_EQ(g[7], 1000);
}

TEST(CaptureWindowMoves, ZoomCases) {
    CaptureWindow w = WholeRecordWindow();
    w = ZoomWindowIn(w);
    EXPECT_EQ((std::vector<int>{int(w.ratio), w.start, w.end, w.centre}), (std::vector<int>{10, 12500, 37499, 25000}));
    w = ZoomWindowIn(w);
    EXPECT_EQ((std::vector<int>{int(w.ratio), w.start, w.end}), (std::vector<int>{5, 18750, 31249}));
    w = ZoomWindowIn(w);
    EXPECT_EQ(w.ratio, 2u);
    w = ZoomWindowIn(w);
    EXPECT_EQ(w.ratio, 1u);
    w = ZoomWindowIn(w);
    EXPECT_EQ(w.ratio, 1u);
    EXPECT_EQ(w.centre, 25000);
    EXPECT_EQ(w.start, 23750);

    // Zoom in at ratio 2 with the centre at 1000.
    w = CaptureWindow{2, 0, 1000, 4999};
    w = ZoomWindowIn(w);
    EXPECT_EQ((std::vector<int>{int(w.ratio), w.start, w.end, w.centre}), (std::vector<int>{1, 0, 2499, 1250}));

    // Zoom out from ratio 10 at the record's end.
    w = CaptureWindow{10, 25000, 37500, 49999};
    w = ZoomWindowOut(w);
    EXPECT_EQ((std::vector<int>{int(w.ratio), w.start, w.end, w.centre}), (std::vector<int>{20, 0, 49999, 25000}));
    // Out from 1, 2, 5.
    w = CaptureWindow{1, 0, 1250, 2499};
    EXPECT_EQ(ZoomWindowOut(w).ratio, 2u);
    EXPECT_EQ(ZoomWindowOut(ZoomWindowOut(w)).ratio, 5u);
    EXPECT_EQ(ZoomWindowOut(ZoomWindowOut(ZoomWindowOut(w))).ratio, 10u);
}

TEST(CaptureWindowMoves, PagesStepsAndDrags) {
    CaptureWindow w{1, 0, 1250, 2499};
    CaptureWindow p = MoveWindowRight(w, 1.3);
    EXPECT_EQ((std::vector<int>{p.start, p.end, p.centre}), (std::vector<int>{2001, 4500, 3250}));
    CaptureWindow s = MoveWindowRight(w, 0.6);
    EXPECT_EQ((std::vector<int>{s.start, s.end, s.centre}), (std::vector<int>{251, 2750, 1500}));
    // At the record's end and start the window stays inside it.
    CaptureWindow end{1, 47500, 48750, 49999};
    EXPECT_EQ(MoveWindowRight(end, 1.3).end, 49999);
    EXPECT_EQ(MoveWindowRight(end, 1.3).start, 47500);
    EXPECT_EQ(MoveWindowLeft(w, 1.3).start, 0);
    EXPECT_EQ(MoveWindowLeft(w, 1.3).end, 2499);
    CaptureWindow mid{1, 20000, 21250, 22499};
    CaptureWindow l = MoveWindowLeft(mid, 1.3);
    EXPECT_EQ((std::vector<int>{l.start, l.centre, l.end}), (std::vector<int>{18000, 19250, 20499}));
    // Overview drags at ratio 1.
    CaptureWindow d = DragWindowTo(w, 49000);
    EXPECT_EQ((std::vector<int>{d.start, d.end, d.centre}), (std::vector<int>{47500, 49999, 48750}));
    d = DragWindowTo(d, 100);
    EXPECT_EQ((std::vector<int>{d.start, d.end, d.centre}), (std::vector<int>{0, 2499, 1250}));
    // A cursor read outside the graph is held to the record.
    d = DragWindowTo(w, -500);
    EXPECT_EQ(d.start, 0);
    d = DragWindowTo(w, 1000000);
    EXPECT_EQ(d.end, 49999);
}

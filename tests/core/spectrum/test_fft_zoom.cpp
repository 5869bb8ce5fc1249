// Frequency zoom steps of the spectrum view.
#include "core/FftZoom.h"

#include <gtest/gtest.h>

namespace {

// Builds a state resting on time base tb: the requested and current indices are equal and every
// other field keeps its default.
FftZoomState At(int tb) {
    FftZoomState s;
    s.timeBaseIndex = s.requestedTimeBaseIndex = tb;
    return s;
}

// FftHzPerDiv(tb) gives 12.5 divided by the time per division, so index 20 gives 12.5 / 0.005 s =
// 2500 Hz. FftShownLines gives 1250 lines times percent / 100.
TEST(FftZoomScale, HertzPerDivisionAndLines) {
    EXPECT_DOUBLE_EQ(FftHzPerDiv(20), 2500.0);                // 5 ms/div: 2500 Hz per division
    EXPECT_DOUBLE_EQ(FftHzPerDiv(20) * 20.0 / 2500.0, 20.0);  // 20 Hz per line
    EXPECT_DOUBLE_EQ(FftHzPerDiv(6), 125e6);                  // 100 ns/div
    EXPECT_DOUBLE_EQ(FftHzPerDiv(34), 0.0625);                // 200 s/div
    EXPECT_EQ(FftShownLines(100.0f), 1250);
    EXPECT_EQ(FftShownLines(50.0f), 625);
    EXPECT_EQ(FftShownLines(10.0f), 125);
}

TEST(FftZoomSteps, TimeBase20OnInInInRefused) {
    FftZoomState s = At(20);
    // Zoom on moves the index to tb + 1 and, at base 20, halves the span. The bar's maximum is
    // 1250 minus the 625 shown lines, and its value starts at 0.
    FftZoomResult r = FftZoomOn(s, false);
    EXPECT_TRUE(r.zoomShown);
    EXPECT_EQ(s.index, 21);
    EXPECT_FLOAT_EQ(s.percent, 50.0f);
    EXPECT_EQ(FftShownLines(s.percent), 625);
    EXPECT_EQ(s.zoom, 2);
    EXPECT_EQ(r.bar.maximum, 625);
    EXPECT_EQ(r.bar.page, 312);
    EXPECT_EQ(r.bar.value, 0);
    EXPECT_DOUBLE_EQ(FftHzPerDiv(r.hzIndex), 1250.0);

    // Each zoom in moves one index deeper. At base 20 the percentages run 50, 25, 10.
    r = FftZoomIn(s);
    EXPECT_EQ(s.index, 22);
    EXPECT_FLOAT_EQ(s.percent, 25.0f);
    r = FftZoomIn(s);
    EXPECT_EQ(s.index, 23);
    EXPECT_FLOAT_EQ(s.percent, 10.0f);
    EXPECT_EQ(FftShownLines(s.percent), 125);
    // 1250 − 125 shown lines gives the bar maximum of 1125.
    EXPECT_EQ(r.bar.maximum, 1125);
    EXPECT_EQ(r.bar.page, 112);
    r = FftZoomIn(s);  // refused: already 10 %
    EXPECT_EQ(s.index, 23);
    EXPECT_FLOAT_EQ(s.percent, 10.0f);
}

TEST(FftZoomSteps, TimeBase34StaysUnzoomed) {
    FftZoomState s = At(34);
    const FftZoomResult r = FftZoomOn(s, false);
    // At index 34 (200 s/div) there is no zoom step, so zoom on leaves zoomOn, zoom and percent at
    // rest.
    EXPECT_FALSE(r.zoomShown);
    EXPECT_EQ(s.zoomOn, 0);
    EXPECT_EQ(s.zoom, 0);
    EXPECT_FLOAT_EQ(s.percent, 100.0f);
}

TEST(FftZoomSteps, TimeBase10GivesFortyThenTwenty) {
    FftZoomState s = At(10);
    // At base 10 the steps are 40 % then 20 %, not 50 % then 25 %.
    FftZoomOn(s, false);
    EXPECT_FLOAT_EQ(s.percent, 40.0f);
    EXPECT_EQ(s.index, 11);
    FftZoomIn(s);
    EXPECT_FLOAT_EQ(s.percent, 20.0f);
    EXPECT_EQ(s.index, 12);
}

TEST(FftZoomSteps, OutFrom25AtBase20LeavesWithKeptZoomReset) {
    FftZoomState s = At(20);
    FftZoomOn(s, false);
    FftZoomIn(s);
    ASSERT_FLOAT_EQ(s.percent, 25.0f);
    s.firstLine = 600;
    // Zooming out to 50 % keeps firstLine, because 600 still fits below 1250 × (1 − 0.5) = 625.
    FftZoomResult r = FftZoomOut(s);
    EXPECT_FLOAT_EQ(s.percent, 50.0f);
    EXPECT_FALSE(r.leftZoom);
    EXPECT_EQ(s.firstLine, 600);  // within 1250 x (1 - 0.5) = 625
    // Zooming out to 100 % leaves the zoom. The kept zoom (savedPercent, savedFirstLine,
    // savedIndex) is reset to the unzoomed base, so the next zoom on does not take it back.
    r = FftZoomOut(s);
    EXPECT_FLOAT_EQ(s.percent, 100.0f);
    EXPECT_TRUE(r.leftZoom);
    EXPECT_EQ(s.firstLine, 0);
    EXPECT_EQ(s.zoom, 0);
    EXPECT_DOUBLE_EQ(s.savedPercent, 100.0);
    EXPECT_EQ(s.savedFirstLine, 0);
    EXPECT_EQ(s.savedIndex, 20);
    // The next zoom on starts afresh at 50 %.
    FftZoomOn(s, false);
    EXPECT_FLOAT_EQ(s.percent, 50.0f);
    EXPECT_EQ(s.index, 21);
}

TEST(FftZoomSteps, ZoomOnAtSameBaseTakesTheKeptZoomBack) {
    FftZoomState s = At(20);
    FftZoomOn(s, false);
    FftZoomIn(s);
    s.firstLine = 300;
    s.savedFirstLine = 300;
    FftZoomOff(s);
    EXPECT_FLOAT_EQ(s.percent, 100.0f);
    EXPECT_EQ(s.firstLine, 0);
    const FftZoomResult r = FftZoomOn(s, false);
    EXPECT_FLOAT_EQ(s.percent, 25.0f);
    EXPECT_EQ(s.index, 22);
    EXPECT_EQ(s.firstLine, 300);
    // c = trunc(min(300 + 156.25, 1250 x (1 - 0.125))) = 456; value = trunc(456 - 156.25) = 299.
    EXPECT_EQ(r.bar.value, 299);
}

TEST(FftZoomSteps, RestoreVariantFindsTheStepOfTheStoredPercentage) {
    FftZoomState s = At(20);
    s.percent = 25.0f;
    s.firstLine = 100;
    s.zoom = 2;
    // With true, the stored percent and firstLine are used: 25 % at base 20 maps back to index 22,
    // with baseIndex 20.
    const FftZoomResult r = FftZoomOn(s, true);
    EXPECT_EQ(s.index, 22);
    EXPECT_EQ(s.baseIndex, 20);
    EXPECT_TRUE(r.zoomShown);
    // c = trunc(100 + 25 x 625 / 100) = 256; value = trunc(256 - 156.25) = 99.
    EXPECT_EQ(r.bar.value, 99);
}

TEST(FftZoomSteps, BelowIndex6IsRaisedTo6) {
    FftZoomState s = At(3);
    // The spectrum table starts at time base index 6, so both indices below it are raised to 6.
    FftZoomOn(s, false);
    EXPECT_EQ(s.timeBaseIndex, 6);
    EXPECT_EQ(s.requestedTimeBaseIndex, 6);
}

TEST(FftZoomSanitize, FileValuesAreCheckedBeforeUse) {
    struct Case {
        int zoom;
        float percent;
        int first;
        float wantPercent;
        int wantFirst;
    } cases[] = {
        {0, 20.0f, 700, 100.0f, 0},                                 // unzoomed view opens at 100 %
        {2, 20.0f, 0, 20.0f, 0},    {2, 20.0f, 5000, 20.0f, 1000},  // n = 250: first line at most 1000
        {2, 20.0f, -4, 20.0f, 0},   {2, 0.0f, 3, 100.0f, 0},        // no line shown
        {2, 0.05f, 3, 100.0f, 0},                                   // trunc(0.625) = 0 lines
        {2, 100.1f, 0, 100.0f, 0},                                  // more than 1250 lines
        {2, 1e30f, 0, 100.0f, 0},   {2, -50.0f, 0, 100.0f, 0},     {7, 50.0f, 10, 100.0f, 0},
    };
    for (const Case& c : cases) {
        FftZoomState s;
        s.zoom = c.zoom;
        s.percent = c.percent;
        s.firstLine = c.first;
        FftSanitizeZoom(s);
        EXPECT_FLOAT_EQ(s.percent, c.wantPercent) << c.percent << " " << c.first;
        EXPECT_EQ(s.firstLine, c.wantFirst) << c.percent << " " << c.first;
    }
    FftZoomState nan;
    nan.zoom = 2;
    // A NaN percent fails every comparison, yet it must still fall back to 100 %.
    nan.percent = __builtin_nanf("");
    FftSanitizeZoom(nan);
    EXPECT_FLOAT_EQ(nan.percent, 100.0f);
}

}  // namespace

// The display zoom's arithmetic: windows, steps along the 1-2-5 time bases,
// the overview window, paging and the trigger indicator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/TraceZoomMath.h"

namespace {

// Seconds per division, 1 ns to 200 s in 1-2-5 steps (indexes 0 to 34),
// written out here rather than taken from the program's table.
double TimeBase(int index) {
    if (index < 0 || index > 34) return 0;
    const double mantissa[3] = {1, 2, 5};
    return mantissa[index % 3] * std::pow(10.0, index / 3 - 9);
}

TEST(ZoomMath, WindowStaysInsideTheRecord) {
    EXPECT_EQ(ZoomWindowStart(25000, 4), 20000);
    EXPECT_EQ(ZoomWindowStart(49000, 1), 47500);  // min(47750, 47500)
    EXPECT_EQ(ZoomWindowStart(100, 8), 0);
    EXPECT_EQ(ZoomWindowStart(25000, 20), 0);
    EXPECT_EQ(ZoomWindowStart(25000, std::nan("")), 0);
}

TEST(ZoomMath, ChosenFastTimeBasesShowAsAZoomOfTheHundredNanosecondRecord) {
    // Indexes 2, 3, 4, 5 (5, 10, 20, 50 ns/div): ratios 1, 2, 4, 10 over index 6.
    const struct {
        int requested;
        double ratio;
        int shown;
    } cases[] = {{2, 1, 2}, {3, 2, 3}, {4, 4, 4}, {5, 10, 5}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RatioOfChosenIndex(c.requested), c.ratio);
        EXPECT_EQ(DisplayedIndexFor(6, c.ratio, TimeBase), c.shown) << c.requested;
    }
    EXPECT_DOUBLE_EQ(RatioOfChosenIndex(6), 0);
    EXPECT_EQ(DisplayedIndexFor(20, 8, TimeBase), 19);  // 5 ms record at ratio 8: 2 ms/div
    EXPECT_EQ(DisplayedIndexFor(20, 20, TimeBase), 20);
    EXPECT_EQ(DisplayedIndexFor(34, 20, TimeBase), 34);
    EXPECT_EQ(DisplayedIndexFor(99, 20, TimeBase), 0);  // no such time base: the first index
}

TEST(ZoomMath, ZoomOnRestoresResumesOrStepsIn) {
    const struct {
        const char* what;
        bool restore;
        int requested, acquisition;
        double ratio;
        int32_t start, triggerDelay;
        KeptZoom kept;
        double wantRatio;
        int32_t wantStart;
        int wantShown;
        KeptZoom wantKept;
    } cases[] = {
        // The settings hold 5 ms/div at ratio 4: that window, 1 ms/div shown, and kept.
        {"restore", true, 20, 20, 4, 20000, 0, {}, 4, 20000, 18, {4, 20000, 18, 20}},
        // A start outside the record is brought back inside it.
        {"restore outside", true, 20, 20, 4, 49000, 0, {}, 4, 40000, 18, {4, 40000, 18, 20}},
        // A chosen 10 ns/div: ratio 2 over the 100 ns/div record around the trigger sample.
        {"restore fast", true, 3, 6, 20, 0, -25000, {}, 2, 22500, 3, {2, 22500, 3, 6}},
        // The button with nothing kept at 5 ms/div: ratio 8 (2 ms/div) around the centre.
        {"first step", false, 20, 20, 20, 0, 0, {}, 8, 15000, 19, {8, 15000, 19, 20}},
        // The button with a zoom kept for this time base resumes it.
        {"resume", false, 20, 20, 20, 0, 0, {2, 22500, 17, 20}, 2, 22500, 17, {2, 22500, 17, 20}},
        // A zoom kept for another time base is not resumed.
        {"other base", false, 20, 20, 20, 0, 0, {2, 22500, 17, 21}, 8, 15000, 19, {8, 15000, 19, 20}},
    };
    for (const auto& c : cases) {
        KeptZoom kept = c.kept;
        const ZoomOnChoice z = ChooseZoomOn(c.restore, c.requested, c.acquisition, c.ratio, c.start, c.triggerDelay,
                                            &kept, TimeBase);
        EXPECT_DOUBLE_EQ(z.ratio, c.wantRatio) << c.what;
        EXPECT_EQ(z.zoomStart, c.wantStart) << c.what;
        EXPECT_EQ(z.displayedIndex, c.wantShown) << c.what;
        EXPECT_DOUBLE_EQ(kept.ratio, c.wantKept.ratio) << c.what;
        EXPECT_EQ(kept.start, c.wantKept.start) << c.what;
        EXPECT_EQ(kept.displayedIndex, c.wantKept.displayedIndex) << c.what;
        EXPECT_EQ(kept.baseIndex, c.wantKept.baseIndex) << c.what;
    }
}

TEST(ZoomMath, ZoomInFromFiveMillisecondsEndsAtRatioOne) {
    ZoomSteps s = FirstZoomStep(20, {20, 20}, TimeBase);
    EXPECT_DOUBLE_EQ(s.ratio, 8);
    EXPECT_EQ(s.displayedIndex, 19);
    const double ratios[] = {4, 2, 1, 1, 1};
    const int indexes[] = {18, 17, 16, 16, 16};
    for (int i = 0; i < 5; ++i) {
        s = ZoomInStep(20, s, TimeBase);
        EXPECT_DOUBLE_EQ(s.ratio, ratios[i]) << i;
        EXPECT_EQ(s.displayedIndex, indexes[i]) << i;
    }
}

TEST(ZoomMath, ZoomOutStopsAtTheWholeRecord) {
    ZoomSteps s{1, 16};
    const double ratios[] = {2, 4, 8, 20, 20};
    const int indexes[] = {17, 18, 19, 20, 20};
    for (int i = 0; i < 5; ++i) {
        s = ZoomOutStep(20, s, 20, TimeBase);
        EXPECT_DOUBLE_EQ(s.ratio, ratios[i]) << i;
        EXPECT_EQ(s.displayedIndex, indexes[i]) << i;
    }
    // The largest ratio caps a step.
    s = ZoomOutStep(20, {8, 19}, 10, TimeBase);
    EXPECT_DOUBLE_EQ(s.ratio, 10);
}

TEST(ZoomMath, StepsAtTheEndsOfTheTableKeepTheZoom) {
    ZoomSteps s = ZoomInStep(6, {1, 0}, TimeBase);
    EXPECT_DOUBLE_EQ(s.ratio, 1);
    EXPECT_EQ(s.displayedIndex, 0);
    s = ZoomOutStep(34, {2, 34}, 20, TimeBase);
    EXPECT_EQ(s.displayedIndex, 34);
    // A base index with no time base makes no step (no division by zero).
    s = ZoomInStep(40, {8, 19}, TimeBase);
    EXPECT_DOUBLE_EQ(s.ratio, 8);
}

TEST(ZoomMath, OverviewWindowFollowsTheCursor) {
    EXPECT_EQ(OverviewWidth(4), 500);
    EXPECT_EQ(OverviewWidth(20), 2500);
    EXPECT_EQ(OverviewWidth(std::nan("")), 2500);
    const OverviewWindow w = OverviewOf(20000, 4);
    EXPECT_EQ(w.start, 1000);
    EXPECT_EQ(w.centre, 1250);
    EXPECT_EQ(w.end, 1500);

    OverviewMove m = MoveOverview(2600, 4, w);  // dragged past the right end
    EXPECT_DOUBLE_EQ(m.cursorX, 2250);
    EXPECT_EQ(m.window.end, 2500);
    EXPECT_EQ(m.window.start, 2000);
    EXPECT_EQ(m.window.centre, 2250);

    m = MoveOverview(100, 4, w);
    EXPECT_DOUBLE_EQ(m.cursorX, 250);
    EXPECT_EQ(m.window.start, 0);
    EXPECT_EQ(m.window.end, 500);

    EXPECT_EQ(ZoomStartOf({2000, 2250, 2500}), 40000);
    EXPECT_EQ(ZoomStartOf({2400, 2462, 2525}), 47500);  // never above 47500
}

TEST(ZoomMath, PageAndStepButtons) {
    const OverviewWindow w{2000, 2250, 2500};
    EXPECT_DOUBLE_EQ(PagedOverviewX(36, 2300, w), 2499);  // page right near the end
    EXPECT_DOUBLE_EQ(PagedOverviewX(37, 300, w), 0);
    EXPECT_DOUBLE_EQ(PagedOverviewX(37, 1300, w), 900);
    EXPECT_DOUBLE_EQ(PagedOverviewX(38, 1300, w), 1350);
    EXPECT_DOUBLE_EQ(PagedOverviewX(40, 1300, w), 1250);
    EXPECT_DOUBLE_EQ(PagedOverviewX(41, 1300, w), 1300);
    // Page right from a window near the end moves it to the end of the record.
    const OverviewMove m = MoveOverview(PagedOverviewX(36, 2300, w), 4, w);
    EXPECT_EQ(m.window.end, 2500);
}

TEST(ZoomMath, TriggerIndicatorAtTheBandsEdgesOrAlongIt) {
    const OverviewWindow w{1000, 1250, 1500};  // samples 20000 to 30000
    TriggerIndicator t = TriggerIndicatorFor(w, -35000, 128, 600);
    EXPECT_STREQ(t.text, "T>");
    EXPECT_EQ(t.left, 705);
    t = TriggerIndicatorFor(w, -10000, 128, 600);
    EXPECT_STREQ(t.text, "<T");
    EXPECT_EQ(t.left, 128);
    t = TriggerIndicatorFor(w, -25000, 128, 600);
    EXPECT_STREQ(t.text, "T");
    EXPECT_EQ(t.left, 420);                                         // 128 + 574 x 5000 / 10000 + 5
    t = TriggerIndicatorFor({1000, 1000, 1000}, -20000, 128, 600);  // a window of no width
    EXPECT_STREQ(t.text, "T");
    EXPECT_EQ(t.left, 133);
}

}  // namespace

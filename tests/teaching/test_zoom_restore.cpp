// The display zoom held on by the stored setup comes back when the teaching
// edition's display starts: the chosen time base is sent, then the zoom window,
// and the main window opens with its overview band.
#include "support/program_fixture.h"

using namespace teachingtest;
using namespace teaching;

namespace {

TEST_F(TeachingAtSim, AKeptDisplayZoomIsRestoredWhenTheDisplayStarts) {
    const struct {
        int requested, acquisition;  // requestedTimeBaseIndex, timeBaseIndex
        float ratio;
        int32_t zoomStart, triggerDelay;
        const char* timeBase;  // sent first
        const char* zoom;      // then the window
        const char* shown;     // time per division of the zoom window
        const char* overview;  // time per division of the whole record
    } cases[] = {
        // 5 ms/div at ratio 4: the window kept where it was, 1 ms/div shown.
        {20, 20, 4.0f, 20000, 0, ":DISP:TRAC:X:PDIV 5E-3", ":DISP:TRAC:ZOOM:H 20000,4", "1.00ms/div", "5.00ms/div"},
        // A chosen 10 ns/div: ratio 2 over the 100 ns/div record, around the trigger at sample 25000.
        {3, 6, 20.0f, 0, -25000, ":DISP:TRAC:X:PDIV 10E-9", ":DISP:TRAC:ZOOM:H 22500,2", "10.0ns/div", "100ns/div"},
    };
    StartInstrument();
    for (const auto& c : cases) {
        InstrumentDatabase db = MakeDefaultDatabase();
        db.requestedTimeBaseIndex = static_cast<int16_t>(c.requested);
        db.timeBaseIndex = static_cast<int16_t>(c.acquisition);
        db.zoomMode = 2;
        db.decimation = c.ratio;
        db.zoomStart = c.zoomStart;
        db.triggerDelay = c.triggerDelay;
        WriteDataFile(&db);
        const size_t mark = LogMark();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitSent(c.zoom, mark)) << c.zoom;
        // The time base before the window, once each.
        size_t timeBaseAt = 0, zoomAt = 0, n = 0;
        for (const auto& e : scope->logSince(mark)) {
            ++n;
            if (e.text == c.timeBase && timeBaseAt == 0) timeBaseAt = n;
            if (e.text == c.zoom && zoomAt == 0) zoomAt = n;
        }
        EXPECT_GT(timeBaseAt, 0u) << c.timeBase;
        EXPECT_LT(timeBaseAt, zoomAt) << c.zoom;
        EXPECT_EQ(CountSince(":DISP:TRAC:ZOOM:H", mark), 1u) << c.zoom;
        // The window opens zoomed: overview band shown, zoom off offered.
        EXPECT_EQ(DataTrace.zoomOn, 1);
        EXPECT_EQ(data.zoomMode, 2);
        EXPECT_TRUE(uitest::WidgetVisible(main, M_OVERVIEW));
        EXPECT_TRUE(uitest::WidgetVisible(main, M_ZOOM_OFF));
        int dimmed = 1;
        GetCtrlAttribute(main, M_ZOOM_OFF, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 0);
        EXPECT_FALSE(uitest::WidgetVisible(main, M_ZOOM_ON));
        int top = 0;
        GetCtrlAttribute(main, M_GRAPH, ATTR_TOP, &top);
        EXPECT_EQ(top, 126);
        ASSERT_TRUE(WaitProcessed(2));
        EXPECT_EQ(uitest::Text(main, M_TIME_PER_DIV), c.shown);
        EXPECT_EQ(uitest::Text(main, M_OVERVIEW_TIME), c.overview);
        // Zoom off from there: the whole record again.
        const size_t off = LogMark();
        uitest::Press(main, M_ZOOM_OFF);
        EXPECT_TRUE(WaitSent(":DISP:TRAC:ZOOM:H 0,20", off));
        EXPECT_FALSE(uitest::WidgetVisible(main, M_OVERVIEW));
        Close();
        teaching::MarviletteEnd();
    }
}

TEST_F(TeachingAtSim, WithTheZoomOffTheDisplayStartsOnTheWholeRecord) {
    StartInstrument();
    InstrumentDatabase db = MakeDefaultDatabase();
    db.zoomMode = 0;
    WriteDataFile(&db);
    const size_t mark = LogMark();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_EQ(DataTrace.zoomOn, 0);
    EXPECT_EQ(CountSince(":DISP:TRAC:ZOOM:H", mark), 0u);
    EXPECT_TRUE(uitest::WidgetVisible(main, M_ZOOM_ON));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_OVERVIEW));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_ZOOM_OFF));
}

}  // namespace

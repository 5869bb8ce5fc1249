// The trace window with the main panel against a simulated instrument:
// position markers, the trigger cursor, the measurement cursors and their
// readouts, and the display zoom over the record.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <thread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ScaleTables.h"
#include "core/TraceMath.h"
#include "link/communication.h"
#include "platform/ui/uitest.h"
#include "windows/common/Format.h"
#include "windows/display/Trace.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/TraceInteraction.h"
#include "support/panel_fixture.h"
#include "support/patience.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = testsupport::kMustComeMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        uitest::ProcessEvents(5);
    }
    return true;
}

class Interaction : public ctrltest::CtrlPanelAtSim {
protected:
    void SetUp() override {
        CtrlPanelAtSim::SetUp();
        savedMode_ = data.cursorMode;
        SetKeptCursorPositions(250, 64, 2250, 192);
    }
    void TearDown() override {
        StopRefreshWorker();
        DataTrace.zoomOn = 0;
        CtrlPanelAtSim::TearDown();
    }
    // The main panel and the trace window, without the refresh running.
    void Open(const std::function<void()>& prepare = {}) {
        Build(SimModel::ZRN40, [&] {
            data.sensitivityCh1 = 7;  // 0.5 V/div
            data.sensitivityCh2 = 7;
            data.timeBaseIndex = 18;  // 1 ms/div
            data.requestedTimeBaseIndex = 18;
            data.triggerDelay = -25000;
            data.decimation = 20.0f;
            data.zoomStart = 0;
            data.zoomMode = 0;
            data.cursorMode = 0;
            data.freeCursors = 0;
            data.measureReference = 0;
            if (prepare) prepare();
        });
        ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 440, 640};
        BeginRefresh(false);  // the window refreshes as while the display runs
        trace = CreatePanelTrace();
        ASSERT_GT(trace, 0);
        DisplayPanel(trace);
        DataTrace.channelMask = 3;
        ClearLog();
    }
    int TraceAttr(int control, int attribute) const {
        int v = -999;
        GetCtrlAttribute(trace, control, attribute, &v);
        return v;
    }
    bool Shown(int control) const { return TraceAttr(control, ATTR_VISIBLE) != 0; }
    int PlotHeight() const { return TraceAttr(TRACE_GRAPH, ATTR_PLOT_AREA_HEIGHT); }
    std::string Text(int control) const { return uitest::Text(trace, control); }
    void Cursor(int cursor, double* x, double* y) const { GetGraphCursor(trace, TRACE_GRAPH, cursor, x, y); }

    int trace = 0;
    int savedMode_ = 0;
};

TEST_F(Interaction, MarkersFollowThePositionsAndNarrowAtTheEdges) {
    Open();
    const int h = PlotHeight();
    ASSERT_GT(h, 100);
    DataTrace.positionCh1 = 89;
    DataTrace.positionCh2 = -89;
    AfficheRepere();
    EXPECT_EQ(TraceAttr(TRACE_MARKER_CH1, ATTR_WIDTH), 3);
    EXPECT_EQ(TraceAttr(TRACE_MARKER_CH1, ATTR_TOP), 0);
    EXPECT_EQ(TraceAttr(TRACE_LABEL_CH1, ATTR_TOP), 3);
    EXPECT_EQ(TraceAttr(TRACE_MARKER_CH2, ATTR_WIDTH), 3);
    EXPECT_EQ(TraceAttr(TRACE_MARKER_CH2, ATTR_TOP), h + 12);
    DataTrace.positionCh1 = 0;
    DataTrace.channelMask = 2;  // CH1 off: its marker and label go
    AfficheRepere();
    EXPECT_FALSE(Shown(TRACE_MARKER_CH1));
    EXPECT_FALSE(Shown(TRACE_LABEL_CH1));
    EXPECT_FALSE(Shown(TRACE_MARKER_MATH));  // MATH off
}

TEST_F(Interaction, Ch2MarkerDroppedBelowThePlotSetsMinusFourDivisions) {
    for (const bool zoom : {false, true}) {
        Open();
        DataTrace.zoomOn = zoom ? 1 : 0;
        AfficheRepere();
        const int h = PlotHeight();
        const int band = zoom ? 80 : 0;
        ClearLog();
        uitest::MoveMarker(trace, TRACE_MARKER_CH2, band + h + 20);
        // Put back at the bottom edge; 0.5 V/div x -4 divisions in millivolts.
        EXPECT_EQ(TraceAttr(TRACE_MARKER_CH2, ATTR_TOP), h + 7 + band) << zoom;
        double value = 0;
        GetCtrlVal(panel, PANCTRL_OFFSET_CH2, &value);
        EXPECT_DOUBLE_EQ(value, -2000) << zoom;
        EXPECT_EQ(data.offsetCh2, -88) << zoom;
        EXPECT_EQ(Sent(":VOLT2:RANG:OFFS"), (std::vector<std::string>{":VOLT2:RANG:OFFS -2"})) << zoom;
        TearDown();
        SetUp();
    }
}

TEST_F(Interaction, MathMarkerAtTheTopEdgeGivesFourDivisions) {
    Open([] { ::Setup.mathShown = 1; });
    AfficheRepere();
    ASSERT_TRUE(Shown(TRACE_MARKER_MATH));
    uitest::MoveMarker(trace, TRACE_MARKER_MATH, 0);
    double value = 0;
    GetCtrlVal(panel, PANCTRL_OFFSET_MATH, &value);
    EXPECT_DOUBLE_EQ(value, 4.0);
}

TEST_F(Interaction, MarkerDropOnATinyGraphChangesNothing) {
    Open();
    SetPanelSize(trace, 30, 300);
    AjustTrace(trace, EVENT_PANEL_SIZE, nullptr, 0, 0);
    ASSERT_LT(PlotHeight(), 8);
    ClearLog();
    uitest::MoveMarker(trace, TRACE_MARKER_CH1, 3);
    EXPECT_TRUE(Sent(":VOLT").empty());
    EXPECT_EQ(data.offsetCh1, 0);
}

TEST_F(Interaction, FreeCursorsReadTimesAndVoltages) {
    Open([] {
        data.cursorMode = 1;
        data.freeCursors = 1;
    });
    AffichageCurseurs();
    EXPECT_EQ(DataTrace.cursor1, 2);
    EXPECT_EQ(DataTrace.graphLeft, 128);
    for (int c : {5, 14, 15, 18, 19, 9, 20, 21, 22, 23, 8, 24, 25, 26, 27}) EXPECT_TRUE(Shown(c)) << c;
    for (int c : {7, 28, 29, 6, 32, 35}) EXPECT_FALSE(Shown(c)) << c;
    // 500 display points apart at 1 ms/div over the whole record: 2 ms, 500 Hz.
    SetGraphCursor(trace, TRACE_GRAPH, 2, 250, 192);
    SetGraphCursor(trace, TRACE_GRAPH, 3, 750, 64);
    ValeurCurseurs();
    EXPECT_EQ(Text(14), "X1 = 1.00ms");
    EXPECT_EQ(Text(15), "X2 = 3.00ms");
    EXPECT_EQ(Text(18), "dX = 2.00ms");
    EXPECT_EQ(Text(19), "1/dX = 500Hz");
    // 0.5 V/div: +2 and -2 divisions.
    EXPECT_EQ(Text(21), "Y1 = 1.00V");
    EXPECT_EQ(Text(22), "Y2 = -1.00V");
    EXPECT_EQ(Text(23), "dY = 2.00V");
    EXPECT_EQ(Text(20), "CH1");
    // Cursors at one x: dX is zero and 1/dX has no value.
    SetGraphCursor(trace, TRACE_GRAPH, 3, 250, 64);
    ValeurCurseurs();
    EXPECT_EQ(Text(18), "dX = 0.00ns");
    EXPECT_EQ(Text(19), "1/dX = ");
}

TEST_F(Interaction, AttachedCursorsSnapOntoTheReferenceTrace) {
    Open([] {
        data.cursorMode = 1;
        data.measureReference = 1;
    });
    AffichageCurseurs();
    EXPECT_FALSE(Shown(9));  // only the reference's group
    EXPECT_TRUE(Shown(8));
    for (int i = 0; i < 2500; ++i) Pt[1][i] = static_cast<uint8_t>(i % 200);
    SetGraphCursor(trace, TRACE_GRAPH, 2, 100.5, 10);
    SetGraphCursor(trace, TRACE_GRAPH, 3, 2499.6, 10);
    ValeurCurseurs();
    double x = 0, y = 0;
    Cursor(2, &x, &y);
    EXPECT_DOUBLE_EQ(y, 100.5);
    Cursor(3, &x, &y);
    EXPECT_DOUBLE_EQ(y, 2499 % 200);  // the last sample, no interpolation
    EXPECT_EQ(Text(25).rfind("Y1 = ", 0), 0u);
    data.shownCh2 = 0;  // a trace that is off
    ValeurCurseurs();
    EXPECT_EQ(Text(25), "Y1 = ...");
    EXPECT_EQ(Text(27), "dY = ...");
}

std::vector<uint8_t> Square(int delay) {
    std::vector<uint8_t> row(2500);
    for (int i = 0; i < 2500; ++i) {
        const int k = i - delay;
        row[i] = (k >= 0 && ((k % 500) < 250)) || (delay == 0 && (i % 500) < 250) ? 200 : 50;
    }
    return row;
}

TEST_F(Interaction, AutomaticPhaseThenPlainCursors) {
    Open([] {
        data.cursorMode = 8;
        data.phaseTrace = 1;
    });
    const std::vector<uint8_t> ref = Square(0), other = Square(125);
    for (int i = 0; i < 2500; ++i) {
        Pt[0][i] = ref[i];
        Pt[1][i] = other[i];
    }
    AffichageCurseurs();
    EXPECT_EQ(DataTrace.phaseCursor, 4);
    EXPECT_EQ(Text(32), "Phase CH2/CH1:");
    EXPECT_EQ(Text(35), "90.7\xC2\xB0");  // 360 x 126 / 500
    double x = 0, y = 0;
    Cursor(2, &x, &y);
    EXPECT_DOUBLE_EQ(x, 500);
    Cursor(3, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1000);
    Cursor(4, &x, &y);
    EXPECT_DOUBLE_EQ(x, 626);

    // A reference of 20 codes: no phase, the phase cursor at cursor 1.
    for (int i = 0; i < 2500; ++i) Pt[0][i] = static_cast<uint8_t>(120 + (i % 2) * 20);
    SetGraphCursor(trace, TRACE_GRAPH, 2, 321.7, 128);
    ValeurCurseurs();
    EXPECT_EQ(Text(35), "----");
    Cursor(4, &x, &y);
    EXPECT_DOUBLE_EQ(x, 321);

    data.cursorMode = 1;
    AffichageCurseurs();
    EXPECT_EQ(DataTrace.phaseCursor, 0);
    EXPECT_EQ(TraceAttr(TRACE_GRAPH, ATTR_NUM_CURSORS), 3);
    for (int c : {6, 32, 35}) EXPECT_FALSE(Shown(c)) << c;

    data.cursorMode = 0;
    AffichageCurseurs();
    EXPECT_EQ(DataTrace.cursor1, 0);
    EXPECT_EQ(DataTrace.graphLeft, -2);
    for (int c : {5, 14, 15, 18, 19, 21, 25}) EXPECT_FALSE(Shown(c)) << c;
}

// The manual-phase cursor shows on the graph: its colour is neither the plot
// background nor that of a measurement cursor, and it is painted.
TEST_F(Interaction, ManualPhaseCursorShowsOnTheGraph) {
    Open([] { data.cursorMode = 2; });
    AffichageCurseurs();
    ASSERT_EQ(DataTrace.phaseCursor, 4);
    int colour = -1, background = -1, first = -1, second = -1;
    ASSERT_EQ(GetCursorAttribute(trace, TRACE_GRAPH, 4, ATTR_CURSOR_COLOR, &colour), 0);
    ASSERT_EQ(GetCtrlAttribute(trace, TRACE_GRAPH, ATTR_PLOT_BGCOLOR, &background), 0);
    GetCursorAttribute(trace, TRACE_GRAPH, DataTrace.cursor1, ATTR_CURSOR_COLOR, &first);
    GetCursorAttribute(trace, TRACE_GRAPH, DataTrace.cursor2, ATTR_CURSOR_COLOR, &second);
    EXPECT_NE(colour & 0xFFFFFF, background & 0xFFFFFF);
    EXPECT_NE(colour, first);
    EXPECT_NE(colour, second);
    uitest::ProcessEvents(20);
    const QImage graph = uitest::GrabControl(trace, TRACE_GRAPH);
    int painted = 0;
    for (int y = 0; y < graph.height(); ++y)
        for (int x = 0; x < graph.width(); ++x)
            painted += (graph.pixel(x, y) & 0xFFFFFFu) == static_cast<QRgb>(colour & 0xFFFFFF);
    EXPECT_GT(painted, 8);
}

// Maximising the trace window as the window system does it (its title bar)
// turns the channel information on, with the menu item checked.
TEST_F(Interaction, MaximisingTheWindowTurnsTheChannelTextsOn) {
    Open([] { ::Setup.verticalScaleShown = 0; });
    uitest::ProcessEvents(20);
    EXPECT_FALSE(Shown(TRACE_INFO_CH1));
    QWidget* window = uitest::ControlWidget(trace, TRACE_GRAPH)->window();
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    ASSERT_TRUE(WaitUntil([] { return ::Setup.verticalScaleShown != 0; }));
    int checked = 0;
    GetMenuBarAttribute(CtrlSMenuBar, 24, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(Shown(TRACE_INFO_CH1));
    EXPECT_TRUE(Shown(TRACE_INFO_CH2));
    // Maximised again with the texts on: nothing changes.
    window->showNormal();
    uitest::ProcessEvents(20);
    window->showMaximized();
    uitest::ProcessEvents(50);
    EXPECT_EQ(::Setup.verticalScaleShown, 1);
    window->showNormal();
    uitest::ProcessEvents(20);
}

// The measurement window of the record is sent under the link token: while
// another thread holds the link, the window's refresh waits for it.
TEST_F(Interaction, CursorSamplesAreSentOnlyWithTheLink) {
    Open([] { data.cursorMode = 0x11; });
    for (const char* path : {"DetectionCurseurs", "MajPanelTrace"}) {
        ClearLog();
        std::atomic<int> held{0}, released{0};
        std::thread other([&] {
            ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
            held = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            released = 1;
            ReleaseDialCom();
        });
        while (held.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::string(path) == "DetectionCurseurs") DetectionCurseurs();
        else MajPanelTrace();
        EXPECT_EQ(released.load(), 1) << path << " sent while another thread held the link";
        other.join();
        EXPECT_FALSE(Sent(":DISP:CURS:TIME1:POS").empty()) << path;
        EXPECT_FALSE(DialComHeldByMe());
    }
}

TEST_F(Interaction, TriggerCursorReleaseSetsLevelAndDelay) {
    Open();
    DataTrace.triggerSource = 0;
    AffichageCurseurs();
    const TriggerCursorView drawn = LastTriggerCursor();
    EXPECT_DOUBLE_EQ(drawn.x, 1250);
    // Locked: it cannot be dragged.
    EXPECT_LT(uitest::DragCursor(trace, TRACE_GRAPH, 1, 600, 160), 0);
    ASSERT_EQ(uitest::Press(trace, TRACE_UNLOCK), 0);
    EXPECT_TRUE(Shown(TRACE_LOCK));
    EXPECT_FALSE(Shown(TRACE_UNLOCK));
    // Released where it was drawn: nothing is sent.
    ClearLog();
    ASSERT_EQ(uitest::DragCursor(trace, TRACE_GRAPH, 1, drawn.x, drawn.y), 0);
    EXPECT_TRUE(Sent(":TRIG:LEV").empty());
    EXPECT_TRUE(Sent(":SWE:OFFS:TIME").empty());
    // One division up, a quarter of the record in.
    ASSERT_EQ(uitest::DragCursor(trace, TRACE_GRAPH, 1, 625, 160), 0);
    EXPECT_EQ(data.triggerLevelCh1, 22);
    EXPECT_EQ(data.triggerDelay, -12500);
    EXPECT_EQ(Sent(":TRIG:LEV"), (std::vector<std::string>{":TRIG:LEV 0.5"}));
    // The delay goes out (and again with the main panel's refresh): 2.5 ms before the record's start.
    const std::vector<std::string> delays = Sent(":SWE:OFFS:TIME");
    ASSERT_FALSE(delays.empty());
    for (const std::string& d : delays) EXPECT_EQ(d, ":SWE:OFFS:TIME -0.0025");
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(Interaction, MainsLineTriggerDragChangesOnlyTheDelay) {
    Open([] { data.triggerType = 5; });
    AffichageCurseurs();
    EXPECT_EQ(LastTriggerCursor().look, 3);
    ASSERT_EQ(uitest::Press(trace, TRACE_UNLOCK), 0);
    ClearLog();
    ASSERT_EQ(uitest::DragCursor(trace, TRACE_GRAPH, 1, 625, 200), 0);
    EXPECT_TRUE(Sent(":TRIG:LEV").empty());
    EXPECT_FALSE(Sent(":SWE:OFFS:TIME").empty());
    EXPECT_EQ(data.triggerDelay, -12500);
}

TEST_F(Interaction, ZoomOnInOutAndOff) {
    Open([] {
        data.timeBaseIndex = 20;  // 5 ms/div
        data.requestedTimeBaseIndex = 20;
    });
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_ON), 0);
    EXPECT_EQ(DataTrace.zoomOn, 1);
    EXPECT_FLOAT_EQ(data.decimation, 8.0f);
    EXPECT_EQ(Text(TRACE_TIME_PER_DIV), "2.00ms/div");
    EXPECT_TRUE(Shown(TRACE_OVERVIEW));
    EXPECT_FALSE(Shown(TRACE_ZOOM_ON));
    for (const char* expected : {"1.00ms/div", "500\xC2\xB5s/div", "200\xC2\xB5s/div", "200\xC2\xB5s/div"}) {
        ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_IN), 0);
        EXPECT_EQ(Text(TRACE_TIME_PER_DIV), expected);
    }
    EXPECT_FLOAT_EQ(data.decimation, 1.0f);
    EXPECT_EQ(
        Sent(":DISP:TRAC:ZOOM:H"),
        (std::vector<std::string>{":DISP:TRAC:ZOOM:H 15000,8", ":DISP:TRAC:ZOOM:H 20000,4", ":DISP:TRAC:ZOOM:H 22500,2",
                                  ":DISP:TRAC:ZOOM:H 23750,1", ":DISP:TRAC:ZOOM:H 23750,1"}));
    ClearLog();
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_OUT), 0);
    EXPECT_FLOAT_EQ(data.decimation, 2.0f);
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_OFF), 0);
    EXPECT_EQ(DataTrace.zoomOn, 0);
    EXPECT_EQ(data.zoomMode, 0);
    EXPECT_FALSE(Shown(TRACE_OVERVIEW));
    EXPECT_TRUE(Shown(TRACE_ZOOM_ON));
    EXPECT_EQ(Text(TRACE_TIME_PER_DIV), "5.00ms/div");
    EXPECT_EQ(Sent(":DISP:TRAC:ZOOM:H"),
              (std::vector<std::string>{":DISP:TRAC:ZOOM:H 22500,2", ":DISP:TRAC:ZOOM:H 0,20"}));
    // Zoom on again at the same time base resumes the kept zoom.
    ClearLog();
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_ON), 0);
    EXPECT_FLOAT_EQ(data.decimation, 2.0f);
    EXPECT_EQ(Sent(":DISP:TRAC:ZOOM:H"), (std::vector<std::string>{":DISP:TRAC:ZOOM:H 22500,2"}));
}

TEST_F(Interaction, ZoomRestoreForAChosenFastTimeBaseAndOverviewDrag) {
    Open([] {
        data.timeBaseIndex = 6;
        data.requestedTimeBaseIndex = 4;  // 20 ns/div
        data.triggerDelay = -25000;
    });
    ControleTrace(trace, TRACE_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
    EXPECT_FLOAT_EQ(data.decimation, 4.0f);
    EXPECT_EQ(data.zoomStart, 20000);
    EXPECT_EQ(ZoomDisplayedIndex(), 4);
    EXPECT_EQ(Text(TRACE_TIME_PER_DIV), "20.0ns/div");
    EXPECT_EQ(Text(TRACE_OVERVIEW_TRIGGER), "T");
    // The overview cursor dragged past the right end: the window ends at 2500.
    ClearLog();
    ASSERT_EQ(uitest::DragCursor(trace, TRACE_OVERVIEW, 1, 2500, 128), 0);
    EXPECT_EQ(Zoom_TR.windowEnd, 2500);
    EXPECT_EQ(data.zoomStart, 40000);
    EXPECT_EQ(Text(TRACE_OVERVIEW_TRIGGER), "<T");
    EXPECT_EQ(Sent(":DISP:TRAC:ZOOM:H"), (std::vector<std::string>{":DISP:TRAC:ZOOM:H 40000,4"}));
    // Page left from there: 0.8 of the window.
    ASSERT_EQ(uitest::Press(trace, TRACE_PAGE_LEFT), 0);
    EXPECT_EQ(Zoom_TR.windowStart, 1600);
    EXPECT_FALSE(DialComHeldByMe());
}

// The zoom window sent to the instrument and the overview band agree at every
// acquisition time base: the band is trunc(2500 x ratio / 20) points wide for
// the ratio sent, and no window sent runs past the 50000-sample record, after
// zoom-on, each zoom-in and zoom-out, and a drag of the overview to its right end.
TEST_F(Interaction, ZoomWindowAndOverviewAgreeWithTheRatioSentAtEveryTimeBase) {
    Open();
    // "start,ratio" of the last ":DISP:TRAC:ZOOM:H" sent.
    auto lastWindow = [&](int* start, double* ratio) {
        const std::vector<std::string> sent = Sent(":DISP:TRAC:ZOOM:H ");
        if (sent.empty()) return false;
        return std::sscanf(sent.back().c_str(), ":DISP:TRAC:ZOOM:H %d,%lf", start, ratio) == 2;
    };
    auto check = [&](int index, const char* step) {
        int start = -1;
        double ratio = 0;
        ASSERT_TRUE(lastWindow(&start, &ratio)) << index << " " << step;
        EXPECT_EQ(Zoom_TR.windowEnd - Zoom_TR.windowStart, static_cast<int>(2500 * ratio / 20))
            << "time base " << index << " " << step << " ratio " << ratio;
        EXPECT_LE(start + 2500 * ratio, 50000.0) << "time base " << index << " " << step << " ratio " << ratio;
        EXPECT_GE(start, 0);
    };
    for (int index = 6; index <= 34; ++index) {
        ASSERT_GT(TbaseRangeAt(index), 0.0);
        data.timeBaseIndex = static_cast<uint16_t>(index);
        data.requestedTimeBaseIndex = static_cast<uint16_t>(index);
        ClearLog();
        ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_ON), 0);
        check(index, "zoom on");
        ASSERT_EQ(uitest::DragCursor(trace, TRACE_OVERVIEW, 1, 2500, 128), 0);
        check(index, "drag to the end");
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_IN), 0);
            check(index, "zoom in");
            ASSERT_EQ(uitest::DragCursor(trace, TRACE_OVERVIEW, 1, 2500, 128), 0);
            check(index, "zoom in, drag to the end");
        }
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_OUT), 0);
            check(index, "zoom out");
            ASSERT_EQ(uitest::DragCursor(trace, TRACE_OVERVIEW, 1, 2500, 128), 0);
            check(index, "zoom out, drag to the end");
        }
        ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_OFF), 0);
    }
    // At 5 us/div the zoom-on shows 2 us/div: ratio 8, a band of 1000 points,
    // and the window dragged to the end starts at 50000 - 20000.
    data.timeBaseIndex = 11;
    data.requestedTimeBaseIndex = 11;
    DataTrace.savedRatio = 20.0;
    ClearLog();
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_ON), 0);
    EXPECT_EQ(Text(TRACE_TIME_PER_DIV), "2.00\xC2\xB5s/div");
    EXPECT_EQ(Zoom_TR.windowEnd - Zoom_TR.windowStart, 1000);
    ASSERT_EQ(uitest::DragCursor(trace, TRACE_OVERVIEW, 1, 2500, 128), 0);
    EXPECT_EQ(Sent(":DISP:TRAC:ZOOM:H"),
              (std::vector<std::string>{":DISP:TRAC:ZOOM:H 15000,8", ":DISP:TRAC:ZOOM:H 30000,8"}));
    // Zoom in to 1 us/div (ratio 4), then out again to 2 us/div: ratio 8 again.
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_IN), 0);
    ClearLog();
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_OUT), 0);
    EXPECT_FLOAT_EQ(data.decimation, 8.0f);
    EXPECT_EQ(Zoom_TR.ratio, 8);
}

// With the zoom off the window opens with the zoom-on button alone; the hidden
// zoom-in and zoom-out do nothing; the channel texts are whole from the start.
TEST_F(Interaction, OpeningWithTheZoomOffShowsOnlyZoomOnAndWholeChannelTexts) {
    Open([] {
        data.couplingCh1 = 1;  // DC
        data.couplingCh2 = 0;  // AC
        data.bandwidthCh1 = 0;
        data.bandwidthCh2 = 1;  // 15MHz
    });
    EXPECT_TRUE(Shown(TRACE_ZOOM_ON));
    EXPECT_FALSE(Shown(TRACE_ZOOM_IN));
    EXPECT_FALSE(Shown(TRACE_ZOOM_OUT));
    EXPECT_FALSE(Shown(TRACE_ZOOM_OFF));
    EXPECT_EQ(Text(TRACE_INFO_CH1), "CH1: 500mV-DC");
    EXPECT_EQ(Text(TRACE_INFO_CH2), "CH2: 500mV-AC-bwl 15MHz");
    ControleTrace(trace, TRACE_ZOOM_IN, EVENT_COMMIT, nullptr, 0, 0);
    ControleTrace(trace, TRACE_ZOOM_OUT, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_TRUE(Sent(":DISP:TRAC:ZOOM:H").empty());
    EXPECT_EQ(DataTrace.zoomOn, 0);
    EXPECT_FLOAT_EQ(data.decimation, 20.0f);
}

TEST_F(Interaction, ZoomOffFromAChosenFastTimeBaseGoesBackToOneHundredNanoseconds) {
    Open([] {
        data.timeBaseIndex = 6;
        data.requestedTimeBaseIndex = 3;
    });
    ControleTrace(trace, TRACE_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
    ClearLog();
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_OFF), 0);
    EXPECT_EQ(data.requestedTimeBaseIndex, 6);
    EXPECT_EQ(data.timeBaseIndex, 6);
    EXPECT_EQ(Sent(":DISP:TRAC:ZOOM:H"), (std::vector<std::string>{":DISP:TRAC:ZOOM:H 0,20"}));
}

}  // namespace

namespace {

// The trace window live, with attached cursors and the readouts column: every
// readout shows its whole text; a picture of it in English and French.
TEST_F(Interaction, LiveWindowWithCursorsInTwoLanguages) {
    for (int language : {LANG_ENGLISH, LANG_FRENCH}) {
        Build(SimModel::ZRN40, [] {
            data.sensitivityCh1 = data.sensitivityCh2 = 7;
            data.timeBaseIndex = data.requestedTimeBaseIndex = 15;
            data.cursorMode = 1;
            data.freeCursors = 1;
        });
        LangueAppli = language;
        ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 480, 760};
        ::Setup.verticalScaleShown = 0;
        for (int ring : {PANCTRL_SENS_CH1, PANCTRL_SENS_CH2}) uitest::SetValueAsUser(panel, ring, 7);
        uitest::SetValueAsUser(panel, PANCTRL_TIMEBASE, 15);
        SetKeptCursorPositions(600, 180, 1100, 70);
        LancerAffichageTrace();
        trace = FenPrinc[FenTrace].load();
        ASSERT_GT(trace, 0);
        const uint64_t target = GetRefreshCounters().processed + 6;
        ASSERT_TRUE(testsupport::Eventually([&] { return GetRefreshCounters().processed >= target; },
                                            [] { uitest::ProcessEvents(10); }));
        ValeurCurseurs();
        uitest::ProcessEvents(20);
        for (int c : {14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27})
            EXPECT_EQ(uitest::WidgetText(trace, c), Text(c)) << c;
        EXPECT_EQ(Text(18), "dX = 200\xC2\xB5s");  // 500 points at 100 µs/div
        const QImage img = uitest::GrabPanel(trace);
        EXPECT_FALSE(img.isNull());
        if (const char* dir = std::getenv("ZRN_PICTURE_DIR"))
            img.save(QString::fromUtf8(dir) +
                     (language == LANG_ENGLISH ? "/trace-cursors-en.png" : "/trace-cursors-fr.png"));
        FermerAffichageTrace();
        TearDown();
        SetUp();
    }
}

}  // namespace

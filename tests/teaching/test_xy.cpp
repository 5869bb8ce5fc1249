// The teaching edition's XY window against the simulated instrument: its left
// edge of its own, the marker drag in divisions, the cursor readouts and the
// reference labels.
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/program_fixture.h"
#include "windows/views/TraceXY.h"

using namespace teachingtest;
using namespace teaching;

namespace {

class TeachingXY : public TeachingAtSim {
protected:
    // Starts with CH1 at 0.5 V/div and CH2 at 2 V/div, 1 ms/div and the given
    // cursor mode.
    void StartWith(int16_t cursorMode) {
        StartInstrument();
        InstrumentDatabase db = MakeDefaultDatabase();
        db.cursorMode = cursorMode;
        db.xyShown = 0;
        db.timeBaseIndex = db.requestedTimeBaseIndex = 18;
        db.sensitivityCh1 = 7;
        db.sensitivityCh2 = 9;
        WriteDataFile(&db);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitProcessed(3));
    }
    void OpenXY() {
        uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_XY);
        xy = FenPrinc[FenXYM].load();
        ASSERT_GT(xy, 0);
    }
    int Attr(int control, int attribute) const {
        int v = 0;
        GetCtrlAttribute(xy, control, attribute, &v);
        return v;
    }
    int PanelWidth() const {
        int w = 0;
        GetPanelAttribute(xy, ATTR_WIDTH, &w);
        return w;
    }
    std::string Text(int control) const { return uitest::Text(xy, control); }
    // Waits until a command starting with `prefix` has reached the instrument.
    bool WaitCommand(const std::string& prefix, size_t from) {
        for (int t = 0; t < 3000; t += 10) {
            if (CountSince(prefix, from) > 0) return true;
            uitest::ProcessEvents(10);
        }
        return false;
    }

    int xy = 0;
};

// The XY window lays its graph out from its own left edge: the trace display's
// cursors (graphLeft 268 or 398) change nothing there, its own cursors move it
// to 128, and it never writes the trace display's edge.
TEST_F(TeachingXY, GraphLeftEdgeIsTheXYWindowsOwn) {
    StartWith(0);
    struct Case {
        int16_t traceCursorMode;  // for the trace display's cursors
        int16_t xyCursorMode;     // when the XY window opens
        int traceLeft;
        int xyLeft;
    } cases[] = {
        {0x0, 0x0, 268, -2},  // both off
        {0x1, 0x0, 398, -2},  // trace cursors on, XY cursors off: the same edge as above
        {0x0, 0x2, 268, 128},
        {0x1, 0x1, 398, 128},
    };
    for (const Case& c : cases) {
        data.cursorMode = c.traceCursorMode;
        teaching::AffichageCurseurs();
        ASSERT_EQ(DataTrace.graphLeft, c.traceLeft);
        data.cursorMode = c.xyCursorMode;
        OpenXY();
        EXPECT_EQ(DataTrace.xyGraphLeft, c.xyLeft) << c.traceCursorMode << " " << c.xyCursorMode;
        EXPECT_EQ(Attr(XY_GRAPH, ATTR_LEFT), c.xyLeft);
        EXPECT_EQ(Attr(XY_GRAPH, ATTR_WIDTH), PanelWidth() + 8 - c.xyLeft);
        EXPECT_EQ(Attr(XY_INFO_X, ATTR_LEFT), c.xyLeft + 8);
        EXPECT_EQ(DataTrace.graphLeft, c.traceLeft);
        const bool readouts = c.xyLeft == 128;
        for (int control : {XY_FRAME_X, XY_TITLE_X, XY_X1, XY_X2, XY_DX, XY_FRAME_Y, XY_TITLE_Y, XY_Y1, XY_Y2, XY_DY})
            EXPECT_EQ(uitest::WidgetVisible(xy, control), readouts) << control;
        EXPECT_EQ(Attr(XY_GRAPH, ATTR_NUM_CURSORS), readouts ? 2 : 0);
        // The title never carries the instrument entry's name.
        EXPECT_EQ(uitest::WindowTitle(xy), "- XY : X=CH1, Y=CH2");
        uitest::ClosePanel(xy);
        ASSERT_EQ(FenPrinc[FenXYM].load(), 0);
    }
}

// The Display menu's automatic measurements switch the XY cursors with the
// trace cursors, and the open window lays itself out again.
TEST_F(TeachingXY, MeasurementMenuSwitchesTheXYCursors) {
    StartWith(0);
    OpenXY();
    ASSERT_EQ(DataTrace.xyGraphLeft, -2);
    const int bar = GetPanelMenuBar(main);
    uitest::ChooseMenuItem(bar, MI_MEAS_AUTO);
    EXPECT_EQ(DataTrace.xyGraphLeft, 128);
    EXPECT_EQ(Attr(XY_GRAPH, ATTR_LEFT), 128);
    EXPECT_EQ(Attr(XY_GRAPH, ATTR_WIDTH), PanelWidth() + 8 - 128);
    EXPECT_EQ(Text(XY_TITLE_X), "X = CH1");
    EXPECT_EQ(Text(XY_TITLE_Y), "Y = CH2");
    EXPECT_TRUE(uitest::WidgetVisible(xy, XY_X1));
    uitest::ChooseMenuItem(bar, MI_MEAS_AUTO);
    EXPECT_EQ(DataTrace.xyGraphLeft, -2);
    EXPECT_EQ(Attr(XY_GRAPH, ATTR_LEFT), -2);
    EXPECT_FALSE(uitest::WidgetVisible(xy, XY_X1));
    ASSERT_TRUE(WaitProcessed(2));
}

// An X marker dropped anywhere writes divisions (not volts) into controls 54
// and 52 and commits 52; off the plot it is put back on the edge.
TEST_F(TeachingXY, XMarkerDragWritesDivisions) {
    StartWith(0);
    OpenXY();
    // Without the XY cursors, then with them (the graph at 128).
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_MEAS_AUTO);
        ASSERT_EQ(DataTrace.xyGraphLeft, pass == 0 ? -2 : 128);
        SCOPED_TRACE(DataTrace.xyGraphLeft);
        const int left = std::max(DataTrace.xyGraphLeft, 0);
        const int w = Attr(XY_GRAPH, ATTR_PLOT_AREA_WIDTH);
        ASSERT_GT(w, 100);
        struct Case {
            int drop;  // the marker's new left
            int t;     // where it lies on the plot
        } cases[] = {{5000, w}, {left + 8 + w / 4, w / 4}, {left + 8 + w / 2, w / 2}, {0, 0}};
        for (const Case& c : cases) {
            const size_t mark = LogMark();
            uitest::MoveMarker(xy, XY_MARKER_X_CH1, c.drop);
            const double d = 4.0 - (w - c.t) / (w / 8.0);
            EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_TWIN_CH1), d) << c.drop;
            EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH1), d);
            EXPECT_EQ(data.offsetCh1, static_cast<int>(std::trunc(22.0 * d)));
            EXPECT_TRUE(WaitCommand(":VOLT1:RANG:OFFS", mark));
        }
        // Right end: put back on the edge; the command carries 4 divisions at 0.5 V/div.
        size_t mark = LogMark();
        uitest::MoveMarker(xy, XY_MARKER_X_CH1, 5000);
        EXPECT_EQ(Attr(XY_MARKER_X_CH1, ATTR_LEFT), left + w + 8);
        EXPECT_EQ(Attr(XY_LABEL_X_CH1, ATTR_LEFT), left + w + 8 + 3);
        EXPECT_TRUE(WaitSent(":VOLT1:RANG:OFFS 2", mark));
        mark = LogMark();
        uitest::MoveMarker(xy, XY_MARKER_X_CH1, 0);
        EXPECT_EQ(Attr(XY_MARKER_X_CH1, ATTR_LEFT), left + 8);
        EXPECT_TRUE(WaitSent(":VOLT1:RANG:OFFS -2", mark));
        // The Y marker of CH2 dropped above the plot: +4 divisions on CH2.
        mark = LogMark();
        uitest::MoveMarker(xy, XY_MARKER_Y_CH2, 3);
        EXPECT_EQ(Attr(XY_MARKER_Y_CH2, ATTR_TOP), 8);
        EXPECT_EQ(Attr(XY_LABEL_Y_CH2, ATTR_TOP), -1);
        EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_TWIN_CH2), 4.0);
        EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH2), 4.0);
        EXPECT_EQ(data.offsetCh2, 88);
        EXPECT_TRUE(WaitSent(":VOLT2:RANG:OFFS 8", mark));
        ASSERT_TRUE(WaitProcessed(2));
    }
}

// Readouts: a = 8 (x - 128) / 255 - whole divisions of the position, times the
// source's volts per division. CH1 at 33 counts (1 whole division), CH2 at -45
// (-2 whole divisions, truncated toward zero).
TEST_F(TeachingXY, CursorReadoutsFollowTheCursorsAndPositions) {
    StartWith(0x2);
    // 1.5 and -2.05 divisions: 33 and -45 counts.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 1.5);
    uitest::SetValueAsUser(main, M_OFFSET_CH2, -2.05);
    for (int i = 0; i < 100 && (DataTrace.positionCh1 != 33 || DataTrace.positionCh2 != -45); ++i) WaitProcessed(1);
    OpenXY();
    ASSERT_EQ(DataTrace.positionCh1, 33);
    ASSERT_EQ(DataTrace.positionCh2, -45);
    ASSERT_EQ(DataTrace.xyCursor1, 1);
    // Channel texts: "CH1" and "CH2" followed by the channel's settings.
    EXPECT_EQ(Text(XY_INFO_X).rfind("CH1: 500mV-", 0), 0u) << Text(XY_INFO_X);
    EXPECT_EQ(Text(XY_INFO_Y).rfind("CH2: 2V-", 0), 0u) << Text(XY_INFO_Y);
    // Divisions k from the centre at x = 128 + k x 255 / 8.
    const auto at = [](double k) { return 128.0 + k * 255.0 / 8.0; };
    struct Case {
        double x1, y1, x2, y2;  // in divisions from the centre
        const char* texts[6];   // X1, X2, dX, Y1, Y2, dY
    } cases[] = {
        // a: 0, -3 (x 0.5 V); 1, 5 (x 2 V)
        {1, -1, -2, 3, {"X1 = 0.00nV", "X2 = -1.50V", "dX = 1.50V", "Y1 = 2.00V", "Y2 = 10.0V", "dY = 8.00V"}},
        // a: -1, -1; 2, 2
        {0, 0, 0, 0, {"X1 = -500mV", "X2 = -500mV", "dX = 0.00nV", "Y1 = 4.00V", "Y2 = 4.00V", "dY = 0.00nV"}},
        // a: 2, -5; 4, 0
        {3, 2, -4, -2, {"X1 = 1.00V", "X2 = -2.50V", "dX = 3.50V", "Y1 = 8.00V", "Y2 = 0.00nV", "dY = 8.00V"}},
    };
    const int readouts[6] = {XY_X1, XY_X2, XY_DX, XY_Y1, XY_Y2, XY_DY};
    for (const Case& c : cases) {
        uitest::DragCursor(xy, XY_GRAPH, 1, at(c.x1), at(c.y1));
        uitest::DragCursor(xy, XY_GRAPH, 2, at(c.x2), at(c.y2));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(readouts[i]), c.texts[i]) << c.x1 << " " << c.y1;
    }
    // CH1 to 2 V/div: the readouts of the last case follow at once, and so
    // does the channel text.
    uitest::SetValueAsUser(main, M_SENS_LIST_CH1, 9);
    EXPECT_EQ(Text(XY_X1), "X1 = 4.00V");
    EXPECT_EQ(Text(XY_X2), "X2 = -10.0V");
    EXPECT_EQ(Text(XY_DX), "dX = 14.0V");
    EXPECT_EQ(Text(XY_INFO_X).rfind("CH1: 2V-", 0), 0u) << Text(XY_INFO_X);
    uitest::SetValueAsUser(main, M_SENS_LIST_CH1, 7);
    // The refresh keeps them: a source that is off shows no values.
    data.shownCh1 = 0;
    data.shownCh2 = 0;
    teaching::ValeurCurseursXY();
    EXPECT_EQ(Text(XY_X1), "X1 = ...");
    EXPECT_EQ(Text(XY_X2), "X2 = ...");
    EXPECT_EQ(Text(XY_DX), "dX = ...");
    EXPECT_EQ(Text(XY_Y1), "Y1 = ...");
    EXPECT_EQ(Text(XY_Y2), "Y2 = ");
    EXPECT_EQ(Text(XY_DY), "dY = ");
    data.shownCh1 = 1;
    data.shownCh2 = 1;
}

// The screenshot button freezes both traces: their captions reach the XY
// window's labels in the reference colours; with one slot only, both are hidden.
TEST_F(TeachingXY, ReferenceLabelsCarryTheCaptions) {
    StartWith(0);
    OpenXY();
    EXPECT_FALSE(uitest::WidgetVisible(xy, XY_REF_X));
    uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
    for (int i = 0; i < 50 && !(RefSlotFilledM(0) && RefSlotFilledM(1)); ++i) WaitProcessed(1);
    ASSERT_TRUE(RefSlotFilledM(0) && RefSlotFilledM(1));
    uitest::ProcessEvents(20);
    EXPECT_EQ(Text(XY_REF_X), "REF1: 1.00ms, 500mV");
    EXPECT_EQ(Text(XY_REF_Y), "REF2: 1.00ms, 2V");
    EXPECT_EQ(Attr(XY_REF_X, ATTR_TEXT_COLOR), 0xFF8080);
    EXPECT_EQ(Attr(XY_REF_Y, ATTR_TEXT_COLOR), 0x80FF80);
    EXPECT_TRUE(uitest::WidgetVisible(xy, XY_REF_X));
    EXPECT_TRUE(uitest::WidgetVisible(xy, XY_REF_Y));
    // Second press clears them; with CH2 off only REF1 is taken: both hidden.
    uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
    EXPECT_FALSE(uitest::WidgetVisible(xy, XY_REF_X));
    EXPECT_FALSE(uitest::WidgetVisible(xy, XY_REF_Y));
    data.shownCh2 = 0;
    uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
    for (int i = 0; i < 50 && !RefSlotFilledM(0); ++i) WaitProcessed(1);
    ASSERT_TRUE(RefSlotFilledM(0));
    ASSERT_FALSE(RefSlotFilledM(1));
    uitest::ProcessEvents(20);
    EXPECT_FALSE(uitest::WidgetVisible(xy, XY_REF_X));
    EXPECT_FALSE(uitest::WidgetVisible(xy, XY_REF_Y));
    data.shownCh2 = 1;
}

// The window with its cursors, readouts and reference labels, in English and
// in French (the language change stops the display and so closes the window).
TEST_F(TeachingXY, Pictures) {
    StartWith(0x2);
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 1.5);
    uitest::SetValueAsUser(main, M_OFFSET_CH2, -2.05);
    uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
    const char* dir = std::getenv("ZRN_SCREENSHOT_DIR");
    const QString folder = QString::fromStdString(dir ? dir : home.path().toStdString());
    for (const char* language : {"", "-fr"}) {
        if (*language) {
            uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST + 1);
            // The XY window stays open through the change; closed and opened
            // again it takes the new language.
            uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_XY);
            ASSERT_EQ(FenPrinc[FenXYM].load(), 0);
        }
        ASSERT_TRUE(WaitProcessed(3));
        main = FenPrinc[FenCtrlM].load();
        OpenXY();
        ASSERT_TRUE(WaitProcessed(3));
        const QImage picture = uitest::GrabPanel(xy);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(folder + "/marvilette-xy-cursors" + language + ".png"));
    }
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST);
}

}  // namespace

namespace {

// The stored setup reaches the instrument also when the fields the program
// keeps for itself (cursor mode, XY window) differ from the instrument's.
TEST_F(TeachingXY, StoredSetupIsSentWhateverTheCursorModeAndXYWindow) {
    for (int16_t mode : {int16_t(0x2), int16_t(0x11)}) {
        StartWith(mode);
        EXPECT_TRUE(NetworkSettingsRead());
        EXPECT_EQ(scope->database().sensitivityCh1, 7) << mode;
        EXPECT_EQ(scope->database().sensitivityCh2, 9) << mode;
        EXPECT_EQ(data.cursorMode, mode);
        Close();
        teaching::MarviletteEnd();
        server.reset();
        scope.reset();
    }
}

}  // namespace

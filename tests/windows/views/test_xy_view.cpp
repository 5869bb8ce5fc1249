// The XY view and the main panel's switches of both views, against the
// simulated instrument: opening and closing, the markers and their drag, the
// cursors and their readouts.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

#include "core/References.h"
#include "core/ScaleTables.h"
#include "support/panel_fixture.h"
#include "windows/views/TraceFFT.h"
#include "windows/views/TraceXY.h"

namespace {

using ctrltest::CtrlPanelAtSim;

// Each test opens the XY view through the panel's switch; TearDown closes any XY or spectrum view
// still open before the base tear-down, so a test that stops at a failed assertion does not leave
// a view open for the next one.
class XYView : public CtrlPanelAtSim {
protected:
    void SetUp() override {
        CtrlPanelAtSim::SetUp();
        // The last argument 0 keeps any ZRN_RESOURCE_DIR already in the environment. The stored XY
        // geometry set next has its top above the screen; the first test expects the view at top
        // 22 and left 0 rather than at these values.
        setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
        ::Setup.windowGeometry[GEOM_XY] = {5, -40, 360, 440};
    }
    void TearDown() override {
        // A positive handle in FenPrinc means the view is open; these tests read 0 as closed.
        if (FenPrinc[FenXY].load() > 0) ClosePanelTraceXY();
        if (FenPrinc[FenTraceFFT].load() > 0) ClosePanelTraceFFT();
        CtrlPanelAtSim::TearDown();
    }
    int Xy() const { return FenPrinc[FenXY].load(); }
    // Returns 0 when GetCtrlAttribute leaves the value unset.
    int Attr(int control, int attribute) {
        int v = 0;
        GetCtrlAttribute(Xy(), control, attribute, &v);
        return v;
    }
    std::string Text(int control) { return uitest::Text(Xy(), control); }
};

// The switch sets bit 2 of data.xyShown, and the title names the channels on each axis; the
// toolbar item toggles the view, so two presses close it and then open it again.
TEST_F(XYView, MainSwitchAndToolbarItemOpenAndCloseIt) {
    Build(SimModel::ZRN40);
    data.xyShown = 0;
    ASSERT_EQ(uitest::SetValueAsUser(panel, PANCTRL_XY, 1), 0);
    ASSERT_GT(Xy(), 0);
    EXPECT_EQ(data.xyShown, 2);
    EXPECT_EQ(AfficheTraceXY.load(), 1);
    int top = 0, left = 0;
    GetPanelAttribute(Xy(), ATTR_TOP, &top);
    GetPanelAttribute(Xy(), ATTR_LEFT, &left);
    EXPECT_EQ(top, 22);
    EXPECT_EQ(left, 0);
    EXPECT_NE(uitest::WindowTitle(Xy()).find("XY : X=CH1, Y=CH2"), std::string::npos) << uitest::WindowTitle(Xy());
    // The toolbar's XY item closes it again and unchecks the switch.
    ASSERT_EQ(uitest::PressToolbarItem(gToolbar, TB_XY), 0);
    EXPECT_EQ(Xy(), 0);
    EXPECT_EQ(Int(PANCTRL_XY), 0);
    EXPECT_EQ(data.xyShown & 2, 0);
    ASSERT_EQ(uitest::PressToolbarItem(gToolbar, TB_XY), 0);
    EXPECT_GT(Xy(), 0);
}

// The close box stores the view's position in the setup before the view goes; SetPanelPos is given
// top 300 and left 200, and the stored top and left must match them.
TEST_F(XYView, CloseBoxUnchecksTheSwitchAndStoresTheGeometry) {
    Build(SimModel::ZRN40);
    data.xyShown = 0;
    uitest::SetValueAsUser(panel, PANCTRL_XY, 1);
    ASSERT_GT(Xy(), 0);
    SetPanelPos(Xy(), 300, 200);
    ASSERT_EQ(uitest::ClosePanel(Xy()), 0);
    EXPECT_EQ(Xy(), 0);
    EXPECT_EQ(Int(PANCTRL_XY), 0);
    EXPECT_EQ(data.xyShown, 0);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_XY].top, 300);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_XY].left, 200);
}

// With 22 counts per division, positionCh1 44 puts the X marker at six of eight divisions. For a
// plot 320 wide, that gives trunc(6 * 320 / 8 + 8) = 248, plus graphLeft. The CH2 Y marker, beyond
// the top, is drawn at top 0.
TEST_F(XYView, MarkersFollowThePositions) {
    Build(SimModel::ZRN40);
    data.cursorMode = 0;
    data.xyShown = 0;
    uitest::SetValueAsUser(panel, PANCTRL_XY, 1);
    ASSERT_GT(Xy(), 0);
    DataTrace.channelMask = 3;
    DataTrace.positionCh1 = 44;   // two divisions
    DataTrace.positionCh2 = 200;  // beyond the top
    AfficheRepereXY();
    const int w = Attr(XY_GRAPH, ATTR_PLOT_AREA_WIDTH);
    ASSERT_GT(w, 0);
    EXPECT_EQ(Attr(XY_MARKER_X_CH1, ATTR_LEFT),
              static_cast<int>(std::trunc(6.0 * w / 8.0 + 8.0)) + DataTrace.graphLeft);
    EXPECT_EQ(Attr(XY_MARKER_X_CH1, ATTR_HEIGHT), 10);
    EXPECT_EQ(Attr(XY_MARKER_Y_CH2, ATTR_TOP), 0);
    EXPECT_EQ(Attr(XY_MARKER_Y_CH2, ATTR_WIDTH), 3);
    EXPECT_TRUE(uitest::WidgetVisible(Xy(), XY_MARKER_X_CH1));
    EXPECT_TRUE(uitest::WidgetVisible(Xy(), XY_LABEL_X_CH1));
    EXPECT_EQ(Attr(XY_LABEL_X_CH1, ATTR_LEFT), Attr(XY_MARKER_X_CH1, ATTR_LEFT) + 3);
    EXPECT_FALSE(uitest::WidgetVisible(Xy(), XY_MARKER_X_CH2));
    // Only one reference slot stored: both reference labels hidden.
    RazTableauPtRef(kRefClearAll);
    PtRef[0][0] = 1;
    AfficheRepereXY();
    EXPECT_FALSE(uitest::WidgetVisible(Xy(), XY_REF_X));
    EXPECT_FALSE(uitest::WidgetVisible(Xy(), XY_REF_Y));
    RazTableauPtRef(kRefClearAll);
}

// Dragging the CH1 Y marker to 3, above the plot, puts it at top 8 and its label at -1, and sets
// the offset to four divisions: 4 × 22 = 88.
TEST_F(XYView, YMarkerDroppedAboveThePlotSetsFourDivisions) {
    Build(SimModel::ZRN40);
    data.cursorMode = 0;
    data.xyShown = 0;
    uitest::SetValueAsUser(panel, PANCTRL_XY, 1);
    ASSERT_GT(Xy(), 0);
    scope->clearLog();
    ASSERT_EQ(uitest::MoveMarker(Xy(), XY_MARKER_Y_CH1, 3), 3);
    EXPECT_EQ(Attr(XY_MARKER_Y_CH1, ATTR_TOP), 8);
    EXPECT_EQ(Attr(XY_LABEL_Y_CH1, ATTR_TOP), -1);
    // +4 divisions: 88 counts of 1/22 division.
    EXPECT_EQ(data.offsetCh1, 88);
}

// The three direct calls check XYCursorDivisions before any view exists. With cursors on, the
// graph moves right to 128 for the readout column, and cursor 1 starts at (192, 64).
TEST_F(XYView, CursorReadoutsCountWholeDivisionsOfThePosition) {
    EXPECT_DOUBLE_EQ(XYCursorDivisions(128.0, 33), -1.0);
    EXPECT_DOUBLE_EQ(XYCursorDivisions(255.0, 0), 8.0 * 127.0 / 255.0);
    EXPECT_DOUBLE_EQ(XYCursorDivisions(128.0, -45), 2.0);
    Build(SimModel::ZRN40);
    data.cursorMode = 1;
    data.xyShown = 0;
    uitest::SetValueAsUser(panel, PANCTRL_XY, 1);
    ASSERT_GT(Xy(), 0);
    EXPECT_EQ(DataTrace.graphLeft, 128);
    EXPECT_EQ(Attr(XY_GRAPH, ATTR_LEFT), 128);
    EXPECT_EQ(Text(XY_TITLE_X), "X = CH1");
    EXPECT_EQ(Text(XY_TITLE_Y), "Y = CH2");
    double x = 0, y = 0;
    GetGraphCursor(Xy(), XY_GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 192.0);
    EXPECT_EQ(y, 64.0);
    // With both channels hidden, every readout shows "..."; once CH1 is shown, X1 shows a value
    // instead.
    data.shownCh1 = 0;
    data.shownCh2 = 0;
    ValeurCurseursXY();
    EXPECT_EQ(Text(XY_X1), "X1 = ...");
    EXPECT_EQ(Text(XY_DX), "dX = ...");
    EXPECT_EQ(Text(XY_Y1), "Y1 = ...");
    data.shownCh1 = 1;
    ValeurCurseursXY();
    EXPECT_EQ(Text(XY_X1).rfind("X1 = ", 0), 0u);
    EXPECT_NE(Text(XY_X1), "X1 = ...");
    // Cursors off: the readout column goes.
    data.cursorMode = 0;
    AffichageCurseursXY();
    // With cursors off, the readout column is removed and the graph goes back to left -2.
    EXPECT_EQ(DataTrace.graphLeft, -2);
    EXPECT_FALSE(uitest::WidgetVisible(Xy(), XY_X1));
}

// The spectrum switch must send ":ZC:FFT 1" to the instrument and lengthen the panel to 485. The
// toolbar item closes the view and must send ":ZC:FFT 0".
TEST_F(XYView, SpectrumSwitchOpensAndClosesTheSpectrumView) {
    Build(SimModel::ZRN40);
    scope->clearLog();
    ASSERT_EQ(uitest::SetValueAsUser(panel, PANCTRL_FFT, 1), 0);
    ASSERT_GT(FenPrinc[FenTraceFFT].load(), 0);
    ASSERT_TRUE(scope->waitForCommand(":ZC:FFT 1", testsupport::kMustCome));
    int h = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    EXPECT_EQ(h, 485);
    ASSERT_EQ(uitest::PressToolbarItem(gToolbar, TB_FFT), 0);
    EXPECT_EQ(FenPrinc[FenTraceFFT].load(), 0);
    ASSERT_TRUE(scope->waitForCommand(":ZC:FFT 0", testsupport::kMustCome));
}

// Opening the spectrum view lengthens the main window by the spectrum settings
// (353 to 485); closing it, by the switch, the toolbar or the view's close box,
// gives the window its former height back, with no blank band.
TEST_F(XYView, ClosingTheSpectrumViewGivesTheMainWindowItsHeightBack) {
    Build(SimModel::ZRN40);
    DisplayPanel(panel);
    uitest::ProcessEvents(30);
    // Widget 0 of the panel is its top-level window; its pixel height is compared as well as the
    // panel's ATTR_HEIGHT, so a blank band left in the window would still be caught.
    QWidget* window = uitest::ControlWidget(panel, 0);
    ASSERT_NE(window, nullptr);
    const int before = window->height();
    int h = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    ASSERT_EQ(h, 353);
    // way 0 closes the view with the switch, way 1 with the toolbar item and way 2 with the view's
    // close box; each pass opens the view again first.
    for (int way = 0; way < 3; ++way) {
        ASSERT_EQ(uitest::SetValueAsUser(panel, PANCTRL_FFT, 1), 0);
        ASSERT_GT(FenPrinc[FenTraceFFT].load(), 0);
        uitest::ProcessEvents(30);
        EXPECT_EQ(window->height(), before + 485 - 353) << way;
        if (way == 0) {
            EXPECT_EQ(uitest::SetValueAsUser(panel, PANCTRL_FFT, 0), 0);
        }
        if (way == 1) {
            EXPECT_EQ(uitest::PressToolbarItem(gToolbar, TB_FFT), 0);
        }
        if (way == 2) uitest::ClosePanel(FenPrinc[FenTraceFFT].load());
        EXPECT_EQ(FenPrinc[FenTraceFFT].load(), 0) << way;
        // Processes events first, so that any resize still pending is applied before the heights
        // are read.
        uitest::ProcessEvents(30);
        GetPanelAttribute(panel, ATTR_HEIGHT, &h);
        EXPECT_EQ(h, 353) << way;
        EXPECT_EQ(window->height(), before) << way;
    }
}

}  // namespace

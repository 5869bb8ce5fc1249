// The teaching edition's position markers and trigger cursor on its main
// window, against the simulated instrument: where a dropped marker puts the
// channel's offset, in and out of the display zoom, and the looks of markers
// and cursor beyond the screen.
#include "support/program_fixture.h"

using namespace teachingtest;
using namespace teaching;

namespace {

// The main window at its first-start size, 580 x 720: graph 41 is H - 68 = 512
// high at top 46 (zoom off) or H - 148 = 432 at top 126 (zoom on); the markers'
// h = H - 86 = 494, or 80 less in zoom (414). A marker top t (zoom: t - 80)
// gives ((h + 55) - t) / (h / 8) - 4 divisions.
constexpr int kH = 580;

class TeachingMarkers : public TeachingAtSim {
protected:
    void StartAt2VoltsPerDivision() {
        InstrumentDatabase db = AtTimeBase(20);
        db.sensitivityCh1 = 9;  // 2 V/div on a model 40
        db.sensitivityCh2 = 9;
        db.triggerSource = 0;
        ASSERT_TRUE(StartWith(db));
        ASSERT_TRUE(WaitProcessed(1));
    }
    int Attr(int control, int attribute) const {
        int v = 0;
        GetCtrlAttribute(main, control, attribute, &v);
        return v;
    }
};

}  // namespace

TEST_F(TeachingMarkers, ADroppedMarkerGivesTheOffsetOfWhereItLands) {
    StartAt2VoltsPerDivision();
    struct Drop {
        bool zoom;
        int top;           // marker top in the window
        double divisions;  // written into controls 55 and 53
        const char* sent;  // the offset sent, in volts (2 V/div); null: not checked literally
    } drops[] = {
        // Zoom off, h = 494: the centre line is at 55 + 247.
        {false, 302, 0.0, ":VOLT2:RANG:OFFS 0"},
        {false, 55, 4.0, ":VOLT2:RANG:OFFS 8"},
        {false, 549, -4.0, ":VOLT2:RANG:OFFS -8"},
        {false, 47, 4.0, ":VOLT2:RANG:OFFS 8"},     // above the plot: put back at its top
        {false, 600, -4.0, ":VOLT2:RANG:OFFS -8"},  // below: at its bottom
        {false, 240, 309.0 / 61.75 - 4.0, nullptr},
        // Zoom on, h = 414 and the controls 80 lower: the centre line is at 80 + 55 + 207.
        {true, 342, 0.0, ":VOLT2:RANG:OFFS 0"},
        {true, 135, 4.0, ":VOLT2:RANG:OFFS 8"},
        {true, 549, -4.0, ":VOLT2:RANG:OFFS -8"},
        {true, 290, (469.0 - 210.0) / 51.75 - 4.0, nullptr},
    };
    bool zoom = false;
    for (const Drop& d : drops) {
        if (d.zoom != zoom) {
            uitest::Press(main, M_ZOOM_ON);
            ASSERT_TRUE(WaitProcessed(2));
            zoom = true;
        }
        // Each drop starts from another offset, so that every one is really sent.
        const size_t start = LogMark();
        uitest::SetValueAsUser(main, M_OFFSET_CH2, 1.0);
        ASSERT_TRUE(WaitSent(":VOLT2:RANG:OFFS 2", start));
        const size_t mark = LogMark();
        uitest::MoveMarker(main, M_MARKER_CH2, d.top);
        const std::string where = (d.zoom ? "zoom on, top " : "zoom off, top ") + std::to_string(d.top);
        EXPECT_NEAR(uitest::Value(main, M_OFFSET_TWIN_CH2), d.divisions, 1e-9) << where;
        EXPECT_NEAR(uitest::Value(main, M_OFFSET_CH2), d.divisions, 1e-9) << where;
        EXPECT_EQ(data.offsetCh2, static_cast<int16_t>(std::trunc(22 * d.divisions))) << where;
        if (d.sent) EXPECT_TRUE(WaitSent(d.sent, mark)) << where;
        else {
            // The command reaches the instrument a moment after the drop: one, whatever its digits.
            EXPECT_TRUE(scope->waitFor([](const SimLogEntry& e) { return e.text.rfind(":VOLT2:RANG:OFFS", 0) == 0; },
                                       std::chrono::milliseconds(3000), mark))
                << where;
            EXPECT_EQ(CountSince(":VOLT2:RANG:OFFS", mark), 1u) << where;
        }
    }
}

TEST_F(TeachingMarkers, InATallWindowTheMarkerReachesTheBottomOfTheGraph) {
    StartAt2VoltsPerDivision();
    SetPanelSize(main, 800, 720);
    uitest::FirePanelEvent(main, EVENT_PANEL_SIZE);
    uitest::Press(main, M_ZOOM_ON);
    ASSERT_TRUE(WaitProcessed(2));
    // h = 800 - 166 = 634 in zoom: the plot's bottom edge is at 634 + 55 + 80.
    const size_t start = LogMark();
    uitest::SetValueAsUser(main, M_OFFSET_CH2, 1.0);
    ASSERT_TRUE(WaitSent(":VOLT2:RANG:OFFS 2", start));
    const size_t mark = LogMark();
    uitest::MoveMarker(main, M_MARKER_CH2, 769);
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH2), -4.0);
    EXPECT_TRUE(WaitSent(":VOLT2:RANG:OFFS -8", mark));
    // Its centre line: 317 + 55 + 80.
    uitest::MoveMarker(main, M_MARKER_CH2, 452);
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH2), 0.0);
}

TEST_F(TeachingMarkers, GraphAndMarkersShareTheirGeometryInAndOutOfZoom) {
    StartAt2VoltsPerDivision();
    // Both channels at 0 divisions: their markers point at the centre line.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 0.0);
    uitest::SetValueAsUser(main, M_OFFSET_CH2, 0.0);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_GRAPH, ATTR_TOP), 46);
    EXPECT_EQ(Attr(M_GRAPH, ATTR_HEIGHT), kH - 68);
    // The plot inside it is the display's plot height, H - 86, starting at the markers' 55.
    EXPECT_EQ(Attr(M_GRAPH, ATTR_PLOT_AREA_HEIGHT), kH - 86);
    EXPECT_EQ(Attr(M_GRAPH, ATTR_TOP) + Attr(M_GRAPH, ATTR_PLOT_AREA_TOP), 55);
    EXPECT_EQ(DataTrace.plotHeight, kH - 86);
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 302);
    EXPECT_EQ(Attr(M_MARKER_CH2, ATTR_TOP), 302);
    uitest::Press(main, M_ZOOM_ON);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_GRAPH, ATTR_TOP), 126);
    EXPECT_EQ(Attr(M_GRAPH, ATTR_HEIGHT), kH - 148);
    EXPECT_EQ(Attr(M_GRAPH, ATTR_PLOT_AREA_HEIGHT), kH - 86 - 80);
    EXPECT_EQ(Attr(M_GRAPH, ATTR_TOP) + Attr(M_GRAPH, ATTR_PLOT_AREA_TOP), 55 + 80);
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 342);
    EXPECT_EQ(Attr(M_MARKER_CH2, ATTR_TOP), 342);
    // One division up on CH1: h / 8 higher (51.75, truncated top).
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 1.0);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 290);  // trunc(3 x 414 / 8 + 55) + 80
}

TEST_F(TeachingMarkers, AMarkerBeyondTheScreenIsNarrowWithItsLabel) {
    StartAt2VoltsPerDivision();
    // +5 divisions on CH1 (110 counts): above the screen.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 5.0);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_WIDTH), 3);
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 0);
    EXPECT_EQ(Attr(M_LABEL_CH1, ATTR_TOP), 3);  // label offset -3
    EXPECT_TRUE(uitest::WidgetVisible(main, M_LABEL_CH1));
    // Back inside: full width again, label 9 above the marker.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 0.0);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_WIDTH), 10);
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 302);
    EXPECT_EQ(Attr(M_LABEL_CH1, ATTR_TOP), 293);
    // -5 divisions (-110 counts): below the screen, narrow, at h + 108.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, -5.0);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_WIDTH), 3);
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 494 + 108);
    // In zoom, 80 lower.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 5.0);
    uitest::Press(main, M_ZOOM_ON);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_WIDTH), 3);
    EXPECT_EQ(Attr(M_MARKER_CH1, ATTR_TOP), 80);
    EXPECT_EQ(Attr(M_LABEL_CH1, ATTR_TOP), 83);
}

TEST_F(TeachingMarkers, ATriggerLevelBeyondTheScreenGivesTheClampedLook) {
    StartAt2VoltsPerDivision();
    auto look = [&](int* cross, int* point) {
        GetCursorAttribute(main, M_GRAPH, 1, ATTR_CROSS_HAIR_STYLE, cross);
        GetCursorAttribute(main, M_GRAPH, 1, ATTR_CURSOR_POINT_STYLE, point);
    };
    int cross = -1, point = -1;
    // Level 0 on CH1 at 0 divisions: the normal look, a short cross with a dot.
    uitest::SetValueAsUser(main, M_OFFSET_CH1, 0.0);
    uitest::SetValueAsUser(main, M_TRIGGER_LEVEL, 0.0);
    ASSERT_TRUE(WaitProcessed(3));
    look(&cross, &point);
    EXPECT_EQ(cross, VAL_SHORT_CROSS);
    EXPECT_EQ(point, VAL_SIMPLE_DOT);
    // Level 5 divisions: above the screen, no cross-hair and an X mark (point style 4).
    uitest::SetValueAsUser(main, M_TRIGGER_LEVEL, 5.0);
    ASSERT_TRUE(WaitProcessed(3));
    look(&cross, &point);
    EXPECT_EQ(cross, VAL_NO_CROSS);
    EXPECT_EQ(point, 4);
    // And back.
    uitest::SetValueAsUser(main, M_TRIGGER_LEVEL, 1.0);
    ASSERT_TRUE(WaitProcessed(3));
    look(&cross, &point);
    EXPECT_EQ(cross, VAL_SHORT_CROSS);
    EXPECT_EQ(point, VAL_SIMPLE_DOT);
}

// The capture at the simulated instrument and the capture window built from
// the program's resource file, offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "core/Langue.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "link/communication.h"
#include "link/sim_fixture.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/display/Trace.h"
#include "windows/views/Zoom_S.h"

namespace {

// Fixture for the capture tests. It starts each test against the simulated instrument with one
// known setup, trace state and run/stop pause, and puts the saved setup and pauses back
// afterwards, so no test sees another's changes.
class Capture : public linktest::LinkAtSim {
protected:
    // The base link is set up first because everything below runs against it. The setup is copied
    // before any of its fields are changed, so the copy holds the state from before this test.
    void SetUp() override {
        LinkAtSim::SetUp();
        // The last argument 0 keeps a ZRN_RESOURCE_DIR already in the environment; the source
        // tree's resources are used only when none is set.
        setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
        savedSetup = ::Setup;
        uitest::Reset();
        uitest::EnableScriptedPopups(true);
        RegisterCallbackTable();
        ::Setup.modelNumber = 40;
        ::Setup.mathShown = 0;
        ::Setup.mathOperator = 1;
        ::Setup.verticalScaleShown = 1;
        // Every window geometry slot gets the same value, so no test inherits a window place from
        // an earlier one.
        for (auto& g : ::Setup.windowGeometry) g = GeometrySlot{40, 40, 0, 0};
        SelectSensRange(40);
        // The records start as zeros; OnlyTheShownChannelIsRead checks that such an unread record
        // ends up as a flat line.
        for (auto& r : Signal) std::fill(std::begin(r), std::end(r), 0);
        DataTrace.traceShown[0] = DataTrace.traceShown[1] = 1;
        DataTrace.channelMask = 3;
        DataTrace.positionCh1 = DataTrace.positionCh2 = DataTrace.positionMath = 0;
        DataTrace.triggerCursorY = 128;
        // The pauses are copied before the run/stop pause is shortened, and TearDown restores the
        // copy.
        savedPauses = Pauses();
        Pauses().runStop = 0.05;
    }
    // Tear-down runs in the reverse order of SetUp: the capture window is closed while the link
    // still exists, then the setup and pauses are restored, and the base link goes last.
    void TearDown() override {
        // A positive handle means the capture window is still open; it is closed only then.
        if (FenPrinc[FenZoomS].load() > 0) ClosePanelZoomS();
        uitest::Reset();
        ResetDialCom();
        ::Setup = savedSetup;
        Pauses() = savedPauses;
        LinkAtSim::TearDown();
    }
    // Brings up the simulated instrument with a known acquisition state. `stopped` chooses whether
    // the instrument is already halted, which decides whether a capture must stop and restart it.
    void Start(bool stopped) {
        StartInstrument(linktest::Model(SimModel::ZRN40));
        ASSERT_EQ(Connect(), VI_SUCCESS);
        data.stopped = stopped ? 1 : 0;
        data.shownCh1 = data.shownCh2 = 1;
        data.memorySlot1 = data.memorySlot2 = 0;
        // Time base index 15 gives the 100 µs/div the first test expects. A delay of -25000 puts
        // the trigger at sample 25000, the middle of the 50000-sample record.
        data.timeBaseIndex = 15;
        data.triggerDelay = -25000;
        data.cursorMode = 0;
        // The log is cleared here so Commands() lists only what the capture itself sends.
        scope->clearLog();
    }
    // Keeps, in the order received, only trace reads and run-state commands; rfind(..., 0) == 0 is
    // a prefix test.
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& e : Received())
            if (e.rfind("TRAC?", 0) == 0 || e.rfind(":TRIG:RUN:STAT", 0) == 0) out.push_back(e);
        return out;
    }
    // Handle of the capture panel, or 0 while it is closed.
    int Window() const { return FenPrinc[FenZoomS].load(); }
    SetupRecord savedSetup{};
    LinkPauses savedPauses;
};

}  // namespace

// A running instrument must be stopped before its records are read and restarted afterwards. The
// link must also be released once the capture is done.
TEST_F(Capture, RunningInstrumentIsStoppedReadAndRestarted) {
    Start(false);
    CaptureAcquisition();
    EXPECT_EQ(Commands(),
              (std::vector<std::string>{":TRIG:RUN:STAT 0", "TRAC? INT1", "TRAC? INT2", ":TRIG:RUN:STAT 1"}));
    ASSERT_GT(Window(), 0);
    EXPECT_GT(FenPrinc[FenInfoZS].load(), 0);
    EXPECT_EQ(data.stopped, 0);
    EXPECT_FALSE(DialComHeldByMe());
    // The whole record, both channels shown.
    EXPECT_EQ(Zoom_S.ratio, 20u);
    EXPECT_EQ(Zoom_S.windowStart, 0);
    EXPECT_EQ(Zoom_S.windowEnd, 49999);
    EXPECT_EQ(uitest::Value(Window(), ZS_SHOW_CH1), 1);
    EXPECT_TRUE(uitest::WidgetVisible(Window(), ZS_SHOW_CH2));
    EXPECT_DOUBLE_EQ(Zoom_S.timePerDivision, 0.1e-3);
    EXPECT_EQ(uitest::Text(Window(), ZS_TIME), "100\u00B5s/div");
}

// An instrument that is already stopped is read as it is, with no run-state commands around the
// reads.
TEST_F(Capture, StoppedInstrumentGetsNoRunOrStop) {
    Start(true);
    CaptureAcquisition();
    EXPECT_EQ(Commands(), (std::vector<std::string>{"TRAC? INT1", "TRAC? INT2"}));
    EXPECT_GT(Window(), 0);
}

// The channel is hidden both in the trace state and in the instrument data, so only INT2 is asked
// for.
TEST_F(Capture, OnlyTheShownChannelIsRead) {
    Start(false);
    DataTrace.traceShown[0] = 0;
    data.shownCh1 = 0;
    CaptureAcquisition();
    EXPECT_EQ(Commands(), (std::vector<std::string>{":TRIG:RUN:STAT 0", "TRAC? INT2", ":TRIG:RUN:STAT 1"}));
    ASSERT_GT(Window(), 0);
    EXPECT_FALSE(uitest::WidgetVisible(Window(), ZS_SHOW_CH1));
    // CH1's old record (zeros) became a flat line at the centre.
    EXPECT_EQ(Signal[0][0], 2048);
    EXPECT_EQ(Signal[0][49999], 2048);
}

// The simulator cuts each block to 5000 bytes, so the read fails. The capture warns once and opens
// no window.
TEST_F(Capture, TruncatedBlockWarnsAndOpensNoWindow) {
    Start(false);
    // A 300 ms VISA timeout makes the read that waits for the missing bytes give up quickly.
    viSetAttribute(session, VI_ATTR_TMO_VALUE, 300);
    scope->updateFaults([](SimFaults& f) { f.truncateBlocksTo = 5000; });
    uitest::ClearPopupLog();
    // The scripted answer closes the warning popup, so the capture does not block on it.
    uitest::AnswerNextPopup(1);
    CaptureAcquisition();
    EXPECT_EQ(Window(), 0);
    const auto popups = uitest::PopupLog();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, MsgAttention());
    EXPECT_EQ(popups[0].message, MsgErreurLectureEchant());
    // The instrument was restarted all the same.
    const auto c = Commands();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), ":TRIG:RUN:STAT 1");
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(Capture, ZoomButtonsPageAndOverview) {
    Start(true);
    CaptureAcquisition();
    const int w = Window();
    ASSERT_GT(w, 0);
    // One zoom-in takes the ratio from 20 to 10 around centre 25000. The window then holds 25000
    // samples, 12500 to 37499, and the time per division halves.
    uitest::Press(w, ZS_ZOOM_IN);
    EXPECT_EQ((std::vector<int>{int(Zoom_S.ratio), Zoom_S.windowStart, Zoom_S.windowEnd}),
              (std::vector<int>{10, 12500, 37499}));
    EXPECT_DOUBLE_EQ(Zoom_S.windowTimePerDivision, 0.05e-3);
    for (int i = 0; i < 3; ++i) uitest::Press(w, ZS_ZOOM_IN);
    EXPECT_EQ(Zoom_S.ratio, 1u);
    uitest::Press(w, ZS_PAGE_LEFT);
    uitest::Press(w, ZS_PAGE_LEFT);
    // From the centre 25000: start 21750 (centre 23000), then start 19750.
    EXPECT_EQ(Zoom_S.windowStart, 19750);
    // Dragging the overview cursor to 49000 would centre a 2500-sample window at 49000, running
    // past sample 49999. It is held to the end instead: 47500 to 49999, centre 48750.
    uitest::DragCursor(w, ZS_OVERVIEW, 1, 49000, 2048);
    EXPECT_EQ((std::vector<int>{Zoom_S.windowStart, Zoom_S.windowEnd, Zoom_S.windowCentre}),
              (std::vector<int>{47500, 49999, 48750}));
    // Paging right with the window already at the record's end leaves the end at 49999.
    uitest::Press(w, ZS_PAGE_RIGHT);
    EXPECT_EQ(Zoom_S.windowEnd, 49999);
    // The trigger sample 25000 lies before the window.
    EXPECT_EQ(uitest::Text(w, ZS_TRIGGER_LABEL), "<T");
    // The whole record is shown again, so the trigger at 25000 is inside the window and the label
    // loses its arrow.
    uitest::Press(w, ZS_WHOLE);
    EXPECT_EQ(Zoom_S.ratio, 20u);
    EXPECT_EQ(uitest::Text(w, ZS_TRIGGER_LABEL), "T");
    // Turning CH2 off hides its markers and its information text.
    uitest::SetValueAsUser(w, ZS_SHOW_CH2, 0);
    EXPECT_EQ(Zoom_S.shown[1], 0);
    EXPECT_FALSE(uitest::WidgetVisible(w, ZS_MARKER_CH2));
    EXPECT_FALSE(uitest::WidgetVisible(w, ZS_INFO_CH2));
}

TEST_F(Capture, AttachedCursorsReadTheRecord) {
    Start(true);
    data.cursorMode = 1;
    data.freeCursors = 0;
    data.measureReference = 0;
    CaptureAcquisition();
    const int w = Window();
    ASSERT_GT(w, 0);
    // Width of the cursor readout column; switching the cursors off later widens the graph by the
    // same 129.
    EXPECT_EQ(Zoom_S.readoutWidth, 129);
    // A known record: one division up at sample 10100.
    std::fill(std::begin(Signal[0]), std::end(Signal[0]), 2048);
    Signal[0][10100] = 2112 - 128;   // 1984: one division up
    Zoom_S.sensitivityIndex[0] = 8;  // 1 V/div
    Zoom_S.probeCoefficient[0] = 1;
    std::strcpy(Zoom_S.unit[0], "V");
    // The window set here brings sample 10100 into view on the graph.
    Zoom_S.setWindow(CaptureWindow{1, 10000, 11250, 12499});
    AffichageTracesZS();
    // Cursor 1 is dropped at y 2000. Being attached, it takes the record's word at its sample, so
    // y reads back as 1984, not 2000.
    uitest::DragCursor(w, ZS_GRAPH, 1, 100.7, 2000);
    ValeurCurseursZS();
    double x = 0, y = 0;
    GetGraphCursor(w, ZS_GRAPH, 1, &x, &y);
    EXPECT_EQ(y, 1984);
    // At 1 V/div with probe coefficient 1, the word 1984 is one division above the centre and
    // reads as +1 V. Smaller words lie higher.
    EXPECT_EQ(uitest::Text(w, ZS_CH1_Y1), "Y1 = " + Format_uniteText(1.0, "V"));
    // A word 2112 is one division down: -1 V.
    Signal[0][10100] = 2112;
    ValeurCurseursZS();
    EXPECT_EQ(uitest::Text(w, ZS_CH1_Y1), "Y1 = " + Format_uniteText(-1.0, "V"));
    // Switching the cursors off hides the column and widens the graph by 129.
    int before = 0;
    GetCtrlAttribute(w, ZS_GRAPH, ATTR_WIDTH, &before);
    // Only the mode changes here; AffichageCurseursZS must run to lay the window out again.
    data.cursorMode = 0;
    AffichageCurseursZS();
    int after = 0;
    GetCtrlAttribute(w, ZS_GRAPH, ATTR_WIDTH, &after);
    EXPECT_EQ(after - before, 129);
    EXPECT_FALSE(uitest::WidgetVisible(w, ZS_X1));
}

TEST_F(Capture, ClosingKeepsThePlaceAndReopeningClampsIt) {
    Start(true);
    ::Setup.windowGeometry[4] = GeometrySlot{10, -30, 0, 0};
    // The saved place top 10, left -30 cannot be used as it is: the window opens at top 22, left
    // 0.
    CaptureAcquisition();
    const int w = Window();
    ASSERT_GT(w, 0);
    int top = 0, left = 0;
    GetPanelAttribute(w, ATTR_TOP, &top);
    GetPanelAttribute(w, ATTR_LEFT, &left);
    EXPECT_EQ(top, 22);
    EXPECT_EQ(left, 0);
    uitest::ClosePanel(w);
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(FenPrinc[FenInfoZS].load(), 0);
    // Closing writes the clamped place back to the setup, not the place that was asked for.
    EXPECT_EQ(::Setup.windowGeometry[4].top, 22);
}

// The cursors' places survive the closing of the window: the next capture's
// window puts them back where the user left them.
TEST_F(Capture, CursorPlacesSurviveClosingTheWindow) {
    Start(true);
    data.cursorMode = 1;
    data.freeCursors = 1;
    CaptureAcquisition();
    int w = Window();
    ASSERT_GT(w, 0);
    // With free cursors, each cursor keeps both coordinates it is dragged to; 0 is the success
    // return.
    ASSERT_EQ(uitest::DragCursor(w, ZS_GRAPH, 1, 1000, 1900), 0);
    ASSERT_EQ(uitest::DragCursor(w, ZS_GRAPH, 2, 30000, 2200), 0);
    uitest::ClosePanel(w);
    ASSERT_EQ(Window(), 0);
    // The second capture opens a new window, so the places it shows must come from what the first
    // window stored on closing.
    CaptureAcquisition();
    w = Window();
    ASSERT_GT(w, 0);
    double x = 0, y = 0;
    GetGraphCursor(w, ZS_GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 1900);
    GetGraphCursor(w, ZS_GRAPH, 2, &x, &y);
    EXPECT_EQ(x, 30000);
    EXPECT_EQ(y, 2200);
}

TEST_F(Capture, WindowPaintsTheRecordsWithCursors) {
    Start(true);
    data.cursorMode = 1;
    data.freeCursors = 1;
    ::Setup.mathShown = 1;
    ::Setup.mathOperator = 1;
    ::Setup.windowGeometry[4] = GeometrySlot{22, 0, 520, 640};
    ::Setup.verticalScaleShown = 0;  // no main panel here to copy the channel texts from
    // Half a volt per division, so that both signals fit the screen.
    InstrumentDatabase db = scope->database();
    db.sensitivityCh1 = db.sensitivityCh2 = 7;
    scope->setDatabase(db);
    // All three traces get half a volt per division and a volt unit, since the math trace is shown
    // as well.
    for (int k = 0; k < 3; ++k) {
        dataTrace[k].sensitivityIndex = 7;
        dataTrace[k].probeCoefficient = 1;
        std::strcpy(dataTrace[k].unitText, "V");
    }
    for (int language : {LANG_ENGLISH, LANG_FRENCH}) {
        LangueAppli = language;
        CaptureAcquisition();
        const int w = Window();
        ASSERT_GT(w, 0);
        uitest::Press(w, ZS_ZOOM_IN);
        // Pending events are processed so the zoomed graphs are painted before the panel is
        // grabbed.
        uitest::ProcessEvents(20);
        const QImage image = uitest::GrabPanel(w);
        ASSERT_FALSE(image.isNull());
        // CH1 red and CH2 green traces are on the graphs.
        int red = 0, green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The alpha byte is masked off so only the colour is compared.
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                red += p == 0xFF0000;
                green += p == 0x00A000;
            }
        EXPECT_GT(red, 200);
        EXPECT_GT(green, 200);
        // The trigger marks show: the level beside both graphs, the position above them.
        for (int mark : {ZS_TRIGGER_LEVEL, ZS_OVERVIEW_TRIGGER_LEVEL, ZS_TRIGGER_LABEL, ZS_OVERVIEW_TRIGGER}) {
            int top = 0, left = 0, height = 0, width = 0;
            GetCtrlBoundingRect(w, mark, &top, &left, &height, &width);
            int orange = 0;
            // Each mark's rectangle is clipped to the image before its pixels are scanned, so a
            // mark partly off the panel reads no pixel outside the image.
            for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
                for (int x = std::max(left, 0); x < std::min(left + width, image.width()); ++x)
                    orange += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 60 &&
                              qGreen(image.pixel(x, y)) < 190 && qBlue(image.pixel(x, y)) < 90;
            EXPECT_GT(orange, 0) << "mark " << mark << " at " << left << "," << top;
        }
        // With ZRN_SCREENSHOT_DIR set, the English picture is saved there as
        // capture-window.png (scripts/screenshot.sh).
        const char* dir = std::getenv("ZRN_SCREENSHOT_DIR");
        if (language == LANG_ENGLISH && dir && *dir) {
            const QString path = QString::fromUtf8(dir) + "/capture-window.png";
            // The picture is written under a temporary name and then renamed, so the final file
            // never appears half-written.
            ASSERT_TRUE(image.save(path + ".tmp.png", "PNG"));
            ASSERT_EQ(std::rename((path + ".tmp.png").toUtf8().constData(), path.toUtf8().constData()), 0);
        }
        // The window is closed so the next language's capture opens a fresh one.
        ClosePanelZoomS();
    }
    // The language is set back for the tests that follow.
    LangueAppli = LANG_ENGLISH;
}

TEST_F(Capture, MemoryReadoutsAndTheQuotientOfNoInterval) {
    Start(true);
    data.cursorMode = 1;
    data.freeCursors = 1;
    data.memorySlot1 = 1;
    dataTrace[0].timeBase = 18;  // MEM1 recorded at 1 ms/div
    CaptureAcquisition();
    const int w = Window();
    ASSERT_GT(w, 0);
    EXPECT_EQ(uitest::Text(w, ZS_CH1_TITLE), "MEM1");
    // MEM1's own time base, not the live one, drives its time readouts.
    EXPECT_DOUBLE_EQ(Zoom_S.memoryTimePerDivision[0], 1e-3);
    EXPECT_TRUE(uitest::WidgetVisible(w, ZS_DX_MEM1));
    EXPECT_TRUE(uitest::WidgetVisible(w, ZS_MEM1_TIME));
    // Cursors 5000 samples apart at ratio 20: 1 division of MEM1's 1 ms.
    uitest::DragCursor(w, ZS_GRAPH, 1, 10000, 2048);
    uitest::DragCursor(w, ZS_GRAPH, 2, 15000, 2048);
    // 5000 samples are a tenth of the 50000-sample record at ratio 20, one division. That is 1 ms
    // for MEM1 and 100 µs live, whose reciprocal gives 10 kHz.
    EXPECT_EQ(uitest::Text(w, ZS_DX_MEM1), "dX = 1.00ms");
    EXPECT_EQ(uitest::Text(w, ZS_DX), "dX = 100\u00B5s");
    EXPECT_EQ(uitest::Text(w, ZS_INV_DX), "1/dX = 10.0kHz");
    // Both cursors on one sample: no interval, and the quotient writes nothing.
    uitest::DragCursor(w, ZS_GRAPH, 2, 10000, 2048);
    // With dX zero the quotient is left empty rather than divided.
    EXPECT_EQ(uitest::Text(w, ZS_INV_DX), "1/dX = ");
    // Turning CH1 off hides MEM1's readout and its time texts.
    uitest::SetValueAsUser(w, ZS_SHOW_CH1, 0);
    EXPECT_FALSE(uitest::WidgetVisible(w, ZS_DX_MEM1));
    EXPECT_FALSE(uitest::WidgetVisible(w, ZS_MEM1_TIME));
}

TEST_F(Capture, TriggerBehindTheWindowAndMaximising) {
    Start(true);
    data.triggerDelay = -49000;  // the trigger near the record's end
    ::Setup.verticalScaleShown = 0;
    CaptureAcquisition();
    const int w = Window();
    ASSERT_GT(w, 0);
    // After four zoom-ins the ratio-1 window around 25000 ends well before the trigger at sample
    // 49000, so the label points right.
    for (int i = 0; i < 4; ++i) uitest::Press(w, ZS_ZOOM_IN);
    EXPECT_EQ(uitest::Text(w, ZS_TRIGGER_LABEL), "T>");
    EXPECT_FALSE(uitest::WidgetVisible(w, ZS_INFO_CH1));
    // Maximising with "Vertical scale" off switches it on.
    SetPanelAttribute(w, ATTR_WINDOW_ZOOM, 1);
    uitest::FirePanelEvent(w, EVENT_PANEL_SIZE);
    EXPECT_EQ(::Setup.verticalScaleShown, 1);
    EXPECT_TRUE(uitest::WidgetVisible(w, ZS_INFO_CH1));
}

// Closing the information panel must also close the capture window, and both handles must leave
// the open-panel list.
TEST_F(Capture, TheInformationPanelsCloseBoxClosesTheCaptureWithIt) {
    Start(false);
    CaptureAcquisition();
    const int w = Window();
    const int info = FenPrinc[FenInfoZS].load();
    ASSERT_GT(w, 0);
    ASSERT_GT(info, 0);
    ASSERT_EQ(uitest::ClosePanel(info), 0);
    // Events are processed so the closing of the capture window completes before the checks.
    uitest::ProcessEvents();
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(FenPrinc[FenInfoZS].load(), 0);
    const auto open = uitest::OpenPanels();
    EXPECT_EQ(std::count(open.begin(), open.end(), info), 0);
    EXPECT_EQ(std::count(open.begin(), open.end(), w), 0);
}

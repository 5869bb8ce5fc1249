// The trace window on its own (offscreen) and the processing of single replies
// on the window thread.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/CallbackTable.h"
#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceCycle.h"
#include "windows/common/EntryPoints.h"
#include "link/GestionConfig.h"
#include "windows/common/Format.h"
#include "core/ScaleTables.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

namespace {

// Fixture for one trace window: SetUp saves the global Setup and data, resets data to init_par and
// places the trace window, and TearDown discards the window, stops any refresh and puts the saved
// globals back, so each test starts from the initial parameters.
class TraceWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a ZRN_RESOURCE_DIR already set in the environment; the source
        // tree's resources are used only when none is set.
        setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
        RegisterCallbackTable();
        // Both copies are taken before data is overwritten with init_par, so TearDown restores
        // what the process had before the test, not the initial parameters.
        savedSetup = ::Setup;
        savedData = data;
        data = init_par;
        ::Setup.windowGeometry[GEOM_TRACE] = {100, 50, 420, 640};
    }
    void TearDown() override {
        // The window's handle is read from FenPrinc, where the window records itself; a test that
        // discarded its panel and set the entry to 0 is not discarded twice.
        const int p = FenPrinc[FenTrace].load();
        if (p > 0) DiscardPanel(p);
        FenPrinc[FenTrace] = 0;
        // The refresh that BeginRefresh starts in a test is stopped before the globals are
        // restored, and the stopped state is cleared so it does not carry into the next test.
        StopRefreshWorker();
        SetInstrumentStopped(false);
        ::Setup = savedSetup;
        data = savedData;
        uitest::Reset();
    }
    // EXPECT rather than ASSERT: a failed creation is reported, and the test goes on with the
    // non-positive handle it returns.
    int Open() {
        const int p = CreatePanelTrace();
        EXPECT_GT(p, 0);
        return p;
    }
    // Reads from the panel recorded in FenPrinc, not from a handle passed in, so it needs Open
    // first; a failed read leaves the 0 it starts with.
    int Attr(int control, int attribute) {
        int v = 0;
        GetCtrlAttribute(FenPrinc[FenTrace].load(), control, attribute, &v);
        return v;
    }
    SetupRecord savedSetup{};
    InstrumentDatabase savedData{};
};

// Same as Attr for a panel attribute; 0 when the read fails.
int PanelAttr(int panel, int attribute) {
    int v = 0;
    GetPanelAttribute(panel, attribute, &v);
    return v;
}

}  // namespace

// A stored place partly off the screen (left 5, top -40) comes back at left 0, top 22, while the
// stored 500 by 700 size is kept; the graph, plot area and status text are then laid out from that
// size.
TEST_F(TraceWindow, OpensInsideTheScreenAndLaysOutItsGraph) {
    ::Setup.windowGeometry[GEOM_TRACE] = {5, -40, 500, 700};
    const int p = Open();
    EXPECT_EQ(PanelAttr(p, ATTR_TOP), 22);
    EXPECT_EQ(PanelAttr(p, ATTR_LEFT), 0);
    ASSERT_EQ(PanelAttr(p, ATTR_HEIGHT), 500);
    ASSERT_EQ(PanelAttr(p, ATTR_WIDTH), 700);
    EXPECT_EQ(DataTrace.plotHeight, 460);
    // Without measurement cursors the graph's left edge is at -2.
    EXPECT_EQ(DataTrace.graphLeft, -2);
    EXPECT_EQ(DataTrace.plotWidth, 679);
    EXPECT_EQ(Attr(TRACE_GRAPH, ATTR_HEIGHT), 478);
    EXPECT_EQ(Attr(TRACE_GRAPH, ATTR_WIDTH), 712);
    EXPECT_EQ(Attr(TRACE_STATUS, ATTR_LEFT), 580);
    EXPECT_EQ(Attr(TRACE_STATUS, ATTR_TOP), 468);
    EXPECT_EQ(Zoom_TR.graphWidth, 712);
    // A new window has no run state yet (-1) and its trigger cursor locked, so the unlock button
    // is the one shown.
    EXPECT_EQ(DataTrace.lastRun, -1);
    EXPECT_EQ(DataTrace.triggerCursorLocked, 1);
    EXPECT_EQ(Attr(TRACE_UNLOCK, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(TRACE_LOCK, ATTR_VISIBLE), 0);
}

TEST_F(TraceWindow, RefreshOnlyWhileTheDisplayRuns) {
    const int p = Open();
    // The placeholder "x" shows whether MajPanelTrace wrote the label: with the worker stopped it
    // stays, and after BeginRefresh time base index 20 gives "5.00ms/div".
    SetCtrlVal(p, TRACE_TIME_PER_DIV, "x");
    data.timeBaseIndex = 20;
    StopRefreshWorker();
    MajPanelTrace();
    EXPECT_EQ(uitest::Text(p, TRACE_TIME_PER_DIV), "x");
    BeginRefresh(false);
    ::Setup.persistence = 1;
    MajPanelTrace();
    EXPECT_EQ(uitest::Text(p, TRACE_TIME_PER_DIV), std::string("5.00ms/div"));
    EXPECT_EQ(Attr(TRACE_PERSISTENCE, ATTR_VISIBLE), 1);
}

// Each case: trigger type, source, CH2 trigger coupling, and the label text and colour expected;
// with source 1 the label takes CH2's trace colour, and coupling 2 reads "LF", 0 "AC", 1 nothing.
TEST_F(TraceWindow, TriggerCouplingLabel) {
    struct Case {
        int type, source, couplingCh2;
        const char* text;
        int colour;
    } cases[] = {
        {0, 1, 2, "LF", CouleurTrace[1]},
        {0, 1, 0, "AC", CouleurTrace[1]},
        {0, 1, 1, "", CouleurTrace[1]},
        {5, 1, 2, "", VAL_BLUE},  // mains line: empty and blue whatever the couplings
    };
    for (const Case& c : cases) {
        data.triggerType = static_cast<int16_t>(c.type);
        data.triggerSource = static_cast<int16_t>(c.source);
        data.triggerCouplingCh2 = static_cast<int16_t>(c.couplingCh2);
        // The label is read right after creation, so each case opens its own window, then discards
        // it and clears the FenPrinc entry so TearDown finds none.
        const int p = Open();
        EXPECT_EQ(uitest::Text(p, TRACE_COUPLING), c.text) << c.type << " " << c.couplingCh2;
        EXPECT_EQ(Attr(TRACE_COUPLING, ATTR_TEXT_COLOR), c.colour);
        DiscardPanel(p);
        FenPrinc[FenTrace] = 0;
    }
}

// F9 changes the selected channel and a second F9 brings back the first, so from the start the key
// moves between two channels.
TEST_F(TraceWindow, F9TwiceSelectsTheSameChannel) {
    const int p = Open();
    const int before = VoieSelect;
    uitest::PressKey(p, 0, VAL_F9_VKEY);
    EXPECT_NE(VoieSelect, before);
    uitest::PressKey(p, 0, VAL_F9_VKEY);
    EXPECT_EQ(VoieSelect, before);
}

// ---- One reply at a time ---------------------------------------------------------

namespace {

// Fixture for single replies: the window is open, the refresh runs, and the run state on the heap
// is reset before each test.
class ReplyProcessing : public TraceWindow {
protected:
    void SetUp() override {
        TraceWindow::SetUp();
        Open();
        BeginRefresh(false);
        ResetTraceRunState(*state, 40);
    }
    // A two-channel reply (mask 3) of 2500 points per channel with every sample at 100 in both the
    // record and the zoom buffer; with samples false the content flag and the channels received
    // are cleared, leaving a header-only reply.
    TraceReply Reply(int status, int run, int source = 0, int level = 0, bool samples = true) {
        TraceReply r;
        r.header.contentFlags = samples ? 1 : 0;
        r.header.channelMask = 3;
        r.header.blockCount = 2;
        r.header.pointsPerChannel = 2500;
        r.header.acquisitionStatus = status;
        r.header.runState = run;
        r.header.triggerSource = source;
        r.header.triggerLevel = level;
        r.header.triggerPosition = -25000;
        r.channelReceived[0] = r.channelReceived[1] = samples;
        std::memset(r.pt, 100, sizeof r.pt);
        std::memset(r.ptZoom, 100, sizeof r.ptZoom);
        return r;
    }
    // Counts the persistence slots holding a plot handle for trace k: 1 means only the current
    // plot is kept.
    int Live(int k) const {
        int n = 0;
        for (int s = 0; s < kPersistenceSlots; ++s) n += state->draw.handleVoie[k][s] != 0;
        return n;
    }
    std::string Status() { return uitest::Text(FenPrinc[FenTrace].load(), TRACE_STATUS); }
    std::unique_ptr<TraceRunState> state = std::make_unique<TraceRunState>();
};

}  // namespace

// Status 9 is shown as RUN and kept as 7; run state 1 shows STOP, whatever the status, and sets
// data.stopped and StopRefresh; run state 0 clears both again.
TEST_F(ReplyProcessing, StatusAndRunState) {
    ProcessTraceReply(Reply(9, 0), true, *state);
    EXPECT_EQ(Status(), "RUN");  // above 7 shown as 7
    EXPECT_EQ(DataTrace.lastStatus, 7);
    ProcessTraceReply(Reply(4, 0), true, *state);
    EXPECT_EQ(Status(), "READY");
    // The first stopped reply: STOP whatever its status says, the stop noted.
    ProcessTraceReply(Reply(5, 1), true, *state);
    EXPECT_EQ(Status(), "STOP");
    EXPECT_EQ(data.stopped, 1);
    EXPECT_EQ(StopRefresh.load(), 1);
    ProcessTraceReply(Reply(6, 1), true, *state);
    EXPECT_EQ(Status(), "STOP");
    // Running again.
    ProcessTraceReply(Reply(2, 0), true, *state);
    EXPECT_EQ(Status(), "PRE-TRIG");
    EXPECT_EQ(StopRefresh.load(), 0);
    EXPECT_EQ(data.stopped, 0);
}

// A reply's level is kept for its source channel: source 0 stores 30, source 1 stores -12, and
// source 4 changes the source but leaves both channel levels; the trigger position -25000 in the
// header is kept as -5.0.
TEST_F(ReplyProcessing, MainsTriggerKeepsTheChannelLevels) {
    ProcessTraceReply(Reply(7, 0, 0, 30), true, *state);
    ProcessTraceReply(Reply(7, 0, 1, -12), true, *state);
    EXPECT_EQ(DataTrace.triggerLevel[0], 30);
    EXPECT_EQ(DataTrace.triggerLevel[1], -12);
    ProcessTraceReply(Reply(7, 0, 4, 99), true, *state);
    EXPECT_EQ(DataTrace.triggerSource, 4);
    EXPECT_EQ(DataTrace.triggerLevel[0], 30);
    EXPECT_EQ(DataTrace.triggerLevel[1], -12);
    EXPECT_EQ(DataTrace.triggerPosition, -5.0);
}

// Without samples the record keeps the earlier 100 even though the reply's buffer holds 7, but the
// mask of 1 still hides CH2: its shown flag, its plot and its marker.
TEST_F(ReplyProcessing, ReplyWithoutSamplesKeepsTheTracesButFollowsTheMask) {
    ProcessTraceReply(Reply(7, 0), true, *state);
    EXPECT_EQ(Pt[0][10], 100);
    TraceReply r = Reply(7, 0, 0, 0, false);
    std::memset(r.pt, 7, sizeof r.pt);
    r.header.channelMask = 1;
    ProcessTraceReply(r, true, *state);
    EXPECT_EQ(Pt[0][10], 100);
    EXPECT_EQ(DataTrace.traceShown[0], 1);
    EXPECT_EQ(DataTrace.traceShown[1], 0);
    EXPECT_EQ(Live(0), 1);
    EXPECT_EQ(Live(1), 0);
    EXPECT_EQ(Attr(TRACE_MARKER_CH2, ATTR_VISIBLE), 0);
}

// A cycle processed with drawing false does not move to the next plot slot, so the plot of slot 1
// stays the only live one.
TEST_F(ReplyProcessing, UndrawnCycleLeavesThePlots) {
    ProcessTraceReply(Reply(7, 0), true, *state);
    EXPECT_EQ(Live(0), 1);
    EXPECT_EQ(state->draw.cycle.plotSlot, 1);  // the first drawing cycle fills slot 1
    EXPECT_NE(state->draw.handleVoie[0][1], 0);
    ProcessTraceReply(Reply(7, 0), false, *state);
    EXPECT_EQ(state->draw.cycle.plotSlot, 1);
    EXPECT_EQ(Live(0), 1);
}

// With the zoom on the zoom buffer (60) feeds PtZoom and the live plot, the record (100) stays in
// Pt, and an overview plot is made for each shown channel only.
TEST_F(ReplyProcessing, ZoomDrawsTheWindowAndTheWholeRecordOverview) {
    DataTrace.zoomOn = 1;
    TraceReply r = Reply(7, 0);
    r.header.pointsPerChannel = 5000;
    std::memset(r.ptZoom, 60, sizeof r.ptZoom);
    ProcessTraceReply(r, true, *state);
    EXPECT_EQ(PtZoom[0][5], 60);
    EXPECT_EQ(Pt[0][5], 100);
    EXPECT_NE(state->draw.overviewPlot[0], 0);
    EXPECT_NE(state->draw.overviewPlot[1], 0);
    EXPECT_EQ(state->draw.overviewPlot[2], 0);  // MATH off
    // The live plot is the zoom window's trace.
    const int slot = state->draw.cycle.plotSlot;
    EXPECT_EQ(state->draw.ringY[0][slot][0], 60);
    // Zoom off: the overview polygons go in the next drawing cycle.
    DataTrace.zoomOn = 0;
    ProcessTraceReply(Reply(7, 0), true, *state);
    EXPECT_EQ(state->draw.overviewPlot[0], 0);
    EXPECT_EQ(state->draw.ringY[0][state->draw.cycle.plotSlot][0], 100);
}

// With CH1 - CH2 over equal channels at the same offsets the math row is 128; each spectrum input
// is the sample times 1024 plus 0x60000, so 100 gives 100 x 1024 + 0x60000.
TEST_F(ReplyProcessing, SpectrumInputAndMathRow) {
    ::Setup.mathShown = 1;
    ::Setup.mathOperator = 2;  // CH1 - CH2
    ProcessTraceReply(Reply(7, 0), true, *state);
    EXPECT_EQ(DataTrace.traceShown[2], 1);
    EXPECT_EQ(Pt[2][0], 128);  // equal channels at the same offsets
    EXPECT_EQ(PtLectFFT[0][0], 100 * 1024 + 0x60000);
    EXPECT_EQ(PtLectFFT[2][0], 128 * 1024 + 0x60000);
    EXPECT_NE(state->draw.handleVoie[2][state->draw.cycle.plotSlot], 0);
}

TEST_F(ReplyProcessing, PersistenceShadesTheOlderPlotsWithoutPlottingThemAgain) {
    // Each cycle plots only the new trace: an older plot keeps its handle, its points and
    // its place under the newer ones, and takes the shade of its age (line and fill).
    ::Setup.persistence = 1;
    const int panel = FenPrinc[FenTrace].load();
    // kPersistenceSlots + 2 cycles, so the ring fills and its oldest slots are reused.
    for (int cycle = 0; cycle < kPersistenceSlots + 2; ++cycle) {
        TraceReply r = Reply(7, 0);
        // Each cycle has its own sample value (40, 50, ...), so a plot's points show the cycle
        // that drew it.
        std::memset(r.pt, 40 + 10 * cycle, sizeof r.pt);
        const auto before = uitest::GraphPlots(panel, TRACE_GRAPH);
        ProcessTraceReply(r, true, *state);
        const auto after = uitest::GraphPlots(panel, TRACE_GRAPH);
        const int slot = state->draw.cycle.plotSlot;
        for (int k = 0; k < 2; ++k) {
            ASSERT_NE(state->draw.handleVoie[k][slot], 0);
            for (const auto& p : after) {
                int age = -1;
                for (int a = 0; a < kPersistenceSlots; ++a)
                    if (state->draw.handleVoie[k][PersistenceSlot(slot, a)] == p.handle) age = a;
                if (age < 0) continue;
                const int shade = age == 0 ? CouleurTrace[k] : CoulDegrad[k][age];
                EXPECT_EQ(p.color, shade) << "trace " << k << " age " << age;
                EXPECT_EQ(p.fillColor, shade) << "trace " << k << " age " << age;
                if (age == 0) continue;
                // The same plot as a cycle ago: same handle and points, same order among the older ones.
                bool kept = false;
                for (const auto& q : before) kept |= q.handle == p.handle && q.points == p.points;
                EXPECT_TRUE(kept) << "trace " << k << " age " << age;
            }
        }
        // Drawing order: the older plots keep theirs; the new ones come on top.
        std::vector<int> oldOrder, newOrder;
        for (const auto& q : before)
            for (const auto& p : after)
                if (p.handle == q.handle) oldOrder.push_back(q.handle);
        for (const auto& p : after)
            for (const auto& q : before)
                if (p.handle == q.handle) newOrder.push_back(p.handle);
        EXPECT_EQ(oldOrder, newOrder);
        // Two traces, one plot per trace for each cycle up to kPersistenceSlots.
        const size_t expected = size_t(2 * std::min(cycle + 1, kPersistenceSlots));
        EXPECT_EQ(after.size(), expected);
    }
    // Persistence off: the older plots go, the newest stays in the trace colour.
    ::Setup.persistence = 0;
    ProcessTraceReply(Reply(7, 0), true, *state);
    const auto last = uitest::GraphPlots(panel, TRACE_GRAPH);
    ASSERT_EQ(last.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Live(k), 1);
        const int newest = state->draw.handleVoie[k][state->draw.cycle.plotSlot];
        for (const auto& p : last)
            if (p.handle == newest) {
                EXPECT_EQ(p.color, CouleurTrace[k]);
            }
    }
}

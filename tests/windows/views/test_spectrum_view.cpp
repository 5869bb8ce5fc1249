// The spectrum view against the simulated instrument: the commands of its
// opening and closing, the spectra of the live stream, the layout, the zoom
// buttons, the cursors, the markers and the peak searches.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "core/Fft.h"
#include "core/FftZoom.h"
#include "core/LangueTables.h"
#include "core/SettingsFile.h"
#include "windows/common/Relabel.h"
#include "core/ScaleTables.h"
#include "core/TraceMath.h"
#include "link/ProgAveugle.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/TraceCycle.h"
#include "windows/display/trace_fixture.h"
#include "support/patience.h"
#include "windows/panel/Raccourcis.h"
#include "windows/views/TraceFFT.h"
#include "windows/views/TraceXY.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class SpectrumView : public tracetest::TraceAtSim {
protected:
    void SetUp() override {
        tracetest::TraceAtSim::SetUp();
        RegisterCallbackTable();
        ::Setup.windowGeometry[GEOM_FFT] = {100, 50, 380, 600};
        indxCurs[0] = indxCurs[1] = -1;
    }
    void TearDown() override {
        if (FenPrinc[FenTraceFFT].load() > 0) ClosePanelTraceFFT();
        tracetest::TraceAtSim::TearDown();
    }
    // Instrument and link, without the refresh.
    void StartLink() {
        Start(false);
        for (int i = 0; i < kTbaseRangeFFTCount; ++i) TbaseRangeFFT[i] = 12.5 / TbaseRange[i + 6];
        SelectSensRange(40);
        for (int t = 0; t < 3; ++t) {
            dataTrace[t].probeCoefficient = 1.0f;
            dataTrace[t].sensitivityIndex = 8;
            std::memcpy(dataTrace[t].unitText, "V\0\0", 4);
        }
    }
    int Open() {
        CreatePanelTraceFFT();
        const int p = FenPrinc[FenTraceFFT].load();
        EXPECT_GT(p, 0);
        return p;
    }
    int Attr(int control, int attribute) {
        int v = 0;
        GetCtrlAttribute(FenPrinc[FenTraceFFT].load(), control, attribute, &v);
        return v;
    }
    std::string Text(int control) { return uitest::Text(FenPrinc[FenTraceFFT].load(), control); }
    // A query on the command session; the reply without its two terminator bytes.
    std::string Ask(const char* text) {
        DialComGuard link;
        ViUInt32 n = 0;
        viWrite(session, reinterpret_cast<ViConstBuf>(text), static_cast<ViUInt32>(std::strlen(text)), &n);
        unsigned char buf[64] = {};
        viRead(session, buf, sizeof buf, &n);
        std::string reply(reinterpret_cast<char*>(buf), n);
        if (reply.size() >= 2) reply.resize(reply.size() - 2);
        return reply;
    }
    // Waits until frames made from the instrument's spectrum stream have been drawn.
    // Opening the view switches the stream on at the instrument (":ZC:FFT 1" on the
    // command session), while the live display's requests go on on their own link:
    // a frame requested before the switch holds the display stream (the low and high
    // of each column), and under load it is drawn after the view opened. The command
    // session answers in order, so once it has answered the switch is made; the
    // worker asks for a frame only once the last one is processed, so the second
    // frame drawn after a request seen since then comes from the spectrum stream.
    bool WaitSpectrumStream() {
        Ask("*OPC?\r");
        const size_t mark = scope->logSize();
        const auto requestedSince = [&] {
            for (const auto& e : scope->logSince(mark))
                if (e.link == SimLink::Trace) return true;
            return false;
        };
        if (!tracetest::WaitFor(requestedSince, testsupport::kMustComeMs)) return false;
        const uint64_t drawn = GetRefreshCounters().drawn;
        return tracetest::WaitFor([&] { return GetRefreshCounters().drawn >= drawn + 2; }, testsupport::kMustComeMs);
    }
    // A line of a spectrum, read under the lock its writer holds.
    static uint32_t SpectrumLine(int trace, int line) {
        std::lock_guard<std::mutex> hold(SpectrumLock());
        return SignalFFT[trace][line];
    }
    // The commands received since the log was cleared, as the instrument logs them.
    std::vector<std::string> Commands() { return Received(); }
    bool Contains(const std::vector<std::string>& log, const std::string& c) {
        for (const auto& s : log)
            if (s == c) return true;
        return false;
    }
    // A sine of `periods` periods over the 2500 samples and `codes` display codes of amplitude.
    static void FillInput(int t, std::vector<std::pair<int, double>> sines) {
        for (int i = 0; i < kTracePoints; ++i) {
            double s = 128.0;
            for (auto [periods, codes] : sines) s += codes * std::sin(2.0 * kPi * periods * i / kTracePoints);
            PtLectFFT[t][i] = static_cast<int32_t>(std::lround(s)) * 1024 + 0x60000;
        }
    }
};

// With the spectrum view open, a successful autoset moves the time base through
// the spectrum's table: the instrument's own autoset settles on 0.2 ms/div
// (index 16), and entry 16 of the table is 20 (5 ms/div).
TEST_F(SpectrumView, AutosetTakesItsTimeBaseFromTheSpectrumTable) {
    RegisterAllCallbacks();
    StartLink();
    Open();
    int done = 0;
    {
        DialComGuard token;
        done = Autoset(session);
    }
    ASSERT_EQ(done, 1);
    EXPECT_EQ(data.timeBaseIndex, 20);
    EXPECT_EQ(data.requestedTimeBaseIndex, 20);
    EXPECT_TRUE(scope->waitForCommand(":DISP:TRAC:X:PDIV 5E-3", testsupport::kMustCome));
}

TEST_F(SpectrumView, OpeningAndClosingSendTheSpectrumStreamAndTheEnvelope) {
    StartLink();
    data.minMax = 0;
    Open();
    ASSERT_TRUE(scope->waitForCommand(":AVER:TYPE ENV", testsupport::kMustCome));
    const auto opened = Commands();
    EXPECT_TRUE(Contains(opened, ":ZC:FFT 1"));
    EXPECT_TRUE(Contains(opened, ":AVER:TYPE ENV"));
    EXPECT_EQ(AfficheTraceFFT.load(), 1);
    // The preset input is the zero level everywhere.
    for (int t = 0; t < 3; ++t) EXPECT_EQ(PtLectFFT[t][1234], 0x7FF00);
    scope->clearLog();
    ClosePanelTraceFFT();
    ASSERT_TRUE(scope->waitForCommand(":AVER:TYPE NORM", testsupport::kMustCome));
    EXPECT_EQ(Commands(), (std::vector<std::string>{":ZC:FFT 0", ":AVER:TYPE NORM"}));
    EXPECT_EQ(FenPrinc[FenTraceFFT].load(), 0);
    EXPECT_EQ(AfficheTraceFFT.load(), 0);
    // The instrument keeps and answers its acquisition type.
    EXPECT_EQ(Ask(":AVER:TYPE?\r"), "NORM");
}

TEST_F(SpectrumView, ClosingKeepsTheEnvelopeWhenMinMaxIsOn) {
    StartLink();
    data.minMax = 1;
    Open();
    ASSERT_TRUE(scope->waitForCommand(":AVER:TYPE ENV", testsupport::kMustCome));
    scope->clearLog();
    ClosePanelTraceFFT();
    ASSERT_TRUE(scope->waitForCommand(":ZC:FFT 0", testsupport::kMustCome));
    uitest::ProcessEvents(50);
    EXPECT_EQ(Commands(), (std::vector<std::string>{":ZC:FFT 0"}));
}

TEST_F(SpectrumView, OpeningAZoomedViewSendsTheTimeBaseFirstAndRestoresTheZoom) {
    StartLink();
    data.timeBaseIndex = data.requestedTimeBaseIndex = 20;
    data.fftZoom = 2;
    data.fftZoomPercent = 25.0f;
    data.fftFirstLine = 5000;  // from a file: held to 1250 - 312
    Open();
    ASSERT_TRUE(scope->waitForCommand(":AVER:TYPE ENV", testsupport::kMustCome));
    const auto log = Commands();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], ":DISP:TRAC:X:PDIV 5E-3");  // 5 ms/div, before the stream is asked for
    EXPECT_EQ(data.fftFirstLine, 1250 - 312);
    EXPECT_EQ(DataTrace.fftZoomOn, 1);
    EXPECT_GT(DataTrace.fftScrollBar, 0);
    EXPECT_TRUE(uitest::WidgetVisible(FenPrinc[FenTraceFFT].load(), FFT_ZOOM_OUT));
    EXPECT_FALSE(uitest::WidgetVisible(FenPrinc[FenTraceFFT].load(), FFT_ZOOM_ON));
    EXPECT_EQ(Text(FFT_LEFT_EDGE), "<");
}

TEST_F(SpectrumView, AnUnzoomedViewOpensAtAllLines) {
    StartLink();
    data.fftZoom = 0;
    data.fftZoomPercent = 20.0f;
    data.fftFirstLine = 700;
    Open();
    EXPECT_FLOAT_EQ(data.fftZoomPercent, 100.0f);
    EXPECT_EQ(data.fftFirstLine, 0);
    EXPECT_EQ(FftShownLineCount(), 1250);
    EXPECT_EQ(DataTrace.fftZoomOn, 0);
}

TEST_F(SpectrumView, LayoutFollowsTheWindowAndKeepsItsMinimumHeight) {
    StartLink();
    data.cursorMode = 0;
    const int p = Open();
    SetPanelSize(p, 400, 700);
    AjustTraceFFT(p, EVENT_PANEL_SIZE, nullptr, 0, 0);
    // L = -2 (no readout column), e = 25 (no zoom).
    EXPECT_EQ(DataTrace.graphLeft, -2);
    EXPECT_EQ(Attr(FFT_GRAPH, ATTR_HEIGHT), 400 + 3 - 25);
    EXPECT_EQ(Attr(FFT_GRAPH, ATTR_WIDTH), 700 + 10 + 2);
    EXPECT_EQ(DataTrace.fftPlotHeight, 400 - 15 - 25);
    EXPECT_EQ(DataTrace.fftPlotWidth, 700 - 23 + 2);
    EXPECT_EQ(Attr(FFT_STATUS, ATTR_LEFT), 580);
    EXPECT_EQ(Attr(FFT_STATUS, ATTR_TOP), 400 - 7 - 25);
    EXPECT_EQ(Attr(FFT_ZOOM_ON, ATTR_LEFT), (700 - 2 - 24) / 2);
    EXPECT_EQ(Attr(FFT_ZOOM_IN, ATTR_LEFT), (700 - 2 - 24) / 2 - 25);
    EXPECT_EQ(Attr(FFT_ZOOM_OUT, ATTR_LEFT), (700 - 2 - 24) / 2 + 25);
    EXPECT_EQ(Attr(FFT_REF2_LABEL, ATTR_TOP), 400 - 13);
    SetPanelSize(p, 120, 700);
    AjustTraceFFT(p, EVENT_PANEL_SIZE, nullptr, 0, 0);
    int h = 0;
    GetPanelAttribute(p, ATTR_HEIGHT, &h);
    EXPECT_EQ(h, 238);
}

// Cursors switched on and off from the Measurement menu with the trace window
// and the spectrum view open: the spectrum view is laid out again around its
// readout column, its graph inside the window.
TEST_F(SpectrumView, CursorsFromTheMeasurementMenuReLayTheView) {
    StartLink();
    data.cursorMode = 0;
    data.freeCursors = 0;
    ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 440, 640};
    BeginRefresh(false);
    ASSERT_GT(CreatePanelTrace(), 0);
    const int p = Open();
    SetPanelSize(p, 400, 700);
    AjustTraceFFT(p, EVENT_PANEL_SIZE, nullptr, 0, 0);
    ASSERT_EQ(Attr(FFT_GRAPH, ATTR_LEFT), -2);
    GestionMenuMesure(0, 36, nullptr, 0);  // attached cursors
    ASSERT_EQ(data.cursorMode & 1, 1);
    // L = 128: graph width W + 10 - L, plot width W - 23 - L, scroll and buttons from L.
    EXPECT_EQ(Attr(FFT_GRAPH, ATTR_LEFT), 128);
    EXPECT_EQ(Attr(FFT_GRAPH, ATTR_WIDTH), 700 + 10 - 128);
    EXPECT_EQ(DataTrace.fftPlotWidth, 700 - 23 - 128);
    EXPECT_EQ(Attr(FFT_ZOOM_ON, ATTR_LEFT), (700 + 128 - 24) / 2);
    EXPECT_EQ(Attr(FFT_INFO_CH1, ATTR_LEFT), 128 + 15);
    GestionMenuMesure(0, 36, nullptr, 0);  // off again
    ASSERT_EQ(data.cursorMode & 1, 0);
    EXPECT_EQ(Attr(FFT_GRAPH, ATTR_LEFT), -2);
    EXPECT_EQ(Attr(FFT_GRAPH, ATTR_WIDTH), 700 + 10 + 2);
    EXPECT_EQ(Attr(FFT_ZOOM_ON, ATTR_LEFT), (700 - 2 - 24) / 2);
    StopRefreshWorker();
}

// The spectra are drawn in the trace window's rotating order [r, r+1, r+2],
// bottom to top: CH1, CH2, MATH in the first cycle, then CH2, MATH, CH1, then
// MATH, CH1, CH2, and again.
TEST_F(SpectrumView, SpectraAreDrawnInTheRotatingOrderOfTheTraces) {
    StartLink();
    data.cursorMode = 0;
    ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 440, 640};
    ASSERT_GT(CreatePanelTrace(), 0);
    const int p = Open();
    for (int t = 0; t < 3; ++t) DataTrace.traceShown[t] = 1;
    auto st = std::make_unique<TraceDrawState>();
    BuildXSequenceA(st->xA);
    BuildXSequenceB(st->xB);
    const std::vector<int> expectedOrder[3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (int cycle = 0; cycle < 6; ++cycle) {
        TraceCourbes(*st, 1);
        // The live spectra in drawing order, bottom first, by their colours.
        std::vector<int> order;
        for (const uitest::PlotRecord& r : uitest::GraphPlots(p, FFT_GRAPH))
            for (int t = 0; t < 3; ++t)
                if (r.color == CouleurTrace[t]) order.push_back(t);
        EXPECT_EQ(order, expectedOrder[cycle % 3]) << "cycle " << cycle;
    }
}

TEST_F(SpectrumView, ZoomButtonsAtTimeBase20) {
    StartLink();
    data.timeBaseIndex = data.requestedTimeBaseIndex = 20;
    const int p = Open();
    ASSERT_EQ(uitest::Press(p, FFT_ZOOM_ON), 0);
    EXPECT_FLOAT_EQ(data.fftZoomPercent, 50.0f);
    EXPECT_EQ(FftShownLineCount(), 625);
    const int sb = DataTrace.fftScrollBar;
    ASSERT_GT(sb, 0);
    EXPECT_EQ(Attr(sb, ATTR_MAX_VALUE), 625);
    EXPECT_EQ(Attr(sb, ATTR_PAGE_SIZE), 312);
    EXPECT_NE(Text(FFT_HZ_PER_DIV).find("1.25k"), std::string::npos) << Text(FFT_HZ_PER_DIV);
    uitest::Press(p, FFT_ZOOM_IN);
    uitest::Press(p, FFT_ZOOM_IN);
    EXPECT_FLOAT_EQ(data.fftZoomPercent, 10.0f);
    EXPECT_EQ(Attr(sb, ATTR_MAX_VALUE), 1125);
    EXPECT_EQ(Attr(sb, ATTR_PAGE_SIZE), 112);
    // Scrolling moves the first shown line.
    SetCtrlVal(p, sb, 400);
    uitest::FireEvent(p, sb, EVENT_SCROLL_BAR_MOVED);
    EXPECT_EQ(data.fftFirstLine, 400);
    EXPECT_EQ(FftFirstShownLine(), 400);
    EXPECT_EQ(Text(FFT_LEFT_EDGE), "<");
    uitest::Press(p, FFT_ZOOM_OFF);
    EXPECT_FLOAT_EQ(data.fftZoomPercent, 100.0f);
    EXPECT_EQ(data.fftFirstLine, 0);
    EXPECT_EQ(DataTrace.fftScrollBar, 0);
    EXPECT_TRUE(uitest::WidgetVisible(p, FFT_ZOOM_ON));
    EXPECT_EQ(Text(FFT_LEFT_EDGE), "0Hz");
}

TEST_F(SpectrumView, ZoomOnAtTheSlowestTimeBaseStaysUnzoomed) {
    StartLink();
    data.timeBaseIndex = data.requestedTimeBaseIndex = 34;
    const int p = Open();
    uitest::Press(p, FFT_ZOOM_ON);
    EXPECT_EQ(DataTrace.fftZoomOn, 0);
    EXPECT_EQ(DataTrace.fftScrollBar, 0);
    EXPECT_TRUE(uitest::WidgetVisible(p, FFT_ZOOM_ON));
}

TEST_F(SpectrumView, EachCycleComputesShiftsAndPlotsTheShownTraces) {
    StartLink();
    const int p = Open();
    data.fftScale = 0;
    data.fftWindow = 0;
    data.fftOffsetCh1 = 22;  // one division up
    AfficheRepereFFT();
    FillInput(0, {{625, 64.0}});  // 2 divisions on line 625
    DataTrace.traceShown[0] = 1;
    DataTrace.traceShown[1] = 0;
    DataTrace.traceShown[2] = 0;
    SignalFFT[1][3] = 12345;  // a trace not shown keeps its spectrum
    TraceCourbesFFT();
    EXPECT_NEAR(SignalFFT[0][625], 425983.0 + 65536.0 + 32767.0, 1.0);
    EXPECT_EQ(SignalFFT[0][0], 425983u + 512u + 32767u);
    EXPECT_EQ(SignalFFT[0][1250], 0x80000000u);
    EXPECT_EQ(SignalFFT[1][3], 12345u);
    EXPECT_GT(IdentPlotFFT[0], 0);
    EXPECT_EQ(IdentPlotFFT[1], 0);
    double lo = 0, hi = 0;
    int mode = 0;
    GetAxisScalingMode(p, FFT_GRAPH, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(hi, 1249.0);
    // The reference captions read the spectrum rows and the hertz-per-division text.
    EXPECT_EQ(SpectrumRowsForReference(), SignalFFT);
    EXPECT_STREQ(SpectrumPerDivText(), Text(FFT_HZ_PER_DIV).c_str());
}

TEST_F(SpectrumView, ReferenceSpectrumIsRedrawnOnlyWhenTheShownLinesChange) {
    StartLink();
    const int p = Open();
    for (int i = 0; i < 1250; ++i) PtRefFFT[0][i] = 500000;
    DataTrace.traceShown[0] = DataTrace.traceShown[1] = DataTrace.traceShown[2] = 0;
    TraceCourbesFFT();
    const int first = IdentPlotFFT[3];
    ASSERT_GT(first, 0);
    TraceCourbesFFT();
    EXPECT_EQ(IdentPlotFFT[3], first);
    data.fftZoomPercent = 50.0f;
    data.fftFirstLine = 100;
    TraceCourbesFFT();
    EXPECT_NE(IdentPlotFFT[3], first);
    PtRefFFT[0][0] = 0;
    TraceCourbesFFT();
    EXPECT_EQ(IdentPlotFFT[3], 0);
    (void)p;
}

TEST_F(SpectrumView, PeakSearchesFindTheirLinesAndAttachTheCursor) {
    StartLink();
    data.cursorMode = 1;
    data.freeCursors = 0;
    data.measureReference = 0;
    data.shownCh1 = 1;
    data.fftScale = 0;
    data.fftOffsetCh1 = 0;
    const int p = Open();
    FillInput(0, {{500, 20.0}, {510, 40.0}, {900, 60.0}});
    DataTrace.traceShown[0] = 1;
    TraceCourbesFFT();
    // Automatic placement at lines 125 and 1125 (at 100 %).
    EXPECT_EQ(indxCurs[0].load(), 125);
    EXPECT_EQ(indxCurs[1].load(), 1125);
    // Near cursor 1 moved to line 500: lines 468..530 are searched.
    indxCurs[0] = 500;
    SetActiveGraphCursor(p, FFT_GRAPH, 1);
    uitest::Press(p, FFT_PEAK_NEAR);
    EXPECT_EQ(indxCurs[0].load(), 510);
    uitest::Press(p, FFT_PEAK_HIGHEST);
    EXPECT_EQ(indxCurs[0].load(), 900);
    double x = 0, y = 0;
    GetGraphCursor(p, FFT_GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 900.0);
    EXPECT_EQ(y, static_cast<double>(SignalFFT[0][900]));
    int from = 0, to = 0;
    FftPeakSearchRange(500, 1250, 0, &from, &to);
    EXPECT_EQ(from, 468);
    EXPECT_EQ(to, 530);
    FftHighestPeakRange(1250, 0, &from, &to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 1249);
}

TEST_F(SpectrumView, ReadoutsGiveFrequencyAndLevelOfTheCursors) {
    StartLink();
    data.timeBaseIndex = data.requestedTimeBaseIndex = 20;  // 2500 Hz per division, 20 Hz per line
    data.cursorMode = 1;
    data.freeCursors = 0;
    data.measureReference = 0;
    data.shownCh1 = 1;
    data.fftScale = 1;
    Open();
    EXPECT_DOUBLE_EQ(HzDiv(20), 2500.0);
    FillInput(0, {{100, 30.0}});
    DataTrace.traceShown[0] = 1;
    TraceCourbesFFT();
    indxCurs[0] = 100;
    indxCurs[1] = 100;
    ValeurCurseursFFT();
    EXPECT_EQ(Text(FFT_X1).rfind("X1 = 2", 0), 0u) << Text(FFT_X1);  // 2 kHz
    EXPECT_NE(Text(FFT_X1).find("Hz"), std::string::npos);
    EXPECT_EQ(Text(FFT_DX).rfind("dX = 0", 0), 0u) << Text(FFT_DX);
    EXPECT_EQ(Text(FFT_INV_DX), "1/dX = ---");
    EXPECT_NE(Text(FFT_Y1_CH1).find("dB"), std::string::npos) << Text(FFT_Y1_CH1);
    // The followed trace not shown: no values.
    data.shownCh1 = 0;
    ValeurCurseursFFT();
    EXPECT_EQ(Text(FFT_Y1_CH1), "Y1 = ...");
    EXPECT_EQ(Text(FFT_Y2_CH1), "Y2 = ...");
    EXPECT_EQ(Text(FFT_DY_CH1), "dY = ...");
}

TEST_F(SpectrumView, MarkersSitWhereTheirPositionPutsThem) {
    StartLink();
    data.cursorMode = 0;
    DataTrace.channelMask = 3;
    Open();
    data.fftScale = 1;
    data.fftOffsetCh1 = 0;
    data.fftOffsetCh2 = 100;
    AfficheRepereFFT();
    const int h = Attr(FFT_GRAPH, ATTR_PLOT_AREA_HEIGHT);
    ASSERT_GT(h, 0);
    EXPECT_EQ(Attr(FFT_MARKER_CH1, ATTR_TOP), static_cast<int>(std::trunc(4.0 * h / 8.0 + 8.0)));
    EXPECT_EQ(Attr(FFT_LABEL_CH1, ATTR_TOP), Attr(FFT_MARKER_CH1, ATTR_TOP) - 9);
    EXPECT_EQ(Attr(FFT_MARKER_CH1, ATTR_WIDTH), 10);
    EXPECT_EQ(Attr(FFT_MARKER_CH2, ATTR_TOP), 0);
    EXPECT_EQ(Attr(FFT_MARKER_CH2, ATTR_WIDTH), 3);
    data.fftScale = 0;
    data.fftOffsetCh2 = -23;
    AfficheRepereFFT();
    EXPECT_EQ(Attr(FFT_MARKER_CH1, ATTR_TOP), static_cast<int>(std::trunc(7.0 * h / 8.0 + 8.0)));
    EXPECT_EQ(Attr(FFT_MARKER_CH2, ATTR_TOP), h + 14);
}

TEST_F(SpectrumView, CloseBoxUnchecksTheSwitchAndForgetsTheView) {
    StartLink();
    const int p = Open();
    ::Setup.fftViewOpen = 1;
    ASSERT_EQ(uitest::ClosePanel(p), 0);
    EXPECT_EQ(FenPrinc[FenTraceFFT].load(), 0);
    EXPECT_EQ(::Setup.fftViewOpen, 0);
    ASSERT_TRUE(scope->waitForCommand(":ZC:FFT 0", testsupport::kMustCome));
}

TEST_F(SpectrumView, LiveStreamOfTheInstrumentLandsOnItsLine) {
    StartLink();
    // 1 ms per division: the 10 ms record holds ten periods of the 1 kHz sine on CH1.
    data.timeBaseIndex = data.requestedTimeBaseIndex = 18;
    {
        DialComGuard link;
        TimeBase(session, 18);
    }
    data.fftScale = 0;
    data.fftWindow = 2;
    Launch();
    Open();
    ASSERT_TRUE(WaitSpectrumStream());
    ASSERT_TRUE(tracetest::WaitFor([] { return DataTrace.traceShown[0] && SpectrumLine(0, 10) > 440000u; },
                                   testsupport::kMustComeMs));
    uint32_t peak[3] = {};
    {
        std::lock_guard<std::mutex> hold(SpectrumLock());
        const int m = TrouverMaxTableau(SignalFFT[0], kFftLines, 1, 1249);
        EXPECT_EQ(m, 10);
        std::memcpy(peak, &SignalFFT[0][9], sizeof peak);
    }
    EXPECT_GT(peak[1], peak[0]);
    EXPECT_GT(peak[1], peak[2]);
    // The blocks carry successive samples, not the low and high of each column:
    // on the falling halves of the sine a pair's first sample lies above its second.
    int falling = 0;
    for (int i = 0; i < kTracePoints; i += 2) falling += Pt[0][i] > Pt[0][i + 1];
    EXPECT_GT(falling, 20);  // never one with the low and high of each column
}

TEST_F(SpectrumView, ViewsFollowTheDisplayStartAndStop) {
    StartLink();
    ::Setup.fftViewOpen = 1;
    data.xyShown = 2;
    Launch();
    EXPECT_GT(FenPrinc[FenTraceFFT].load(), 0);
    EXPECT_GT(FenPrinc[FenXY].load(), 0);
    ASSERT_TRUE(scope->waitForCommand(":ZC:FFT 1", testsupport::kMustCome));
    const size_t mark = scope->log().size();
    FermerAffichageTrace();
    EXPECT_EQ(FenPrinc[FenTraceFFT].load(), 0);
    EXPECT_EQ(FenPrinc[FenXY].load(), 0);
    EXPECT_TRUE(scope->waitForCommand(":ZC:FFT 0", testsupport::kMustCome, mark));
    // Both stay wanted for the next start.
    EXPECT_EQ(::Setup.fftViewOpen, 1);
    EXPECT_EQ(data.xyShown, 2);
    Launch();
    EXPECT_GT(FenPrinc[FenTraceFFT].load(), 0);
    EXPECT_GT(FenPrinc[FenXY].load(), 0);
}

TEST_F(SpectrumView, PicturesInTwoLanguages) {
    StartLink();
    data.timeBaseIndex = data.requestedTimeBaseIndex = 18;  // 1 ms/div: the 1 kHz signals and their harmonics
    {
        DialComGuard link;
        TimeBase(session, 18);
    }
    data.cursorMode = 1;
    data.freeCursors = 0;
    data.measureReference = 1;
    data.shownCh1 = data.shownCh2 = 1;
    data.fftScale = 1;
    data.fftWindow = 2;
    data.fftOffsetCh1 = 0;
    data.fftOffsetCh2 = -22;
    ::Setup.windowGeometry[GEOM_FFT] = {100, 50, 420, 760};
    Launch();
    const int p = Open();
    ASSERT_TRUE(tracetest::WaitFor([] { return DataTrace.traceShown[1] && SpectrumLine(1, 10) > 500000u; },
                                   testsupport::kMustComeMs));
    uitest::Press(p, FFT_PEAK_HIGHEST);
    uitest::ProcessEvents(50);
    const int saved = LangueAppli;
    for (int lang : {LANG_ENGLISH, LANG_FRENCH}) {
        LangueAppli = lang;
        ChangeLanguePanelTraceFFT(p);
        uitest::ProcessEvents(20);
        const QImage img = uitest::GrabPanel(p);
        ASSERT_FALSE(img.isNull());
        // Both live spectra are drawn in their colours.
        EXPECT_GT(tracetest::CountColour(img, 0xFF0000), 30);
        EXPECT_GT(tracetest::CountColour(img, 0x00A000), 30);
        if (const char* dir = std::getenv("ZRN_PICTURES"))
            img.save(QString(dir) + (lang == LANG_ENGLISH ? "/spectrum-view.png" : "/spectrum-view-fr.png"));
    }
    LangueAppli = saved;
}

TEST_F(SpectrumView, XYPicturesInTwoLanguages) {
    StartLink();
    data.cursorMode = 1;
    data.xyShown = 2;
    data.xySourceX = 0;
    data.xySourceY = 1;
    ::Setup.windowGeometry[GEOM_XY] = {100, 50, 400, 560};
    Launch();
    const int p = FenPrinc[FenXY].load();
    ASSERT_GT(p, 0);
    ASSERT_TRUE(WaitProcessed(3));
    const int saved = LangueAppli;
    for (int lang : {LANG_ENGLISH, LANG_FRENCH}) {
        LangueAppli = lang;
        SetNamedPanelTitle(p, NomFichierScope, titreXY());
        ASSERT_TRUE(WaitProcessed(1));
        const QImage img = uitest::GrabPanel(p);
        ASSERT_FALSE(img.isNull());
        if (const char* dir = std::getenv("ZRN_PICTURES"))
            img.save(QString(dir) + (lang == LANG_ENGLISH ? "/xy-view.png" : "/xy-view-fr.png"));
    }
    EXPECT_NE(uitest::WindowTitle(p).find("XY"), std::string::npos);
    LangueAppli = saved;
}

}  // namespace

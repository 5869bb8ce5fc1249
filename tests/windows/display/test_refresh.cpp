// The live trace display end to end: the refresh worker polls the simulated
// instrument over TCP or the virtual USB bus, the window thread draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/TraceMath.h"
#include "link/ProgAveugle.h"
#include "trace_fixture.h"

using tracetest::CountColour;
using tracetest::TraceAtSim;
using tracetest::WaitFor;

namespace {

double Mean(const uint8_t* row) {
    double sum = 0;
    for (int i = 0; i < kTracePoints; ++i) sum += row[i];
    return sum / kTracePoints;
}
int Extent(const uint8_t* row) {
    auto [lo, hi] = std::minmax_element(row, row + kTracePoints);
    return *hi - *lo;
}
double MillisecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

class LiveTraces : public TraceAtSim, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(LiveTraces, ArriveAndFollowTheInstrument) {
    Start(GetParam());
    Launch();
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_GT(Extent(Pt[0]), 20);
    EXPECT_EQ(uitest::Text(TracePanel(), TRACE_STATUS), "RUN");
    EXPECT_EQ(DataTrace.channelMask, 3);
    const QImage before = Graph();
    EXPECT_GT(CountColour(before, CouleurTrace[0]), 50);
    EXPECT_GT(CountColour(before, CouleurTrace[1]), 50);
    EXPECT_EQ(CountColour(before, CouleurTrace[2]), 0);  // MATH off

    // CH1 less sensitive on the instrument: its trace shrinks; moved up, it
    // follows, and the window knows the new position.
    InstrumentDatabase db = scope->database();
    const int extentBefore = Extent(Pt[0]);
    db.sensitivityCh1 = 14;
    scope->setDatabase(db);
    ASSERT_TRUE(WaitFor([&] { return Extent(Pt[0]) < extentBefore; })) << extentBefore;
    const double meanBefore = Mean(Pt[0]);
    db.offsetCh1 = 11;
    scope->setDatabase(db);
    ASSERT_TRUE(WaitFor([] { return DataTrace.positionCh1 == 11; }));
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_NEAR(Mean(Pt[0]) - meanBefore, 16.0, 4.0) << Extent(Pt[0]);

    // CH2 switched off on the instrument: its plots and marker go.
    db.shownCh2 = 0;
    scope->setDatabase(db);
    ASSERT_TRUE(WaitFor([] { return DataTrace.traceShown[1] == 0; }));
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_EQ(CountColour(Graph(), CouleurTrace[1]), 0);
    EXPECT_FALSE(uitest::WidgetVisible(TracePanel(), TRACE_MARKER_CH2));
    EXPECT_GT(GetRefreshCounters().exchanges, 0u);
}

TEST_P(LiveTraces, MathAndPersistenceShades) {
    Start(GetParam());
    ::Setup.mathShown = 1;
    ::Setup.mathOperator = MATH_SUB;
    ::Setup.persistence = 1;
    Launch();
    ASSERT_TRUE(WaitProcessed(10));
    EXPECT_EQ(DataTrace.traceShown[2], 1);
    EXPECT_GT(CountColour(Graph(), CouleurTrace[2]), 20);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(GetTracePlots(k).live, kPersistenceSlots) << k;
    // A moving trace leaves its older plots visible in the shades.
    InstrumentDatabase db = scope->database();
    for (int step = 1; step <= 4; ++step) {
        db.offsetCh1 = static_cast<int16_t>(step * 6);
        scope->setDatabase(db);
        ASSERT_TRUE(WaitFor([&] { return DataTrace.positionCh1 == step * 6; }));
        ASSERT_TRUE(WaitProcessed(1));
    }
    const QImage img = Graph();
    int shades = 0;
    for (int age = 1; age < kPersistenceSlots; ++age) shades += CountColour(img, CoulDegrad[0][age]) > 0;
    EXPECT_GE(shades, 2);
    // Persistence off: the older plots go in the next drawing cycle.
    ::Setup.persistence = 0;
    ASSERT_TRUE(WaitProcessed(2));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(GetTracePlots(k).live, 1) << k;
    const QImage after = Graph();
    for (int age = 1; age < kPersistenceSlots; ++age) EXPECT_EQ(CountColour(after, CoulDegrad[0][age]), 0) << age;
    EXPECT_GT(CountColour(after, CouleurTrace[0]), 20);
    // MATH off: its plots go.
    ::Setup.mathShown = 0;
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_EQ(GetTracePlots(2).live, 0);
    EXPECT_EQ(CountColour(Graph(), CouleurTrace[2]), 0);
}

TEST_P(LiveTraces, ReferenceCaptureShowsItsLabel) {
    Start(GetParam());
    Launch();
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_FALSE(uitest::WidgetVisible(TracePanel(), TRACE_REF1_LABEL));
    data.refWanted1 = 1;
    ASSERT_TRUE(WaitFor([] { return RefSlotFilled(0); }));
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_TRUE(uitest::WidgetVisible(TracePanel(), TRACE_REF1_LABEL));
    const std::string label = uitest::Text(TracePanel(), TRACE_REF1_LABEL);
    EXPECT_EQ(label.rfind("REF1: ", 0), 0u) << label;
    EXPECT_NE(label.find("s, "), std::string::npos) << label;
    EXPECT_TRUE(GetTracePlots(0).reference);
    // Once the live trace moves away, the reference shows beneath it.
    InstrumentDatabase db = scope->database();
    db.offsetCh1 = 22;
    scope->setDatabase(db);
    ASSERT_TRUE(WaitFor([] { return DataTrace.positionCh1 == 22; }));
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_GT(CountColour(Graph(), CouleurTraceRef[0]), 20);
    // Emptied, it goes.
    RazTableauPtRef(0);
    data.refWanted1 = 0;
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_FALSE(GetTracePlots(0).reference);
    EXPECT_EQ(CountColour(Graph(), CouleurTraceRef[0]), 0);
}

TEST_P(LiveTraces, StoppedInstrumentThrottlesDrawingOnNetworkOnly) {
    const bool usb = GetParam();
    Start(usb);
    InstrumentDatabase db = scope->database();
    db.stopped = 1;
    scope->setDatabase(db);
    data.stopped = 1;
    RefreshTimings t = GetRefreshTimings();
    t.cyclePauseMs = 2;
    SetRefreshTimings(t);
    Launch();
    // A hundred cycles show the network throttle; on USB every cycle draws.
    ASSERT_TRUE(WaitProcessed(usb ? 30 : 150));
    const RefreshCounters c = GetRefreshCounters();
    EXPECT_EQ(uitest::Text(TracePanel(), TRACE_STATUS), "STOP");
    EXPECT_EQ(StopRefresh.load(), 1);
    if (usb) {
        EXPECT_EQ(c.drawn, c.processed);
    } else {
        EXPECT_GE(c.drawn, 1u);
        EXPECT_LE(c.drawn, 2 + 2 * c.processed / 100 + 1) << c.processed;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LiveTraces, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Network"; });

// ---- Faults -------------------------------------------------------------------

namespace {

struct FaultCase {
    const char* name;
    bool usb;
    std::function<void(SimFaults&)> inject;
};

class InjectedFault : public TraceAtSim, public ::testing::WithParamInterface<FaultCase> {};

}  // namespace

TEST_P(InjectedFault, ShowsTheBoxKeepsTheTracesAndResumes) {
    const FaultCase& fc = GetParam();
    Start(fc.usb, 600);
    Launch();
    ASSERT_TRUE(WaitProcessed(2));
    ASSERT_GT(CountColour(Graph(), CouleurTrace[0]), 50);
    const uint64_t recoveriesBefore = GetRefreshCounters().recoveries;

    scope->updateFaults(fc.inject);
    ASSERT_TRUE(SawRecoveryBox()) << fc.name;
    EXPECT_EQ(title, "COMMUNICATION ERROR");
    EXPECT_EQ(text.rfind("No dialog with the scope!", 0), 0u) << text;
    // The old traces stay on screen while the link is down.
    EXPECT_GT(CountColour(Graph(), CouleurTrace[0]), 50);
    EXPECT_GT(GetRefreshCounters().recoveries, recoveriesBefore);

    scope->setFaults(SimFaults{});
    ASSERT_TRUE(WaitProcessed(3)) << fc.name;
    EXPECT_TRUE(WaitFor([] { return FenPrinc[FenMessage].load() == 0; }));
    EXPECT_GT(CountColour(Graph(), CouleurTrace[0]), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Links, InjectedFault,
    ::testing::Values(
        FaultCase{"NetworkMalformedHeader", false,
                  [](SimFaults& f) { f.traceFault = TraceReplyFault::MalformedHeader; }},
        FaultCase{"NetworkTruncatedBody", false, [](SimFaults& f) { f.traceFault = TraceReplyFault::TruncatedBody; }},
        FaultCase{"NetworkStall", false, [](SimFaults& f) { f.noReplyTo = {"GET /courbe"}; }},
        FaultCase{"NetworkDrop", false, [](SimFaults& f) { f.dropTraceLinkAfter = 100; }},
        FaultCase{"NetworkRefusedPort80", false,
                  [](SimFaults& f) {
                      f.dropTraceLinkAfter = 0;
                      f.refuseTracePort = true;
                  }},
        FaultCase{"UsbMalformedHeader", true, [](SimFaults& f) { f.traceFault = TraceReplyFault::MalformedHeader; }},
        FaultCase{"UsbBadPrefix", true, [](SimFaults& f) { f.traceFault = TraceReplyFault::BadUsbPrefix; }},
        FaultCase{"UsbTruncatedBody", true, [](SimFaults& f) { f.traceFault = TraceReplyFault::TruncatedBody; }},
        FaultCase{"UsbStall", true, [](SimFaults& f) { f.noReplyTo = {"ZC:HTTP?"}; }},
        FaultCase{"UsbDrop", true, [](SimFaults& f) { f.dropCommandLinkAfter = 100; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stopping -------------------------------------------------------------------

namespace {

// The pauses and reads a stop must cut short are made a minute long in these
// tests (or wait for ever); the limit leaves room for a sanitizer build on a
// machine at load 20 and still tells a prompt stop from one that waited them out.
constexpr int kStalledMs = 60000;
constexpr double kStopLimitMs = 20000;

// Stops the display and checks that the stop was prompt and complete.
void StopPromptly(double limitMs) {
    const double ms = MillisecondsOf([] { FermerAffichageTrace(); });
    EXPECT_LT(ms, limitMs);
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0);
    EXPECT_FALSE(RefreshThreadRunning());
    EXPECT_EQ(TacheTraceActivee.load(), 0);
    // A frame still queued for the window thread is dropped, not processed.
    const uint64_t processed = GetRefreshCounters().processed;
    uitest::ProcessEvents(60);
    EXPECT_EQ(GetRefreshCounters().processed, processed);
}

// The command session answers again after the stop.
void CommandSessionAnswers() {
    ViUInt32 n = 0;
    ASSERT_GE(viWrite(session, "*IDN?\r", 6, &n), 0);
    char reply[200] = {};
    ASSERT_GE(viRead(session, reply, sizeof reply - 1, &n), 0);
    EXPECT_EQ(std::string(reply).rfind("ZRN40", 0), 0u) << reply;
}

}  // namespace

TEST_F(TraceAtSim, StopDuringNetworkRecoveryPause) {
    Start(false);
    RefreshTimings t = GetRefreshTimings();
    t.networkRecoveryPauseMs = kStalledMs;
    SetRefreshTimings(t);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    scope->updateFaults([](SimFaults& f) { f.traceFault = TraceReplyFault::MalformedHeader; });
    ASSERT_TRUE(SawRecoveryBox());
    StopPromptly(kStopLimitMs);
    EXPECT_TRUE(WaitFor([] { return FenPrinc[FenMessage].load() == 0; }));
}

TEST_F(TraceAtSim, StopDuringStalledNetworkRead) {
    Start(false, kStalledMs);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    const size_t from = scope->logSize();
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"GET /courbe"}; });
    // The window thread keeps processing frames while the test waits for the request.
    ASSERT_TRUE(WaitFor([&] {
        return scope->waitFor([](const SimLogEntry& e) { return e.text.rfind("GET /courbe", 0) == 0; },
                              std::chrono::milliseconds(0), from);
    }));
    uitest::ProcessEvents(100);
    StopPromptly(kStopLimitMs);
}

TEST_F(TraceAtSim, StopDuringStalledUsbReadAndRecovery) {
    Start(true);
    RefreshTimings t = GetRefreshTimings();
    t.usbRecoveryPauseMs = kStalledMs;
    SetRefreshTimings(t);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    const size_t from = scope->logSize();
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"ZC:HTTP?"}; });
    ASSERT_TRUE(WaitFor([&] { return scope->waitForCommand("ZC:HTTP?", std::chrono::milliseconds(0), from); }));
    uitest::ProcessEvents(100);
    StopPromptly(kStopLimitMs);
    EXPECT_EQ(DialCom.load(), 0);
    scope->setFaults(SimFaults{});
    CommandSessionAnswers();
}

TEST_F(TraceAtSim, StopDuringUsbRecoveryReleasesTheToken) {
    Start(true);
    RefreshTimings t = GetRefreshTimings();
    t.usbRecoveryPauseMs = 5000;
    SetRefreshTimings(t);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    scope->updateFaults([](SimFaults& f) { f.traceFault = TraceReplyFault::BadUsbPrefix; });
    ASSERT_TRUE(SawRecoveryBox());
    scope->setFaults(SimFaults{});
    EXPECT_EQ(DialCom.load(), 1);  // the worker holds it for the whole recovery
    StopPromptly(kStopLimitMs);
    EXPECT_EQ(DialCom.load(), 0);
    ASSERT_NE(session, VI_NULL);
    // The re-opened session has the command session's settings again.
    EXPECT_EQ(Timeout(), 3000u);
    ViBoolean suppress = 1;
    viGetAttribute(session, VI_ATTR_SUPPRESS_END_EN, &suppress);
    EXPECT_EQ(suppress, VI_FALSE);
    CommandSessionAnswers();
}

TEST_F(TraceAtSim, StopDuringTokenWaitNeverTakesIt) {
    Start(true);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    ASSERT_TRUE(TakeDialCom(DialComWait::UiThread));
    const uint64_t exchanges = GetRefreshCounters().exchanges;
    uitest::ProcessEvents(150);
    StopPromptly(kStopLimitMs);
    EXPECT_TRUE(DialComHeldByMe());
    EXPECT_EQ(GetRefreshCounters().exchanges, exchanges);
    EXPECT_TRUE(ReleaseDialCom());
    EXPECT_EQ(DialCom.load(), 0);
}

// A stop while the instrument is still answering the worker's trace request on
// the USB command session: the display stops between two exchanges, so nothing
// of that reply is left on the session. The next query gets its own answer, and
// the close sequence's release (the reset, the pause, "ZC:USED 0", the close)
// reaches the instrument.
struct AfterStop {
    const char* name;
    std::function<void(SimInstrument&)> check;
};
void PrintTo(const AfterStop& c, std::ostream* os) {
    *os << c.name;
}

class StopDuringUsbExchange : public TraceAtSim, public ::testing::WithParamInterface<AfterStop> {};

TEST_P(StopDuringUsbExchange, LeavesNothingUnreadOnTheSession) {
    Start(true);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 150; });
    const size_t from = scope->logSize();
    ASSERT_TRUE(WaitFor([&] { return scope->waitForCommand("ZC:HTTP?", std::chrono::milliseconds(0), from); }));
    FermerAffichageTrace();
    EXPECT_FALSE(RefreshThreadRunning());
    EXPECT_EQ(DialCom.load(), 0);
    GetParam().check(*scope);
}

INSTANTIATE_TEST_SUITE_P(
    Stop, StopDuringUsbExchange,
    ::testing::Values(AfterStop{"QueryGetsItsOwnAnswer",
                                [](SimInstrument&) { CommandSessionAnswers(); }},
                      AfterStop{"ReleaseReachesTheInstrument",
                                [](SimInstrument& sim) {
                                    const size_t mark = sim.logSize();
                                    ConfigUsine(session);
                                    // The close waits for the reset before the release.
                                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
                                    CloseComm(&session, 1);
                                    EXPECT_TRUE(sim.waitForCommand("*RST", testsupport::kMustCome, mark));
                                    EXPECT_TRUE(sim.waitForCommand("ZC:USED 0", testsupport::kMustCome, mark));
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop right after a USB exchange that failed on its time-out, before the
// next cycle's recovery has emptied the session: the instrument's late reply
// is still on its way, and the stop must leave none of it for the next command.
TEST_F(TraceAtSim, StopAfterATimedOutUsbExchangeLeavesNothingUnread) {
    Start(true);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    // Held while the fault is set, so that the next exchange is the slow one.
    ASSERT_TRUE(TakeDialCom(DialComWait::UiThread));
    // Later than the exchange's 500 ms time-out.
    scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 900; });
    const uint64_t rejected = GetRefreshCounters().rejected;
    const size_t from = scope->logSize();
    ASSERT_TRUE(ReleaseDialCom());
    // The worker takes the token for the slow exchange; the test takes it back
    // as soon as the worker lets it go after the time-out, so that no recovery
    // empties the session before the stop.
    ASSERT_TRUE(WaitFor([] { return DialCom.load() == 1; }));
    ASSERT_TRUE(TakeDialCom(DialComWait::UiThread));
    ASSERT_TRUE(WaitFor([&] { return GetRefreshCounters().rejected > rejected; }));
    ASSERT_TRUE(scope->waitForCommand("ZC:HTTP?", std::chrono::milliseconds(0), from));
    FermerAffichageTrace();
    EXPECT_FALSE(RefreshThreadRunning());
    EXPECT_TRUE(ReleaseDialCom());
    EXPECT_EQ(DialCom.load(), 0);
    scope->setFaults(SimFaults{});
    CommandSessionAnswers();
}

TEST_F(TraceAtSim, ClosedPort80SessionEndsTheWorker) {
    Start(false);
    Launch();
    ASSERT_TRUE(WaitProcessed(1));
    CloseCommHTTP(&HTTP_session);
    ASSERT_TRUE(WaitFor([] { return !RefreshThreadRunning(); }));
    StopPromptly(kStopLimitMs);
}

TEST_F(TraceAtSim, NothingWithoutALink) {
    LancerAffichageTrace();
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0);
    EXPECT_FALSE(RefreshThreadRunning());
}

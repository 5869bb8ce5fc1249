// Queries, waits, autosets and the setup database at the simulated instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

#include "core/EditionProfile.h"
#include "core/SetupRecord.h"
#include "link/ProgAveugle.h"
#include "link/ProgramHooks.h"
#include "sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {

// What the autosets ask of the views, as a program's wiring answers it.
struct ViewAnswers {
    // Whether the spectrum view is open, whether a reference slot holds a trace, and the call that
    // empties a slot.
    std::function<bool()> spectrumViewOpen;
    std::function<bool(int)> referenceHoldsTrace;
    std::function<void(int)> clearReference;
};
// The hooks are global. Passing {} empties all three, so each test calls this again after its
// autoset. Otherwise lambdas capturing its locals by reference would outlive it.
void SetViewHooks(ViewAnswers a) {
    Hooks().spectrumViewOpen = std::move(a.spectrumViewOpen);
    Hooks().referenceHoldsTrace = std::move(a.referenceHoldsTrace);
    Hooks().clearReference = std::move(a.clearReference);
}
class Queries : public LinkAtSim {
protected:
    // Clearing the log after connecting means Received() shows only the commands the test itself
    // caused. A failed ASSERT returns from Start only, not from the test.
    void Start(SimConfig config) {
        StartInstrument(config);
        ASSERT_EQ(Connect(), VI_SUCCESS);
        scope->clearLog();
    }
    // Replies that do not come end at a short time-out.
    void ShortTimeout() { viSetAttribute(session, VI_ATTR_TMO_VALUE, 150); }
};
}  // namespace

// Each getter stores a dotted quad padded to three digits per group. The three queries go out in
// this order.
TEST_F(Queries, NetworkAddresses) {
    Start(Model(SimModel::ZRN40));
    // Seeding with "x" shows whether a getter wrote nothing.
    char address[16] = "x";
    char mask[16] = "x";
    char gateway[16] = "x";
    EXPECT_GE(GetAdresseIP(session, address), 0);
    EXPECT_GE(GetMasqueReseau(session, mask), 0);
    EXPECT_GE(GetPasserelleReseau(session, gateway), 0);
    EXPECT_STREQ(address, "192.168.000.100");
    EXPECT_STREQ(mask, "255.255.255.000");
    EXPECT_STREQ(gateway, "000.000.000.000");
    EXPECT_EQ(Received(),
              (std::vector<std::string>{":SYST:COMM:SOCK:ADDR?", ":SYST:COMM:SOCK:MASK?", ":SYST:COMM:SOCK:GATE?"}));
}

TEST_F(Queries, NetworkAddressRepliesThatAreNotDottedQuads) {
    // The simulator answers with three groups for the address and five for the mask.
    SimConfig config = Model(SimModel::ZRN40);
    config.ipAddress = "10.0.1";
    config.networkMask = "1.2.3.4.5";
    Start(config);
    // A reply that is not an address is refused and the known value stays:
    // blanks would be sent to the instrument and saved in the ".CFG".
    char address[16] = "10.0.0.7";
    char mask[16] = "255.0.0.0";
    EXPECT_NE(GetAdresseIP(session, address), VI_SUCCESS);
    EXPECT_STREQ(address, "10.0.0.7");
    EXPECT_NE(GetMasqueReseau(session, mask), VI_SUCCESS);
    EXPECT_STREQ(mask, "255.0.0.0");
}

// The one fault text silences all three queries, since each command contains it.
TEST_F(Queries, SilentNetworkQueries) {
    Start(Model(SimModel::ZRN40));
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"SYST:COMM:SOCK"}; });
    // With 150 ms instead of the resting 3000 ms, each silent query fails quickly.
    ShortTimeout();
    char address[16] = "keep";
    char mask[16] = "keep";
    char gateway[16] = "keep";
    EXPECT_NE(GetAdresseIP(session, address), VI_SUCCESS);
    EXPECT_STREQ(address, "keep");
    EXPECT_NE(GetMasqueReseau(session, mask), VI_SUCCESS);
    EXPECT_STREQ(mask, "keep");
    EXPECT_NE(GetPasserelleReseau(session, gateway), VI_SUCCESS);
    EXPECT_STREQ(gateway, "keep");
}

// 18 bytes hold the 17 characters of six upper-case hex pairs joined by dashes, plus the
// terminator.
TEST_F(Queries, MacAddressUpperCase) {
    Start(Model(SimModel::ZRN40));
    char mac[18] = {};
    EXPECT_GE(GetMacAdresse(session, mac), 0);
    EXPECT_STREQ(mac, "00-50-C2-5A-40-01");
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"ZC:CAL:MAC?"}; });
    ShortTimeout();
    std::strcpy(mac, "keep");
    EXPECT_NE(GetMacAdresse(session, mac), VI_SUCCESS);
    EXPECT_STREQ(mac, "keep");
}

// The ZRN40WL model sets bit 0x20 in the hardware configuration. The usage reply gives 125.5 hours
// and a count of 42.
TEST_F(Queries, HardwareOptionsAndUse) {
    SimConfig config = Model(SimModel::ZRN40WL);
    Start(config);
    int bits = 0;
    EXPECT_GE(GetConfigHard(session, &bits), 0);
    EXPECT_EQ(bits & 0x20, 0x20);
    double hours = 0;
    int count = 0;
    EXPECT_GE(LectureInfoSysteme(session, &hours, &count), 0);
    EXPECT_NEAR(hours, 125.5, 1e-6);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(Received(), (std::vector<std::string>{":ZC:CAL:HARD?", "ZC:CAL:INFOS?"}));

    // A garbled reply returns kNoReply, and the callers' values (77 and 9) stay untouched.
    scope->updateFaults([](SimFaults& f) { f.garbageReplyTo = {"ZC:CAL:HARD?", "ZC:CAL:INFOS?"}; });
    bits = 77;
    hours = 9;
    EXPECT_EQ(GetConfigHard(session, &bits), kNoReply);
    EXPECT_EQ(bits, 77);
    EXPECT_EQ(LectureInfoSysteme(session, &hours, &count), kNoReply);
    EXPECT_EQ(hours, 9);
    // The garbage list is cleared in the same update. Otherwise it would still apply alongside the
    // silence.
    scope->updateFaults([](SimFaults& f) {
        f.garbageReplyTo.clear();
        f.noReplyTo = {"ZC:CAL:HARD?"};
    });
    ShortTimeout();
    EXPECT_NE(GetConfigHard(session, &bits), VI_SUCCESS);
    EXPECT_EQ(bits, 77);
}

// Channel argument 1 maps to the instrument's suffix 2 in both queries. log[0] is the setting
// SensibAffVx sends, and exactly four commands go out.
TEST_F(Queries, ChannelSensitivityAndLabel) {
    Start(Model(SimModel::ZRN40));
    SensibAffVx(session, 1, 6);
    char label[4] = "xxx";
    double vpd = 0;
    EXPECT_GE(GetSensibVoie(session, 1, label, &vpd), 0);
    EXPECT_STREQ(label, "V");
    EXPECT_GT(vpd, 0.0);
    const auto log = Received();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "*opc?");
    EXPECT_EQ(log[2], ":VOLT2:RANG:PTP?");
    EXPECT_EQ(log[3], ":DISP:TRAC:Y:LAB2?");
}

TEST_F(Queries, SelfTestMasks) {
    struct Case {
        SimModel model;
        unsigned passed;
        int mask;
    } cases[] = {{SimModel::ZRN40, 0x333F, 0}, {SimModel::ZRN40, 0x3337, 8}, {SimModel::ZRN30, 0x0000, 0}};
    // Each case builds a fresh simulator. Both sessions are closed and server and scope reset
    // before Start opens new ones. For ZRN40 the mask is the bits of 0x333F that failed. For ZRN30
    // a reply of 0 still gives 0.
    for (const auto& c : cases) {
        SimConfig config = Model(c.model);
        config.selfTestPassed = c.passed;
        Start(config);
        int mask = -1;
        EXPECT_GE(ValeurAutotest(session, &mask), 0);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(Received(), (std::vector<std::string>{"*WAI", ":SYST:AUTOTEST?"}));
        CloseComm(&session, 1);
        CloseCommHTTP(&HTTP_session);
        server.reset();
        scope.reset();
    }
    // No answer counts as every test passed.
    SimConfig config = Model(SimModel::ZRN40);
    config.selfTestPassed = 0;
    Start(config);
    // The answer is silenced, and the mask seeded with -1 must come back as 0.
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"SYST:AUTOTEST?"}; });
    ShortTimeout();
    int mask = -1;
    ValeurAutotest(session, &mask);
    EXPECT_EQ(mask, 0);
}

// Both waits poll with *OPC? and must leave the session time-out at the resting 3000 ms.
// TrigLevelAuto then reads the setup back. No message box appears.
TEST_F(Queries, WaitsRestoreTheRestingTimeout) {
    Start(Model(SimModel::ZRN40));
    EXPECT_GE(LancerAutotest(session), 0);
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_EQ(Received(), (std::vector<std::string>{":SYST:AUTOT", "*OPC?"}));
    scope->clearLog();
    EXPECT_GE(TrigLevelAuto(session), 0);
    EXPECT_EQ(Timeout(), 3000u);
    const auto log = Received();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], ":TRIG:LEVEL:AUTO");
    EXPECT_EQ(log[1], "*OPC?");
    EXPECT_EQ(log[2], ":SYST:SET?");
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(Queries, WaitsOnADroppedLinkStillRestoreTheTimeout) {
    Start(Model(SimModel::ZRN40));
    // With the link dropped before any command, each call fails: LancerAutotest is negative and
    // both autosets return 0. The time-out is still put back each time.
    scope->updateFaults([](SimFaults& f) { f.dropCommandLinkAfter = 0; });
    EXPECT_LT(LancerAutotest(session), 0);
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_EQ(Autoset(session), 0);
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_EQ(AutosetChx(session, 0), 0);
    EXPECT_EQ(Timeout(), 3000u);
}

// The autoset sets channel 1 to 2 per division, runs, waits, reads that value back and then reads
// the whole setup. The time base comes from the instrument, the cursor mode stays, and the zoom
// mode becomes 0.
TEST_F(Queries, AutosetDoneReadsTheSetupBack) {
    Start(Model(SimModel::ZRN40));
    data.timeBaseIndex = 30;
    data.cursorMode = 0x11;
    data.zoomMode = 2;
    EXPECT_EQ(Autoset(session), 1);
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_EQ(data.timeBaseIndex, scope->database().timeBaseIndex);
    EXPECT_EQ(data.cursorMode, 0x11);  // the PC's view state stays
    EXPECT_EQ(data.zoomMode, 0);
    const auto log = Received();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], ":DISP:TRAC:Y:PDIV1 2");
    EXPECT_EQ(log[1], ":AUTOS:EXE");
    EXPECT_EQ(log[2], "*OPC?");
    EXPECT_EQ(log[3], ":DISP:TRAC:Y:PDIV1?");
    EXPECT_EQ(log[4], ":SYST:SET?");
}

// Indices 0 to 23 map through the table, for example 12 to 15, 11 to 16 and 23 to 0. Anything
// outside that range gives -1.
TEST(SpectrumAutoset, TimeBaseTable) {
    EXPECT_EQ(SpectrumTimeBaseAfterAutoset(12), 15);
    EXPECT_EQ(SpectrumTimeBaseAfterAutoset(11), 16);
    EXPECT_EQ(SpectrumTimeBaseAfterAutoset(0), 4);
    EXPECT_EQ(SpectrumTimeBaseAfterAutoset(23), 0);
    EXPECT_EQ(SpectrumTimeBaseAfterAutoset(24), -1);
    EXPECT_EQ(SpectrumTimeBaseAfterAutoset(-1), -1);
}

// The hooks report the spectrum view open and no reference holding a trace, and they count each
// clear.
TEST_F(Queries, AutosetWithSpectrumOpenMovesToItsTimeBase) {
    Start(Model(SimModel::ZRN40));
    int cleared = 0;
    SetViewHooks({[] { return true; }, [](int) { return false; }, [&](int) { ++cleared; }});
    const int result = Autoset(session);
    SetViewHooks({});
    ASSERT_EQ(result, 1);
    // The instrument's own autoset asks for time base 16 (0.2 ms/div); the
    // spectrum's table moves that to 20 (5 ms/div).
    EXPECT_EQ(data.timeBaseIndex, 20);
    EXPECT_EQ(data.requestedTimeBaseIndex, 20);
    // Time base 20 goes out as 5E-3 seconds per division.
    EXPECT_TRUE(scope->waitForCommand(":DISP:TRAC:X:PDIV 5E-3", testsupport::kMustCome));
    // Which branch runs depends on whether the autoset left channel 1 shown. The FFT offset is
    // read from the table at channel 1's sensitivity.
    if (data.shownCh1) {
        EXPECT_EQ(data.fftOffsetCh1, TableDecadrageFFT[data.sensitivityCh1]);
    } else {
        EXPECT_GE(cleared, 1);
    }
}

// On a failed autoset, the PC's setup goes back as a definite-length block. "#3" announces three
// length digits, here 572 bytes. The instrument's time base returns to 22.
TEST_F(Queries, AutosetFailedSendsThePcSetupBack) {
    SimConfig config = Model(SimModel::ZRN40);
    config.autosetSucceeds = false;
    Start(config);
    data.timeBaseIndex = 22;
    EXPECT_EQ(Autoset(session), 0);
    EXPECT_TRUE(scope->waitForCommand("SYST:SET #3572<572 bytes>", testsupport::kMustCome));
    EXPECT_EQ(scope->database().timeBaseIndex, 22);
    EXPECT_EQ(Timeout(), 3000u);
}

// Channel index 1 is channel 2. It is set to 2 per division before its vertical autoset. After the
// failure, the probe value 10 is sent back as the last command.
TEST_F(Queries, ChannelAutosetFailureRestoresTheProbe) {
    SimConfig config = Model(SimModel::ZRN40);
    config.autosetSucceeds = false;
    Start(config);
    data.probeCh2 = 10.0f;
    EXPECT_EQ(AutosetChx(session, 1), 0);
    ASSERT_TRUE(scope->waitForCommand(":DISP:TRAC:Y:PDIV2 10", testsupport::kMustCome));
    const auto log = Received();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], ":DISP:TRAC:Y:PDIV2 2");
    EXPECT_EQ(log[1], ":AUTOS:VERT INT2");
    EXPECT_EQ(log[3], ":DISP:TRAC:Y:PDIV2?");
    EXPECT_EQ(log.back(), ":DISP:TRAC:Y:PDIV2 10");
}

// The spectrum is closed, only slot 2 holds a trace, and clearReference is left empty. Three slots
// are asked about. Slot 2's trace turns refWanted3 on, while refWanted1 stays 0.
TEST_F(Queries, ChannelAutosetDone) {
    Start(Model(SimModel::ZRN40));
    int asked = 0;
    SetViewHooks({[] { return false; },
                         [&](int slot) {
                             ++asked;
                             return slot == 2;
                         },
                         nullptr});
    const int result = AutosetChx(session, 0);
    SetViewHooks({});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(data.refWanted3, 1);
    EXPECT_EQ(data.refWanted1, 0);
    EXPECT_EQ(asked, 3);
}

// ---- Setup database on the link ----

TEST_F(Queries, ReadKeepsThePcViewFields) {
    // The instrument holds zoom 2, XY 2, time base 21 and delay -1234. Reading takes the time base
    // and delay and sets the zoom mode to 0. xyShown, fftFirstLine and phaseTrace keep the PC's
    // values. Only one query is sent.
    Start(Model(SimModel::ZRN40));
    InstrumentDatabase db = scope->database();
    db.zoomMode = 2;
    db.xyShown = 2;
    db.timeBaseIndex = 21;
    db.triggerDelay = -1234;
    scope->setDatabase(db);
    data.xyShown = 0;
    data.fftFirstLine = 77;
    data.phaseTrace = 2;
    LireConfig();
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(data.timeBaseIndex, 21);
    EXPECT_EQ(data.triggerDelay, -1234);
    EXPECT_EQ(data.zoomMode, 0);
    EXPECT_EQ(data.xyShown, 0);
    EXPECT_EQ(data.fftFirstLine, 77);
    EXPECT_EQ(data.phaseTrace, 2);
    EXPECT_EQ(Received(), std::vector<std::string>{":SYST:SET?"});
}

// The sent fields reach the instrument. Resetting data to init_par before reading proves that the
// read, not leftover state, brings them back.
TEST_F(Queries, SendThenReadRoundTrip) {
    Start(Model(SimModel::ZRN40));
    data.timeBaseIndex = 19;
    data.offsetCh1 = -40;
    data.probeCh2 = 100.0f;
    data.reserved104 = 1;
    EnvoyerConfig();
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_TRUE(scope->waitForCommand("SYST:SET #3572<572 bytes>", testsupport::kMustCome));
    const InstrumentDatabase there = scope->database();
    EXPECT_EQ(there.timeBaseIndex, 19);
    EXPECT_EQ(there.offsetCh1, -40);
    EXPECT_EQ(there.probeCh2, 100.0f);
    EXPECT_EQ(there.reserved104, 1);
    const InstrumentDatabase sent = data;
    data = init_par;
    LireConfig();
    EXPECT_EQ(data.timeBaseIndex, 19);
    EXPECT_EQ(data.offsetCh1, -40);
    EXPECT_EQ(data.reserved104, sent.reserved104);
}

// The faults are a bad checksum, a block cut to 500 of its 572 bytes, garbage and silence. Each
// must leave data unchanged byte for byte and show exactly one message with the given title and
// text.
TEST_F(Queries, BadBlocksChangeNothing) {
    struct Case {
        std::function<void(SimFaults&)> fault;
        const char* title;
        const char* text;
    } cases[] = {
        {[](SimFaults& f) { f.badDatabaseChecksum = true; }, "CHECKSUM ERROR", "Checksum error in read configuration."},
        {[](SimFaults& f) { f.truncateBlocksTo = 500; }, "ERROR !", "Read configuration is wrong."},
        {[](SimFaults& f) { f.garbageReplyTo = {"SYST:SET?"}; }, "ERROR !", "Read configuration is wrong."},
        {[](SimFaults& f) { f.noReplyTo = {"SYST:SET?"}; }, "ERROR !", "Read configuration is wrong."},
    };
    Start(Model(SimModel::ZRN40));
    data.timeBaseIndex = 33;
    const InstrumentDatabase before = data;
    for (const auto& c : cases) {
        // Resetting first stops the previous case's fault from carrying into this one.
        scope->setFaults(SimFaults{});
        scope->updateFaults(c.fault);
        messages.Expect();
        ShortTimeout();
        LireConfig();
        EXPECT_EQ(std::memcmp(&data, &before, sizeof data), 0) << c.text;
        ASSERT_EQ(messages.seen.size(), 1u) << c.text;
        EXPECT_EQ(messages.seen[0].first, c.title);
        EXPECT_EQ(messages.seen[0].second, c.text);
        EXPECT_EQ(Timeout(), 150u);  // the caller's time-out stays
    }
    // The link is still in step afterwards.
    scope->setFaults(SimFaults{});
    messages.seen.clear();
    // A read with no fault, after the four failures, succeeds silently and takes the instrument's
    // time base.
    LireConfig();
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(data.timeBaseIndex, scope->database().timeBaseIndex);
}

// The teaching edition's autoset: the instrument shows both channels, the
// references are kept wanted where their slots hold traces, the trigger goes DC.
TEST_F(Queries, TeachingAutosetKeepsReferencesAndSetsDcTrigger) {
    // The hooks report the spectrum open and every slot holding a trace, and they record any slot
    // cleared.
    Start(Model(SimModel::ZRN30));
    std::vector<int> cleared;
    SetViewHooks({[] { return true; }, [](int) { return true; }, [&](int slot) { cleared.push_back(slot); }});
    zrn::ChooseEdition(zrn::EditionKind::Teaching);
    data.refWanted1 = 0;
    data.refWanted2 = 0;
    const int result = Autoset(session);
    // The edition and hooks are put back before the ASSERT below, so a failure cannot leave the
    // teaching edition or these lambdas for later tests.
    zrn::ChooseEdition(zrn::EditionKind::Full);
    SetViewHooks({});
    ASSERT_EQ(result, 1);
    EXPECT_EQ(data.shownCh1, 1);
    EXPECT_EQ(data.shownCh2, 1);
    EXPECT_EQ(data.refWanted1, 1);
    EXPECT_EQ(data.refWanted2, 1);
    EXPECT_TRUE(cleared.empty());
    // Coupling value 1 is the DC coupling that the command below sends.
    EXPECT_EQ(data.triggerCouplingCh1, 1);
    EXPECT_EQ(data.triggerCouplingCh2, 1);
    ASSERT_TRUE(scope->waitForCommand(":TRIG:COUP DC", testsupport::kMustCome));
    // No spectrum step in the teaching edition.
    for (const auto& e : Received()) EXPECT_EQ(e.find("DISP:TRAC:X:PDIV"), std::string::npos);
}

// The list's reachability probes: their own sessions, never the live one.
#include "support/program_fixture.h"

#include "link/ProgAveugle.h"

using namespace apptest;

namespace {

struct ProbeCase {
    SimModel model;
    bool wifiOn;
    const char* entrySerial;
    int state;
};

class ProbeState : public AppAtSim, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeState, AnswersForTheEntrysInstrument) {
    const ProbeCase& c = GetParam();
    SimConfig config;
    config.model = c.model;
    config.serial = "ZR40001";
    config.wifiOn = c.wifiOn;
    StartInstrument(config);
    CopierTexte(::Setup.serialNumber, c.entrySerial);
    EXPECT_EQ(TestDispoScope(server->commandResource().c_str(), 0), c.state);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_FALSE(scope->inUse()) << "a probe never marks the instrument as used";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbeState,
                         ::testing::Values(ProbeCase{SimModel::ZRN40, false, "ZR40001", 1},
                                           ProbeCase{SimModel::ZRN40, false, "zr40001", 1},
                                           ProbeCase{SimModel::ZRN40, false, "ZR49999", 0},
                                           ProbeCase{SimModel::ZRN40WL, true, "ZR40001", 2},
                                           ProbeCase{SimModel::ZRN40WL, false, "ZR40001", 1}));

// The program's own probe waits 300 ms for the identification and no longer:
// an instrument whose every reply comes 1.5 s late is not this entry's (the
// same instrument answering at once is, case /0 above).
TEST_F(AppAtSim, TheProbeDoesNotWaitForALateIdentification) {
    ReglerAttentesSonde(ProbeWaits{});
    SimConfig config;
    config.serial = "ZR40001";
    StartInstrument(config);
    scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 1500; });
    CopierTexte(::Setup.serialNumber, "ZR40001");
    EXPECT_EQ(TestDispoScope(server->commandResource().c_str(), 0), 0);
}

TEST_F(AppAtSim, ProbesLeaveTheLiveSessionAlone) {
    StartInstrument();
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, {127, 0, 0, 1});
    AffichePanelCom();
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    const ViSession live = session;
    // The instrument is held by the live session: the probe's own open is refused.
    EXPECT_EQ(TestDispoScope(server->commandResource().c_str(), 0), 0);
    TestPing(::Setup);
    EXPECT_EQ(session, live);
    char address[16] = {};
    EXPECT_GE(GetAdresseIP(session, address), 0);
    EXPECT_STRNE(address, "");
}

TEST_F(AppAtSim, NoProbeWithoutResourceManager) {
    StartInstrument();
    const ViSession rm = rSession;
    rSession = VI_NULL;
    CopierTexte(::Setup.serialNumber, "ZR40001");
    EXPECT_EQ(TestDispoScope(server->commandResource().c_str(), 0), 0);
    EXPECT_EQ(TestDispoScope(nullptr, 0), 0);
    rSession = rm;
    EXPECT_TRUE(scope->log().empty());
}

}  // namespace

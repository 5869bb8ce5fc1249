// The command session as a user meets it after the instrument was switched off
// and on, at the end of the task, and with network fields that are not
// addresses: against the simulated instrument over loopback.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {

class Recovery : public LinkAtSim {
protected:
    // The instrument is switched off and on: every connection drops, and a
    // fresh instrument (its claim cleared, its settings its own) answers on the
    // same ports.
    void PowerCycle(SimConfig config) {
        SimServerOptions o;
        o.commandPort = server->commandPort();
        o.tracePort = server->tracePort();
        server.reset();
        scope = std::make_unique<SimInstrument>(config);
        server = std::make_unique<SimServer>(*scope, o);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }
    int Count(const std::string& command) const {
        int n = 0;
        for (const std::string& c : Received())
            if (c == command) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Recovery, ALiveSessionIsKeptAndTheInstrumentClaimedAgain) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    const ViSession before = session;
    scope->clearLog();
    ASSERT_EQ(RetablirSessionCommande(RessourceName[0], &session), 0);
    EXPECT_EQ(session, before);
    ASSERT_TRUE(scope->waitForCommand("DINT OFF", testsupport::kMustCome));
    EXPECT_EQ(Received(), (std::vector<std::string>{"*IDN?", "ZC:USED 1", "FORM:DATA INT", "DINT OFF"}));
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_TRUE(scope->inUse());
}

TEST_F(Recovery, ADeadSessionIsOpenedAgainAtTheRestartedInstrument) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    LiaisonPerdue = 1;
    PowerCycle(Model(SimModel::ZRN40));
    EXPECT_FALSE(scope->inUse());
    ASSERT_EQ(RetablirSessionCommande(RessourceName[0], &session), 0);
    ASSERT_NE(session, VI_NULL);
    EXPECT_EQ(LiaisonPerdue.load(), 0);
    // Identified, asked whether in use, claimed and set to integer data again.
    ASSERT_TRUE(scope->waitForCommand("DINT OFF", testsupport::kMustCome));
    const std::vector<std::string> got = Received();
    const std::vector<std::string> want = {"*IDN?", "ZC:USED?", "ZC:USED 1", "FORM:DATA INT", "DINT OFF"};
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5), want);
    EXPECT_TRUE(scope->inUse());
    // The reopened session carries commands.
    scope->clearLog();
    ASSERT_GE(TimeBase(session, 10), 0);  // 2 µs per division
    EXPECT_TRUE(scope->waitForCommand(":DISP:TRAC:X:PDIV 2E-6", testsupport::kMustCome))
        << ::testing::PrintToString(Received());
}

TEST_F(Recovery, AnInstrumentClaimedMeanwhileIsRefusedAndTheSessionClosed) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    SimConfig other = Model(SimModel::ZRN40);
    PowerCycle(other);
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    messages.Expect(1);
    EXPECT_EQ(RetablirSessionCommande(RessourceName[0], &session), kInitComInUse);
    EXPECT_EQ(session, VI_NULL);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].first, "INSTRUMENT ERROR");
}

// An end task (logout, kill) releases the claim at once, so that the next start
// is not refused; no reset is sent.
TEST_F(Recovery, TheEndOfTheTaskReleasesTheInstrument) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    ASSERT_TRUE(scope->inUse());
    scope->clearLog();
    LibererFinDeTache(&session);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(rmSession, VI_NULL);
    EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome));
    EXPECT_EQ(Count("*RST"), 0);
    EXPECT_FALSE(scope->inUse());
    // The next start drives it.
    EXPECT_EQ(Connect(), VI_SUCCESS);
}

TEST_F(Recovery, TheEndOfTheTaskDoesNotWaitForAStalledInstrument) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"*"}; });
    LibererFinDeTache(&session);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome));
}

// ---- Network fields -------------------------------------------------------------

TEST(NetworkFields, DottedAddressesAreTheOnlyValidOnes) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"192.168.001.100", true},  {"10.0.0.5", true},    {"0.0.0.0", true},       {"255.255.255.255", true},
        {"   .   .   .   ", false}, {"", false},           {"10.0.1", false},       {"1.2.3.4.5", false},
        {"256.1.1.1", false},       {"1..2.3", false},     {"1.2.3.4 ", false},     {"1234.1.1.1", false},
        {"a.b.c.d", false},         {"192.168.1.", false}, {".192.168.1.1", false},
    };
    for (const Case& c : cases) {
        char field[16] = {};
        std::strncpy(field, c.text, sizeof field - 1);
        EXPECT_EQ(AdresseIPValide(field, sizeof field), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(AcceptDottedText(c.text), c.valid) << '"' << c.text << '"';
    }
    // Without a terminator inside the field nothing is an address.
    const char full[16] = {'1', '9', '2', '.', '1', '6', '8', '.', '0', '0', '1', '.', '1', '0', '0', '0'};
    EXPECT_FALSE(AdresseIPValide(full, sizeof full));
}

TEST(NetworkFields, ANonAddressTakesTheLastValidValue) {
    InstrumentDatabase db = init_par;
    std::strcpy(db.ipAddress, "10.1.2.3");
    std::strcpy(db.networkMask, "255.0.0.0");
    std::strcpy(db.gatewayAddress, "10.1.2.254");
    EXPECT_EQ(CorrigerChampsReseau(&db), 0);
    InstrumentDatabase bad = init_par;
    std::strcpy(bad.ipAddress, "   .   .   .   ");
    std::strcpy(bad.networkMask, "");
    std::strcpy(bad.gatewayAddress, "1.2.3");
    EXPECT_EQ(CorrigerChampsReseau(&bad), 3);
    EXPECT_STREQ(bad.ipAddress, "10.1.2.3");
    EXPECT_STREQ(bad.networkMask, "255.0.0.0");
    EXPECT_STREQ(bad.gatewayAddress, "10.1.2.254");
}

// A silent address query leaves the address; the database then sent to the
// instrument and the ".cfg" saved carry it, never blanks.
TEST_F(Recovery, ASilentAddressQueryNeverReachesTheInstrumentOrTheFile) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    std::strcpy(data.ipAddress, "127.0.0.1");
    std::strcpy(data.networkMask, "255.0.0.0");
    std::strcpy(data.gatewayAddress, "0.0.0.0");
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"SYST:COMM:SOCK"}; });
    viSetAttribute(session, VI_ATTR_TMO_VALUE, 150);
    GetPasserelleReseau(session, data.gatewayAddress);
    GetMasqueReseau(session, data.networkMask);
    GetAdresseIP(session, data.ipAddress);
    EXPECT_STREQ(data.ipAddress, "127.0.0.1");
    EXPECT_STREQ(data.networkMask, "255.0.0.0");
    scope->setFaults(SimFaults{});
    viSetAttribute(session, VI_ATTR_TMO_VALUE, 3000);
    // The connection then sends the database with the address it kept.
    EnvoyerConfig();
    EXPECT_STREQ(data.ipAddress, "127.0.0.1");
    // A non-address that got into the database some other way is not sent...
    std::memcpy(data.ipAddress, "   .   .   .   ", 16);
    scope->clearLog();
    EnvoyerConfig();
    // The block went out from `data`, whose address is the last valid one again.
    EXPECT_EQ(Count("SYST:SET #3572<572 bytes>"), 1) << ::testing::PrintToString(Received());
    EXPECT_STREQ(data.ipAddress, "127.0.0.1");
    // ... nor saved.
    QTemporaryDir dir;
    const std::string cfg = dir.path().toStdString() + "/Lab.ini.CFG";
    std::memcpy(data.ipAddress, "   .   .   .   ", 16);
    SauveConfigScope(cfg.c_str());
    data = init_par;
    ASSERT_EQ(ChargeConfigScope(cfg.c_str(), 1), 1);
    EXPECT_STREQ(data.ipAddress, "127.0.0.1");
    EXPECT_STREQ(data.networkMask, "255.0.0.0");
}

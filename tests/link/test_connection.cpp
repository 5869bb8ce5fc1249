// Connection and identification against each model of the simulated instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/SetupRecord.h"
#include "link/ProgAveugle.h"
#include "link/ProgramHooks.h"
#include "platform/thread/end_of_task.h"
#include "core/ScaleTables.h"
#include "sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {
struct ModelCase {
    SimModel model;
    const char* name;
    int number;
    const double* sens;
};

bool Contains(const std::vector<std::string>& log, const std::string& text) {
    for (const auto& e : log)
        if (e == text) return true;
    return false;
}
}  // namespace

TEST_F(LinkAtSim, EachModelConnectsAndIsClaimed) {
    const ModelCase cases[] = {
        {SimModel::ZRN40, "ZRN40", 40, SensRange1},
        {SimModel::ZRN30, "ZRN30", 30, SensRange2},
        {SimModel::ZRN10, "ZRN10", 10, SensRange2},
        {SimModel::ZRN40WL, "ZRN40WL", 40, SensRange1},
    };
    for (const auto& c : cases) {
        SimConfig config = Model(c.model);
        config.serial = std::string("SN-") + c.name;
        StartInstrument(config);
        EXPECT_EQ(Connect(), VI_SUCCESS) << c.name;
        EXPECT_STREQ(::Setup.modelName, c.name);
        EXPECT_EQ(::Setup.modelNumber, c.number);
        EXPECT_STREQ(::Setup.serialNumber, config.serial.c_str());
        EXPECT_STREQ(::Setup.identityExtra, "HW1");
        EXPECT_DOUBLE_EQ(::Setup.firmwareVersion, 2.31);
        for (int i = 0; i < kSensRangeCount; ++i) EXPECT_EQ(SensRange[i], c.sens[i]) << c.name << i;
        EXPECT_EQ(CnxEthernet.load(), 1);
        EXPECT_EQ(CnxHttp.load(), 1);
        EXPECT_NE(HTTP_session, VI_NULL);
        EXPECT_TRUE(scope->inUse());
        const auto log = Received();
        EXPECT_TRUE(Contains(log, "*IDN?"));
        EXPECT_TRUE(Contains(log, "ZC:USED?"));
        EXPECT_TRUE(Contains(log, "ZC:USED 1"));
        EXPECT_TRUE(Contains(log, "FORM:DATA INT"));
        EXPECT_TRUE(Contains(log, "DINT OFF"));
        EXPECT_TRUE(Contains(log, ":ZC:CAL:HARD?"));
        // The whole opening exchange byte for byte: the identification with its
        // leading carriage return, the claim, integer data, the option bits and,
        // with a Wi-Fi module, its state.
        std::string opening = "\r*IDN?\rZC:USED?\rZC:USED 1\rFORM:DATA INT;DINT OFF\r:ZC:CAL:HARD?\r";
        if (c.model == SimModel::ZRN40WL) opening += ":SYST:COMM:WIFI?\r";
        EXPECT_EQ(scope->rawReceived(SimLink::Tcp), opening) << c.name;
        EXPECT_EQ(ModuleWifi.load(), c.model == SimModel::ZRN40WL ? 1 : 0);
        EXPECT_EQ(Timeout(), 3000u);
        CloseComm(&session, 1);
        EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome));
        EXPECT_EQ(session, VI_NULL);
        EXPECT_EQ(rmSession, VI_NULL);
        CloseCommHTTP(&HTTP_session);
        EXPECT_EQ(HTTP_session, VI_NULL);
        EXPECT_FALSE(scope->inUse());
        EXPECT_TRUE(scope->unknownCommands().empty());
        server.reset();
        scope.reset();
    }
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LinkAtSim, InUseModel40IsRefused) {
    StartInstrument(Model(SimModel::ZRN40));
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    messages.Expect();
    EXPECT_EQ(Connect(), kInitComInUse);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(rmSession, VI_NULL);
    EXPECT_EQ(HTTP_session, VI_NULL);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].first, "INSTRUMENT ERROR");
    EXPECT_FALSE(Contains(Received(), "ZC:USED 1"));
    // Its link is closed: a new session may open at once.
    EXPECT_TRUE(testsupport::Eventually([&] { return server->connectionCount() == 0; },
                                        [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }))
        << server->connectionCount();
}

TEST_F(LinkAtSim, InUseModel30IsAccepted) {
    StartInstrument(Model(SimModel::ZRN30));
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    EXPECT_EQ(Connect(), VI_SUCCESS);
    EXPECT_NE(session, VI_NULL);
    EXPECT_TRUE(Contains(Received(), "ZC:USED 1"));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LinkAtSim, SilentTracePortTakesThreeTriesAndOneMessage) {
    StartInstrument(Model(SimModel::ZRN40));
    scope->updateFaults([](SimFaults& f) { f.refuseTracePort = true; });
    messages.Expect();
    // The link's pauses, counted as they are served: one of 1 s after each failed try.
    std::vector<double> pauses;
    Hooks().delay = [&](double seconds) {
        pauses.push_back(seconds);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    const auto start = std::chrono::steady_clock::now();
    const int result = Connect();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    Hooks().delay = nullptr;
    EXPECT_EQ(result, 0);
    // Three pauses of 1 s; beside them only the link's short waits for its turn.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 1.0), 3) << ::testing::PrintToString(pauses);
    EXPECT_TRUE(std::all_of(pauses.begin(), pauses.end(), [](double p) { return p == 1.0 || p < 0.1; }))
        << ::testing::PrintToString(pauses);
    EXPECT_GE(elapsed, std::chrono::milliseconds(2900));
    EXPECT_EQ(CnxHttp.load(), 0);
    EXPECT_EQ(HTTP_session, VI_NULL);
    EXPECT_NE(session, VI_NULL);  // the command link stays
    EXPECT_NE(rmSession, VI_NULL);
    EXPECT_EQ(CnxEthernet.load(), 1);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].first, "COMMUNICATION ERROR");
    EXPECT_EQ(messages.seen[0].second, "No dialog with the scope!\n");
}

TEST_F(LinkAtSim, SecondInitComLeavesTheTraceSessionAlone) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    const ViSession http = HTTP_session;
    ASSERT_NE(http, VI_NULL);
    CloseComm(&session, 1);
    // The release reaches the instrument before the next connection asks whether it is in use.
    ASSERT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome));
    EXPECT_EQ(Connect(), VI_SUCCESS);
    EXPECT_EQ(HTTP_session, http);
    EXPECT_EQ(CnxHttp.load(), 1);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LinkAtSim, WifiOnOverUsbSetsActivWiFi) {
    SimConfig config = Model(SimModel::ZRN40WL);
    config.wifiOn = true;
    StartInstrument(config, true);
    ASSERT_EQ(Connect(true), VI_SUCCESS);
    EXPECT_EQ(ModuleWifi.load(), 1);
    EXPECT_EQ(ActivWiFi.load(), 1);
    EXPECT_EQ(DialWiFi.load(), 0);
    EXPECT_EQ(HTTP_session, VI_NULL);  // no trace session on USB
    EXPECT_TRUE(Contains(Received(), ":SYST:COMM:WIFI?"));
}

TEST_F(LinkAtSim, WifiOnOverTheNetworkSetsDialWiFi) {
    SimConfig config = Model(SimModel::ZRN40WL);
    config.wifiOn = true;
    StartInstrument(config);
    ASSERT_EQ(Connect(), VI_SUCCESS);
    EXPECT_EQ(DialWiFi.load(), 1);
    EXPECT_EQ(ActivWiFi.load(), 0);
}

TEST_F(LinkAtSim, NoSessionGivesMinusOneAndNothingOpen) {
    StartInstrument(Model(SimModel::ZRN40));
    const std::string resource = server->commandResource();
    server->stop();  // nobody listens any more
    DialUSB = 0;
    EXPECT_EQ(InitCom(resource.c_str(), &session), kInitComOpenFailed);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(rmSession, VI_NULL);
    EXPECT_EQ(CnxEthernet.load(), 0);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LinkAtSim, FailedIdentificationClosesEverythingAndKeepsTheRecord) {
    StartInstrument(Model(SimModel::ZRN30));
    std::strcpy(::Setup.modelName, "ZRN40");
    ::Setup.modelNumber = 40;
    scope->updateFaults([](SimFaults& f) { f.dropCommandLinkAfter = 0; });
    const int result = Connect();
    EXPECT_LT(result, 0);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(rmSession, VI_NULL);
    EXPECT_EQ(HTTP_session, VI_NULL);
    EXPECT_EQ(CnxEthernet.load(), 0);
    EXPECT_STREQ(::Setup.modelName, "ZRN40");
    EXPECT_EQ(::Setup.modelNumber, 40);
}

// An identification that names no model of the family (garbage, another
// device) is a wrong reply: nothing is claimed, the record keeps what it had.
TEST_F(LinkAtSim, IdentificationOfNoKnownModelIsRefused) {
    StartInstrument(Model(SimModel::ZRN30));
    std::strcpy(::Setup.modelName, "ZRN40");
    std::strcpy(::Setup.serialNumber, "KEPT");
    ::Setup.modelNumber = 40;
    scope->updateFaults([](SimFaults& f) { f.garbageReplyTo = {"*IDN?"}; });
    EXPECT_EQ(Connect(), kInitComWrongReply);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(rmSession, VI_NULL);
    EXPECT_EQ(HTTP_session, VI_NULL);
    EXPECT_EQ(CnxEthernet.load(), 0);
    EXPECT_STREQ(::Setup.modelName, "ZRN40");
    EXPECT_STREQ(::Setup.serialNumber, "KEPT");
    EXPECT_EQ(::Setup.modelNumber, 40);
    for (const std::string& c : Received()) EXPECT_EQ(c.find("ZC:USED"), std::string::npos) << c;
}

TEST_F(LinkAtSim, ScrutationUsbReopensTheSession) {
    StartInstrument(Model(SimModel::ZRN40), true);
    ASSERT_EQ(Connect(true), VI_SUCCESS);
    const ViSession before = session;
    viSetAttribute(session, VI_ATTR_TMO_VALUE, 100);  // the drain ends at the time-out
    EXPECT_EQ(ScrutationUSB(), 0);
    ASSERT_NE(session, VI_NULL);
    (void)before;
    scope->clearLog();
    viSetAttribute(session, VI_ATTR_TMO_VALUE, 3000);
    char address[16] = {};
    EXPECT_GE(GetAdresseIP(session, address), 0);
    EXPECT_STREQ(address, "192.168.000.100");
}

// The end of the program asked while connecting to an instrument that answers late: the
// exchange under way finishes, the connection stops before its next one, and an instrument
// already claimed is released; nothing stays open. The instrument has the Wi-Fi module, so
// it is asked more after its claim; the end asked when the claim reaches it comes while the
// connection writes its next query or waits for that query's reply.
TEST_F(LinkAtSim, AnEndAskedWhileConnectingStopsBeforeTheNextExchange) {
    struct Case {
        const char* endAt;  // the end is asked as soon as the instrument receives this
        bool usb;
        std::vector<std::string> after;  // what the instrument receives after it
        const char* inFlight;            // a query that may be on its way when the end comes
    };
    const Case cases[] = {
        {"*IDN?", false, {}, nullptr},
        {"ZC:USED?", false, {}, nullptr},
        {"ZC:USED 1", false, {"FORM:DATA INT", "DINT OFF", "ZC:USED 0"}, ":ZC:CAL:HARD?"},
        {":ZC:CAL:HARD?", false, {"ZC:USED 0"}, nullptr},
        {":SYST:COMM:WIFI?", true, {"ZC:USED 0"}, nullptr},
    };
    for (const Case& c : cases) {
        StartInstrument(Model(SimModel::ZRN40WL), c.usb);
        scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 300; });
        std::thread ender([&] {
            if (scope->waitForCommand(c.endAt, testsupport::kMustCome)) end_of_task::Ask();
        });
        const int rc = Connect(c.usb);
        ender.join();
        const bool asked = end_of_task::Asked();
        end_of_task::Forget();
        EXPECT_TRUE(asked) << c.endAt;
        EXPECT_EQ(rc, kInitComEnded) << c.endAt;
        EXPECT_EQ(session, VI_NULL) << c.endAt;
        EXPECT_EQ(rmSession, VI_NULL) << c.endAt;
        EXPECT_EQ(HTTP_session, VI_NULL) << c.endAt;
        EXPECT_EQ(CnxEthernet.load(), 0) << c.endAt;
        if (!c.after.empty()) {
            EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // anything sent late would show
        const auto log = Received();
        const auto at = std::find(log.begin(), log.end(), std::string(c.endAt));
        ASSERT_NE(at, log.end()) << c.endAt;
        std::vector<std::string> after(at + 1, log.end());
        if (c.inFlight) after.erase(std::remove(after.begin(), after.end(), c.inFlight), after.end());
        EXPECT_EQ(after, c.after) << c.endAt;
        EXPECT_FALSE(scope->inUse()) << c.endAt;
        server.reset();
        scope.reset();
        linktest::CloseEverything();
    }
}

// The exchanges that follow the identification, in both editions, each only while the end
// of the program is not asked: the end asked while one waits for its reply stops the
// sequence before the next, and the instrument is released.
TEST_F(LinkAtSim, TheConnectionsExchangesStopAtTheEndAndReleaseTheInstrument) {
    StartInstrument(Model(SimModel::ZRN40), true);
    ASSERT_EQ(Connect(true), VI_SUCCESS);
    scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 300; });
    const size_t from = scope->log().size();
    std::thread ender([&] {
        if (scope->waitForCommand(":SYST:COMM:SOCK:GATE?", testsupport::kMustCome, from)) end_of_task::Ask();
    });
    char mac[40] = {}, gateway[40] = {}, mask[40] = {};
    std::vector<int> ran;
    const bool complete = EtapesConnexion(&session, {
        [&] { ran.push_back(1), GetMacAdresse(session, mac); },
        [&] { ran.push_back(2), GetPasserelleReseau(session, gateway); },
        [&] { ran.push_back(3), GetMasqueReseau(session, mask); },
    });
    ender.join();
    const bool asked = end_of_task::Asked();
    end_of_task::Forget();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(complete);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(rmSession, VI_NULL);
    EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome, from));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // anything sent late would show
    const auto log = Received();
    const auto at = std::find(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(),
                              std::string(":SYST:COMM:SOCK:GATE?"));
    ASSERT_NE(at, log.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, log.end()), std::vector<std::string>{"ZC:USED 0"});
    EXPECT_FALSE(scope->inUse());
}

// The step runner checks the end before every step and after the last: the end asked inside
// any step (the last included) stops the run there, reports it cut and releases the
// instrument; a run the end never reaches completes with the instrument still claimed.
TEST_F(LinkAtSim, TheStepRunnerStopsAfterTheStepTheEndCameInWhicheverItIs) {
    const std::vector<std::string> queries = {":ZC:CAL:MAC?", ":SYST:COMM:SOCK:GATE?",
                                              ":SYST:COMM:SOCK:MASK?"};
    for (int endIn = 0; endIn <= 3; ++endIn) {  // 0: the end never comes
        StartInstrument(Model(SimModel::ZRN40), true);
        ASSERT_EQ(Connect(true), VI_SUCCESS) << endIn;
        const size_t from = scope->log().size();
        char mac[40] = {}, gateway[40] = {}, mask[40] = {};
        std::vector<int> ran;
        auto step = [&](int n, auto exchange) {
            ran.push_back(n);
            exchange();
            if (n == endIn) end_of_task::Ask();
        };
        const bool complete = EtapesConnexion(&session, {
            [&] { step(1, [&] { GetMacAdresse(session, mac); }); },
            [&] { step(2, [&] { GetPasserelleReseau(session, gateway); }); },
            [&] { step(3, [&] { GetMasqueReseau(session, mask); }); },
        });
        const bool asked = end_of_task::Asked();
        end_of_task::Forget();
        EXPECT_EQ(asked, endIn != 0) << endIn;
        const int ranTo = endIn == 0 ? 3 : endIn;
        std::vector<int> expected;
        for (int n = 1; n <= ranTo; ++n) expected.push_back(n);
        EXPECT_EQ(ran, expected) << endIn;
        EXPECT_EQ(complete, endIn == 0) << endIn;
        std::vector<std::string> sent(queries.begin(), queries.begin() + ranTo);
        if (endIn != 0) {
            sent.push_back("ZC:USED 0");
            EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", std::chrono::seconds(2), from)) << endIn;
            EXPECT_EQ(session, VI_NULL) << endIn;
            EXPECT_FALSE(scope->inUse()) << endIn;
        } else {
            EXPECT_NE(session, VI_NULL);
            EXPECT_TRUE(scope->inUse());
        }
        const auto log = Received();
        std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
        EXPECT_EQ(after, sent) << endIn;
        server.reset();
        scope.reset();
        linktest::CloseEverything();
    }
}

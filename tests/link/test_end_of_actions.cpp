// The end of the task and the actions of many exchanges: once the end is asked, an action
// (an autoset, a setup read back or sent, a capture, the network and Wi-Fi settings, a
// firmware step) writes nothing more to the instrument, whatever step it is at; the end's own
// exchanges (the reset, the release) still go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/ProgAveugleBlocks.h"
#include "platform/thread/end_of_task.h"
#include "sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {

struct Action {
    const char* name;
    std::function<void()> run;
};

// A capture: the acquisition stopped, both channels' records read, the acquisition run again.
void Capture() {
    static uint16_t record[2][50000];
    RunStop(session, 1);
    for (int channel = 0; channel < 2; ++channel) LectureTrace(session, channel, record[channel], 0);
    RunStop(session, 0);
}

std::vector<std::string> After(const std::vector<std::string>& log, size_t from, const std::string& command) {
    const auto at = std::find(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(), command);
    if (at == log.end()) return {"(" + command + " never came)"};
    return std::vector<std::string>(at + 1, log.end());
}

}  // namespace

// The end asked while an action waits for a reply that does not come: the read ends, and the
// action goes on to none of its later exchanges; the release follows all the same.
TEST_F(LinkAtSim, AnActionOfManyExchangesWritesNothingMoreOnceTheEndIsAsked) {
    struct Case {
        Action action;
        const char* unanswered;  // the instrument leaves it unanswered; the end is asked when it comes
    };
    const Case cases[] = {
        {{"Autoset", [] { Autoset(session); }}, "*OPC?"},
        {{"vertical autoset", [] { AutosetChx(session, 0); }}, "*OPC?"},
        {{"trigger level auto, then the setup read back", [] { TrigLevelAuto(session); }}, "*OPC?"},
        {{"capture", &Capture}, "TRAC? INT1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.name);
        StartInstrument(Model(SimModel::ZRN40));
        ASSERT_EQ(Connect(), VI_SUCCESS);
        scope->updateFaults([&](SimFaults& f) { f.noReplyTo = {c.unanswered}; });
        const size_t from = scope->log().size();
        std::thread ender([&] {
            if (scope->waitForCommand(c.unanswered, std::chrono::seconds(10), from)) end_of_task::Ask();
        });
        c.action.run();
        ender.join();
        ASSERT_TRUE(end_of_task::Asked());
        // The end's release, on a session the action left.
        LibererFinDeTache(&session);
        EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", std::chrono::seconds(5), from));
        end_of_task::Forget();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // anything sent late would show
        EXPECT_EQ(After(Received(), from, c.unanswered), std::vector<std::string>{"ZC:USED 0"});
        EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().first << ": " << messages.seen.front().second;
        EXPECT_FALSE(scope->inUse());
        server.reset();
        scope.reset();
        linktest::CloseEverything();
    }
}

// Once the end is asked, no action begins an exchange: each writes nothing and shows no error,
// its writes refused as aborted. The end sequence's own exchanges go out: the reset and the
// release.
TEST_F(LinkAtSim, NoActionBeginsAnExchangeOnceTheEndIsAsked) {
    StartInstrument(Model(SimModel::ZRN40WL));
    ASSERT_EQ(Connect(), VI_SUCCESS);
    const Action actions[] = {
        {"Autoset", [] { Autoset(session); }},
        {"vertical autoset", [] { AutosetChx(session, 1); }},
        {"trigger level auto", [] { TrigLevelAuto(session); }},
        {"setup read back", [] { LireConfig(); }},
        {"setup sent (Recall Setup)", [] { EnvoyerConfig(); }},
        {"capture", &Capture},
        {"self-test", [] {
             int failures = 0;
             LancerAutotest(session);
             ValeurAutotest(session, &failures);
         }},
        {"network settings", [] {
             char address[16] = {};
             GetAdresseIP(session, address);
             AdresseIP(session, "192.168.1.20");
             MasqueReseau(session, "255.255.255.0");
             PasserelleReseau(session, "192.168.1.1");
         }},
        {"Wi-Fi records", [] {
             WifiMonitor(session, 1);
             WifiSetConf(session, "S1", "net", 3);
             WifiProg(session);
         }},
        {"firmware erase", [] { RAZFlash(session, 2); }},
    };
    end_of_task::Ask();
    const size_t from = scope->log().size();
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        a.run();
    }
    EXPECT_EQ(LinkWrite(session, ":TRIG:RUN:STAT 1\r"), VI_ERROR_ABORT);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // anything sent would show
    const auto log = Received();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(from), log.end()),
              std::vector<std::string>{});
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().first << ": " << messages.seen.front().second;
    {
        const end_of_task::Sequence theEnd;
        EXPECT_GE(ConfigUsine(session), 0);
    }
    LibererFinDeTache(&session);
    EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", std::chrono::seconds(5), from));
    end_of_task::Forget();
    const auto end = Received();
    EXPECT_EQ(std::vector<std::string>(end.begin() + static_cast<std::ptrdiff_t>(from), end.end()),
              (std::vector<std::string>{"*RST", "ZC:USED 0"}));
    EXPECT_FALSE(scope->inUse());
}

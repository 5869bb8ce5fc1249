// The simulated instrument's command session over real sockets.
#include <gtest/gtest.h>

#include <chrono>

#include "sim/SimServer.h"
#include "tests/sim/sim_client.h"

using namespace std::chrono_literals;

namespace {

struct Session {
    // Constructing a Session starts a server on its own scope and connects the client. Failures
    // are recorded with EXPECT, and the start result is kept in started.
    explicit Session(SimConfig cfg = {}) : scope(cfg), server(scope) {
        std::string err;
        started = server.start(&err);
        EXPECT_TRUE(started) << err;
        EXPECT_TRUE(client.connectTcp(server.address(), server.commandPort()));
    }
    SimInstrument scope;
    SimServer server;
    RawClient client;
    bool started = false;
};

}  // namespace

TEST(SimSession, IdentifiesItselfAfterALeadingCarriageReturn) {
    SimConfig cfg;
    cfg.model = SimModel::ZRN30;
    cfg.serial = "ZR30077";
    cfg.firmwareVersion = "1.52";
    Session s(cfg);
    ASSERT_TRUE(s.client.send("\r*IDN?\r"));
    // The identity reply is laid out as model, "v" with the firmware version, a fixed "/2311/HW1",
    // then the serial, ending in "\n\r". The leading '\r' adds no command.
    EXPECT_EQ(s.client.readReply(), "ZRN30, v1.52/2311/HW1, ZR30077\n\r");
    EXPECT_TRUE(s.scope.unknownCommands().empty());
}

TEST(SimSession, SeveralCommandsInOneWriteAndTwoOnOneLine) {
    Session s;
    ASSERT_TRUE(s.client.send("ZC:USED?\rZC:USED 1\rFORM:DATA INT;DINT OFF\rZC:USED?\r"));
    // Of the four commands only the two queries answer, so exactly two replies come: "0" before
    // "ZC:USED 1" and "1" after it.
    EXPECT_EQ(s.client.readReply(), "0\n\r");
    EXPECT_EQ(s.client.readReply(), "1\n\r");
    // "FORM:DATA INT;DINT OFF" is logged as two separate commands.
    EXPECT_TRUE(s.scope.waitForCommand("DINT OFF", testsupport::kMustCome));
    EXPECT_TRUE(s.scope.waitForCommand("FORM:DATA INT", testsupport::kMustCome));
    EXPECT_TRUE(s.scope.unknownCommands().empty());
}

TEST(SimSession, CommandsSplitAcrossWritesAndLetterCase) {
    Session s;
    // ":zc:used 1" arrives over two writes and "*opc?" over two more. Both are reassembled and
    // matched without regard to case.
    ASSERT_TRUE(s.client.send(":zc:us"));
    ASSERT_TRUE(s.client.send("ed 1\r*o"));
    ASSERT_TRUE(s.client.send("pc?\r"));
    EXPECT_EQ(s.client.readReply(), "1\n\r");
    EXPECT_TRUE(s.scope.inUse());
    ASSERT_TRUE(s.client.send(":BAND2 1.5Mhz\r:band1 15MHZ\rsyst:err?\r"));
    // "1.5Mhz" on channel 2 and "15MHZ" on channel 1 are accepted in mixed case. They are stored
    // as bandwidth indexes 2 and 1.
    EXPECT_EQ(s.client.readReply(), "0,No error\n\r");
    EXPECT_EQ(s.scope.database().bandwidthCh2, 2);
    EXPECT_EQ(s.scope.database().bandwidthCh1, 1);
}

TEST(SimSession, UnknownCommandIsLoggedAndAnswersNothing) {
    Session s;
    ASSERT_TRUE(s.client.send(":FOO:BAR 3\r*IDN?\r"));
    std::string reply = s.client.readReply();
    // The unknown command sends nothing, so the first reply read belongs to *IDN?.
    EXPECT_EQ(reply.rfind("ZRN40, v", 0), 0u) << reply;
    ASSERT_EQ(s.scope.unknownCommands().size(), 1u);
    EXPECT_EQ(s.scope.unknownCommands()[0], ":FOO:BAR 3");
    ASSERT_TRUE(s.client.send("SYST:ERR?\r"));
    // The unknown command is still reported afterwards through SYST:ERR? as -113.
    EXPECT_EQ(s.client.readReply(), "-113,\"Undefined header\"\n\r");
}

TEST(SimSession, InUseFlagHoldsAcrossConnectionsUntilRestart) {
    Session s;
    ASSERT_TRUE(s.client.send("ZC:USED 1\r"));
    // Waiting for the command to be logged before closing ensures the flag was set before the link
    // goes away.
    ASSERT_TRUE(s.scope.waitForCommand("ZC:USED 1", testsupport::kMustCome));
    s.client.closeNow();
    RawClient second;
    ASSERT_TRUE(second.connectTcp(s.server.address(), s.server.commandPort()));
    ASSERT_TRUE(second.send("ZC:USED?\r"));
    // The flag belongs to the instrument, not the connection, so a new client sees it still set.
    EXPECT_EQ(second.readReply(), "1\n\r");
    ASSERT_TRUE(second.send(":SYST:RESET\rZC:USED?\r"));
    // :SYST:RESET clears the flag again.
    EXPECT_EQ(second.readReply(), "0\n\r");
}

TEST(SimSession, WaitForCommandTimesOutWhenNothingCame) {
    Session s;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.scope.waitForCommand("ZC:USED 1", 100ms));
    // A failed wait takes at least the full timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 100ms);
}

TEST(SimLog, EntriesSinceAnIndexAndTheirTimes) {
    SimInstrument scope;
    scope.feed("*OPC?\r");
    const size_t mark = scope.logSize();
    scope.feed("ZC:USED 1\r:zc:used?\r");
    size_t next = 0;
    // logSince returns the entries from index mark onward and sets next to the index after the
    // last one: mark + 2 here.
    std::vector<SimLogEntry> since = scope.logSince(mark, &next);
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].text, "ZC:USED 1");
    EXPECT_EQ(since[1].text, ":zc:used?");
    EXPECT_LE(since[0].time, since[1].time);
    EXPECT_EQ(next, mark + 2);
    // With start index mark, "*OPC?" logged before it is not found. "ZC:USED?" matches ":zc:used?"
    // despite the case and leading colon.
    EXPECT_TRUE(scope.waitForCommand("ZC:USED?", 0ms, mark));
    EXPECT_FALSE(scope.waitForCommand("*OPC?", 0ms, mark));
    // countCommand also matches ":zc:used?" but not "ZC:USED 1", so the count is 1.
    EXPECT_EQ(scope.countCommand("zc:used?"), 1u);
}

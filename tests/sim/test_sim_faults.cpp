// Fault injection of the simulated instrument, seen from a plain socket.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/GestionConfig.h"
#include "sim/SimServer.h"
#include "tests/sim/sim_client.h"

using namespace std::chrono_literals;

namespace {

class Faults : public SimTcpFixture {};

}  // namespace

TEST_F(Faults, NoReplyToOneCommandOrToAll) {
    // The pattern is lower case while the command sent is upper case, so matching ignores case.
    // The only reply that arrives is ZC:USED?'s "0", so just the named command was silenced, yet
    // it was still received and logged.
    scope.updateFaults([](SimFaults& f) { f.noReplyTo = {"*idn?"}; });
    ASSERT_TRUE(client.send("\r*IDN?\rZC:USED?\r"));
    EXPECT_EQ(client.readReply(), "0\n\r");
    EXPECT_TRUE(scope.waitForCommand("*IDN?", testsupport::kMustCome));  // received and logged, not answered

    // A lone "*" silences every command. Neither ZC:USED? nor *OPC? yields a single byte within
    // the short wait.
    scope.updateFaults([](SimFaults& f) { f.noReplyTo = {"*"}; });
    ASSERT_TRUE(client.send("ZC:USED?\r*OPC?\r"));
    EXPECT_EQ(client.readCount(1, 150), "");
}

TEST_F(Faults, GarbageReply) {
    scope.updateFaults([](SimFaults& f) { f.garbageReplyTo = {":SYST:COMM:SOCK:ADDR?"}; });
    ASSERT_TRUE(client.send(":SYST:COMM:SOCK:ADDR?\r"));
    std::string reply = client.readReply();
    // A real address reply would contain dots, and the garbled one has none.
    EXPECT_EQ(reply.find('.'), std::string::npos) << reply;
    // rfind with start position 0 only looks at position 0, so this checks that the reply begins
    // with a 0x7F byte.
    EXPECT_NE(reply.rfind("\x7F", 0), std::string::npos);
}

TEST_F(Faults, ReplyDelay) {
    scope.updateFaults([](SimFaults& f) { f.replyDelayMs = 200; });
    // Timed from before the command leaves: however late this thread runs, the
    // reply cannot be seen sooner than the delay after it.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send("*OPC?\r"));
    EXPECT_EQ(client.readReply(), "1\n\r");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(200));
}

TEST_F(Faults, TruncatedBlockStopsShort) {
    scope.updateFaults([](SimFaults& f) { f.truncateBlocksTo = 100; });
    ASSERT_TRUE(client.send(":SYST:SET?\r"));
    // The short block never completes: the 105 bytes that do come, then nothing.
    std::string reply = client.readCount(105);
    EXPECT_EQ(reply.size(), 105u);
    // The 105 bytes are the 5-byte header plus the 100 payload bytes kept. The header still
    // declares 572, so a reader waiting for the whole block never finishes.
    EXPECT_EQ(reply.substr(0, 5), "#3572");
    EXPECT_EQ(client.readCount(1, 300), "");
}

TEST_F(Faults, DatabaseWithWrongChecksum) {
    scope.updateFaults([](SimFaults& f) { f.badDatabaseChecksum = true; });
    ASSERT_TRUE(client.send("\r:SYST:SET?\r"));
    // 579 = 5 header bytes ("#3572") + 572 payload bytes + the 2-byte terminator, so the block
    // arrives whole and only its contents are bad.
    std::string reply = client.readCount(579);
    ASSERT_EQ(reply.size(), 579u);
    InstrumentDatabase db{};
    std::string err;
    DatabaseError why = DatabaseError::None;
    EXPECT_FALSE(ParseDatabaseReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), &db, &err, &why));
    // Framing is accepted and the failure reason is the checksum, not the length or syntax.
    EXPECT_EQ(why, DatabaseError::Checksum);
}

TEST_F(Faults, DropTheLinkAfterSomeBytesOnce) {
    scope.updateFaults([](SimFaults& f) { f.dropCommandLinkAfter = 5; });
    ASSERT_TRUE(client.send("*IDN?\r"));
    // Only the first 5 bytes of the identity reply get out before the link is cut, even though 100
    // were asked for.
    EXPECT_EQ(client.readCount(100), "ZRN40");  // ends with the dropped link
    EXPECT_TRUE(client.waitClosed());
    // The fault resets itself to -1 once it has fired, so it acts on a single link only.
    EXPECT_EQ(scope.faults().dropCommandLinkAfter, -1);
    RawClient again;
    ASSERT_TRUE(again.connectTcp(server.address(), server.commandPort()));
    ASSERT_TRUE(again.send("*OPC?\r"));
    EXPECT_EQ(again.readReply(), "1\n\r");
}

TEST_F(Faults, InUseByAnotherPc) {
    scope.updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    ASSERT_TRUE(client.send("ZC:USED 0\rZC:USED?\r"));
    // With another PC holding the instrument, "ZC:USED 0" does not clear the flag and the query
    // still reports 1.
    EXPECT_EQ(client.readReply(), "1\n\r");
}

TEST_F(Faults, TracePortRefusesThenAcceptsAgain) {
    RawClient trace;
    // A first successful connect shows the port is open before the fault is set.
    ASSERT_TRUE(trace.connectTcp(server.address(), server.tracePort()));
    trace.closeNow();
    scope.updateFaults([](SimFaults& f) { f.refuseTracePort = true; });
    const auto connects = [&] {
        RawClient probe;
        return probe.connectTcp(server.address(), server.tracePort());
    };
    const auto pause = [] { std::this_thread::sleep_for(20ms); };
    // Refusal and acceptance are both polled with 20 ms pauses rather than checked once. The test
    // does not rely on the listener changing the moment updateFaults returns.
    EXPECT_TRUE(testsupport::Eventually([&] { return !connects(); }, pause));
    scope.updateFaults([](SimFaults& f) { f.refuseTracePort = false; });
    EXPECT_TRUE(testsupport::Eventually(connects, pause));
}

// The virtual USB bus, the port-80 trace service and UDP discovery.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "link/Decouverte.h"
#include "sim/SimDiscovery.h"
#include "sim/SimServer.h"
#include "tests/sim/sim_client.h"

using namespace std::chrono_literals;

namespace {

std::string TempDir() {
    // mkdtemp rewrites the XXXXXX in place and returns null on failure. That failure becomes an
    // empty string, which SetUp asserts against.
    char tmpl[] = "/tmp/zrn-sim-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// Both TCP port options are set to -1 and the USB socket is placed in a fresh temporary directory.
// Each test therefore gets its own socket path.
struct UsbBus : ::testing::Test {
    void SetUp() override {
        dir = TempDir();
        ASSERT_FALSE(dir.empty());
        SimServerOptions o;
        o.commandPort = -1;
        o.tracePort = -1;
        o.usbDir = dir;
        server = std::make_unique<SimServer>(scope, o);
        std::string err;
        ASSERT_TRUE(server->start(&err)) << err;
    }
    void TearDown() override {
        // The server is destroyed before the directory is removed, so remove_all does not run
        // while the server still owns its socket there.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    // scope is declared before server, so members are destroyed in reverse order and scope
    // outlives the server built on it.
    SimInstrument scope;
    std::unique_ptr<SimServer> server;
};

}  // namespace

TEST_F(UsbBus, SocketIsNamedAfterVendorModelAndSerial) {
    // The socket file name uses lower-case hex IDs and the serial. The resource string uses
    // upper-case 0x IDs and ends in RAW.
    EXPECT_EQ(server->usbSocketPath(), dir + "/5a52_0040_ZR40001.usb");
    EXPECT_TRUE(std::filesystem::exists(server->usbSocketPath()));
    EXPECT_EQ(server->usbResource(), "USB::0x5A52::0x0040::ZR40001::RAW");
}

TEST_F(UsbBus, OneSessionAtATimeAndOneMessagePerReply) {
    RawClient first;
    ASSERT_TRUE(first.connectUsb(server->usbSocketPath()));
    // Each connection first gets a status message. "OK" grants the session, and a second client
    // gets "BUSY" and is then closed.
    EXPECT_EQ(first.readMessage(), "OK");
    RawClient second;
    ASSERT_TRUE(second.connectUsb(server->usbSocketPath()));
    EXPECT_EQ(second.readMessage(), "BUSY");
    EXPECT_TRUE(second.waitClosed());

    ASSERT_TRUE(first.send("\r*IDN?\r"));
    EXPECT_EQ(first.readMessage(), "ZRN40, v2.31/2311/HW1, ZR40001\n\r");
    ASSERT_TRUE(first.send(":SYST:SET?\r"));
    // 5 header bytes ("#3572") + 572 payload bytes + 2 terminator bytes, all delivered as one
    // message.
    EXPECT_EQ(first.readMessage().size(), 5u + 572u + 2u);
    ASSERT_TRUE(first.send("TRAC? INT2\r"));
    // The header "#6100000" is 8 bytes ('#', the digit count 6, then six length digits), followed
    // by 100000 samples and the terminator.
    EXPECT_EQ(first.readMessage().size(), 8u + 100000u + 2u);
    ASSERT_TRUE(first.send("ZC:HTTP?\r"));
    // Over USB the trace is fetched with ZC:HTTP? and comes back as a '#' block.
    std::string trace = first.readMessage();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], '#');

    first.closeNow();
    // Releasing the session after closeNow is polled, because the server may not notice the close
    // at once.
    const bool granted = testsupport::Eventually(
        [&] {
            RawClient again;
            return again.connectUsb(server->usbSocketPath()) && again.readMessage() == "OK";
        },
        [] { std::this_thread::sleep_for(20ms); });
    EXPECT_TRUE(granted);
    // None of the four commands above is logged as unknown.
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST_F(UsbBus, StopRemovesTheSocket) {
    const std::string path = server->usbSocketPath();
    server->stop();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SimTraceService, AnswersEachRequestOfAKeptAliveConnection) {
    SimInstrument scope;
    SimServer server(scope);
    ASSERT_TRUE(server.start());
    RawClient trace;
    ASSERT_TRUE(trace.connectTcp(server.address(), server.tracePort()));
    // Keep-Alive keeps the connection open, and the loop sends the same request twice on it.
    const std::string request = "GET /courbe HTTP/1.1\r\nHost: 192.168.000.100\r\nConnection: Keep-Alive\r\n\r\n";
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(trace.send(request));
        // Only the first 55 bytes are checked, starting with a hex digit. The rest is drained with
        // a short wait so the second request starts on a clean stream.
        std::string head = trace.readCount(55);
        ASSERT_EQ(head.size(), 55u);
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(head[0]))) << head;
        trace.readCount(1 << 20, 100);  // the rest of the reply
    }
    // Each HTTP request line is logged as one command, so two requests count 2.
    EXPECT_EQ(scope.countCommand("GET /courbe HTTP/1.1"), 2u);
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimServerAddress, SeveralInstrumentsOnTheirOwnLoopbackAddresses) {
    SimConfig a, b;
    b.model = SimModel::ZRN10;
    b.serial = "ZR10002";
    SimInstrument first(a), second(b);
    SimServerOptions oa, ob;
    oa.address = "127.0.0.2";
    ob.address = "127.0.0.3";
    SimServer sa(first, oa), sb(second, ob);
    ASSERT_TRUE(sa.start());
    ASSERT_TRUE(sb.start());
    RawClient ca, cb;
    ASSERT_TRUE(ca.connectTcp("127.0.0.2", sa.commandPort()));
    ASSERT_TRUE(cb.connectTcp("127.0.0.3", sb.commandPort()));
    ASSERT_TRUE(ca.send("*IDN?\r"));
    ASSERT_TRUE(cb.send("*IDN?\r"));
    EXPECT_EQ(ca.readReply(), "ZRN40, v2.31/2311/HW1, ZR40001\n\r");
    EXPECT_EQ(cb.readReply(), "ZRN10, v2.31/2311/HW1, ZR10002\n\r");
    // The resource names port 23 even though the server listens on another port. portMap pairs the
    // nominal 23 and 80 with the real ports.
    EXPECT_EQ(sa.commandResource(), "TCPIP0::127.0.0.2::23::SOCKET");
    EXPECT_EQ(sa.portMap(), "23=" + std::to_string(sa.commandPort()) + ",80=" + std::to_string(sa.tracePort()));
}

namespace {

std::string UdpExchange(int port, const std::string& datagram, int waitMs = 1000) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    std::string reply;
    if (poll(&p, 1, waitMs) > 0) {
        char buf[512];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) reply.assign(buf, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

}  // namespace

TEST(SimDiscovery, AnswersDiscoveryAndTakesItsAssignedAddress) {
    SimConfig cfg;
    cfg.serial = "ZR40077";
    SimInstrument scope(cfg);
    SimServerOptions o;
    o.commandPort = -1;
    o.tracePort = -1;
    o.discovery = true;
    // Port 0 is requested, and the test reads the port actually used back from discoveryPort().
    o.discoveryPort = 0;
    SimServer server(scope, o);
    ASSERT_TRUE(server.start());

    std::string reply = UdpExchange(server.discoveryPort(), TrameDemandeDecouverte());
    DiscoveredInstrument found{};
    ASSERT_EQ(DecoderReponseDecouverte(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), &found),
              REPONSE_OK);
    EXPECT_STREQ(found.modelText, "ZRN40");
    EXPECT_STREQ(found.serialText, "ZR40077");
    // The discovery reply carries the instrument's configured address, not the loopback address it
    // is answering on.
    EXPECT_STREQ(found.ipText, "192.168.000.100");
    EXPECT_EQ(found.unitId, SimUnitId(scope));

    std::string assign;
    // The assignment is addressed by the unitId just decoded. The instrument answers, and its new
    // address and mask show both in its state and in the SCPI address query.
    ASSERT_TRUE(TrameAttributionIP(found.unitId, "127.0.0.9", "255.0.0.0", &assign));
    EXPECT_FALSE(UdpExchange(server.discoveryPort(), assign).empty());
    EXPECT_EQ(scope.ipAddress(), "127.0.0.9");
    EXPECT_EQ(scope.networkMask(), "255.0.0.0");
    EXPECT_EQ(scope.feed(":SYST:COMM:SOCK:ADDR?\r"), "127.0.0.9\n\r");

    // Another instrument's assignment and a stray datagram change nothing.
    ASSERT_TRUE(TrameAttributionIP("OTHER", "127.0.0.10", "255.0.0.0", &assign));
    // An assignment for another unitId draws no reply within 100 ms.
    EXPECT_TRUE(UdpExchange(server.discoveryPort(), assign, 100).empty());
    EXPECT_EQ(scope.ipAddress(), "127.0.0.9");
    EXPECT_TRUE(UdpExchange(server.discoveryPort(), "garbage", 100).empty());
    // Across the mismatched assignment and the garbage datagram, exactly one entry lands in the
    // unknown-command log.
    EXPECT_EQ(scope.unknownCommands().size(), 1u);
}

TEST(SimServerAddress, TcpLinksMoveToAGivenLoopbackAddress) {
    SimInstrument scope;
    SimServer server(scope);
    ASSERT_TRUE(server.start());
    const int port = server.commandPort();
    EXPECT_EQ(scope.feed(":SYST:COMM:SOCK:ADDR \"127.000.000.011\"\r"), "");
    ASSERT_TRUE(testsupport::Eventually([&] { return server.address() == "127.0.0.11"; },
                                        [] { std::this_thread::sleep_for(10ms); }));
    RawClient c;
    // The same port number is kept at the new address.
    ASSERT_TRUE(c.connectTcp("127.0.0.11", port));
    ASSERT_TRUE(c.send("*OPC?\r"));
    EXPECT_EQ(c.readReply(), "1\n\r");
    EXPECT_EQ(server.commandResource(), "TCPIP0::127.0.0.11::23::SOCKET");
    RawClient old;
    // Connecting to the old address fails, so the listener moved rather than gaining a second one.
    EXPECT_FALSE(old.connectTcp("127.0.0.1", port));
}

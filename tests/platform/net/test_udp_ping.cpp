// UDP channels and ICMP echo, on loopback only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "netns.h"
#include "platform/net/ping.h"
#include "platform/net/udp.h"

// LocalPort of b must be nonzero after opening with port 0, since the Send below addresses b only
// by that port.
TEST(UdpChannel, DatagramsTravelOnLoopbackWithTheirSender) {
    UdpChannel a, b;
    ASSERT_EQ(a.Open("127.0.0.1", 0), UDP_OK);
    ASSERT_EQ(b.Open("127.0.0.1", 0), UDP_OK);
    ASSERT_NE(b.LocalPort(), 0);
    // The message holds an inner NUL, so sizeof counts 12 bytes ("hello", NUL, "world",
    // terminator) where strlen would give 5; the byte count checked below shows datagrams are
    // carried as raw bytes, not C strings.
    const char msg[] = "hello\0world";
    ASSERT_EQ(a.Send("127.0.0.1", b.LocalPort(), msg, sizeof msg), UDP_OK);
    char buf[64];
    std::string from;
    uint16_t port = 0;
    int n = b.Receive(buf, sizeof buf, 2000, &from, &port);
    ASSERT_EQ(n, static_cast<int>(sizeof msg));
    EXPECT_EQ(std::memcmp(buf, msg, sizeof msg), 0);
    EXPECT_EQ(from, "127.0.0.1");
    // The sender's port reported by Receive is the port a was bound to, so an answer sent there
    // reaches a.
    EXPECT_EQ(port, a.LocalPort());
}

TEST(UdpChannel, LongDatagramIsCutAndSilenceTimesOut) {
    UdpChannel a, b;
    // With the port left out, each channel still gets a port that the Send below can reach.
    ASSERT_EQ(a.Open("127.0.0.1"), UDP_OK);
    ASSERT_EQ(b.Open("127.0.0.1"), UDP_OK);
    std::string big(1000, 'z');
    ASSERT_EQ(a.Send("127.0.0.1", b.LocalPort(), big.data(), big.size()), UDP_OK);
    char buf[300];
    // A 1000-byte datagram read into a 300-byte buffer returns 300, the cut length; the rest is
    // not delivered as a further datagram, so the next Receive waits 10 and returns the timeout.
    EXPECT_EQ(b.Receive(buf, sizeof buf, 2000), 300);
    EXPECT_EQ(b.Receive(buf, sizeof buf, 10), UDP_ERR_TIMEOUT);
}

TEST(UdpChannel, BadAddressesAndClosedChannelsAreRefused) {
    UdpChannel c;
    EXPECT_EQ(c.Open("not-an-address"), UDP_ERR_ADDRESS);
    // The failed Open leaves c closed, so Send is refused as closed, not as a bad address.
    EXPECT_EQ(c.Send("127.0.0.1", 9, "x", 1), UDP_ERR_CLOSED);
    ASSERT_EQ(c.Open("127.0.0.1"), UDP_OK);
    // An octet of 300 and an empty host are both refused.
    EXPECT_EQ(c.Send("300.1.1.1", 9, "x", 1), UDP_ERR_ADDRESS);
    EXPECT_EQ(c.Send("", 9, "x", 1), UDP_ERR_ADDRESS);
    UdpChannel d;
    // c already holds this port, so a second channel cannot bind it.
    EXPECT_EQ(d.Open("127.0.0.1", c.LocalPort()), UDP_ERR_BIND);
    c.Close();
    char buf[4];
    // Receive on a closed channel is refused even with a wait of 0.
    EXPECT_EQ(c.Receive(buf, sizeof buf, 0), UDP_ERR_CLOSED);
}

TEST(Ping, LoopbackAnswers) {
    int available = -1;
    int rc = InetPing("127.0.0.1", &available, 1000);
    // Where no ICMP socket may be opened, the test skips instead of failing.
    if (rc == PING_ERR_NOT_PERMITTED) GTEST_SKIP() << "no ICMP socket may be opened here";
    ASSERT_EQ(rc, PING_OK);
    EXPECT_EQ(available, 1);
    EXPECT_NE(PingSocketKindUsed(), 0);
}

TEST(Ping, BadAddressIsAnError) {
    int available = -1;
    // A three-part address is refused, and available is set to 0 on this error even though it
    // started at -1.
    EXPECT_EQ(InetPing("127.0.0", &available, 100), PING_ERR_ADDRESS);
    EXPECT_EQ(available, 0);
    EXPECT_EQ(InetPing(nullptr, &available, 100), PING_ERR_ADDRESS);
}

// Loopback down in a namespace of its own: no answer comes.
TEST(NetNamespaceChild, PingWithLoopbackDown) {
    // Runs only as the child started by NoAnswerWhenLoopbackIsDown; in an ordinary run it skips.
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    int available = -1;
    int rc = InetPing("127.0.0.1", &available, 200);
    if (rc == PING_ERR_NOT_PERMITTED) GTEST_SKIP();
    // rc is not checked: only that no answer is reported.
    EXPECT_EQ(available, 0);
}

TEST(Ping, NoAnswerWhenLoopbackIsDown) {
    // The child skips here so it does not start a namespace of its own.
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.PingWithLoopbackDown", false);
}

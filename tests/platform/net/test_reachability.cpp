// The reachability probe as a plain user meets it: inside a namespace of its
// own, where ping_group_range refuses ICMP datagram sockets to everyone, the
// probing thread also gives up CAP_NET_RAW, so no echo may be sent at all. The
// probe must then find hosts by their TCP ports, and say "cannot tell" rather
// than "no answer" when nothing proves either.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "netns.h"
#include "platform/net/ping.h"
#include "platform/net/reachability.h"

namespace {

// Drops CAP_NET_RAW from the calling thread's effective set (capabilities are
// per thread on Linux), as a plain user runs without it.
bool DropRawSocketCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2] = {};
    if (syscall(SYS_capget, &header, caps) != 0) return false;
    caps[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return syscall(SYS_capset, &header, caps) == 0;
}

// A TCP listener on loopback: its port answers connections.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) return;
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
};

// A port nobody listens on (bound then closed): a connection there is refused.
uint16_t ClosedPort() {
    Listener l;
    const uint16_t p = l.port;
    return p;
}

struct ProbeCase {
    const char* what;
    std::string address;
    std::vector<uint16_t> ports;
    Reachability expected;
};

}  // namespace

TEST(NetNamespaceChild, ProbeWithoutAnyIcmpSocket) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    // 10.77.0.1 lives on loopback; the rest of 10.77.0.0/24 is routed there but
    // nobody answers (silence), and
    // 10.88.0.0/16 has no route at all.
    ASSERT_EQ(std::system("ip addr add 10.77.0.1/32 dev lo && ip route add 10.77.0.0/24 dev lo"), 0);
    Listener listener;
    ASSERT_NE(listener.port, 0);
    const uint16_t closed = ClosedPort();

    std::thread probing([&] {
        ASSERT_TRUE(DropRawSocketCapability());
        // The old ping says "not permitted", which its callers read as no answer.
        int available = -1;
        EXPECT_EQ(InetPing("127.0.0.1", &available, 100), PING_ERR_NOT_PERMITTED);
        EXPECT_EQ(available, 0);

        const std::vector<ProbeCase> cases = {
            {"a listening port", "127.0.0.1", {closed, listener.port}, Reachability::Answered},
            {"a refused port proves the host", "127.0.0.1", {closed}, Reachability::Answered},
            {"an address of this host", "10.77.0.1", {closed}, Reachability::Answered},
            {"silence on the local network", "10.77.0.9", {23, 80}, Reachability::CannotTell},
            {"no route to the network", "10.88.1.1", {23, 80}, Reachability::NoAnswer},
            {"no port to try", "127.0.0.1", {}, Reachability::CannotTell},
            {"not an address", "10.77.0", {23}, Reachability::BadAddress},
        };
        for (const ProbeCase& c : cases) {
            const ReachabilityResult r = ProbeHost(c.address.c_str(), 200, c.ports);
            EXPECT_EQ(r.answer, c.expected) << c.what;
            if (c.expected != Reachability::BadAddress) {
                EXPECT_EQ(r.method, ReachMethod::Tcp) << c.what;
            }
        }
    });
    probing.join();
}

TEST(Reachability, WithoutAnyIcmpSocketThePortsDecide) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.ProbeWithoutAnyIcmpSocket");
}

// Where an echo may be sent the probe uses it, and the ports still prove a
// host whose echo goes unanswered.
TEST(NetNamespaceChild, ProbeWithIcmp) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    ASSERT_EQ(std::system("ip addr add 10.77.0.1/32 dev lo && ip route add 10.77.0.0/24 dev lo"), 0);
    const ReachabilityResult self = ProbeHost("10.77.0.1", 300, {});
    if (self.method == ReachMethod::Tcp) GTEST_SKIP() << "no ICMP socket may be opened here";
    EXPECT_EQ(self.answer, Reachability::Answered);
    EXPECT_EQ(ProbeHost("10.77.0.9", 200, {}).answer, Reachability::NoAnswer);
}

TEST(Reachability, WithIcmpTheEchoDecides) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.ProbeWithIcmp");
}

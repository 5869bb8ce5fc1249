// Whether a host answers on the network, found without privileges: an ICMP echo
// where the system lets this user send one, else a TCP connection to the ports
// the caller names (a connection accepted or refused both prove the host is there).
#pragma once
#include <cstdint>
#include <vector>

enum class Reachability {
    Answered,    // the host answered (echo reply, or a TCP accept or refusal)
    NoAnswer,    // nothing answered an echo, or the system knows the host unreachable
    CannotTell,  // no echo may be sent and no port answered within the time: no proof either way
    BadAddress,  // the address is not dotted IPv4
};

enum class ReachMethod {
    None,
    IcmpDatagram,  // unprivileged ICMP socket (ping_group_range includes the user)
    IcmpRaw,       // raw socket (CAP_NET_RAW)
    Tcp,           // TCP connections to the named ports
};

struct ReachabilityResult {
    Reachability answer = Reachability::CannotTell;
    ReachMethod method = ReachMethod::None;
};

// Probes address within about timeoutMs. tcpPorts are tried (all at once) only
// when no ICMP socket may be opened; without ports the answer is then CannotTell.
ReachabilityResult ProbeHost(const char* address, int timeoutMs, const std::vector<uint16_t>& tcpPorts);

// The TCP half alone: Answered when one port accepted or refused the
// connection, NoAnswer when the system reports the host or network unreachable
// for every port, CannotTell when the time ran out first.
Reachability ProbeTcpPorts(const char* address, int timeoutMs, const std::vector<uint16_t>& tcpPorts);

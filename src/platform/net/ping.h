// ICMP echo ("ping") of one IPv4 address.
#pragma once

enum {
    PING_OK = 0,
    PING_ERR_ADDRESS = -1,        // the address is not dotted IPv4
    PING_ERR_NOT_PERMITTED = -2,  // neither an ICMP datagram socket nor a raw socket is allowed
    PING_ERR_SEND = -3,
};

// Sends one echo request to address and waits at most timeoutMs for its answer.
// *available is 1 when the answer came, 0 otherwise. Uses an unprivileged ICMP
// datagram socket where the system allows it, else a raw socket where the process
// may open one. Returns PING_OK or a negative code (then *available is 0).
int InetPing(const char* address, int* available, int timeoutMs);

// Which socket kind the last successful InetPing of this thread used:
// 1 ICMP datagram, 2 raw, 0 none yet.
int PingSocketKindUsed();

/*
 * Sends one ICMP echo request and waits for its reply. InetPing opens an unprivileged datagram
 * socket or else a raw one, and builds the message with MakeEcho. It accepts a received packet
 * only when it comes from the target and IsOurReply matches it. The socket kind of the last sent
 * request is kept per thread.
 */
#include "platform/net/ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace {

thread_local int gKindUsed = 0;
// Shared by all threads, so concurrent pings carry different sequence numbers; it wraps after
// 65535.
std::atomic<uint16_t> gSequence{1};

// Big-endian 16-bit words are summed, an odd last byte as a high half, carries folded back and the
// sum inverted: a sum of 0x1FFFE folds to 0xFFFF and gives 0.
uint16_t IcmpChecksum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
    if (n & 1) sum += static_cast<uint32_t>(p[n - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

constexpr size_t kPayload = 16;

struct Echo {
    uint8_t bytes[8 + kPayload];
};

Echo MakeEcho(uint16_t id, uint16_t seq, const uint8_t payload[kPayload]) {
    Echo e{};
    e.bytes[0] = ICMP_ECHO;
    e.bytes[1] = 0;
    e.bytes[4] = static_cast<uint8_t>(id >> 8);
    e.bytes[5] = static_cast<uint8_t>(id);
    e.bytes[6] = static_cast<uint8_t>(seq >> 8);
    e.bytes[7] = static_cast<uint8_t>(seq);
    std::memcpy(e.bytes + 8, payload, kPayload);
    // Computed while bytes 2 and 3 are still zero, as the checksum field must be.
    uint16_t c = IcmpChecksum(e.bytes, sizeof e.bytes);
    e.bytes[2] = static_cast<uint8_t>(c >> 8);
    e.bytes[3] = static_cast<uint8_t>(c);
    return e;
}

// Is this ICMP message (header first) the answer to our request?
bool IsOurReply(const uint8_t* icmp, size_t n, bool checkId, uint16_t id, uint16_t seq,
                const uint8_t payload[kPayload]) {
    // The payload carries this request's send time, so matching all 16 bytes ties the reply to
    // this very request.
    if (n < 8 + kPayload) return false;
    if (icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0) return false;
    if (checkId && (static_cast<uint16_t>(icmp[4] << 8 | icmp[5]) != id)) return false;
    if (static_cast<uint16_t>(icmp[6] << 8 | icmp[7]) != seq) return false;
    return std::memcmp(icmp + 8, payload, kPayload) == 0;
}

}  // namespace

int PingSocketKindUsed() {
    return gKindUsed;
}

int InetPing(const char* address, int* available, int timeoutMs) {
    int dummy;
    if (!available) available = &dummy;
    *available = 0;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (!address || inet_pton(AF_INET, address, &target.sin_addr) != 1) return PING_ERR_ADDRESS;

    int kind = 1;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        kind = 2;
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    }
    if (fd < 0) return PING_ERR_NOT_PERMITTED;

    uint16_t id = static_cast<uint16_t>(::getpid() ^ reinterpret_cast<uintptr_t>(&target));
    uint16_t seq = gSequence.fetch_add(1);
    uint8_t payload[kPayload];
    auto now = std::chrono::steady_clock::now();
    uint64_t stamp = static_cast<uint64_t>(now.time_since_epoch().count());
    std::memcpy(payload, &stamp, 8);
    std::memcpy(payload + 8, "ZRNPING!", 8);
    Echo e = MakeEcho(id, seq, payload);

    ssize_t sent = ::sendto(fd, e.bytes, sizeof e.bytes, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    if (sent != static_cast<ssize_t>(sizeof e.bytes)) {
        ::close(fd);
        return PING_ERR_SEND;
    }
    // Set only once the request is sent, so a failed send keeps the previous kind.
    gKindUsed = kind;

    // The deadline counts from before the send; a time-out of 0 or less ends the wait at once,
    // giving PING_OK with *available still 0.
    auto deadline = now + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    uint8_t buf[1500];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // Each poll waits only the time left, so stray packets cannot stretch the wait past the
        // deadline.
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) continue;
        // A raw socket also receives ICMP from other hosts; these are skipped.
        if (from.sin_addr.s_addr != target.sin_addr.s_addr) continue;
        const uint8_t* icmp = buf;
        size_t icmpLen = static_cast<size_t>(n);
        if (kind == 2) {
            // A raw socket hands over the IP header first.
            if (icmpLen < 20) continue;
            // The low nibble of the first byte counts 32-bit words: 0x45 gives a 20-byte header.
            size_t ihl = static_cast<size_t>(buf[0] & 0x0F) * 4;
            if (ihl < 20 || ihl > icmpLen) continue;
            icmp += ihl;
            icmpLen -= ihl;
        }
        // The datagram socket chooses its own identifier, so only raw replies are checked for it.
        if (IsOurReply(icmp, icmpLen, kind == 2, id, seq, payload)) {
            *available = 1;
            break;
        }
    }
    ::close(fd);
    return PING_OK;
}

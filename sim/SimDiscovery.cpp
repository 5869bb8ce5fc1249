/*
 * Answers one simulated instrument's discovery datagrams and opens the UDP socket the service
 * listens on. SimHandleDiscoveryDatagram compares a datagram's first preamble bytes with those of
 * TrameDemandeDecouverte: an exact copy of that request gets the identity reply, while a preamble
 * ending in 0x00 carries an address assignment, applied through setNetwork only when its first
 * field equals SimUnitId. Every outcome except an assignment for another unit is logged on the Udp
 * link.
 */
#include "sim/SimDiscovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/DiscoveryDatagram.h"
#include "sim/SimInstrument.h"

namespace {

// Splits on every comma; empty fields between commas are kept, but a trailing comma or empty text
// adds no final empty field, e.g. "a,,b," gives "a", "", "b".
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            if (start < text.size()) out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

// Both dash and colon separators are dropped before upper-casing, so either written form of one
// address gives the same identifier.
std::string SimUnitId(const SimInstrument& instrument) {
    std::string id;
    for (char c : instrument.config().macAddress)
        if (c != '-' && c != ':') id += c;
    return SimUpper(id);
}

std::string SimHandleDiscoveryDatagram(SimInstrument& instrument, const std::string& datagram) {
    const std::string request = TrameDemandeDecouverte();
    // Only the first DISCOVERY_PREAMBLE_SIZE - 1 bytes must match the request; the last preamble
    // byte tells the kind of datagram and is checked below.
    if (datagram.size() < DISCOVERY_PREAMBLE_SIZE ||
        datagram.compare(0, DISCOVERY_PREAMBLE_SIZE - 1, request, 0, DISCOVERY_PREAMBLE_SIZE - 1) != 0) {
        instrument.logEvent(SimLink::Udp, "UDP datagram not understood", false);
        return "";
    }
    const SimConfig cfg = instrument.config();
    std::string preamble = request.substr(0, DISCOVERY_PREAMBLE_SIZE);
    // Only the whole request, byte for byte, is a discovery; its reply reuses the preamble with
    // 0x02 as last byte, then comma-separated identity fields ending in a comma.
    if (datagram == request) {
        instrument.logEvent(SimLink::Udp, "UDP discovery", true);
        preamble[DISCOVERY_PREAMBLE_SIZE - 1] = 0x02;
        return preamble + SimUnitId(instrument) + "," + SimModelName(cfg.model) + ",v" + cfg.firmwareVersion + "," +
               cfg.serial + "," + cfg.macAddress + "," + instrument.ipAddress() + "," +
               (instrument.wifiOn() ? "WIFI" : "ETH") + ",";
    }
    if (datagram[DISCOVERY_PREAMBLE_SIZE - 1] != 0x00) {
        instrument.logEvent(SimLink::Udp, "UDP datagram not understood", false);
        return "";
    }
    // Fields are unit id, a "0", address, mask; they are validated before the unit check, so a
    // malformed assignment is logged even when meant for another unit.
    std::vector<std::string> f = SplitFields(datagram.substr(DISCOVERY_PREAMBLE_SIZE));
    uint8_t ip[4], mask[4];
    if (f.size() < 4 || f[1] != "0" || !ScanOctetsPointes(f[2], ip) || !ScanOctetsPointes(f[3], mask)) {
        instrument.logEvent(SimLink::Udp, "UDP assignment malformed", false);
        return "";
    }
    // No log entry here, since every instrument served by the shared socket sees the same
    // broadcast.
    if (f[0] != SimUnitId(instrument)) return "";  // another instrument's
    instrument.setNetwork(f[2], f[3]);
    instrument.logEvent(SimLink::Udp, "UDP assign " + f[2] + "," + f[3], true);
    // The acknowledgement carries 0x00 as last preamble byte, then the unit id and ",OK,".
    preamble[DISCOVERY_PREAMBLE_SIZE - 1] = 0x00;
    return preamble + SimUnitId(instrument) + ",OK,";
}

int SimOpenDiscoverySocket(const std::string& address, int port, int* boundPort, std::string* error) {
    (void)address;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    int one = 1;
    // Neither option's result is checked; a failure of either does not stop the bind.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (error) *error = "UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    socklen_t len = sizeof sa;
    // Reads back the port the kernel chose, which differs from port only when port is 0; boundPort
    // must not be null, unlike error.
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    *boundPort = ntohs(sa.sin_port);
    return fd;
}

/*
 * Builds the PC's IPv4 address table and checks instrument addresses against it. The system's
 * interfaces are listed, filtered and ordered, then parsed into bytes with a classful mask each.
 * An address is compatible when it matches one entry under that entry's mask. tIP_PC is the shared
 * table these routines fill and test.
 */
#include "platform/net/adresses_pc.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/net/udp.h"

PcAddressTable tIP_PC{};

void ClassfulMask(uint8_t b, uint8_t mask[4]) {
    mask[0] = 255;
    mask[1] = b >= 128 ? 255 : 0;
    mask[2] = b >= 192 ? 255 : 0;
    mask[3] = 0;
}

const char* ClassfulMaskText(uint8_t b) {
    if (b < 128) return "255.0.0.0";
    if (b < 192) return "255.255.0.0";
    return "255.255.255.0";
}

std::vector<InterfaceAddress> ListInterfaceAddresses() {
    std::vector<InterfaceAddress> out;
    ifaddrs* list = nullptr;
    // A failed listing yields an empty vector, which GetAllTCPHostAddresses reports as no address.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* sa = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (!inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text)) continue;
        out.push_back(
            {i->ifa_name ? i->ifa_name : "", text, (i->ifa_flags & IFF_UP) != 0, (i->ifa_flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(list);
    return out;
}

std::vector<std::string> SelectPcAddresses(const std::vector<InterfaceAddress>& all) {
    std::vector<std::string> others, loops;
    for (const InterfaceAddress& a : all) {
        if (!a.up) continue;
        uint8_t b[4];
        if (!ParseIPv4(a.address, b)) continue;
        bool loop = a.loopback || b[0] == 127;
        (loop ? loops : others).push_back(a.address);
    }
    // Loopback last, so that the first address stays a real network's, and an
    // instrument found on loopback (a simulated one) is still compatible.
    others.insert(others.end(), loops.begin(), loops.end());
    return others;
}

int GetAllTCPHostAddresses(std::vector<std::string>* addresses) {
    std::vector<std::string> list = SelectPcAddresses(ListInterfaceAddresses());
    // On an empty selection the caller's vector is left as it was.
    if (list.empty()) return -1;
    *addresses = std::move(list);
    return 0;
}

void RemplirTablePc(PcAddressTable& t, const std::vector<std::string>& addresses) {
    t.pcAddressTexts.clear();
    t.pcCount = 0;
    std::memset(t.pcAddress, 0, sizeof t.pcAddress);
    std::memset(t.pcMask, 0, sizeof t.pcMask);
    for (const std::string& text : addresses) {
        // Texts skipped as not dotted IPv4 do not count toward the ten kept.
        if (t.pcCount >= PC_ADDRESS_MAX) break;
        uint8_t b[4];
        if (!ParseIPv4(text, b)) continue;
        t.pcAddressTexts.push_back(text);
        std::memcpy(t.pcAddress[t.pcCount], b, 4);
        ClassfulMask(b[0], t.pcMask[t.pcCount]);
        ++t.pcCount;
    }
}

int AdresseCompatible(const PcAddressTable& t, const uint8_t a[4]) {
    for (int i = 0; i < t.pcCount && i < PC_ADDRESS_MAX; ++i) {
        bool same = true;
        for (int k = 0; k < 4; ++k)
            if ((a[k] & t.pcMask[i][k]) != (t.pcAddress[i][k] & t.pcMask[i][k])) same = false;
        if (same) return 0;
    }
    return 1;
}

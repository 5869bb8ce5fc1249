/*
 * Finds instruments by broadcasting a UDP request and keeping the decoded replies of listed
 * models, then gives the chosen one (UDPsetup[idxScope]) a network address. RechercheReseau fills
 * a table until silence, the deadline or a full table. Both assignment paths build the dotted text
 * and check it against the PC's networks in tIP_PC, which RechercheAddIP fills. They then send the
 * datagram through EnvoyerAttributionIP and wait. AttribuerAdresseCreation records the address in
 * data and Setup. ProgrammerAdresseIP probes the address before and after the send, and records it
 * only once the instrument answers.
 */
#include "link/Decouverte.h"
#include "link/ProgramHooks.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "core/Langue.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "platform/visa/virtual_usb.h"
#include "platform/sys/utility.h"
#include "platform/net/adresses_pc.h"
#include "platform/net/udp.h"

// The search table shared with the windows; idxScope picks the entry that an assignment goes to.
DiscoveredInstrument UDPsetup[UDP_SETUP_MAX];
int idxScope = 0;
int typeCom = 0;

DiscoveryOutcome RechercheReseau(DiscoveredInstrument* table, const DiscoveryOptions& o) {
    DiscoveryOutcome out;
    // The table is cleared so that entries from an earlier search cannot remain past kept.
    std::fill(table, table + UDP_SETUP_MAX, DiscoveredInstrument{});
    UdpChannel ch;
    int rc = ch.Open(o.localAddress, 0);
    // A channel that fails to open or send returns its status with no entries.
    if (rc != UDP_OK) {
        out.status = rc;
        return out;
    }
    std::string request = TrameDemandeDecouverte();
    rc = ch.Send(o.destination, o.port, request.data(), request.size());
    if (rc != UDP_OK) {
        out.status = rc;
        return out;
    }
    using Clock = std::chrono::steady_clock;
    // A negative deadline counts as 0, so the loop stops at once with deadlineReached set.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, o.deadlineMs));
    uint8_t buf[DISCOVERY_REPLY_MAX];
    while (out.kept < UDP_SETUP_MAX) {
        // The rest is rounded up: a wait cut short by the rounding would end
        // before the deadline and read as silence.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            out.deadlineReached = true;
            break;
        }
        // The last wait is cut to what is left: with readTimeoutMs 500 and 320 ms left, it waits
        // 320, and silence then means the deadline.
        const bool untilDeadline = left <= o.readTimeoutMs;
        int n = ch.Receive(buf, sizeof buf, static_cast<int>(untilDeadline ? left : o.readTimeoutMs));
        if (n == UDP_ERR_TIMEOUT) {
            if (untilDeadline || Clock::now() >= deadline) out.deadlineReached = true;
            break;  // silence ends the search (or the deadline did)
        }
        // Any other channel error ends the search; status stays 0 and the entries already kept
        // remain.
        if (n < 0) break;
        ++out.repliesRead;
        DiscoveredInstrument e;
        // Undecodable replies and unlisted models count in repliesRead but take no entry.
        if (DecoderReponseDecouverte(buf, static_cast<size_t>(n), &e) != REPONSE_OK) continue;
        if (!ModeleListe(e.modelText)) continue;
        table[out.kept++] = e;
    }
    return out;
}

int EnvoyerAttributionIP(const DiscoveredInstrument& instrument, std::string_view ipText, std::string_view maskText,
                         const DiscoveryOptions& o) {
    std::string datagram;
    // If the datagram cannot be built, UDP_ERR_ADDRESS comes back before any channel is opened.
    if (!TrameAttributionIP(instrument.unitId, ipText, maskText, &datagram)) return UDP_ERR_ADDRESS;
    UdpChannel ch;
    int rc = ch.Open(o.localAddress, 0);
    if (rc != UDP_OK) return rc;
    rc = ch.Send(o.destination, o.port, datagram.data(), datagram.size());
    if (rc != UDP_OK) return rc;
    uint8_t buf[DISCOVERY_REPLY_MAX];
    ch.Receive(buf, sizeof buf, o.readTimeoutMs);  // the reply is not examined
    return 0;
}

namespace {

DiscoveredInstrument& InstrumentVise() {
    // An idxScope outside the table is reset to 0, and that reset is stored, so the assignment
    // goes to entry 0.
    if (idxScope < 0 || idxScope >= UDP_SETUP_MAX) idxScope = 0;
    return UDPsetup[idxScope];
}

}  // namespace

Reachability SondeAppareil(const std::string& address, int timeoutMs) {
    const std::vector<uint16_t> ports = {static_cast<uint16_t>(MappedTcpPort(23)),
                                         static_cast<uint16_t>(MappedTcpPort(80))};
    return ProbeHost(address.c_str(), timeoutMs, ports).answer;
}

int AttribuerAdresseCreation(const uint8_t address[4], const DiscoveryOptions& options, double waitSeconds) {
    std::string text = TexteOctetsPointes(address);
    const char* mask = ClassfulMaskText(address[0]);
    // data takes the address and mask before the compatibility check, so an incompatible address
    // is still written there.
    CopierTexte(data.ipAddress, sizeof data.ipAddress, text);
    CopierTexte(data.networkMask, sizeof data.networkMask, mask);
    if (TestCompatIP(address) != 0) return ATTRIBUTION_INCOMPATIBLE;
    if (EnvoyerAttributionIP(InstrumentVise(), text, mask, options) != 0) return ATTRIBUTION_ECHEC_ENVOI;
    // Setup.ipBytes changes only after a successful send and the wait.
    linkui::Delay(waitSeconds);
    std::memcpy(Setup.ipBytes, address, 4);
    return ATTRIBUTION_OK;
}

int ProgrammerAdresseIP(const uint8_t address[4], const DiscoveryOptions& options, double waitSeconds,
                        bool assignIfUncertain) {
    std::string text = TexteOctetsPointes(address);
    if (TestCompatIP(address) != 0) return ATTRIBUTION_INCOMPATIBLE;
    DiscoveredInstrument& target = InstrumentVise();
    if (target.unitId[0] == '\0') return ATTRIBUTION_SANS_APPAREIL;
    // An address that already answers within 100 ms is refused as taken.
    const Reachability before = SondeAppareil(text, 100);
    if (before == Reachability::Answered) return ATTRIBUTION_EXISTANTE;
    // An unclear probe goes on only when the caller allows it.
    if (before != Reachability::NoAnswer && !assignIfUncertain) return ATTRIBUTION_INCERTAINE;
    if (EnvoyerAttributionIP(target, text, "255.0.0.0", options) != 0) return ATTRIBUTION_ECHEC_ENVOI;
    linkui::Delay(waitSeconds);
    const Reachability after = SondeAppareil(text, 100);
    if (after == Reachability::NoAnswer) return ATTRIBUTION_SANS_REPONSE;
    if (after != Reachability::Answered) return ATTRIBUTION_REPONSE_INCERTAINE;
    // The entry keeps the new address only when the instrument answers there.
    CopierTexte(target.ipText, DISCOVERY_FIELD_SIZE, text);
    return ATTRIBUTION_OK;
}

int TestCompatIP(const uint8_t address[4]) {
    return AdresseCompatible(tIP_PC, address);
}

void RechercheAddIP(char* text) {
    std::vector<std::string> addresses;
    // When the addresses cannot be listed, tIP_PC keeps its earlier content.
    if (GetAllTCPHostAddresses(&addresses) != 0) {
        CopierTexte(text, CAPTION_PC_SIZE, "No address");
        return;
    }
    RemplirTablePc(tIP_PC, addresses);
    CopierTexte(text, CAPTION_PC_SIZE, LegendeAdressesPc(adressePC(), tIP_PC.pcAddressTexts));
}

void PartieReseau(const uint8_t a[4], uint8_t out[4]) {
    uint8_t m[4];
    ClassfulMask(a[0], m);
    for (int k = 0; k < 4; ++k) out[k] = a[k] & m[k];
}

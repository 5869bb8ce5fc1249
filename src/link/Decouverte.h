// Instrument discovery and network address assignment over UDP: the datagrams,
// the replies, the exchange, and the checks of the new-instrument window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DiscoveryDatagram.h"
#include "platform/net/reachability.h"

extern DiscoveredInstrument UDPsetup[UDP_SETUP_MAX];
extern int idxScope;  // discovered instrument addressed by an assignment
extern int typeCom;   // link chosen in the new-instrument window: 1 USB, 0 network

// ---- Exchanges -------------------------------------------------------------

struct DiscoveryOptions {
    std::string localAddress;                     // "" any
    std::string destination = "255.255.255.255";  // where the request goes
    uint16_t port = DISCOVERY_PORT;
    int readTimeoutMs = DISCOVERY_READ_TIMEOUT_MS;  // reading ends after this much silence
    int deadlineMs = 3000;                          // ... and in any case after this long
};

struct DiscoveryOutcome {
    int status = 0;       // 0, or a negative channel error
    int kept = 0;         // entries filled in the table
    int repliesRead = 0;  // datagrams read, kept or not
    bool deadlineReached = false;
};

// Sends the discovery request and reads the replies into table (UDP_SETUP_MAX
// entries, cleared first): a reply whose model is listed takes the next entry;
// reading stops at the first silence of readTimeoutMs, after 100 kept entries, or
// at the overall deadline, so a flood of datagrams cannot hold the caller.
DiscoveryOutcome RechercheReseau(DiscoveredInstrument* table, const DiscoveryOptions& options = {});

// Sends the address assignment to the instrument, reads one reply (ignored) with
// the read time-out and closes the channel. Returns 0, or a negative value when
// the datagram could not be built or sent.
int EnvoyerAttributionIP(const DiscoveredInstrument& instrument, std::string_view ipText, std::string_view maskText,
                         const DiscoveryOptions& options = {});

// ---- The two assignments of the windows ------------------------------------

enum AssignmentResult {
    ATTRIBUTION_OK = 0,
    ATTRIBUTION_INCOMPATIBLE = 1,  // outside the PC's networks: the program-IP window instead
    ATTRIBUTION_EXISTANTE = 2,     // the address already answers on the network
    ATTRIBUTION_SANS_REPONSE = 3,  // nothing answers at the new address after the assignment
    ATTRIBUTION_INCERTAINE = 4,    // whether the address is free cannot be told (no ping allowed, no port answered)
    ATTRIBUTION_REPONSE_INCERTAINE = 5,  // whether the instrument answers at its new address cannot be told
    ATTRIBUTION_ECHEC_ENVOI = -1,        // the datagram could not be sent
    ATTRIBUTION_SANS_APPAREIL = -2,      // no discovered instrument to address
};

// Create in the new-instrument window, network link: data.ipAddress and
// data.networkMask take the address and its classful mask; an address outside
// the PC's networks gives ATTRIBUTION_INCOMPATIBLE; otherwise the assignment
// with the classful mask goes to UDPsetup[idxScope], then after waitSeconds
// Setup.ipBytes takes the address.
int AttribuerAdresseCreation(const uint8_t address[4], const DiscoveryOptions& options = {}, double waitSeconds = 1.0);

// OK in the program-IP window: the address must lie in the PC's networks and
// must not answer yet (100 ms); the assignment with the mask "255.0.0.0" goes
// to UDPsetup[idxScope]; after waitSeconds the address must answer. On success
// UDPsetup[idxScope].ipText takes the address. Reachability is probed without
// privileges (SondeAppareil): "cannot tell" before the assignment gives
// ATTRIBUTION_INCERTAINE unless assignIfUncertain (the user chose to go on),
// and after it ATTRIBUTION_REPONSE_INCERTAINE; neither is read as "no answer".
int ProgrammerAdresseIP(const uint8_t address[4], const DiscoveryOptions& options = {}, double waitSeconds = 1.0,
                        bool assignIfUncertain = false);

// Whether an instrument answers at a dotted address: an ICMP echo where this
// user may send one, else a TCP connection to the instrument's command and
// trace ports (23 and 80, as ZRN_TCP_PORT_MAP maps them).
Reachability SondeAppareil(const std::string& address, int timeoutMs);

// 0 when the address lies in the classful network of one of the PC's addresses
// (tIP_PC), 1 otherwise.
int TestCompatIP(const uint8_t address[4]);

// Fills tIP_PC with the PC's addresses and writes their caption into text
// (CAPTION_PC_SIZE bytes, always terminated). Without any address the caption is
// "No address" and the table keeps its content.
void RechercheAddIP(char* text);

// The network part of an address (address AND its classful mask).
void PartieReseau(const uint8_t address[4], uint8_t out[4]);

// Instrument discovery and network address assignment over UDP: the datagrams,
// the replies, the exchange, and the checks of the new-instrument window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum {
    UDP_SETUP_MAX = 100,            // instruments kept by one discovery
    DISCOVERY_PORT = 50000,         // the instruments' discovery service
    DISCOVERY_REQUEST_SIZE = 14,
    DISCOVERY_PREAMBLE_SIZE = 12,
    DISCOVERY_REPLY_MIN = 21,       // shorter replies are ignored
    DISCOVERY_REPLY_MAX = 300,      // longer datagrams are cut to this
    DISCOVERY_FIELD_SIZE = 20,      // 19 characters and the terminator
    DISCOVERY_READ_TIMEOUT_MS = 500,
};

// One instrument found on the network. Every field is NUL-terminated.
struct DiscoveredInstrument {
    char unitId[DISCOVERY_FIELD_SIZE];      // echoed first in the address assignment
    char modelText[DISCOVERY_FIELD_SIZE];   // must hold "ZRN40" or "ZRN30" to be listed
    char detailText[DISCOVERY_FIELD_SIZE];
    char serialText[DISCOVERY_FIELD_SIZE];
    char ipText[DISCOVERY_FIELD_SIZE];      // dotted address
    char extraText[DISCOVERY_FIELD_SIZE];
};

extern DiscoveredInstrument UDPsetup[UDP_SETUP_MAX];
extern int idxScope;  // discovered instrument addressed by an assignment
extern int typeCom;   // link chosen in the new-instrument window: 1 USB, 0 network

// ---- Datagrams -------------------------------------------------------------

// The 14-byte discovery request: 0x00, "quenla", 1 2 3 4, 0x01, "+,".
std::string TrameDemandeDecouverte();

// The address-assignment datagram: the preamble with 0x00 in byte 11, then
// "<unitId>,0,<address>,<mask>,+,+,+,+,+,+,". Returns false (and leaves out
// untouched) when the address or mask is not dotted IPv4 or the unit identifier
// holds a comma or a control character.
bool TrameAttributionIP(std::string_view unitId, std::string_view ipText, std::string_view maskText,
                        std::string* out);

enum DiscoveryReplyStatus {
    REPONSE_OK = 0,
    REPONSE_TROP_COURTE = -1,   // 20 bytes or fewer
    REPONSE_TROP_LONGUE = -2,   // more than a reply can hold
};

// Parses one reply: the first 12 bytes are not interpreted; the rest is text of
// comma-separated fields (unit, model, detail, serial, skipped, address, extra).
// A field longer than 19 characters is cut to 19; missing fields are empty; a NUL
// ends the text. The entry is filled only on REPONSE_OK.
int DecoderReponseDecouverte(const uint8_t* bytes, size_t size, DiscoveredInstrument* entry);

// Whether the model text names a model that the network list shows.
bool ModeleListe(const char* modelText);
// Network list label "model, detail, serial".
std::string LibelleListeReseau(const DiscoveredInstrument& entry);

// ---- Exchanges -------------------------------------------------------------

struct DiscoveryOptions {
    std::string localAddress;                     // "" any
    std::string destination = "255.255.255.255";  // where the request goes
    uint16_t port = DISCOVERY_PORT;
    int readTimeoutMs = DISCOVERY_READ_TIMEOUT_MS;  // reading ends after this much silence
    int deadlineMs = 3000;                          // ... and in any case after this long
};

struct DiscoveryOutcome {
    int status = 0;             // 0, or a negative channel error
    int kept = 0;               // entries filled in the table
    int repliesRead = 0;        // datagrams read, kept or not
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
int EnvoyerAttributionIP(const DiscoveredInstrument& instrument, std::string_view ipText,
                         std::string_view maskText, const DiscoveryOptions& options = {});

// ---- The two assignments of the windows ------------------------------------

enum AssignmentResult {
    ATTRIBUTION_OK = 0,
    ATTRIBUTION_INCOMPATIBLE = 1,   // outside the PC's networks: the program-IP window instead
    ATTRIBUTION_EXISTANTE = 2,      // the address already answers on the network
    ATTRIBUTION_SANS_REPONSE = 3,   // nothing answers at the new address after the assignment
    ATTRIBUTION_ECHEC_ENVOI = -1,   // the datagram could not be sent
};

// Create in the new-instrument window, network link: data.ipAddress and
// data.networkMask take the address and its classful mask; an address outside
// the PC's networks gives ATTRIBUTION_INCOMPATIBLE; otherwise the assignment
// with the classful mask goes to UDPsetup[idxScope], then after waitSeconds
// Setup.ipBytes takes the address.
int AttribuerAdresseCreation(const uint8_t address[4], const DiscoveryOptions& options = {},
                             double waitSeconds = 1.0);

// OK in the program-IP window: the address must lie in the PC's networks and
// must not answer a ping yet (100 ms); the assignment with the mask
// "255.0.0.0" goes to UDPsetup[idxScope]; after waitSeconds the address must
// answer. On success UDPsetup[idxScope].ipText takes the address.
int ProgrammerAdresseIP(const uint8_t address[4], const DiscoveryOptions& options = {}, double waitSeconds = 1.0);

// ---- Checks of the new-instrument and program-IP windows -------------------

// Four dotted decimal bytes ("192.168.000.100" too); false unless every byte is
// 0 to 255 and nothing else follows.
bool ScanOctetsPointes(std::string_view text, uint8_t out[4]);
// Plain dotted decimal, no leading zeros.
std::string TexteOctetsPointes(const uint8_t bytes[4]);

// Address controls 11 to 14 of the new-instrument window prefilled from the PC's
// first address: set[k] tells whether control 11 + k gets value[k].
struct PreRemplissage {
    bool set[4];
    int value[4];
};
PreRemplissage PreRemplissageAdresse(const uint8_t pcAddress[4]);

// The first address after the colon of the PC caption; false without a colon or address.
bool PremiereAdresseLegende(std::string_view caption, uint8_t out[4]);

// The network part of an address (address AND its classful mask).
void PartieReseau(const uint8_t address[4], uint8_t out[4]);

// Allowed range of the fourth byte for a third byte: 1-255 after 0, 0-254 after 255.
void PlageQuatriemeOctet(int thirdByte, int* minimum, int* maximum);

// Model number from a list label beginning with "ZRN<number>"; 0 without it.
int ModeleDepuisLibelle(std::string_view label);
// Serial number: the first word after the label's last comma, or its first word.
std::string NumeroSerieDepuisLibelle(std::string_view label);
// Whether a list label holds the entry name, letter case ignored.
bool LibelleContientNom(std::string_view label, std::string_view name);

// 0 when the address lies in the classful network of one of the PC's addresses
// (tIP_PC), 1 otherwise.
int TestCompatIP(const uint8_t address[4]);

enum { CAPTION_PC_SIZE = 300 };
// Fills tIP_PC with the PC's addresses and writes their caption into text
// (CAPTION_PC_SIZE bytes, always terminated). Without any address the caption is
// "No address" and the table keeps its content.
void RechercheAddIP(char* text);
// The caption itself, cut to fit the caller's buffer of CAPTION_PC_SIZE.
std::string LegendeAdressesPc(std::string_view prefix, const std::vector<std::string>& addresses);

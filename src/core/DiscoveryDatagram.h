// Discovery datagrams of the instruments on UDP port 50000 and the address
// assignment: building, decoding and the address texts, without any I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum {
    UDP_SETUP_MAX = 100,     // instruments kept by one discovery
    DISCOVERY_PORT = 50000,  // the instruments' discovery service
    DISCOVERY_REQUEST_SIZE = 14,
    DISCOVERY_PREAMBLE_SIZE = 12,
    DISCOVERY_REPLY_MIN = 21,   // shorter replies are ignored
    DISCOVERY_REPLY_MAX = 300,  // longer datagrams are cut to this
    DISCOVERY_FIELD_SIZE = 20,  // 19 characters and the terminator
    DISCOVERY_READ_TIMEOUT_MS = 500,
};

// One instrument found on the network. Every field is NUL-terminated.
struct DiscoveredInstrument {
    char unitId[DISCOVERY_FIELD_SIZE];     // echoed first in the address assignment
    char modelText[DISCOVERY_FIELD_SIZE];  // must hold "ZRN40" or "ZRN30" to be listed
    char detailText[DISCOVERY_FIELD_SIZE];
    char serialText[DISCOVERY_FIELD_SIZE];
    char ipText[DISCOVERY_FIELD_SIZE];  // dotted address
    char extraText[DISCOVERY_FIELD_SIZE];
};

// ---- Datagrams -------------------------------------------------------------

// The 14-byte discovery request: 0x00, "quenla", 1 2 3 4, 0x01, "+,".
std::string TrameDemandeDecouverte();

// The address-assignment datagram: the preamble with 0x00 in byte 11, then
// "<unitId>,0,<address>,<mask>,+,+,+,+,+,+,". Returns false (and leaves out
// untouched) when the address or mask is not dotted IPv4 or the unit identifier
// holds a comma or a control character.
bool TrameAttributionIP(std::string_view unitId, std::string_view ipText, std::string_view maskText, std::string* out);

enum DiscoveryReplyStatus {
    REPONSE_OK = 0,
    REPONSE_TROP_COURTE = -1,  // 20 bytes or fewer
    REPONSE_TROP_LONGUE = -2,  // more than a reply can hold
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

// Allowed range of the fourth byte for a third byte: 1-255 after 0, 0-254 after 255.
void PlageQuatriemeOctet(int thirdByte, int* minimum, int* maximum);

// Model number from a list label beginning with "ZRN<number>"; 0 without it.
int ModeleDepuisLibelle(std::string_view label);
// Serial number: the first word after the label's last comma, or its first word.
std::string NumeroSerieDepuisLibelle(std::string_view label);
// Whether a list label holds the entry name, letter case ignored.
bool LibelleContientNom(std::string_view label, std::string_view name);

enum { CAPTION_PC_SIZE = 300 };

// The caption itself, cut to fit the caller's buffer of CAPTION_PC_SIZE.
std::string LegendeAdressesPc(std::string_view prefix, const std::vector<std::string>& addresses);

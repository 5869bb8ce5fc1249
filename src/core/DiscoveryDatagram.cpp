/*
 * Builds and decodes the discovery datagrams exchanged with instruments on the network, and parses
 * and fills the dotted addresses and list labels around them. Each outgoing frame starts with
 * Preambule: a NUL, a fixed keyword, the bytes 1 to 4 and a type byte. Comma-separated fields
 * follow. A reply is read after a preamble of DISCOVERY_PREAMBLE_SIZE bytes and split at commas
 * into a DiscoveredInstrument. ScanOctetsPointes checks every dotted address, both in frames being
 * built and in captions being read.
 */
#include "core/DiscoveryDatagram.h"
#include "core/NameCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/SetupRecord.h"

namespace {

constexpr char kKeyword[] = "quenla";

// The last byte is 0x01 in a discovery request and 0x00 in an address assignment.
std::string Preambule(uint8_t lastByte) {
    std::string p;
    p.push_back('\0');
    p += kKeyword;
    p += {'\x01', '\x02', '\x03', '\x04'};
    p.push_back(static_cast<char>(lastByte));
    return p;
}

bool ContientSansCasse(std::string_view haystack, std::string_view needle) {
    return FindIgnoringCase(haystack, needle) != std::string_view::npos;
}

}  // namespace

std::string TrameDemandeDecouverte() {
    std::string t = Preambule(0x01);
    t += "+,";
    return t;
}

bool TrameAttributionIP(std::string_view unitId, std::string_view ipText, std::string_view maskText, std::string* out) {
    uint8_t b[4];
    // Both texts must be four dotted octets; b only takes the parsed values, which are discarded.
    if (!ScanOctetsPointes(ipText, b) || !ScanOctetsPointes(maskText, b)) return false;
    // The unit id must fit a DISCOVERY_FIELD_SIZE field with room to spare and hold no comma or
    // control byte, since a comma would shift every later field.
    if (unitId.empty() || unitId.size() >= DISCOVERY_FIELD_SIZE) return false;
    for (char c : unitId)
        if (c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    std::string t = Preambule(0x00);
    t.append(unitId);
    t += ",0,";
    t.append(ipText);
    t += ',';
    t.append(maskText);
    t += ",+,+,+,+,+,+,";
    *out = std::move(t);
    return true;
}

int DecoderReponseDecouverte(const uint8_t* bytes, size_t size, DiscoveredInstrument* entry) {
    if (!bytes || size < DISCOVERY_REPLY_MIN) return REPONSE_TROP_COURTE;
    if (size > DISCOVERY_REPLY_MAX) return REPONSE_TROP_LONGUE;
    std::string_view text(reinterpret_cast<const char*>(bytes) + DISCOVERY_PREAMBLE_SIZE,
                          size - DISCOVERY_PREAMBLE_SIZE);
    // Fields end at the first NUL, if there is one.
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);

    DiscoveredInstrument e{};
    char* targets[7] = {e.unitId, e.modelText, e.detailText, e.serialText, nullptr, e.ipText, e.extraText};
    size_t pos = 0;
    for (char* target : targets) {
        // pos passes the text's end only after the last field is consumed, so the fields a short
        // reply lacks stay empty in the zeroed e.
        if (pos > text.size()) break;
        size_t comma = text.find(',', pos);
        size_t end = comma == std::string_view::npos ? text.size() : comma;
        if (target) CopierTexte(target, DISCOVERY_FIELD_SIZE, text.substr(pos, end - pos));
        pos = end + 1;
    }
    *entry = e;
    return REPONSE_OK;
}

bool ModeleListe(const char* modelText) {
    std::string_view m(modelText ? modelText : "");
    // Case-insensitive, so "zrn40-b" also matches.
    return ContientSansCasse(m, "ZRN40") || ContientSansCasse(m, "ZRN30");
}

// The serial comes after the last comma, where NumeroSerieDepuisLibelle reads it, as long as the
// serial holds no comma.
std::string LibelleListeReseau(const DiscoveredInstrument& e) {
    std::string s = e.modelText;
    s += ", ";
    s += e.detailText;
    s += ", ";
    s += e.serialText;
    return s;
}

bool ScanOctetsPointes(std::string_view text, uint8_t out[4]) {
    uint8_t b[4];
    size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
        size_t start = pos;
        int v = 0;
        while (pos < text.size() && pos - start < 3 && std::isdigit(static_cast<unsigned char>(text[pos])))
            v = v * 10 + (text[pos++] - '0');
        if (pos == start || v > 255) return false;
        if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) return false;
        b[k] = static_cast<uint8_t>(v);
    }
    if (pos != text.size()) return false;
    std::memcpy(out, b, 4);
    return true;
}

std::string TexteOctetsPointes(const uint8_t b[4]) {
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

PreRemplissage PreRemplissageAdresse(const uint8_t pc[4]) {
    PreRemplissage p{};
    if (pc[0] != 192)
        for (int k = 1; k < 4; ++k) p.set[k] = true, p.value[k] = 0;
    int keep = pc[0] < 128 ? 1 : (pc[0] < 192 ? 2 : 3);
    for (int k = 0; k < keep; ++k) p.set[k] = true, p.value[k] = pc[k];
    return p;
}

bool PremiereAdresseLegende(std::string_view caption, uint8_t out[4]) {
    size_t colon = caption.find(':');
    if (colon == std::string_view::npos) return false;
    size_t start = caption.find_first_not_of(' ', colon + 1);
    if (start == std::string_view::npos) return false;
    size_t end = caption.find_first_not_of("0123456789.", start);
    return ScanOctetsPointes(caption.substr(start, end == std::string_view::npos ? end : end - start), out);
}

void PlageQuatriemeOctet(int third, int* minimum, int* maximum) {
    *minimum = third == 0 ? 1 : 0;
    *maximum = third == 255 ? 254 : 255;
}

int ModeleDepuisLibelle(std::string_view label) {
    // Blanks and one sign may come between "ZRN" and the digits, and reading stops once the value
    // reaches 100000; "ZRN 40, x" gives 40, while "ZRNX" gives 0.
    if (label.substr(0, 3) != "ZRN") return 0;
    size_t pos = 3;
    while (pos < label.size() && label[pos] == ' ') ++pos;  // a number may follow blanks
    bool neg = pos < label.size() && label[pos] == '-';
    if (neg || (pos < label.size() && label[pos] == '+')) ++pos;
    long v = 0;
    size_t start = pos;
    while (pos < label.size() && std::isdigit(static_cast<unsigned char>(label[pos])) && v < 100000)
        v = v * 10 + (label[pos++] - '0');
    if (pos == start) return 0;
    return static_cast<int>(neg ? -v : v);
}

std::string NumeroSerieDepuisLibelle(std::string_view label) {
    // "ZRN40, A, SN123 x" gives "SN123"; a label without a comma is read whole.
    size_t comma = label.rfind(',');
    std::string_view rest = comma == std::string_view::npos ? label : label.substr(comma + 1);
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    size_t end = rest.find_first_of(" \t\r\n", start);
    return std::string(rest.substr(start, end == std::string_view::npos ? end : end - start));
}

bool LibelleContientNom(std::string_view label, std::string_view name) {
    return ContientSansCasse(label, name);
}

std::string LegendeAdressesPc(std::string_view prefix, const std::vector<std::string>& addresses) {
    std::string s(prefix);
    for (const std::string& a : addresses) {
        if (s.size() + a.size() + 2 > CAPTION_PC_SIZE - 1) break;  // whole addresses only
        s += a;
        s += "\n ";
    }
    // Only a prefix already longer than the limit gets here too long, and it is cut to
    // CAPTION_PC_SIZE - 1 characters.
    if (s.size() > CAPTION_PC_SIZE - 1) s.resize(CAPTION_PC_SIZE - 1);
    return s;
}

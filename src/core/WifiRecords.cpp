/*
 * Converts the module's binary configuration records to and from colon-prefixed hexadecimal text
 * lines, and maps the window's Wi-Fi settings and keys onto record bytes. ConstruireTrameMatchPort
 * cuts a record into data lines, each carrying a count, a 16-bit address, a type and a checksum.
 * ExtraireDataTrameMatchPort undoes this only when lines arrive in address order from 0, and
 * FinTrameMatchPort tells a reader when the end line has come in. Record 8's cipher byte and
 * sub-code go through the kCiphers table one way and WifiCipherFromCodes the other. The scan
 * helpers take the best dBm level from a reply and turn it into a bar count.
 */
#include "core/WifiRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void PutByte(std::string& out, uint8_t b) {
    // High nibble first, so 0xAB becomes "AB", always upper case.
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
}

struct CipherRow {
    const char* text;
    int cipherClass;
    int subCode;
};
// The row index is the window's list value; row 0 is never looked up, because every reader checks
// for 1..7 first.
constexpr CipherRow kCiphers[8] = {
    {"", 0, 0},     {"WEP64", 1, 1},    {"WEP128", 2, 2},   {"TKIP", 3, 3},
    {"CCMP", 4, 4}, {"CCMP+WEP", 4, 1}, {"TKIP+WEP", 3, 1}, {"CCMP+TKIP", 4, 3},
};

// Record 8 bytes.
constexpr int kR8Head = 0;
constexpr int kR8Type = 1;
constexpr int kR8Security = 2;
constexpr int kR8Ssid = 3;
constexpr int kR8SsidField = 33;  // bytes 3-35, cleared before writing
constexpr int kR8SubCode = 69;
constexpr int kR8SubCodeNotOne = 71;
constexpr int kR8KeyIndex = 72;
constexpr int kR8Flags = 73;
constexpr int kR3Mac = 82;

// Reads a signed decimal number at p (blanks first), within [p, end).
bool ReadInt(const char* p, const char* end, int* value) {
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // A sign must be followed by a digit, so "-" or " x" alone fails and leaves *value unchanged.
    if (p >= end || *p < '0' || *p > '9') return false;
    long v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        // Caps the magnitude, so a long digit run fails instead of overflowing long.
        if (v > 100000) return false;
        ++p;
    }
    *value = static_cast<int>(negative ? -v : v);
    return true;
}

// Skips past the next comma within [p, end); nullptr when there is none.
const char* AfterComma(const char* p, const char* end) {
    const void* c = std::memchr(p, ',', static_cast<size_t>(end - p));
    return c ? static_cast<const char*>(c) + 1 : nullptr;
}

}  // namespace

uint8_t ChecksumRecord(const uint8_t* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    // Chosen so that the line's bytes plus this byte sum to 0 mod 256. For 01 00 00 10 AB the sum
    // is 0xBC and the checksum is 0x44. A sum already at 0 gives 0x100, which the cast turns into
    // 0.
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

char* itoa(int value, char* text, int radix) {
    if (!text) return text;
    if (radix < 2 || radix > 36) {
        text[0] = 0;
        return text;
    }
    // Digits past "F" go on with the alphabet, upper case.
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char reversed[34];
    int n = 0;
    const bool negative = value < 0;
    // Works on the magnitude as unsigned so that the smallest int has one.
    unsigned long magnitude =
        negative ? 0ul - static_cast<unsigned long>(static_cast<long>(value)) : static_cast<unsigned long>(value);
    do {
        reversed[n++] = digits[magnitude % static_cast<unsigned>(radix)];
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    int k = 0;
    if (negative) text[k++] = '-';
    while (n > 0) text[k++] = reversed[--n];
    text[k] = 0;
    return text;
}

int hextoi(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Callers check IsHexDigit first, so this 0 never stands for a wrong digit.
    return 0;
}

int ConstruireTrameMatchPort(const uint8_t* record, int length, int type, char* text, size_t textSize) {
    // Cleared first, so every failure below leaves "" in a usable buffer.
    if (text && textSize > 0) text[0] = 0;
    if (!text || length < 0 || length > 0xFFFF || (length > 0 && !record)) return -1;
    std::string out;
    // Two digits per data byte, plus about 15 characters of framing per line: the colon, 8 header
    // digits, 2 checksum digits and CR LF. The extra line's worth covers the end line.
    out.reserve(static_cast<size_t>(length) * 2 + static_cast<size_t>(length / kWifiLineMaxData + 2) * 15);
    uint8_t line[4 + kWifiLineMaxData];
    // Each line takes 2*count+13 characters. A 126-byte record gives lines at 0, 32, 64 and 96
    // holding 32, 32, 32 and 30 bytes. That is 77*3+73 = 304 characters, plus the 12-character end
    // line, making 316.
    for (int address = 0; address < length; address += kWifiLineMaxData) {
        const int count = std::min(kWifiLineMaxData, length - address);
        line[0] = static_cast<uint8_t>(count);
        // Big-endian address; length is capped at 0xFFFF, so it always fits in two bytes.
        line[1] = static_cast<uint8_t>(address >> 8);
        line[2] = static_cast<uint8_t>(address);
        line[3] = static_cast<uint8_t>(type);
        std::memcpy(line + 4, record + address, static_cast<size_t>(count));
        out += ':';
        for (int i = 0; i < 4 + count; ++i) PutByte(out, line[i]);
        PutByte(out, ChecksumRecord(line, 4 + count));
        out += "\r\n";
    }
    out += kWifiEndLine;
    // One more byte is needed for the terminating NUL.
    if (out.size() + 1 > textSize) return -1;
    std::memcpy(text, out.data(), out.size());
    text[out.size()] = 0;
    return static_cast<int>(out.size());
}

int ExtraireDataTrameMatchPort(const char* text, size_t textLength, uint8_t* record, size_t recordSize, int* type) {
    if (!text) return 0;
    size_t pos = 0;
    size_t decoded = 0;
    uint8_t line[kWifiLineMaxBytes];
    for (;;) {
        // To the next ':'; the text ends at its length or at a NUL.
        while (pos < textLength && text[pos] != ':' && text[pos] != 0) ++pos;
        // Running out of lines without an end line still counts as success, returning the bytes
        // decoded so far.
        if (pos >= textLength || text[pos] == 0) return static_cast<int>(decoded);
        ++pos;
        const size_t start = pos;
        while (pos < textLength && text[pos] != '\r' && text[pos] != '\n' && text[pos] != 0) ++pos;
        const size_t digits = pos - start;
        // Five bytes is the least a line can hold: count, two address bytes, type and checksum.
        if (digits % 2 != 0 || digits / 2 < 5 || digits / 2 > kWifiLineMaxBytes) return kTrameMalFormee;
        const size_t n = digits / 2;
        unsigned sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const char hi = text[start + 2 * i], lo = text[start + 2 * i + 1];
            if (!IsHexDigit(hi) || !IsHexDigit(lo)) return kTrameMalFormee;
            line[i] = static_cast<uint8_t>(hextoi(hi) * 16 + hextoi(lo));
            sum += line[i];
        }
        // The checksum byte is included in the sum, so a correct line adds up to 0.
        if ((sum & 0xFF) != 0) return kTrameSommeFausse;
        const size_t count = line[0];
        if (count + 5 != n) return kTrameMalFormee;
        // The end line's address and type are not checked.
        if (count == 0) return static_cast<int>(decoded);
        const size_t address = static_cast<size_t>(line[1]) << 8 | line[2];
        // Lines must arrive in order from address 0, with no gap or repeat. Bytes already copied
        // stay in record when any later check fails.
        if (address != decoded) return kTrameAdresseFausse;
        if (!record || decoded + count > recordSize) return kTrameTropLongue;
        if (type) *type = line[3];
        std::memcpy(record + decoded, line + 4, count);
        decoded += count;
    }
}

size_t FinTrameMatchPort(const char* text, size_t textLength) {
    static const char kEnd[] = ":00000001FF\r";
    const size_t endLength = sizeof kEnd - 1;
    if (!text || textLength < endLength) return 0;
    // Only the first end line counts.
    for (size_t i = 0; i + endLength <= textLength; ++i) {
        if (std::memcmp(text + i, kEnd, endLength) != 0) continue;
        size_t end = i + endLength;
        // The line feed is counted only once it has arrived. "…FF\r" alone gives i+12, and
        // "…FF\r\n" gives i+13.
        if (end < textLength && text[end] == '\n') ++end;
        return end;
    }
    return 0;
}

// ---- Record contents ------------------------------------------------------------

const char* WifiCipherText(int cipher) {
    return cipher >= 1 && cipher <= 7 ? kCiphers[cipher].text : "";
}

bool WifiCipherCodes(int cipher, int* cipherClass, int* subCode) {
    if (cipher < 1 || cipher > 7) return false;
    if (cipherClass) *cipherClass = kCiphers[cipher].cipherClass;
    if (subCode) *subCode = kCiphers[cipher].subCode;
    return true;
}

int WifiCipherFromCodes(int cipherClass, int subCode) {
    int value;
    // 3+1 would give 4, which is CCMP, so TKIP+WEP is caught first. The other pairs decode as the
    // table reads: class 4 with sub-code 1 gives 5, class 4 with sub-code 3 gives 7, and equal
    // codes give the class itself.
    if (cipherClass == 3 && subCode == 1) value = 6;
    else if (subCode < cipherClass) value = cipherClass + subCode;
    else value = cipherClass;
    return value >= 1 && value <= 7 ? value : 0;
}

WifiSettings LireRecord8(const uint8_t r[kWifiRecordBuffer]) {
    WifiSettings s;
    s.ssid.assign(reinterpret_cast<const char*>(r + kR8Ssid),
                  strnlen(reinterpret_cast<const char*>(r + kR8Ssid), kWifiSsidMax));
    s.networkType = r[kR8Type] & 1;
    s.security = r[kR8Security] & 3;
    s.option = (r[kR8Security] & 4) != 0;
    // The class sits in bits 5-7 of byte 2.
    s.cipher = WifiCipherFromCodes(r[kR8Security] >> 5, r[kR8SubCode]);
    s.keyIndex = r[kR8KeyIndex] + 1;
    return s;
}

bool EcrireRecord8(const WifiSettings& s, uint8_t r[kWifiRecordBuffer]) {
    // Every check comes before any write, so a false return leaves the record as it was.
    if (s.ssid.size() > kWifiSsidMax || s.security < 0 || s.security > 3 || s.keyIndex < 1 || s.keyIndex > 4 ||
        (s.networkType != 0 && s.networkType != 1))
        return false;
    int cipherClass = 0, subCode = 0;
    // With no security set, class and sub-code stay 0 whatever cipher holds.
    if (s.security != kSecuriteAucune && !WifiCipherCodes(s.cipher, &cipherClass, &subCode)) return false;
    r[kR8Head] = 0x1F;
    // Bits 1-3 travel back as read, and 0xB0 forces the top bits.
    r[kR8Type] = static_cast<uint8_t>(0xB0 | (r[kR8Type] & 0x0E) | s.networkType);
    r[kR8Security] = static_cast<uint8_t>(cipherClass << 5 | (r[kR8Security] & 0x18) | (s.option ? 4 : 0) | s.security);
    // Clearing first means a shorter SSID leaves none of the old name behind.
    std::memset(r + kR8Ssid, 0, kR8SsidField);
    std::memcpy(r + kR8Ssid, s.ssid.data(), s.ssid.size());
    r[kR8SubCode] = static_cast<uint8_t>(subCode);
    // Sub-code 1 belongs to WEP64, CCMP+WEP and TKIP+WEP; every other cipher sets byte 71 to 1.
    r[kR8SubCodeNotOne] = subCode != 1 ? 1 : 0;
    r[kR8KeyIndex] = static_cast<uint8_t>(s.keyIndex - 1);
    // Sets bit 0 and keeps the other flag bits.
    r[kR8Flags] = static_cast<uint8_t>(r[kR8Flags] | 1);
    return true;
}

bool EcrireMacRecord3(const char* mac, uint8_t r[kWifiRecordBuffer]) {
    // 17 characters is six two-digit groups with five separators. Mixing '-' and ':' is accepted.
    if (!mac || std::strlen(mac) != 17) return false;
    uint8_t bytes[6];
    for (int i = 0; i < 6; ++i) {
        const char* p = mac + 3 * i;
        if (!IsHexDigit(p[0]) || !IsHexDigit(p[1])) return false;
        if (i < 5 && p[2] != '-' && p[2] != ':') return false;
        bytes[i] = static_cast<uint8_t>(hextoi(p[0]) * 16 + hextoi(p[1]));
    }
    // Written only after all six groups have parsed.
    std::memcpy(r + kR3Mac, bytes, 6);
    return true;
}

bool EcrireCleRecord9(const uint8_t* key, size_t count, uint8_t r[kWifiRecordBuffer]) {
    // Room from byte 7 to the record's end is 126-7 = 119 bytes.
    if (count > static_cast<size_t>(kWifiRecordBytes - kWifiKeyOffset) || (count > 0 && !key)) return false;
    std::memset(r, 0, kWifiRecordBuffer);
    if (count > 0) std::memcpy(r + kWifiKeyOffset, key, count);
    return true;
}

bool CleWepValide(int cipher, const std::string& hex, uint8_t bytes[13], size_t* count) {
    size_t wanted;
    if (cipher == kCipherWep64) wanted = 10;
    else if (cipher == kCipherWep128) wanted = 26;
    else return false;
    if (hex.size() != wanted) return false;
    for (char c : hex)
        if (!IsHexDigit(c)) return false;
    // This yields 5 bytes for WEP64 and 13 for WEP128.
    for (size_t i = 0; i < wanted / 2; ++i)
        bytes[i] = static_cast<uint8_t>(hextoi(hex[2 * i]) * 16 + hextoi(hex[2 * i + 1]));
    if (count) *count = wanted / 2;
    return true;
}

bool PhraseSecreteValide(const std::string& phrase) {
    if (phrase.size() < kWifiPassPhraseMin || phrase.size() > kWifiPassPhraseMax) return false;
    return std::all_of(phrase.begin(), phrase.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

void RecordDefautMatchPort(uint8_t record[kWifiDefaultRecordBytes]) {
    std::memset(record, 0, kWifiDefaultRecordBytes);
    static const std::pair<int, uint8_t> kSet[] = {{5, 0x04},  {7, 0x2D},  {16, 0x4C}, {17, 0x02},
                                                   {20, 0x11}, {21, 0x27}, {28, 0xC0}, {64, 0x4C},
                                                   {65, 0x02}, {68, 0x12}, {69, 0x27}, {76, 0xC0}};
    // Bytes not listed keep the 0 written by memset.
    for (const auto& [index, value] : kSet) record[index] = value;
}

std::string TexteDefautMatchPort() {
    uint8_t record[kWifiDefaultRecordBytes];
    RecordDefautMatchPort(record);
    char text[kWifiTextBuffer] = {};
    // 120 bytes give lines of 32, 32, 32 and 24, totalling 304 characters. That fits the 350-byte
    // buffer; the added "\n" makes 305.
    const int n = ConstruireTrameMatchPort(record, kWifiDefaultRecordBytes, kWifiRecordType, text, sizeof text);
    // The default text ends its end line with a line feed as well.
    return std::string(text, static_cast<size_t>(n > 0 ? n : 0)) + "\n";
}

// ---- Access-point scan ------------------------------------------------------------

bool MeilleurNiveauScan(const char* reply, size_t length, int* bestDbm) {
    if (!reply) return false;
    const char* begin = reply;
    // Stops at a NUL inside length.
    const char* end = reply + strnlen(reply, length);
    bool found = false;
    int best = 0;
    // The first level is always taken, and after that only a higher one. For example, -45 beats
    // -70.
    auto take = [&](int level) {
        if (!found || level > best) best = level;
        found = true;
    };
    // The first entry: its third comma-separated field.
    if (const char* a = AfterComma(begin, end)) {
        if (const char* b = AfterComma(a, end)) {
            int level = 0;
            if (ReadInt(b, end, &level)) take(level);
        }
    }
    // Each "dBm": a level after the comma found from 7 characters before it.
    for (const char* p = begin; p + 3 <= end; ++p) {
        if (std::memcmp(p, "dBm", 3) != 0) continue;
        // The first comma among the 7 characters before "dBm" starts the number. ",-67dBm" gives
        // -67, and a level counted twice does not change the maximum.
        const char* from = p - begin >= 7 ? p - 7 : begin;
        if (const char* a = AfterComma(from, p)) {
            int level = 0;
            if (ReadInt(a, p, &level)) take(level);
        }
    }
    if (found && bestDbm) *bestDbm = best;
    return found;
}

int BarresNiveauWifi(int dbm) {
    int bars = 0;
    for (int threshold : {-80, -70, -60, -50, -40})
        if (dbm > threshold) ++bars;
    return bars;
}

bool NomReseauSur(const std::string& ssid) {
    if (ssid.empty() || ssid.size() > kWifiSsidMax) return false;
    // '"' is refused so the name cannot close the quotes around it.
    return std::all_of(ssid.begin(), ssid.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '"'; });
}

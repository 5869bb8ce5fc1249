/*
 * Parses and builds definite-length block headers, converts capture-record bytes into screen
 * words, scans error-queue replies, and builds the short command texts of file, firmware and Wi-Fi
 * transfers. A received block is checked in two steps: ParseBlockStart reads the first two bytes,
 * then ParseBlockLength reads the d digits they announce. ParseDefiniteBlock chains both over a
 * whole buffer. BlockHeader is the sending counterpart that LoadFlashHeader and WifiSetCommand put
 * before their data. Every function works on its arguments alone.
 */
#include "core/DefiniteBlock.h"
#include "core/NameCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>

bool ParseBlockStart(const uint8_t* twoBytes, size_t count, int* digitCount) {
    if (!twoBytes || count < 2 || twoBytes[0] != '#') return false;
    // The digit 0, the standard's indefinite-length form, is refused.
    if (twoBytes[1] < '1' || twoBytes[1] > '9') return false;
    if (digitCount) *digitCount = twoBytes[1] - '0';
    return true;
}

bool ParseBlockLength(const uint8_t* digits, size_t count, size_t* length) {
    // At most nine digits, so n never exceeds 999999999 and cannot overflow.
    if (!digits || count < 1 || count > 9) return false;
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        n = n * 10 + size_t(digits[i] - '0');
    }
    if (length) *length = n;
    return true;
}

bool ParseDefiniteBlock(const uint8_t* bytes, size_t count, size_t* dataOffset, size_t* length) {
    int d = 0;
    if (!ParseBlockStart(bytes, count, &d)) return false;
    // The d length digits must be present before they are read.
    if (count < 2 + size_t(d)) return false;
    size_t n = 0;
    if (!ParseBlockLength(bytes + 2, size_t(d), &n)) return false;
    const size_t offset = 2 + size_t(d);
    // Written as subtractions from count so a large n cannot overflow offset + n + 2; "#15hello"
    // plus two terminators (10 bytes) gives offset 3, n 5, 7 >= 5 and 2 >= 2, so it is accepted.
    if (count - offset < n || count - offset - n < 2) return false;
    if (dataOffset) *dataOffset = offset;
    if (length) *length = n;
    return true;
}

int DecimalDigits(size_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// Length 1234 gives "#41234".
std::string BlockHeader(size_t length) {
    const std::string n = std::to_string(length);
    return "#" + std::to_string(n.size()) + n;
}

uint16_t CaptureWordFromInstrument(uint8_t high, uint8_t low, uint16_t fill) {
    // The code is inverted as 4096 - c: instrument code 1 becomes 4095 and 2048 stays 2048; c 0
    // holds no sample and gives fill.
    const uint16_t c = uint16_t(((uint16_t(high) << 8) | low) & 0x0FFF);
    return c == 0 ? fill : uint16_t(4096 - c);
}

void DecodeCaptureWords(const uint8_t* bytes, size_t byteCount, uint16_t* destination, uint16_t fill,
                        size_t wordCount) {
    // Only words fully covered by at most 100000 bytes are converted; 5 bytes give two words, and
    // the odd byte's word and all later ones take fill.
    const size_t whole = std::min(byteCount, kCaptureBlockBytes) / 2;
    for (size_t i = 0; i < wordCount; ++i)
        destination[i] = i < whole ? CaptureWordFromInstrument(bytes[2 * i], bytes[2 * i + 1], fill) : fill;
}

namespace {
bool Contains(const char* reply, size_t count, const char* needle, bool anyCase) {
    if (!reply) return false;
    const size_t m = std::strlen(needle);
    // The reply is searched as a text: it ends at its first NUL.
    const size_t n = strnlen(reply, count);
    if (n < m) return false;
    const std::string_view text(reply, n);
    return (anyCase ? FindIgnoringCase(text, needle) : text.find(needle)) != std::string_view::npos;
}
}  // namespace

bool ReplyHoldsFileNoError(const char* reply, size_t count) {
    return Contains(reply, count, "0,No error", false);
}

bool ReplyHoldsNoErrorAnyCase(const char* reply, size_t count) {
    return Contains(reply, count, "No error", true);
}

bool ReplyReportsError(const char* reply, size_t count) {
    if (!reply) return false;
    const size_t n = strnlen(reply, count);
    size_t i = 0;
    while (i < n && (reply[i] == ' ' || reply[i] == '\t' || reply[i] == '\r' || reply[i] == '\n')) ++i;
    if (i < n && (reply[i] == '-' || reply[i] == '+')) ++i;
    const size_t digits = i;
    bool nonZero = false;
    for (; i < n && reply[i] >= '0' && reply[i] <= '9'; ++i) nonZero = nonZero || reply[i] != '0';
    return i > digits && i < n && reply[i] == ',' && nonZero;
}

std::string FileNamePart(const std::string& pcPath) {
    // Both separators count; with neither, the whole path is the name.
    const size_t slash = pcPath.find_last_of("\\/");
    return slash == std::string::npos ? pcPath : pcPath.substr(slash + 1);
}

std::string FileExtension(const std::string& pcPath) {
    const std::string name = FileNamePart(pcPath);
    // Only the name part is searched, so a dot in a folder gives no extension: "a.b/c" gives an
    // empty text.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string TemporaryInstrumentFileName(const std::string& pcPath) {
    return "TEMP_FILE" + FileExtension(pcPath);
}

bool SafeInstrumentFileName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '"') return false;
    return true;
}

std::string LoadFlashHeader(size_t imageLength) {
    // A 70000-byte image gives "*CLS\rZC:LOADS #570000".
    return "*CLS\rZC:LOADS " + BlockHeader(imageLength);
}

std::vector<size_t> UploadChunkSizes(size_t total, size_t chunk) {
    std::vector<size_t> out;
    // A zero chunk gives no pieces instead of looping forever.
    if (chunk == 0) return out;
    // Total 10 with chunk 4 gives 4, 4, 2; total 0 gives none.
    while (total > 0) {
        const size_t piece = std::min(total, chunk);
        out.push_back(piece);
        total -= piece;
    }
    return out;
}

std::string WifiRecordText(const std::string& key, const char* value, size_t valueLength) {
    std::string text = key;
    text += '\n';
    // A null value leaves only the key and the line feed.
    if (value) text.append(value, valueLength);
    return text;
}

std::string WifiSetCommand(const std::string& recordText) {
    // The header counts only the record text; "k\nv" (3 bytes) gives "*CLS\r:SYST:COMM:WIFI:SET
    // #13k\nv\r".
    return "*CLS\r:SYST:COMM:WIFI:SET " + BlockHeader(recordText.size()) + recordText + "\r";
}

// Trace request texts, reply framing and the strict reply decoder.
#include "core/TraceReply.h"

#include <cstdio>
#include <cstring>

namespace {

// This is the number of comma-terminated numbers that open every trace body; the header ends at
// the fifteenth comma.
constexpr int kHeaderFields = 15;
// Fields written in hexadecimal: contentFlags (1) and channelMask (6).
constexpr bool kHexField[kHeaderFields] = {true,  false, false, false, false, true,  false, false,
                                           false, false, false, false, false, false, false};

void SetMessage(std::string* message, const char* text) {
    if (message) *message = text;
}

// The parameters are long long, so the %lld conversions in every format here get matching types
// whatever integer the caller passes. Text past 159 characters is cut off.
void SetMessagef(std::string* message, const char* fmt, long long a, long long b = 0) {
    if (!message) return;
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    *message = buf;
}

// Returns -1 for a byte that is not a hexadecimal digit, which ends a number.
int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses one field at p (bounded by end). Returns TRACE_OK with *next past its
// comma, TRACE_NEED_MORE when the bytes end inside a valid field, or a rejection.
int ParseField(const uint8_t* p, const uint8_t* end, bool hex, int64_t& value, const uint8_t** next, int fieldNumber,
               std::string* message) {
    while (p < end && *p == ' ') ++p;  // the instrument may pad a number on the left
    // Bytes that end after spaces alone may still become a number, so the parser asks for more.
    if (p == end) return TRACE_NEED_MORE;
    bool negative = false;
    // A sign is accepted only on decimal fields. A '-' before a hexadecimal field stops the digit
    // loop at once and is reported as a missing number.
    if (!hex && (*p == '-' || *p == '+')) {
        negative = (*p == '-');
        ++p;
        if (p == end) return TRACE_NEED_MORE;
    }
    if (hex && *p == '0' && p + 1 < end && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        if (p == end) return TRACE_NEED_MORE;
        if (HexDigit(*p) < 0) {
            SetMessagef(message, "header field %lld: \"0x\" without hexadecimal digits", fieldNumber);
            return TRACE_ERR_HEADER_SYNTAX;
        }
    }
    // A decimal negative may reach 2^31, which is INT32_MIN; other numbers may reach 0xFFFFFFFF.
    // Checking after every digit keeps the 64-bit magnitude from ever overflowing.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0xFFFFFFFFull);
    uint64_t magnitude = 0;
    int digits = 0;
    while (p < end) {
        int d = hex ? HexDigit(*p) : ((*p >= '0' && *p <= '9') ? *p - '0' : -1);
        if (d < 0) break;
        magnitude = magnitude * (hex ? 16u : 10u) + static_cast<unsigned>(d);
        if (magnitude > limit) {
            SetMessagef(message, "header field %lld: number out of the 32-bit range", fieldNumber);
            return TRACE_ERR_FIELD_RANGE;
        }
        ++digits;
        ++p;
    }
    // A number that runs to the last byte might continue, so more bytes are needed even when
    // digits were read. Only a comma completes a field.
    if (p == end) return TRACE_NEED_MORE;
    if (digits == 0) {
        SetMessagef(message, "header field %lld: a number was expected (byte 0x%02llx)", fieldNumber, *p);
        return TRACE_ERR_HEADER_SYNTAX;
    }
    if (*p != ',') {
        SetMessagef(message, "header field %lld: a comma was expected after the number (byte 0x%02llx)", fieldNumber,
                    *p);
        return TRACE_ERR_HEADER_SYNTAX;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    *next = p + 1;
    return TRACE_OK;
}

int ChannelsInMask(uint32_t mask) {
    // Only the two lowest bits count, so a mask of 7 counts two channels.
    return static_cast<int>(mask & 1u) + static_cast<int>((mask >> 1) & 1u);
}

// Rules that the 15 numbers together must keep.
int ValidateHeader(const TraceReplyHeader& h, std::string* message) {
    if (h.acquisitionStatus < 0) {
        SetMessagef(message, "negative acquisition status %lld", h.acquisitionStatus);
        return TRACE_ERR_FIELD_RANGE;
    }
    // Point and block counts are checked only when the header announces samples; without samples
    // they may hold any value.
    if (h.samplesPresent()) {
        if (h.pointsPerChannel != 2500 && h.pointsPerChannel != 5000) {
            SetMessagef(message, "points per channel %lld, expected 2500 or 5000", h.pointsPerChannel);
            return TRACE_ERR_POINTS;
        }
        if (h.blockCount != ChannelsInMask(h.channelMask)) {
            SetMessagef(message, "block count %lld does not match the %lld channel(s) of the mask", h.blockCount,
                        ChannelsInMask(h.channelMask));
            return TRACE_ERR_BLOCK_COUNT;
        }
    }
    return TRACE_OK;
}

}  // namespace

int TraceReplyHeader::displayStatus() const {
    // Run state 1 shows status 0. Otherwise the acquisition status is clamped into 0..7.
    if (runState == 1) return 0;
    if (acquisitionStatus > 7) return 7;
    if (acquisitionStatus < 0) return 0;
    return acquisitionStatus;
}

const char* TraceReplyCodeText(int code) {
    switch (code) {
    case TRACE_OK: return "complete";
    case TRACE_NEED_MORE: return "more bytes needed";
    case TRACE_ERR_USB_PREFIX: return "reply does not start with a definite-length block";
    case TRACE_ERR_USB_LENGTH_DIGITS: return "block length digits are not decimal digits";
    case TRACE_ERR_TOO_LONG: return "reply longer than the reply buffer";
    case TRACE_ERR_HEADER_SYNTAX: return "malformed trace header";
    case TRACE_ERR_HEADER_TRUNCATED: return "trace header incomplete";
    case TRACE_ERR_FIELD_RANGE: return "trace header value out of range";
    case TRACE_ERR_POINTS: return "invalid number of points per channel";
    case TRACE_ERR_BLOCK_COUNT: return "block count does not match the channel mask";
    case TRACE_ERR_BODY_TRUNCATED: return "sample or measurement blocks missing";
    case TRACE_ERR_ARGUMENT: return "no reply buffer";
    default: return "unknown trace reply error";
    }
}

// Returns the text length, or -1 when there is no buffer, the buffer is too small, or the address
// is not exactly four dotted decimal parts.
int BuildTraceRequest(char* out, size_t outSize, TraceLink link, const char* ipAddress) {
    if (!out || outSize == 0) return -1;
    // out is emptied first, so every failure after this point leaves a terminated empty string.
    out[0] = '\0';
    if (link == TraceLink::Usb) {
        size_t n = std::strlen(kTraceRequestUsb);
        if (n + 1 > outSize) return -1;
        std::memcpy(out, kTraceRequestUsb, n + 1);
        return static_cast<int>(n);
    }
    // A dotted IPv4 text: four parts of 1 to 3 digits, each 0..255, nothing else.
    if (!ipAddress) return -1;
    int parts = 0, digits = 0, value = 0;
    for (const char* p = ipAddress;; ++p) {
        if (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            // Each part is checked digit by digit: "256" fails at its third digit and "0001" at
            // its fourth, while "010" passes.
            if (++digits > 3 || value > 255) return -1;
        } else if (*p == '.' || *p == '\0') {
            // Empty parts fail, including a leading, doubled or trailing dot. A dot after the
            // fourth part fails because parts exceeds 3.
            if (digits == 0) return -1;
            ++parts;
            digits = value = 0;
            if (*p == '\0') break;
            if (parts > 3) return -1;
        } else {
            return -1;
        }
    }
    if (parts != 4) return -1;
    int n =
        std::snprintf(out, outSize, "GET /courbe HTTP/1.1\r\nHost: %s\r\nConnection: Keep-Alive\r\n\r\n", ipAddress);
    // snprintf returns the full untruncated length, so a result of outSize or more means the text
    // did not fit.
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
        out[0] = '\0';
        return -1;
    }
    return n;
}

// out and headerLength are written only on success; headerLength counts the bytes up to and
// including the fifteenth comma. A body ending inside the fields gives TRACE_NEED_MORE.
int ParseTraceHeader(const uint8_t* body, size_t len, TraceReplyHeader& out, size_t* headerLength,
                     std::string* message) {
    // A null body with zero length passes this check and simply needs more bytes.
    if (!body && len) {
        SetMessage(message, TraceReplyCodeText(TRACE_ERR_ARGUMENT));
        return TRACE_ERR_ARGUMENT;
    }
    const uint8_t* p = body;
    const uint8_t* end = body + len;
    int64_t v[kHeaderFields] = {};
    for (int f = 0; f < kHeaderFields; ++f) {
        const uint8_t* next = nullptr;
        int rc = ParseField(p, end, kHexField[f], v[f], &next, f + 1, message);
        if (rc != TRACE_OK) {
            // A truncation replaces any field message with the generic text, while the code stays
            // TRACE_NEED_MORE so that callers can wait.
            if (rc == TRACE_NEED_MORE) SetMessage(message, TraceReplyCodeText(TRACE_ERR_HEADER_TRUNCATED));
            return rc;
        }
        p = next;
    }
    // Decimal values above the signed range keep their 32-bit pattern.
    auto word = [](int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x)); };
    TraceReplyHeader h;
    h.contentFlags = static_cast<uint32_t>(v[0]);
    h.unused2 = word(v[1]);
    h.unused3 = word(v[2]);
    h.unused4 = word(v[3]);
    h.blockCount = word(v[4]);
    h.channelMask = static_cast<uint32_t>(v[5]);
    h.pointsPerChannel = word(v[6]);
    // Channel positions must fit in 16 bits, whereas the other fields only need 32.
    if (v[7] < -32768 || v[7] > 32767 || v[8] < -32768 || v[8] > 32767) {
        SetMessagef(message, "channel position outside the 16-bit range (%lld, %lld)", v[7], v[8]);
        return TRACE_ERR_FIELD_RANGE;
    }
    h.positionCh1 = word(v[7]);
    h.positionCh2 = word(v[8]);
    h.triggerSource = word(v[9]);
    h.triggerLevel = word(v[10]);
    h.triggerPosition = word(v[11]);
    h.acquisitionStatus = word(v[12]);
    h.runState = word(v[13]);
    h.signalRate = word(v[14]);
    out = h;
    if (headerLength) *headerLength = static_cast<size_t>(p - body);
    return TRACE_OK;
}

// Returns the header bytes, plus blockCount x pointsPerChannel sample bytes, plus the measurement
// block when announced, all in 64 bits. It returns 0 for a header that ValidateHeader refuses.
uint64_t TraceBodyLength(const TraceReplyHeader& h, size_t headerLength) {
    if (ValidateHeader(h, nullptr) != TRACE_OK) return 0;
    uint64_t t = headerLength;
    if (h.samplesPresent())
        t += static_cast<uint64_t>(static_cast<uint32_t>(h.blockCount)) *
             static_cast<uint64_t>(static_cast<uint32_t>(h.pointsPerChannel));
    if (h.measurementsPresent()) t += kMeasurementBlockBytes;
    return t;
}

// Works on a partial reply as well. On TRACE_NEED_MORE, needed holds the byte count the next
// decision waits for, so a reader can call it again as bytes arrive.
TraceFrame FrameTraceReply(TraceLink link, const uint8_t* data, size_t len) {
    TraceFrame fr;
    if (!data && len) {
        fr.code = TRACE_ERR_ARGUMENT;
        fr.message = TraceReplyCodeText(fr.code);
        return fr;
    }
    if (link == TraceLink::Usb) {
        fr.needed = 2;
        // Each prefix byte is checked as soon as it is present, so a wrong reply is refused after
        // one or two bytes rather than waited on.
        if (len >= 1 && data[0] != '#') {
            fr.code = TRACE_ERR_USB_PREFIX;
            fr.message = "reply does not start with \"#\"";
            return fr;
        }
        if (len >= 2 && (data[1] < '1' || data[1] > '9')) {
            fr.code = TRACE_ERR_USB_PREFIX;
            fr.message = "block prefix digit is not 1 to 9";
            return fr;
        }
        if (len < 2) return fr;
        // data[1] gives the number of length digits: "#41234" has 4 digits, a body length of 1234,
        // and the body starting at offset 6.
        const size_t n = static_cast<size_t>(data[1] - '0');
        fr.bodyOffset = 2 + n;
        fr.needed = fr.bodyOffset;
        uint64_t l = 0;
        // Length digits that have already arrived are checked before the rest come in.
        for (size_t i = 0; i < n && 2 + i < len; ++i) {
            uint8_t c = data[2 + i];
            if (c < '0' || c > '9') {
                fr.code = TRACE_ERR_USB_LENGTH_DIGITS;
                fr.message = "block length digit is not a decimal digit";
                return fr;
            }
            l = l * 10 + static_cast<uint64_t>(c - '0');
        }
        if (len < fr.bodyOffset) return fr;  // the length digits have not all arrived
        // At most 9 digits keep l below 10^9, so adding the terminator cannot overflow before the
        // buffer comparison.
        if (l + kUsbBlockTerminatorBytes > kTraceReplyBufferBytes) {
            fr.code = TRACE_ERR_TOO_LONG;
            SetMessagef(&fr.message, "block of %lld bytes exceeds the %lld-byte reply buffer",
                        static_cast<long long>(l), static_cast<long long>(kTraceReplyBufferBytes));
            return fr;
        }
        fr.bodyLength = static_cast<size_t>(l);
        // needed counts prefix, body and terminator together.
        fr.needed = fr.bodyOffset + fr.bodyLength + kUsbBlockTerminatorBytes;
        fr.code = len >= fr.needed ? TRACE_OK : TRACE_NEED_MORE;
        return fr;
    }

    // Network: no prefix; the header says how long the reply is.
    TraceReplyHeader h;
    size_t headerLen = 0;
    // The network header is looked for only in the first kTraceHeaderWindow bytes. A header still
    // open after that many bytes is refused; with fewer bytes the frame waits for the full window.
    const size_t window = len < kTraceHeaderWindow ? len : kTraceHeaderWindow;
    int rc = ParseTraceHeader(data, window, h, &headerLen, &fr.message);
    if (rc == TRACE_NEED_MORE) {
        if (len >= kTraceHeaderWindow) {
            fr.code = TRACE_ERR_HEADER_TRUNCATED;
            fr.message = "trace header does not end within the first 55 bytes";
            return fr;
        }
        fr.code = TRACE_NEED_MORE;
        fr.needed = kTraceHeaderWindow;
        fr.message.clear();
        return fr;
    }
    if (rc != TRACE_OK) {
        fr.code = rc;
        return fr;
    }
    rc = ValidateHeader(h, &fr.message);
    if (rc != TRACE_OK) {
        fr.code = rc;
        return fr;
    }
    // On the network link the body starts at offset 0, so bodyLength and needed both count from
    // the start of the reply, header included.
    const uint64_t t = TraceBodyLength(h, headerLen);
    if (t > kTraceReplyBufferBytes) {
        fr.code = TRACE_ERR_TOO_LONG;
        SetMessagef(&fr.message, "reply of %lld bytes exceeds the %lld-byte reply buffer", static_cast<long long>(t),
                    static_cast<long long>(kTraceReplyBufferBytes));
        return fr;
    }
    fr.bodyLength = static_cast<size_t>(t);
    fr.needed = fr.bodyLength;
    fr.code = len >= fr.needed ? TRACE_OK : TRACE_NEED_MORE;
    fr.message.clear();
    return fr;
}

int DecodeTraceReply(TraceLink link, const uint8_t* data, size_t len, TraceReply& out, std::string* message) {
    TraceFrame fr = FrameTraceReply(link, data, len);
    if (fr.code != TRACE_OK) {
        SetMessage(message, fr.message.empty() ? TraceReplyCodeText(fr.code) : fr.message.c_str());
        return fr.code;
    }
    const uint8_t* body = data + fr.bodyOffset;
    const size_t bodyLen = fr.bodyLength;

    TraceReplyHeader h;
    size_t headerLen = 0;
    // Framing did not parse a USB header, and it only bounded a network one, so the header is
    // parsed again within the body. A header running past bodyLength becomes an error instead of a
    // wait.
    int rc = ParseTraceHeader(body, bodyLen, h, &headerLen, message);
    if (rc == TRACE_NEED_MORE) {
        SetMessage(message, "trace header does not end inside the block");
        return TRACE_ERR_HEADER_TRUNCATED;
    }
    if (rc != TRACE_OK) return rc;
    rc = ValidateHeader(h, message);
    if (rc != TRACE_OK) return rc;

    out.header = h;
    out.headerLength = headerLen;
    // The flags are cleared first. A block the reply lacks therefore leaves its flag false, while
    // its arrays in out keep their old bytes.
    out.channelReceived[0] = out.channelReceived[1] = false;
    out.measurementReceived = false;
    size_t pos = headerLen;
    if (h.samplesPresent()) {
        const size_t perChannel = static_cast<size_t>(h.pointsPerChannel);
        for (int ch = 0; ch < 2; ++ch) {
            if (!h.channelOn(ch)) continue;
            // pos never exceeds bodyLen on this path, so the difference is the number of bytes
            // left.
            if (bodyLen - pos < perChannel) {
                SetMessagef(message, "sample block of CH%lld truncated: %lld bytes left", ch + 1,
                            static_cast<long long>(bodyLen - pos));
                return TRACE_ERR_BODY_TRUNCATED;
            }
            std::memcpy(out.pt[ch], body + pos, kTracePoints);
            // Only 2500 bytes go into each row. With 5000 points the second half of the block is
            // the zoom row; with 2500 the zoom row repeats the whole record.
            std::memcpy(out.ptZoom[ch], body + pos + (perChannel == 5000 ? kTracePoints : 0), kTracePoints);
            out.channelReceived[ch] = true;
            pos += perChannel;
        }
    }
    if (h.measurementsPresent()) {
        if (bodyLen - pos < kMeasurementBlockBytes) {
            SetMessagef(message, "measurement block truncated: %lld bytes left", static_cast<long long>(bodyLen - pos));
            return TRACE_ERR_BODY_TRUNCATED;
        }
        std::memcpy(out.measurementBlock, body + pos, kMeasurementBlockBytes);
        out.measurementReceived = true;
        pos += kMeasurementBlockBytes;
    }
    // This counts the bytes consumed from the body, which can be fewer than the framed body
    // length.
    out.bodyLength = pos;
    if (message) message->clear();
    return TRACE_OK;
}

// Meant for a reply that will get no more bytes: a wait is turned into a definite error naming the
// missing part, whether prefix, header or blocks.
int DecodeTraceReplyFinal(TraceLink link, const uint8_t* data, size_t len, TraceReply& out, std::string* message) {
    const int code = DecodeTraceReply(link, data, len, out, message);
    if (code != TRACE_NEED_MORE) return code;
    // Which part is missing decides the code.
    if (link == TraceLink::Usb) {
        const TraceFrame fr = FrameTraceReply(link, data, len);
        if (len < 2 || len < fr.bodyOffset) {
            SetMessage(message, "definite-length block prefix incomplete");
            return TRACE_ERR_USB_PREFIX;
        }
        TraceReplyHeader h;
        const size_t have = len > fr.bodyOffset ? len - fr.bodyOffset : 0;
        // The header is parsed only within the bytes that arrived and within the announced block
        // length.
        if (ParseTraceHeader(data + fr.bodyOffset, have < fr.bodyLength ? have : fr.bodyLength, h, nullptr) ==
            TRACE_NEED_MORE) {
            SetMessage(message, "trace header incomplete: the reply ended early");
            return TRACE_ERR_HEADER_TRUNCATED;
        }
        SetMessagef(message, "reply ended after %lld of %lld bytes", static_cast<long long>(len),
                    static_cast<long long>(fr.needed));
        return TRACE_ERR_BODY_TRUNCATED;
    }
    TraceReplyHeader h;
    // Without a prefix, a header that ends early is told apart from blocks that end early.
    if (ParseTraceHeader(data, len, h, nullptr) == TRACE_NEED_MORE) {
        SetMessage(message, "trace header incomplete: the reply ended early");
        return TRACE_ERR_HEADER_TRUNCATED;
    }
    const TraceFrame fr = FrameTraceReply(link, data, len);
    SetMessagef(message, "reply ended after %lld of %lld bytes", static_cast<long long>(len),
                static_cast<long long>(fr.needed));
    return TRACE_ERR_BODY_TRUNCATED;
}

std::string EncodeTraceHeader(const TraceReplyHeader& h) {
    char buf[256];
    // Writes the fifteen fields in the order and radix ParseTraceHeader reads, each followed by a
    // comma, with the two hexadecimal fields written without a 0x prefix.
    int n = std::snprintf(buf, sizeof buf, "%x,%d,%d,%d,%d,%x,%d,%d,%d,%d,%d,%d,%d,%d,%d,", h.contentFlags, h.unused2,
                          h.unused3, h.unused4, h.blockCount, h.channelMask, h.pointsPerChannel, h.positionCh1,
                          h.positionCh2, h.triggerSource, h.triggerLevel, h.triggerPosition, h.acquisitionStatus,
                          h.runState, h.signalRate);
    // A negative snprintf result gives an empty string rather than a length built from it.
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// Produces the body layout DecodeTraceReply reads. Sample arrays that are absent are filled with
// 0x80, code 128, the centre; an absent measurement block is filled with zeros. A missing zoom row
// falls back to the whole row.
std::string EncodeTraceBody(const TraceReplyHeader& h, const uint8_t* const samples[2], const uint8_t* const zoom[2],
                            const uint8_t* measurement) {
    std::string body = EncodeTraceHeader(h);
    if (h.samplesPresent()) {
        for (int ch = 0; ch < 2; ++ch) {
            if (!h.channelOn(ch)) continue;
            const uint8_t* whole = samples ? samples[ch] : nullptr;
            if (whole) body.append(reinterpret_cast<const char*>(whole), kTracePoints);
            else body.append(kTracePoints, '\x80');
            if (h.pointsPerChannel == 5000) {
                const uint8_t* z = zoom && zoom[ch] ? zoom[ch] : whole;
                if (z) body.append(reinterpret_cast<const char*>(z), kTracePoints);
                else body.append(kTracePoints, '\x80');
            }
        }
    }
    if (h.measurementsPresent()) {
        if (measurement) body.append(reinterpret_cast<const char*>(measurement), kMeasurementBlockBytes);
        else body.append(kMeasurementBlockBytes, '\0');
    }
    return body;
}

// The block is '#', the digit count, the decimal length, the body, then the two terminator bytes
// as given: a 1234-byte body is preceded by "#41234".
std::string FrameUsbBlock(const std::string& body, const char terminator[2]) {
    char prefix[16];
    char digits[12];
    int nd = std::snprintf(digits, sizeof digits, "%zu", body.size());
    std::snprintf(prefix, sizeof prefix, "#%d%s", nd, digits);
    std::string out(prefix);
    out += body;
    out.append(terminator, 2);
    return out;
}

// The periodic trace exchange: request texts, framing of the reply on each link
// and the strict decoder of the reply body (15-field header, sample blocks,
// measurement block). Everything here is pure: bytes in, record or error out.
//
// How the refresh thread uses it, on either link:
//   1. BuildTraceRequest() once when the display starts (kept in requestText).
//   2. Write the request; read what arrives into one buffer of
//      kTraceReplyMaxBytes, from the first byte of the reply (on USB the
//      "#N<digits>" prefix included).
//   3. FrameTraceReply(link, buf, have): while it answers TRACE_NEED_MORE, read
//      at most (frame.needed - have) more bytes behind those already there; a
//      read that delivers nothing (time-out) ends the reply as failed. On a
//      network link the first read asks for kTraceHeaderWindow bytes; a header
//      split across reads is completed, not rejected.
//   4. DecodeTraceReply(link, buf, have, reply): TRACE_OK gives a complete,
//      self-contained TraceReply (the frame handed to the GUI thread); any
//      negative code is a rejection with a message, and no field of that reply
//      may be used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Link that carried the reply.
enum class TraceLink { Usb, Network };

constexpr int kTracePoints = 2500;                // display points per trace row
constexpr size_t kMeasurementBlockBytes = 96;     // MeasurementBlock on the wire
constexpr size_t kTraceReplyBufferBytes = 45008;  // replyBuffer of the refresh thread
constexpr size_t kTraceHeaderWindow = 55;         // network: the header lies in the first 55 bytes
constexpr size_t kUsbBlockTerminatorBytes = 2;    // every definite-length block ends in 2 bytes
constexpr size_t kUsbBlockPrefixMax = 11;         // "#", one digit, up to 9 length digits
// Room for one whole reply as received, USB prefix included.
constexpr size_t kTraceReplyMaxBytes = kTraceReplyBufferBytes + kUsbBlockPrefixMax;
constexpr size_t kTraceRequestTextSize = 200;  // DisplayState requestText

// USB request (9 bytes, ends in a carriage return).
constexpr const char* kTraceRequestUsb = "ZC:HTTP?\r";

// Builds the request text into out (kTraceRequestTextSize bytes). On a network
// link ipAddress must be a plain dotted IPv4 text (digits and three dots, each
// part 0..255); anything else is refused so that no outside text can reach the
// request line. Returns the text's length, or -1 (out then holds "").
int BuildTraceRequest(char* out, size_t outSize, TraceLink link, const char* ipAddress);

// Result codes. 0 and 1 are not failures; every rejection is negative.
enum TraceReplyCode {
    TRACE_OK = 0,
    TRACE_NEED_MORE = 1,               // the bytes so far are a valid beginning; read more
    TRACE_ERR_USB_PREFIX = -1,         // not "#" followed by a digit 1..9
    TRACE_ERR_USB_LENGTH_DIGITS = -2,  // a length digit is not a decimal digit
    TRACE_ERR_TOO_LONG = -3,           // the announced reply exceeds the reply buffer
    TRACE_ERR_HEADER_SYNTAX = -4,      // a header field is not a number followed by a comma
    TRACE_ERR_HEADER_TRUNCATED = -5,   // the header does not end inside what was received
    TRACE_ERR_FIELD_RANGE = -6,        // a number outside its field's range
    TRACE_ERR_POINTS = -7,             // pointsPerChannel is neither 2500 nor 5000
    TRACE_ERR_BLOCK_COUNT = -8,        // blockCount differs from the channels in channelMask
    TRACE_ERR_BODY_TRUNCATED = -9,     // sample or measurement blocks do not fit in the reply
    TRACE_ERR_ARGUMENT = -10,          // null buffer with a non-zero length
};

// Short English description of a code.
const char* TraceReplyCodeText(int code);

// The 15 header fields, in order. Decimal fields are 32-bit words (a value up to
// 4294967295 is kept as its 32-bit pattern); the hexadecimal ones unsigned.
struct TraceReplyHeader {
    uint32_t contentFlags = 0;      // 1: bit 0 sample blocks follow, bit 1 measurement block follows
    int32_t unused2 = 0;            // 2
    int32_t unused3 = 0;            // 3
    int32_t unused4 = 0;            // 4
    int32_t blockCount = 0;         // 5: channels whose sample blocks follow
    uint32_t channelMask = 0;       // 6: bit 0 CH1, bit 1 CH2 on display
    int32_t pointsPerChannel = 0;   // 7: 2500 or 5000
    int32_t positionCh1 = 0;        // 8: counts of 1/22 division, 16-bit range
    int32_t positionCh2 = 0;        // 9
    int32_t triggerSource = 0;      // 10: 0 CH1, 1 CH2, 4 mains line
    int32_t triggerLevel = 0;       // 11: counts of 1/22 division
    int32_t triggerPosition = 0;    // 12: samples of the 50000-sample record
    int32_t acquisitionStatus = 0;  // 13: 0..7, larger shown as 7
    int32_t runState = 0;           // 14: 1 stopped
    int32_t signalRate = 0;         // 15: only the low 24 bits count

    bool samplesPresent() const { return (contentFlags & 1u) != 0; }
    bool measurementsPresent() const { return (contentFlags & 2u) != 0; }
    bool channelOn(int ch) const { return (channelMask >> ch) & 1u; }
    uint32_t rate24() const { return static_cast<uint32_t>(signalRate) & 0xFFFFFFu; }
    // Status as the display uses it: 0 while stopped, at most 7.
    int displayStatus() const;
};

// One accepted reply, self-contained (no pointer into the receive buffer).
struct TraceReply {
    TraceReplyHeader header;
    size_t headerLength = 0;               // H: bytes up to and including the 15th comma
    size_t bodyLength = 0;                 // bytes of the body that were used (header, blocks, measurements)
    bool channelReceived[2] = {};          // a sample block of CH1 / CH2 came with this reply
    uint8_t pt[2][kTracePoints] = {};      // whole displayed record per channel
    uint8_t ptZoom[2][kTracePoints] = {};  // zoom window; a copy of pt with 2500 points per channel
    bool measurementReceived = false;
    uint8_t measurementBlock[kMeasurementBlockBytes] = {};  // as received, big-endian
};

// What a reply needs, from the bytes received so far.
struct TraceFrame {
    int code = TRACE_NEED_MORE;  // TRACE_OK (complete), TRACE_NEED_MORE or a rejection
    size_t needed = 0;           // bytes the whole reply needs, prefix included, once known; before
                                 // that the next amount to ask for (USB: the prefix; network: the
                                 // 55-byte header window, of which a read may deliver less)
    size_t bodyOffset = 0;       // where the body starts (after the USB prefix; 0 on a network link)
    size_t bodyLength = 0;       // the body's length once known (USB: L; network: T)
    std::string message;         // set on rejection
};

// Framing over the first `len` bytes of a reply. Never reads past len.
TraceFrame FrameTraceReply(TraceLink link, const uint8_t* data, size_t len);

// Parses the 15 header fields from the start of a body of `len` bytes.
// Returns TRACE_OK with *headerLength = H, TRACE_NEED_MORE when the bytes end
// inside a still valid header, or a rejection (message set when non-null).
int ParseTraceHeader(const uint8_t* body, size_t len, TraceReplyHeader& out, size_t* headerLength,
                     std::string* message = nullptr);

// Length T of a reply body from its header (64-bit, no overflow); 0 when the
// header is inconsistent (see the points and block-count rules).
uint64_t TraceBodyLength(const TraceReplyHeader& h, size_t headerLength);

// Full decode of a received reply (prefix included on USB). TRACE_OK fills out;
// TRACE_NEED_MORE means more bytes are expected; a negative code rejects the
// reply and leaves out unspecified (message set when non-null).
int DecodeTraceReply(TraceLink link, const uint8_t* data, size_t len, TraceReply& out, std::string* message = nullptr);

// The same, once nothing more will arrive (a read delivered no byte, or the
// time-out passed): a reply still incomplete is rejected, with
// TRACE_ERR_USB_PREFIX, TRACE_ERR_HEADER_TRUNCATED or TRACE_ERR_BODY_TRUNCATED.
// Never returns TRACE_NEED_MORE.
int DecodeTraceReplyFinal(TraceLink link, const uint8_t* data, size_t len, TraceReply& out,
                          std::string* message = nullptr);

// Encoder, the exact inverse of the decoder, used by the simulated instrument
// and the tests. Builds the header text; samples[ch] point at 2500 bytes (and
// zoom[ch] at 2500 more when pointsPerChannel is 5000), measurement at 96 bytes.
std::string EncodeTraceHeader(const TraceReplyHeader& h);
std::string EncodeTraceBody(const TraceReplyHeader& h, const uint8_t* const samples[2], const uint8_t* const zoom[2],
                            const uint8_t* measurement);
// Wraps a body for USB: "#", the digit count, the length digits, the body and
// the 2-byte terminator.
std::string FrameUsbBlock(const std::string& body, const char terminator[2] = "\r\n");

// Trace reply framing and decoding: accepted shapes on both links, every
// rejection rule, and replies that arrive in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/TraceReply.h"

namespace {

// Distinct sample patterns so that a block landing in the wrong row shows.
std::vector<uint8_t> Pattern(uint8_t seed) {
    // Each of the kTracePoints bytes is seed + 7·i, kept to its low 8 bits. For seed 1 the row
    // starts 1, 8, 15, 22. The four seeds used below (1, 100, 50, 200) give rows that differ at
    // every index, so a swapped block fails the memcmp checks.
    std::vector<uint8_t> v(kTracePoints);
    for (int i = 0; i < kTracePoints; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// flags bit 0 asks for sample blocks and bit 1 for the measurement block. mask bit 0 is CH1 and
// bit 1 is CH2. points is the per-channel count written into the header.
struct ReplyShape {
    const char* name;
    TraceLink link;
    uint32_t flags;
    uint32_t mask;
    int points;
};

TraceReplyHeader HeaderFor(const ReplyShape& s) {
    TraceReplyHeader h;
    h.contentFlags = s.flags;
    h.channelMask = s.mask;
    // The block count is the number of set bits among mask bits 0 and 1, so mask 3 gives 2, mask 1
    // or 2 gives 1, and mask 0 gives 0. Higher mask bits never add a block.
    h.blockCount = static_cast<int>((s.mask & 1) + ((s.mask >> 1) & 1));
    h.pointsPerChannel = s.points;
    // These fixed values include negative positions and a negative trigger position, so that
    // AcceptedShapes can see signed fields survive encoding and decoding.
    h.positionCh1 = -88;
    h.positionCh2 = 44;
    h.triggerSource = 1;
    h.triggerLevel = -12;
    h.triggerPosition = -25000;
    h.acquisitionStatus = 5;
    h.runState = 0;
    h.signalRate = 1000;
    return h;
}

std::string BodyFor(const TraceReplyHeader& h, uint8_t measurementSeed = 0x40) {
    // The rows are static, so they are built once and shared by every call. Their seeds match the
    // ones in AcceptedShapes, so decoded rows can be compared with that test's own copies.
    static const std::vector<uint8_t> p0 = Pattern(1), p1 = Pattern(100), z0 = Pattern(50), z1 = Pattern(200);
    const uint8_t* rows[2] = {p0.data(), p1.data()};
    const uint8_t* zooms[2] = {z0.data(), z1.data()};
    uint8_t meas[kMeasurementBlockBytes];
    // Measurement byte i is seed + i. With the default 0x40, byte 0 is 0x40 and byte 95 is 0x40 +
    // 95, which is what AcceptedShapes checks.
    for (size_t i = 0; i < sizeof meas; ++i) meas[i] = static_cast<uint8_t>(measurementSeed + i);
    return EncodeTraceBody(h, rows, zooms, meas);
}

std::string Framed(TraceLink link, const std::string& body) {
    // A USB reply is the body wrapped by FrameUsbBlock, while a network reply is the bare body.
    return link == TraceLink::Usb ? FrameUsbBlock(body) : body;
}

int Decode(TraceLink link, const std::string& bytes, TraceReply& out, std::string* msg = nullptr) {
    return DecodeTraceReply(link, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, msg);
}

// Together these shapes cover both links, each single channel and both, 2500 and 5000 points, and
// flags 0 to 3. They include a mask with channels but no samples ("measurements only") and a
// header-only reply with 0 points.
const ReplyShape kShapes[] = {
    {"net, CH1, 2500, no measurements", TraceLink::Network, 1, 1, 2500},
    {"net, CH1+CH2, 5000, measurements", TraceLink::Network, 3, 3, 5000},
    {"net, CH2, 2500, measurements", TraceLink::Network, 3, 2, 2500},
    {"net, measurements only", TraceLink::Network, 2, 3, 2500},
    {"net, header only", TraceLink::Network, 0, 3, 0},
    {"usb, CH1+CH2, 2500, measurements", TraceLink::Usb, 3, 3, 2500},
    {"usb, CH2, 5000, no measurements", TraceLink::Usb, 1, 2, 5000},
    {"usb, CH1, 5000, measurements", TraceLink::Usb, 3, 1, 5000},
    {"usb, header only", TraceLink::Usb, 0, 0, 2500},
};

}  // namespace

TEST(TraceReply, RequestTexts) {
    char text[kTraceRequestTextSize];
    // The USB request is the fixed text "ZC:HTTP?\r", which is nine characters including the
    // carriage return, and the host argument is not needed.
    EXPECT_EQ(BuildTraceRequest(text, sizeof text, TraceLink::Usb, nullptr), 9);
    EXPECT_STREQ(text, "ZC:HTTP?\r");
    const int n = BuildTraceRequest(text, sizeof text, TraceLink::Network, "192.168.1.20");
    EXPECT_STREQ(text, "GET /courbe HTTP/1.1\r\nHost: 192.168.1.20\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
    // No outside text reaches the request line.
    for (const char* bad :
         {"192.168.1.20\r\nX: y", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "", "1..2.3", "1.2.3.", "1234.1.1.1"}) {
        // A rejected host returns -1 and leaves an empty string in the buffer. The list covers an
        // embedded CR/LF, three or five parts, an octet above 255, letters, an empty host, empty
        // or trailing parts, and a four-digit octet.
        EXPECT_EQ(BuildTraceRequest(text, sizeof text, TraceLink::Network, bad), -1) << bad;
        EXPECT_STREQ(text, "") << bad;
    }
    EXPECT_EQ(BuildTraceRequest(text, sizeof text, TraceLink::Network, nullptr), -1);
    // A 20-byte buffer cannot hold the GET text, so the build fails rather than truncating.
    EXPECT_EQ(BuildTraceRequest(text, 20, TraceLink::Network, "10.0.0.1"), -1);  // does not fit
}

TEST(TraceReply, AcceptedShapes) {
    const std::vector<uint8_t> p0 = Pattern(1), p1 = Pattern(100), z0 = Pattern(50), z1 = Pattern(200);
    for (const ReplyShape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const TraceReplyHeader h = HeaderFor(s);
        const std::string body = BodyFor(h);
        TraceReply r;
        std::string msg;
        // This is an ASSERT, so a failed decode ends the whole test and later shapes are not
        // tried, because every check after it reads r.
        ASSERT_EQ(Decode(s.link, Framed(s.link, body), r, &msg), TRACE_OK) << msg;
        EXPECT_EQ(r.header.contentFlags, s.flags);
        EXPECT_EQ(r.header.channelMask, s.mask);
        EXPECT_EQ(r.header.positionCh1, -88);
        EXPECT_EQ(r.header.positionCh2, 44);
        EXPECT_EQ(r.header.triggerSource, 1);
        EXPECT_EQ(r.header.triggerLevel, -12);
        EXPECT_EQ(r.header.triggerPosition, -25000);
        EXPECT_EQ(r.header.acquisitionStatus, 5);
        EXPECT_EQ(r.header.signalRate, 1000);
        // headerLength counts only the encoded header and bodyLength the whole body, and neither
        // includes the USB framing.
        EXPECT_EQ(r.headerLength, EncodeTraceHeader(h).size());
        EXPECT_EQ(r.bodyLength, body.size());
        // A channel counts as received only when the sample flag and its mask bit are both set.
        // For example, "measurements only" (flags 2, mask 3) receives neither channel.
        const bool samples = s.flags & 1;
        EXPECT_EQ(r.channelReceived[0], samples && (s.mask & 1));
        EXPECT_EQ(r.channelReceived[1], samples && (s.mask & 2));
        if (r.channelReceived[0]) {
            EXPECT_EQ(0, std::memcmp(r.pt[0], p0.data(), kTracePoints));
            // The expected zoom row is the separate zoom pattern only at 5000 points. At 2500
            // points the zoom row must equal the main row.
            EXPECT_EQ(0, std::memcmp(r.ptZoom[0], s.points == 5000 ? z0.data() : p0.data(), kTracePoints));
        }
        if (r.channelReceived[1]) {
            EXPECT_EQ(0, std::memcmp(r.pt[1], p1.data(), kTracePoints));
            EXPECT_EQ(0, std::memcmp(r.ptZoom[1], s.points == 5000 ? z1.data() : p1.data(), kTracePoints));
        }
        EXPECT_EQ(r.measurementReceived, (s.flags & 2) != 0);
        if (r.measurementReceived) {
            EXPECT_EQ(r.measurementBlock[0], 0x40);
            EXPECT_EQ(r.measurementBlock[95], 0x40 + 95);
        }
    }
}

TEST(TraceReply, HeaderFieldForms) {
    TraceReply r;
    // Hexadecimal in either case or with 0x, padded numbers, signs, the 32-bit pattern of field 15.
    const std::string h = "0x0,1,-2,+3,0,A, 2500,-32768,32767,4,-7,123,9,1,4294967295,";
    // On a network link the header must fit kTraceHeaderWindow, so this text is too long there. On
    // USB the block length bounds it instead.
    ASSERT_GT(h.size(), kTraceHeaderWindow);  // longer than a network header may be: sent on USB
    ASSERT_EQ(Decode(TraceLink::Usb, FrameUsbBlock(h), r), TRACE_OK);
    TraceReply other;
    EXPECT_EQ(Decode(TraceLink::Network, h, other), TRACE_ERR_HEADER_TRUNCATED);
    EXPECT_EQ(r.header.channelMask, 0xAu);
    EXPECT_EQ(r.header.unused2, 1);
    EXPECT_EQ(r.header.unused3, -2);
    EXPECT_EQ(r.header.positionCh1, -32768);
    EXPECT_EQ(r.header.positionCh2, 32767);
    // 4294967295 is stored as its 32-bit pattern, so the signed field reads -1, and rate24 keeps
    // its low 24 bits, 0xFFFFFF.
    EXPECT_EQ(r.header.signalRate, -1);
    EXPECT_EQ(r.header.rate24(), 0xFFFFFFu);
    EXPECT_EQ(r.header.displayStatus(), 0);  // stopped
    r.header.runState = 0;
    // displayStatus depends on runState: the parsed header gives 0, and clearing runState makes
    // acquisition status 9 show as 7.
    EXPECT_EQ(r.header.displayStatus(), 7);  // 9 is shown as RUN
    // Rates that differ only in bits 24-31 count as equal.
    TraceReplyHeader a, b;
    a.signalRate = 0x01000005;
    b.signalRate = 0x7F000005;
    EXPECT_EQ(a.rate24(), b.rate24());
}

struct Rejection {
    const char* name;
    TraceLink link;
    std::string bytes;
    int code;
};

TEST(TraceReply, Rejections) {
    // This header is valid: flags 1, mask 1, one block, 2500 points. samples is exactly one block
    // of that size.
    const std::string good = "1,0,0,0,1,1,2500,0,0,0,0,0,7,0,0,";
    const std::string samples(kTracePoints, '\x80');
    const std::string meas(kMeasurementBlockBytes, '\0');
    const std::vector<Rejection> cases = {
        {"usb: no #", TraceLink::Usb, "X12" + good, TRACE_ERR_USB_PREFIX},
        {"usb: digit 0", TraceLink::Usb, "#0" + good, TRACE_ERR_USB_PREFIX},
        {"usb: prefix not a digit", TraceLink::Usb, "#A12", TRACE_ERR_USB_PREFIX},
        {"usb: length digit not a digit", TraceLink::Usb, "#41x00" + good, TRACE_ERR_USB_LENGTH_DIGITS},
        {"usb: length digit not a digit, more to come", TraceLink::Usb, "#51 ", TRACE_ERR_USB_LENGTH_DIGITS},
        {"usb: longer than the buffer", TraceLink::Usb, "#545007", TRACE_ERR_TOO_LONG},
        {"usb: nine length digits", TraceLink::Usb, "#9999999999", TRACE_ERR_TOO_LONG},
        {"usb: header not inside the block", TraceLink::Usb,
         "#15"
         "1,0,0"
         "\r\n",
         TRACE_ERR_HEADER_TRUNCATED},
        {"usb: samples longer than the block", TraceLink::Usb, FrameUsbBlock(good + samples.substr(1)),
         TRACE_ERR_BODY_TRUNCATED},
        {"usb: measurement block longer than the block", TraceLink::Usb,
         FrameUsbBlock("3,0,0,0,1,1,2500,0,0,0,0,0,7,0,0," + samples + meas.substr(1)), TRACE_ERR_BODY_TRUNCATED},
        {"usb: stale-looking header that does not parse", TraceLink::Usb,
         FrameUsbBlock("1,0,0,0,1,1,2500,0,0,0,zz,0,7,0,0," + samples), TRACE_ERR_HEADER_SYNTAX},
        {"letter in a decimal field", TraceLink::Network, "1,0,0,0,1,1,25x0,", TRACE_ERR_HEADER_SYNTAX},
        {"empty field", TraceLink::Network, "1,,0,", TRACE_ERR_HEADER_SYNTAX},
        {"semicolon for a comma", TraceLink::Network, "1;0,", TRACE_ERR_HEADER_SYNTAX},
        {"0x without digits", TraceLink::Network, "0x,", TRACE_ERR_HEADER_SYNTAX},
        {"sign in a hexadecimal field", TraceLink::Network, "-1,", TRACE_ERR_HEADER_SYNTAX},
        {"number beyond 32 bits", TraceLink::Network, "1,4294967296,", TRACE_ERR_FIELD_RANGE},
        {"hexadecimal beyond 32 bits", TraceLink::Network, "100000000,", TRACE_ERR_FIELD_RANGE},
        {"negative beyond 32 bits", TraceLink::Network, "1,-2147483649,", TRACE_ERR_FIELD_RANGE},
        {"position beyond 16 bits", TraceLink::Network, "1,0,0,0,1,1,2500,40000,0,0,0,0,7,0,0,", TRACE_ERR_FIELD_RANGE},
        {"negative status", TraceLink::Network, "0,0,0,0,0,0,0,0,0,0,0,0,-1,0,0,", TRACE_ERR_FIELD_RANGE},
        {"3000 points", TraceLink::Network, "1,0,0,0,1,1,3000,0,0,0,0,0,7,0,0,", TRACE_ERR_POINTS},
        {"0 points with samples", TraceLink::Network, "1,0,0,0,1,1,0,0,0,0,0,0,7,0,0,", TRACE_ERR_POINTS},
        {"two blocks for one channel", TraceLink::Network, "1,0,0,0,2,1,2500,0,0,0,0,0,7,0,0,", TRACE_ERR_BLOCK_COUNT},
        {"one block for two channels", TraceLink::Usb, FrameUsbBlock("1,0,0,0,1,3,2500,0,0,0,0,0,7,0,0," + samples),
         TRACE_ERR_BLOCK_COUNT},
        {"huge block count", TraceLink::Network, "1,0,0,0,2147483647,3,5000,0,0,0,0,0,7,0,0,", TRACE_ERR_BLOCK_COUNT},
        {"net: header beyond 55 bytes", TraceLink::Network,
         "1,0,0,0,1,1,2500,0,0,0,0,0,7,0," + std::string(30, ' ') + "0," + samples, TRACE_ERR_HEADER_TRUNCATED},
    };
    // In the network cases the decoder rejects a bad field as soon as it is seen, even though the
    // header is still incomplete. For USB, "#545007" fails where "#545006" fits, and "#15"
    // declares a five-byte block that ends inside the header.
    for (const Rejection& c : cases) {
        TraceReply r;
        std::string msg;
        EXPECT_EQ(Decode(c.link, c.bytes, r, &msg), c.code) << c.name;
        // Every rejection must come with a non-empty message, not just a code.
        EXPECT_FALSE(msg.empty()) << c.name;
        TraceFrame fr = FrameTraceReply(c.link, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        // Framing alone may not reach the failing rule and can still report success or need-more.
        // Only when it already fails must its code equal the decoder's.
        if (fr.code < 0) {
            EXPECT_EQ(fr.code, c.code) << c.name;
        }
    }
    TraceReply r;
    // A null pointer with a nonzero length is an argument error, but null with length 0 is simply
    // nothing received yet.
    EXPECT_EQ(DecodeTraceReply(TraceLink::Usb, nullptr, 10, r), TRACE_ERR_ARGUMENT);
    EXPECT_EQ(DecodeTraceReply(TraceLink::Network, nullptr, 0, r), TRACE_NEED_MORE);
}

TEST(TraceReply, UsbBufferLimitIsInclusive) {
    // L + 2 = 45008 still fits the reply buffer.
    std::string bytes = "#545006";
    TraceFrame fr = FrameTraceReply(TraceLink::Usb, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(fr.code, TRACE_NEED_MORE);
    // The prefix "#545006" is 7 bytes, so the framing asks for 7 + 45006 data bytes + 2 terminator
    // bytes, which is 45015 in all.
    EXPECT_EQ(fr.needed, 7u + 45006u + 2u);
    EXPECT_LE(fr.needed, kTraceReplyMaxBytes);
}

// Every proper beginning of a valid reply asks for more bytes, never fails,
// and the framing's answer never asks for less than what is still missing.
TEST(TraceReply, RepliesArrivingInPiecesAreCompleted) {
    for (const ReplyShape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const std::string bytes = Framed(s.link, BodyFor(HeaderFor(s)));
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        for (size_t len = 0; len < bytes.size(); ++len) {
            TraceFrame fr = FrameTraceReply(s.link, p, len);
            ASSERT_EQ(fr.code, TRACE_NEED_MORE) << "at " << len << ": " << fr.message;
            // needed is always above the current length, so a reader that asks for it always makes
            // progress.
            ASSERT_GT(fr.needed, len);
            // While the header is incomplete on a network link, the answer is the 55-byte
            // window: an amount to ask for, of which a read may deliver less.
            ASSERT_LE(fr.needed,
                      s.link == TraceLink::Network ? std::max(bytes.size(), kTraceHeaderWindow) : bytes.size());
            // From 20 bytes on USB, and from the 55-byte window on a network link, the framing
            // must know the exact total rather than an estimate.
            if (len < bytes.size() && (s.link == TraceLink::Usb ? len >= 20 : len >= 55)) {
                ASSERT_EQ(fr.needed, bytes.size()) << len;
            }
            TraceReply r;
            // The decoder must agree with the framing on each prefix and must not fail early on a
            // cut that is otherwise valid.
            ASSERT_EQ(DecodeTraceReply(s.link, p, len, r), TRACE_NEED_MORE) << len;
        }
        TraceFrame fr = FrameTraceReply(s.link, p, bytes.size());
        EXPECT_EQ(fr.code, TRACE_OK);
        // Once complete, needed equals the exact reply size and does not ask for more.
        EXPECT_EQ(fr.needed, bytes.size());
    }
}

TEST(TraceReply, NetworkLengthFromHeader) {
    TraceReplyHeader h;
    h.contentFlags = 3;
    h.channelMask = 3;
    h.blockCount = 2;
    h.pointsPerChannel = 5000;
    // The expected 40 + 10000 + 96 is the header length plus two blocks of 5000 points plus the
    // 96-byte measurement block.
    EXPECT_EQ(TraceBodyLength(h, 40), 40u + 10000u + 96u);
    h.contentFlags = 2;  // blocks not present: blockCount and points do not count
    // Without the sample flag only header and measurements count: 40 + 96 = 136.
    EXPECT_EQ(TraceBodyLength(h, 40), 136u);
    h.contentFlags = 1;
    h.blockCount = 1;  // inconsistent with the mask
    // One block against mask 3 is inconsistent, and the result is 0 rather than a length.
    EXPECT_EQ(TraceBodyLength(h, 40), 0u);
}

TEST(TraceReply, ExtraBytesAfterTheReplyAreNotRead) {
    ReplyShape s{"net", TraceLink::Network, 1, 1, 2500};
    std::string body = BodyFor(HeaderFor(s));
    const size_t len = body.size();
    body += "garbage";
    TraceReply r;
    ASSERT_EQ(Decode(TraceLink::Network, body, r), TRACE_OK);
    // Decoding stops at the length the header implies, so the trailing bytes are neither rejected
    // nor counted in bodyLength.
    EXPECT_EQ(r.bodyLength, len);
}

// Once the link delivers nothing more, an incomplete reply is a rejection.
TEST(TraceReply, IncompleteReplyIsRejectedWhenNothingMoreComes) {
    // The shape's link is not used here. The same body is tried bare on the network link and
    // framed on USB.
    ReplyShape shape{"both", TraceLink::Network, 3, 3, 2500};
    const std::string body = BodyFor(HeaderFor(shape));
    const std::string usb = FrameUsbBlock(body);
    const struct {
        const char* name;
        TraceLink link;
        std::string bytes;
        int code;
    } cases[] = {
        {"usb: nothing", TraceLink::Usb, "", TRACE_ERR_USB_PREFIX},
        {"usb: length digits cut", TraceLink::Usb, usb.substr(0, 4), TRACE_ERR_USB_PREFIX},
        {"usb: header cut", TraceLink::Usb, usb.substr(0, 15), TRACE_ERR_HEADER_TRUNCATED},
        {"usb: samples cut", TraceLink::Usb, usb.substr(0, usb.size() - 200), TRACE_ERR_BODY_TRUNCATED},
        {"usb: terminator missing", TraceLink::Usb, usb.substr(0, usb.size() - 1), TRACE_ERR_BODY_TRUNCATED},
        {"usb: complete", TraceLink::Usb, usb, TRACE_OK},
        {"net: nothing", TraceLink::Network, "", TRACE_ERR_HEADER_TRUNCATED},
        {"net: header cut", TraceLink::Network, body.substr(0, 9), TRACE_ERR_HEADER_TRUNCATED},
        {"net: measurements cut", TraceLink::Network, body.substr(0, body.size() - 1), TRACE_ERR_BODY_TRUNCATED},
        {"net: complete", TraceLink::Network, body, TRACE_OK},
    };
    for (const auto& c : cases) {
        TraceReply r;
        std::string msg;
        EXPECT_EQ(
            DecodeTraceReplyFinal(c.link, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), r, &msg),
            c.code)
            << c.name;
        // The message is empty exactly when the decode succeeds, and every failure explains
        // itself.
        EXPECT_EQ(msg.empty(), c.code == TRACE_OK) << c.name << ": " << msg;
    }
}

// A network reply that is all header (no blocks, no measurements) is shorter
// than the 55-byte first read: it is accepted whole, and every shorter cut of
// it, which never completes the 15 fields, is a truncated header.
TEST(TraceReply, NetworkHeaderShorterThanTheFirstReadWindow) {
    // flags 0 means no blocks and no measurements, so the body is header only. It is short enough
    // to fall under the first-read window.
    const ReplyShape shape{"net, header only", TraceLink::Network, 0, 3, 0};
    const std::string body = BodyFor(HeaderFor(shape));
    ASSERT_LT(body.size(), kTraceHeaderWindow);
    TraceReply whole;
    EXPECT_EQ(DecodeTraceReplyFinal(TraceLink::Network, reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                                    whole),
              TRACE_OK);
    EXPECT_EQ(whole.bodyLength, body.size());
    for (size_t len = 0; len + 1 < body.size(); ++len) {
        // A cut that ends right after a comma still lacks the last field.
        TraceReply r;
        EXPECT_EQ(DecodeTraceReplyFinal(TraceLink::Network, reinterpret_cast<const uint8_t*>(body.data()), len, r),
                  TRACE_ERR_HEADER_TRUNCATED)
            << len << ": " << body.substr(0, len);
    }
}

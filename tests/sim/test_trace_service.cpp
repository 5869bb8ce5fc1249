// The simulated trace service against the program's decoder: round trips on
// both links, signals that follow the settings, injected faults, and a reply
// delivered over a loopback socket in pieces.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/TraceReply.h"
#include "sim/TraceService.h"

namespace {

int Decode(const std::string& bytes, bool usb, TraceReply& r, std::string* msg = nullptr) {
    return DecodeTraceReply(usb ? TraceLink::Usb : TraceLink::Network, reinterpret_cast<const uint8_t*>(bytes.data()),
                            bytes.size(), r, msg);
}

TraceReply DecodeOk(const SimTraceSettings& s, double t, bool usb) {
    TraceReply r;
    std::string msg;
    EXPECT_EQ(Decode(MakeTraceReply(s, t, TraceReplyFault::None, usb), usb, r, &msg), TRACE_OK) << msg;
    return r;
}

int Extent(const uint8_t* row) {
    auto [lo, hi] = std::minmax_element(row, row + kTracePoints);
    return *hi - *lo;
}

double Mean(const uint8_t* row) {
    double sum = 0;
    for (int i = 0; i < kTracePoints; ++i) sum += row[i];
    return sum / kTracePoints;
}

// Crossings of the screen centre line along the even (lower) samples.
int Crossings(const uint8_t* row, int level) {
    int n = 0;
    for (int i = 2; i < kTracePoints; i += 2) n += (row[i - 2] < level) != (row[i] < level);
    return n;
}

}  // namespace

TEST(TraceService, RoundTripOnBothLinks) {
    SimTraceSettings s;
    s.offset[0] = 22;
    s.offset[1] = -44;
    s.measurementsOn = true;
    s.measureSource = 1;
    for (bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "network");
        TraceReply r = DecodeOk(s, 0.0123, usb);
        EXPECT_EQ(r.header.channelMask, 3u);
        EXPECT_EQ(r.header.blockCount, 2);
        EXPECT_EQ(r.header.pointsPerChannel, 2500);
        EXPECT_EQ(r.header.positionCh1, 22);
        EXPECT_EQ(r.header.positionCh2, -44);
        EXPECT_EQ(r.header.triggerPosition, -25000);
        EXPECT_EQ(r.header.runState, 0);
        EXPECT_EQ(r.header.displayStatus(), 7);
        EXPECT_EQ(r.header.rate24(), 1000u);
        ASSERT_TRUE(r.channelReceived[0] && r.channelReceived[1] && r.measurementReceived);
        // The rows are exactly what the signal generator draws.
        uint8_t expected[kTracePoints];
        SimDisplayRow(s, 0, SimRecordStart(s, 0.0123, nullptr), 0, kSimRecordSamples, expected);
        EXPECT_EQ(0, std::memcmp(r.pt[0], expected, kTracePoints));
        EXPECT_EQ(0, std::memcmp(r.ptZoom[0], r.pt[0], kTracePoints));
        // CH2's square of 0.5 V peak at 0.5 V/div: one division each way around -2 divisions.
        MeasurementBlock m{};
        ASSERT_EQ(DecodeMeasurementBlock(r.measurementBlock, 96, m), 0);
        EXPECT_EQ(m.source, 1);
        EXPECT_NEAR(m.vpp, 1.0, 1e-6);
        EXPECT_NEAR(m.period, 1e-3, 1e-9);
        EXPECT_EQ(m.validBits, static_cast<uint32_t>(kMesAllValid));
    }
    // The USB block ends in the 2-byte terminator.
    std::string usb = MakeTraceReply(s, 0.0, TraceReplyFault::None, true);
    EXPECT_EQ(usb.substr(usb.size() - 2), std::string(kReplyTerminator));
    EXPECT_EQ(usb[0], '#');
}

TEST(TraceService, SignalsFollowTheSettings) {
    SimTraceSettings s;
    const TraceReply base = DecodeOk(s, 0.0, false);

    SimTraceSettings more = s;  // one step more sensitive: a larger trace
    more.sensitivityIndex[0] = 7;
    EXPECT_GT(Extent(DecodeOk(more, 0.0, false).pt[0]), Extent(base.pt[0]) + 20);

    SimTraceSettings probe = s;  // a x10 probe: a smaller trace
    probe.probe[0] = 10.0;
    EXPECT_LT(Extent(DecodeOk(probe, 0.0, false).pt[0]), Extent(base.pt[0]) / 5);

    SimTraceSettings moved = s;  // an offset of one division
    moved.offset[0] = 22;
    EXPECT_NEAR(Mean(DecodeOk(moved, 0.0, false).pt[0]), Mean(base.pt[0]) + 32, 1.0);

    SimTraceSettings slower = s;  // a slower time base shows more periods
    slower.timeBaseIndex = s.timeBaseIndex + 3;
    EXPECT_GT(Crossings(DecodeOk(slower, 0.0, false).pt[0], 128), 3 * Crossings(base.pt[0], 128));

    SimTraceSettings off = s;  // CH2 off: one block, mask 1
    off.channelOn[1] = false;
    TraceReply r = DecodeOk(off, 0.0, false);
    EXPECT_EQ(r.header.channelMask, 1u);
    EXPECT_FALSE(r.channelReceived[1]);
}

TEST(TraceService, TriggerHoldsTheTraceStill) {
    SimTraceSettings s;
    s.triggerMode = 1;
    s.triggerLevel[0] = 11;  // half a division, inside the sine
    const TraceReply a = DecodeOk(s, 0.0101, false);
    const TraceReply b = DecodeOk(s, 0.7777, false);
    EXPECT_EQ(0, std::memcmp(a.pt[0], b.pt[0], kTracePoints));
    EXPECT_EQ(a.header.displayStatus(), 7);
    // The trigger point sits at mid-record, rising through the level.
    const int mid = 1250;
    EXPECT_LE(a.pt[0][mid - 20], 128 + 16);
    EXPECT_GE(a.pt[0][mid + 21], 128 + 16);

    s.triggerSlope = 1;  // falling
    const TraceReply f = DecodeOk(s, 0.0101, false);
    EXPECT_GE(f.pt[0][mid - 19], 128 + 16);
    EXPECT_LE(f.pt[0][mid + 20], 128 + 16);

    s.triggerLevel[0] = 200;  // beyond the signal: waiting for a trigger
    const TraceReply w = DecodeOk(s, 0.0101, false);
    EXPECT_EQ(w.header.displayStatus(), 4);
    EXPECT_EQ(w.header.rate24(), 0u);
}

TEST(TraceService, StoppedInstrumentFreezesTheTraces) {
    SimTraceSettings s;
    s.running = false;
    s.frozenTime = 0.25;
    const TraceReply a = DecodeOk(s, 1.0, true);
    const TraceReply b = DecodeOk(s, 2.345, true);
    EXPECT_EQ(a.header.runState, 1);
    EXPECT_EQ(a.header.displayStatus(), 0);
    EXPECT_EQ(0, std::memcmp(a.pt[1], b.pt[1], kTracePoints));
}

TEST(TraceService, ZoomBlockFollowsTheZoomWindow) {
    SimTraceSettings s;
    s.zoomRatio = 2;
    s.zoomStart = 20000;
    const TraceReply r = DecodeOk(s, 0.0, false);
    EXPECT_EQ(r.header.pointsPerChannel, 5000);
    EXPECT_NE(0, std::memcmp(r.pt[0], r.ptZoom[0], kTracePoints));
    // A window ten times shorter shows about ten times fewer crossings.
    EXPECT_LT(Crossings(r.ptZoom[0], 128), Crossings(r.pt[0], 128));
}

TEST(TraceService, FaultsAreRejected) {
    SimTraceSettings s;
    s.measurementsOn = true;
    struct Case {
        TraceReplyFault fault;
        int network;
        int usb;
    };
    const Case cases[] = {
        {TraceReplyFault::MalformedHeader, TRACE_ERR_HEADER_SYNTAX, TRACE_ERR_HEADER_SYNTAX},
        {TraceReplyFault::TruncatedBody, TRACE_NEED_MORE, TRACE_NEED_MORE},  // then the read times out
        {TraceReplyFault::WrongBlockCount, TRACE_ERR_BLOCK_COUNT, TRACE_ERR_BLOCK_COUNT},
        {TraceReplyFault::BadPoints, TRACE_ERR_POINTS, TRACE_ERR_POINTS},
        {TraceReplyFault::BadUsbPrefix, TRACE_ERR_HEADER_SYNTAX, TRACE_ERR_USB_PREFIX},
        {TraceReplyFault::OversizedLength, TRACE_ERR_BLOCK_COUNT, TRACE_ERR_TOO_LONG},
    };
    for (const Case& c : cases) {
        for (bool usb : {false, true}) {
            TraceReply r;
            std::string msg;
            const int code = Decode(MakeTraceReply(s, 0.0, c.fault, usb), usb, r, &msg);
            EXPECT_EQ(code, usb ? c.usb : c.network) << static_cast<int>(c.fault) << (usb ? " usb " : " net ") << msg;
        }
    }
}

TEST(TraceService, RequestRecognition) {
    const std::string req = "GET /courbe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
    EXPECT_EQ(HttpRequestLength(req.substr(0, 30)), 0u);
    EXPECT_EQ(HttpRequestLength(req + "GET"), req.size());
    EXPECT_TRUE(IsTraceHttpRequest(req));
    EXPECT_FALSE(IsTraceHttpRequest("GET /index.html HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(IsTraceUsbCommand("ZC:HTTP?"));
    EXPECT_TRUE(IsTraceUsbCommand(" zc:http? "));
    EXPECT_FALSE(IsTraceUsbCommand("ZC:HTTP"));
}

// The port-80 exchange over a real loopback socket, the reply written in
// pieces that split the header: the reader completes it with the framing.
TEST(TraceService, HeaderSplitAcrossSocketReadsIsCompleted) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t alen = sizeof addr;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &alen), 0);

    SimTraceSettings s;
    s.measurementsOn = true;
    const std::string reply = MakeTraceReply(s, 0.5, TraceReplyFault::None, false);
    std::thread server([&] {
        int c = accept(listener, nullptr, nullptr);
        if (c < 0) return;
        std::string got;
        char buf[256];
        while (HttpRequestLength(got) == 0) {
            ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        if (IsTraceHttpRequest(got)) {
            // 7 bytes of header, then the rest of the header and a little more, then the remainder.
            const size_t cuts[] = {7, 45, reply.size()};
            size_t sent = 0;
            for (size_t cut : cuts) {
                (void)!write(c, reply.data() + sent, cut - sent);
                sent = cut;
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        }
        close(c);
    });

    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    char request[kTraceRequestTextSize];
    const int rlen = BuildTraceRequest(request, sizeof request, TraceLink::Network, "127.0.0.1");
    ASSERT_GT(rlen, 0);
    ASSERT_EQ(write(fd, request, static_cast<size_t>(rlen)), rlen);

    std::vector<uint8_t> buf(kTraceReplyMaxBytes);
    size_t have = 0;
    int reads = 0;
    TraceFrame fr = FrameTraceReply(TraceLink::Network, buf.data(), 0);
    while (fr.code == TRACE_NEED_MORE) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 3000) <= 0) break;  // a read that delivers nothing ends the reply
        ssize_t n = read(fd, buf.data() + have, fr.needed - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        ++reads;
        fr = FrameTraceReply(TraceLink::Network, buf.data(), have);
    }
    close(fd);
    server.join();
    close(listener);

    ASSERT_EQ(fr.code, TRACE_OK) << fr.message;
    EXPECT_GE(reads, 2);
    EXPECT_EQ(have, reply.size());
    TraceReply r;
    ASSERT_EQ(DecodeTraceReply(TraceLink::Network, buf.data(), have, r), TRACE_OK);
    EXPECT_TRUE(r.measurementReceived);
}

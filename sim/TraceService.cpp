// Trace replies of the simulated instrument.
#include "sim/TraceService.h"
#include "core/NameCase.h"

#include <cctype>

// Runs SimRecordStart only to learn whether the trigger found its level; the start time is
// discarded.
TraceReplyHeader SimTraceHeader(const SimTraceSettings& s, double timeSeconds, bool* triggered) {
    bool trig = false;
    SimRecordStart(s, timeSeconds, &trig);
    TraceReplyHeader h;
    // Bit 0 is CH1 and bit 1 is CH2. Content bit 0 is set when either channel is on, and bit 1
    // when measurements are on.
    const uint32_t mask = (s.channelOn[0] ? 1u : 0u) | (s.channelOn[1] ? 2u : 0u);
    h.contentFlags = (mask ? 1u : 0u) | (s.measurementsOn ? 2u : 0u);
    // One block per channel shown: both on gives 2, neither gives 0.
    h.blockCount = static_cast<int32_t>((mask & 1u) + ((mask >> 1) & 1u));
    h.channelMask = mask;
    // Any zoom ratio below 20 means a zoomed window, which doubles the points to carry the zoom
    // blocks.
    h.pointsPerChannel = s.zoomRatio < 20 ? 5000 : 2500;
    h.positionCh1 = s.offset[0];
    h.positionCh2 = s.offset[1];
    h.triggerSource = s.triggerSource;
    // Source 4 and any other source that is not a channel report level 0.
    h.triggerLevel = s.triggerSource == 1 ? s.triggerLevel[1] : (s.triggerSource == 0 ? s.triggerLevel[0] : 0);
    h.triggerPosition = -s.triggerPosition;  // the instrument's delay: negative to the right
    // A non-negative status in the settings overrides the computed one. Otherwise a stopped
    // instrument reports 0, and a running one reports 7 once triggered or in automatic mode, else
    // 4.
    if (s.acquisitionStatus >= 0) h.acquisitionStatus = s.acquisitionStatus;
    else if (!s.running) h.acquisitionStatus = 0;
    else h.acquisitionStatus = (trig || s.triggerMode == 0) ? 7 : 4;
    h.runState = s.running ? 0 : 1;
    h.signalRate = SimSignalRate(s, trig);
    if (triggered) *triggered = trig;
    return h;
}

std::string MakeTraceReply(const SimTraceSettings& s, double timeSeconds, TraceReplyFault fault, bool forUsb) {
    TraceReplyHeader h = SimTraceHeader(s, timeSeconds);
    const double start = SimRecordStart(s, timeSeconds, nullptr);

    uint8_t whole[2][kTracePoints] = {};
    uint8_t zoom[2][kTracePoints] = {};
    // The zoom window spans kTracePoints samples per ratio step, at least one step and at most the
    // whole record.
    double zoomSpan = kTracePoints * static_cast<double>(s.zoomRatio < 1 ? 1 : s.zoomRatio);
    if (zoomSpan > kSimRecordSamples) zoomSpan = kSimRecordSamples;
    double zoomFirst = s.zoomStart < 0 ? 0.0 : static_cast<double>(s.zoomStart);
    // A start that would run past the end is pulled back. Example: a span of 10000 with zoomStart
    // 45000 starts at kSimRecordSamples - 10000.
    if (zoomFirst + zoomSpan > kSimRecordSamples) zoomFirst = kSimRecordSamples - zoomSpan;
    for (int ch = 0; ch < 2; ++ch) {
        if (!h.channelOn(ch)) continue;
        // FFT mode replaces the whole-record row with a spectrum, but the zoom row, when present,
        // is always display samples.
        if (s.fftSamples)
            SimSpectrumRow(s, ch, start, whole[ch]);
        else
            SimDisplayRow(s, ch, start, 0.0, kSimRecordSamples, whole[ch]);
        if (h.pointsPerChannel == 5000) SimDisplayRow(s, ch, start, zoomFirst, zoomSpan, zoom[ch]);
    }
    uint8_t measures[kMeasurementBlockBytes] = {};
    if (h.measurementsPresent()) EncodeMeasurementBlock(SimMeasurements(s, timeSeconds), measures);

    // Faults that change the header before the body is laid out.
    if (fault == TraceReplyFault::WrongBlockCount) h.blockCount += 1;
    // BadPoints announces 3000 points while the body is laid out with 2500.
    if (fault == TraceReplyFault::BadPoints) h.pointsPerChannel = 3000;
    // The oversized network variant announces two extra sample blocks of 5000 points. The USB
    // variant is applied to the frame further down instead.
    if (fault == TraceReplyFault::OversizedLength && !forUsb) {
        h.contentFlags |= 1u;
        h.blockCount = 4;
        h.pointsPerChannel = 5000;
    }

    const uint8_t* const rows[2] = {whole[0], whole[1]};
    const uint8_t* const zooms[2] = {zoom[0], zoom[1]};
    TraceReplyHeader laidOut = h;
    if (fault == TraceReplyFault::BadPoints) laidOut.pointsPerChannel = 2500;
    std::string body = EncodeTraceBody(laidOut, rows, zooms, measures);
    if (fault == TraceReplyFault::BadPoints || fault == TraceReplyFault::WrongBlockCount ||
        fault == TraceReplyFault::OversizedLength) {
        // The header as announced, followed by the body as laid out.
        std::string header = EncodeTraceHeader(h);
        // The announced header replaces the laid-out one. Only BadPoints makes the two differ; for
        // the other two faults laidOut already equals h.
        body = header + body.substr(EncodeTraceHeader(laidOut).size());
    }
    if (fault == TraceReplyFault::MalformedHeader) {
        const size_t firstComma = body.find(',');
        // Inserting a letter after the first comma makes that header field non-numeric.
        if (firstComma != std::string::npos) body.insert(firstComma + 1, "z");
    }
    if (fault == TraceReplyFault::BadUsbPrefix && !forUsb) body.insert(0, "HTTP/1.1 200 OK\r\n");

    if (!forUsb) {
        // The network reply loses its last 100 bytes, or everything when it is 100 bytes or
        // shorter.
        if (fault == TraceReplyFault::TruncatedBody) body.resize(body.size() > 100 ? body.size() - 100 : 0);
        return body;
    }
    std::string framed = FrameUsbBlock(body, kSimBlockTerminator);
    switch (fault) {
    // 102 bytes are cut: the last 100 of the body plus the two-character terminator.
    case TraceReplyFault::TruncatedBody: framed.resize(framed.size() > 102 ? framed.size() - 102 : 0); break;
    // The digit-count character becomes '0', so the block starts "#0".
    case TraceReplyFault::BadUsbPrefix: framed[1] = '0'; break;
    case TraceReplyFault::OversizedLength: {
        // "#5" then 99999: longer than the reply buffer.
        const size_t digits = static_cast<size_t>(framed[1] - '0');
        // The "#N" prefix and its N length digits are replaced. Example: "#6100234..." has digits
        // 6, so its first 8 characters become "#599999".
        framed.replace(0, 2 + digits, "#599999");
        break;
    }
    default: break;
    }
    return framed;
}

size_t HttpRequestLength(std::string_view received) {
    const size_t end = received.find("\r\n\r\n");
    // Example: "GET /courbe HTTP/1.0\r\n\r\n" finds the blank line at 20 and returns 24.
    return end == std::string_view::npos ? 0 : end + 4;
}

bool IsTraceHttpRequest(std::string_view request) {
    // The match is case-sensitive. The path must be followed by a space or directly by the line
    // end, so "GET /courbes" is not a trace request.
    return request.substr(0, 12) == "GET /courbe " || request.substr(0, 13) == "GET /courbe\r\n";
}

bool IsTraceUsbCommand(std::string_view command) {
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command.front()))) command.remove_prefix(1);
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command.back()))) command.remove_suffix(1);
    static constexpr std::string_view kCommand = "ZC:HTTP?";
    // Blanks are trimmed from both ends first, so " zc:http? " matches.
    return SameIgnoringCase(command, kCommand);
}

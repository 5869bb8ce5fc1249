// Trace reply decoder: any bytes on either link must give a complete reply, a
// request for more bytes, or a rejection, and the framing must agree with the
// decoder on every prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/TraceReply.h"
#include "core/MeasurementBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the link and a cut point for the prefix check.
    const TraceLink link = (data[0] & 1) ? TraceLink::Usb : TraceLink::Network;
    const uint8_t* reply = data + 1;
    const size_t len = size - 1;

    static TraceReply out;
    std::string message;
    const int code = DecodeTraceReply(link, reply, len, out, &message);
    const TraceFrame frame = FrameTraceReply(link, reply, len);
    const int final = DecodeTraceReplyFinal(link, reply, len, out, nullptr);
    if (final == TRACE_NEED_MORE || (code != TRACE_NEED_MORE && final != code)) abort();
    if (code == TRACE_OK) DecodeTraceReply(link, reply, len, out, nullptr);  // out as the checks below expect
    if (code < 0 && message.empty()) abort();
    if (code == TRACE_NEED_MORE && frame.code != TRACE_NEED_MORE) abort();
    if (frame.code == TRACE_OK && frame.needed > len) abort();
    if (frame.code == TRACE_NEED_MORE && frame.needed <= len) abort();
    if (code == TRACE_OK) {
        if (frame.code != TRACE_OK) abort();
        if (out.bodyLength > frame.bodyLength || out.headerLength > out.bodyLength) abort();
        if (out.header.samplesPresent() && out.header.pointsPerChannel != 2500 && out.header.pointsPerChannel != 5000)
            abort();
        if (out.measurementReceived) {
            MeasurementBlock m;
            if (DecodeMeasurementBlock(out.measurementBlock, sizeof out.measurementBlock, m) != 0) abort();
        }
    }
    // A shorter prefix of the same bytes never completes where the whole did not get that far.
    const size_t cut = len ? (static_cast<size_t>(data[0] >> 1) * len) / 128 : 0;
    const TraceFrame part = FrameTraceReply(link, reply, cut);
    if (part.code == TRACE_OK && frame.code == TRACE_OK && part.needed != frame.needed) abort();
    if (part.code < 0 && frame.code >= 0) abort();  // an error found early stays an error
    return 0;
}

// The simulated instrument's trace service: the reply to "GET /courbe" on port
// 80 and to "ZC:HTTP?" on the command session, built from the live signals and
// encoded exactly as the programs decode it (display/TraceReply.h).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/TraceReply.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SignalGen.h"

// Faults the service can inject into a reply.
enum class TraceReplyFault {
    None,
    MalformedHeader,  // a header field that is not a number
    TruncatedBody,    // the length announced (USB) or implied (network) is not reached: the last
                      // 100 bytes of the body and the USB terminator are missing
    WrongBlockCount,  // blockCount one more than the channels in the mask
    BadPoints,        // pointsPerChannel 3000
    BadUsbPrefix,     // USB block starting with "#0" (on a network link: garbage before the header)
    OversizedLength,  // USB block announcing 99999 bytes (network: two more sample blocks)
};

// Terminator that follows each definite-length block from the instrument.
constexpr char kSimBlockTerminator[3] = {kReplyTerminator[0], kReplyTerminator[1],
                                         0};  // the instrument's reply terminator

// The header the instrument sends for its current settings at time t (seconds).
// *triggered (optional) tells whether the trigger found its level.
TraceReplyHeader SimTraceHeader(const SimTraceSettings& s, double timeSeconds, bool* triggered = nullptr);

// One complete reply: the body (header, sample blocks of the channels on, the
// zoom blocks when the zoom ratio is below 20, the measurement block when the
// measurements are on), framed for USB ("#N<L>" body and terminator) when
// forUsb, bare for the port-80 service.
std::string MakeTraceReply(const SimTraceSettings& s, double timeSeconds, TraceReplyFault fault, bool forUsb);

// Port-80 requests: the length of the first complete request in what has been
// received (up to and including the blank line), 0 while it is incomplete.
size_t HttpRequestLength(std::string_view received);
// Whether a complete request asks for the traces ("GET /courbe ...").
bool IsTraceHttpRequest(std::string_view request);
// Whether one command of the command session (without its carriage return)
// is the USB trace request "ZC:HTTP?" (letter case and surrounding blanks ignored).
bool IsTraceUsbCommand(std::string_view command);

// The trace session's exchanges: one request and its reply on USB (over the
// command session) or on the port-80 connection, and the recovery of either
// link after a failed exchange.
#include "link/TraceSession.h"

#include <optional>
#include <vector>

#include "link/communication.h"
#include "platform/thread/end_of_task.h"

namespace {

// Reads until the framing is satisfied; false when a read delivered nothing.
bool ReadReply(ViSession s, TraceLink link, std::vector<uint8_t>& buf, size_t& have, TraceFrame& frame,
               ViStatus* lastStatus = nullptr) {
    for (;;) {
        frame = FrameTraceReply(link, buf.data(), have);
        if (frame.code != TRACE_NEED_MORE) return true;
        if (frame.needed <= have || frame.needed > buf.size()) return true;
        ViUInt32 got = 0;
        const ViStatus st = viRead(s, buf.data() + have, static_cast<ViUInt32>(frame.needed - have), &got);
        have += got;
        if (lastStatus) *lastStatus = st;
        if (got == 0 || st == VI_ERROR_ABORT) return false;
    }
}

bool LinkGone(ViStatus st) {
    return st == VI_ERROR_CONN_LOST || st == VI_ERROR_IO;
}

}  // namespace

TraceExchange UsbTraceExchange(TraceSession& run, std::vector<uint8_t>& buf, TraceReply& reply) {
    const ViSession s = session;
    LinkWrite(s, run.request, static_cast<size_t>(run.requestLength));
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
    size_t have = 0;
    TraceFrame frame;
    const bool complete = ReadReply(s, TraceLink::Usb, buf, have, frame);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kCommandTimeoutMs);
    if (frame.code < 0) return TraceExchange::Rejected;
    const int code = complete ? DecodeTraceReply(TraceLink::Usb, buf.data(), have, reply)
                              : DecodeTraceReplyFinal(TraceLink::Usb, buf.data(), have, reply);
    return code == TRACE_OK ? TraceExchange::Accepted : TraceExchange::Rejected;
}

TraceExchange NetworkTraceExchange(TraceSession& run, std::vector<uint8_t>& buf, TraceReply& reply) {
    const ViSession s = run.http.load();
    if (s == VI_NULL) return TraceExchange::Rejected;  // lost; the recovery opens it again
    if (viFlush(s, VI_READ_BUF) == VI_ERROR_INV_OBJECT) return TraceExchange::SessionClosed;
    const ViStatus ws = LinkWrite(s, run.request, static_cast<size_t>(run.requestLength));
    if (ws == VI_ERROR_INV_OBJECT) return TraceExchange::SessionClosed;
    if (LinkGone(ws)) {
        run.httpLost = true;
        return TraceExchange::Rejected;
    }
    size_t have = 0;
    TraceFrame frame;
    ViStatus rs = VI_SUCCESS;
    const bool complete = ReadReply(s, TraceLink::Network, buf, have, frame, &rs);
    if (rs == VI_ERROR_INV_OBJECT) return TraceExchange::SessionClosed;
    if (LinkGone(rs)) run.httpLost = true;
    ViUInt32 probe = 0;
    if (viGetAttribute(s, VI_ATTR_TMO_VALUE, &probe) == VI_ERROR_INV_OBJECT) return TraceExchange::SessionClosed;
    int code = frame.code;
    if (code >= 0)
        code = complete ? DecodeTraceReply(TraceLink::Network, buf.data(), have, reply)
                        : DecodeTraceReplyFinal(TraceLink::Network, buf.data(), have, reply);
    if (code == TRACE_OK) return TraceExchange::Accepted;
    // Empty the link of what is left of the rejected reply.
    if (!run.stop.Stopped() && !run.httpLost) {
        ViUInt32 got = 0;
        viRead(s, buf.data(), kNetworkDrainBytes, &got);
    }
    return TraceExchange::Rejected;
}

void DrainUsbReply(ViSession s) {
    std::vector<uint8_t> drain(kUsbDrainBytes);
    ViUInt32 got = 0;
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kUsbExchangeTimeoutMs);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
    viRead(s, drain.data(), kUsbDrainBytes, &got);
    viFlush(s, VI_READ_BUF);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kCommandTimeoutMs);
}

// Drains what is left of a failed reply, closes the command session and opens
// the USB instrument again, with the session's usual settings.
bool RecoverUsbTraceSession(TraceSession& run, uint32_t reopenPauseMs) {
    ViSession s = session;
    if (s != VI_NULL) {
        if (!run.stop.Stopped()) DrainUsbReply(s);
        // Stopped (the display stops, or the end of the task): the session stays as it is,
        // its late reply still to come, for the stopper to drain and the release to follow.
        if (run.stop.Stopped()) return false;
        viClose(s);
        session = VI_NULL;
    }
    // Re-opened even when a stop cut the pause short: the window's commands need the session
    // once the display has stopped, and the release needs it at the end of the task. The
    // instrument lets the connection just closed go only once it has tried to answer the
    // reply on its way: at the end the open waits for that (bounded), as part of the end.
    run.stop.Pause(reopenPauseMs);
    std::optional<end_of_task::Sequence> ending;
    if (end_of_task::Asked()) ending.emplace();
    ViSession fresh = VI_NULL;
    if (viOpen(rmSession, RessourceName[1], VI_EXCLUSIVE_LOCK, ending ? kEndReopenTimeoutMs : 0, &fresh) < 0) {
        // The end came while the instrument was being opened, and cut that open short: it is
        // opened again as part of the end, so that the release has a session to go out on.
        if (ending || !end_of_task::Asked()) return true;
        ending.emplace();
        if (viOpen(rmSession, RessourceName[1], VI_EXCLUSIVE_LOCK, kEndReopenTimeoutMs, &fresh) < 0) return true;
    }
    viSetAttribute(fresh, VI_ATTR_TMO_VALUE, kUsbExchangeTimeoutMs);
    viSetBuf(fresh, VI_READ_BUF | VI_WRITE_BUF, kUsbBufferBytes);
    viSetAttribute(fresh, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(fresh, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(fresh, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    session = fresh;
    return true;
}

// The port-80 connection went away (the instrument dropped it): close what is
// left of it and connect again, with the session's settings.
void ReconnectTraceSession(TraceSession& run) {
    const ViSession old = run.http.exchange(VI_NULL);
    if (old != VI_NULL) viClose(old);
    run.httpLost = false;
    if (run.httpRm == VI_NULL || run.httpResource[0] == 0 || run.stop.Stopped()) return;
    // A connection attempt cannot be cut short by a stop: kept brief, so that a
    // close while the instrument is away still answers within a second.
    constexpr ViUInt32 kReconnectTimeoutMs = 500;
    ViSession fresh = VI_NULL;
    if (viOpen(run.httpRm, run.httpResource, VI_NO_LOCK, kReconnectTimeoutMs, &fresh) < 0) {
        HTTP_session = VI_NULL;
        return;
    }
    viSetAttribute(fresh, VI_ATTR_TMO_VALUE, run.httpTimeoutMs);
    viSetBuf(fresh, VI_READ_BUF | VI_WRITE_BUF, kUsbBufferBytes);
    viSetAttribute(fresh, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(fresh, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(fresh, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    HTTP_session = fresh;
    run.http.store(fresh);
    if (run.stop.Stopped()) viAbortWaits(fresh);
}

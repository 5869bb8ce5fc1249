// The trace session of the refresh worker: what it reads the traces through,
// one exchange of a request and its reply, and the recovery of the link.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/TraceReply.h"
#include "platform/visa/visa.h"
#include "platform/thread/stop_signal.h"

// Session settings of the trace exchanges.
constexpr ViUInt32 kUsbExchangeTimeoutMs = 500;
constexpr ViUInt32 kCommandTimeoutMs = 3000;
constexpr ViUInt32 kUsbBufferBytes = 50000;
constexpr ViUInt32 kUsbDrainBytes = 45000;
constexpr ViUInt32 kNetworkDrainBytes = 12000;
// At the end of the task, how long the USB instrument is given to let a closed connection go.
constexpr ViUInt32 kEndReopenTimeoutMs = 3000;

struct TraceSession {
    TraceLink link = TraceLink::Network;
    StopSignal stop;                             // raised to end every pause and read at once
    std::atomic<ViSession> http{VI_NULL};        // the port-80 session of this run (none while lost)
    ViSession httpRm = VI_NULL;                  // its resource manager
    char httpResource[256] = {};                 // its resource text, to open it again
    ViUInt32 httpTimeoutMs = 5000;
    bool httpLost = false;  // the last exchange found the connection gone
    char request[kTraceRequestTextSize] = {};
    int requestLength = 0;
};

enum class TraceExchange { Accepted, Rejected, SessionClosed };

// One request and its reply over the USB command session (the caller holds DialCom).
TraceExchange UsbTraceExchange(TraceSession& run, std::vector<uint8_t>& buf, TraceReply& reply);
// One request and its reply over the port-80 connection; SessionClosed when the
// program closed that session under the worker.
TraceExchange NetworkTraceExchange(TraceSession& run, std::vector<uint8_t>& buf, TraceReply& reply);
// Reads and drops what is left of a failed reply on the USB command session (a
// late reply comes within the exchange's time-out), then gives the session the
// command settings back; the caller holds DialCom.
void DrainUsbReply(ViSession s);
// Drains what is left of a failed reply, closes the command session and opens
// the USB instrument again after a pause, with the session's usual settings.
// False when a stop came before the session was closed: it is left as it was,
// its late reply still to come.
bool RecoverUsbTraceSession(TraceSession& run, uint32_t reopenPauseMs);
// Closes what is left of the port-80 connection and connects again.
void ReconnectTraceSession(TraceSession& run);

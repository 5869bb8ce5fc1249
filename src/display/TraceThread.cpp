// The refresh of the live traces: the worker that polls the instrument every
// 50 ms (I/O, framing, strict decoding, link recovery) and the hand-off of each
// accepted reply to the window thread, which processes and draws it.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/Fenetres.h"
#include "app/Langue.h"
#include "app/SetupRecord.h"
#include "display/References.h"
#include "display/Trace.h"
#include "display/TraceCycle.h"
#include "display/TraceHooks.h"
#include "display/TraceTimings.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "platform/visa/wake.h"

// Set to 1 by LancerAffichageTrace and to 0 by FermerAffichageTrace; the worker checks it each
// cycle and ends when it reads 0, then stores 1 to acknowledge, so the stopper clears it again
// afterwards.
std::atomic<int> TacheTraceActivee{0};
// Nonzero while the instrument is stopped; it is taken from data.stopped at launch and throttles
// network redraws to 2 cycles in every kThrottleCycles.
std::atomic<int> StopRefresh{0};
std::atomic<int> newPos{0};

namespace {

// Trace exchanges on USB use this short time-out; afterwards the session always gets
// kCommandTimeoutMs back, so the window's commands keep their longer wait.
constexpr ViUInt32 kUsbExchangeTimeoutMs = 500;
constexpr ViUInt32 kCommandTimeoutMs = 3000;
constexpr ViUInt32 kUsbBufferBytes = 50000;
// The size of the read that empties a failed USB reply before the session is closed and opened
// again.
constexpr ViUInt32 kUsbDrainBytes = 45000;
constexpr ViUInt32 kNetworkDrainBytes = 12000;
constexpr int kThrottleCycles = 100;

// The worker reads these pauses anew before each wait, so SetRefreshTimings takes effect at the
// next pause without restarting the run.
std::atomic<uint32_t> gCyclePauseMs{50};
std::atomic<uint32_t> gUsbReopenPauseMs{1000};
std::atomic<uint32_t> gUsbRecoveryPauseMs{1000};
std::atomic<uint32_t> gNetworkRecoveryPauseMs{2000};

// The worker and the window thread both bump these counters, so each one is atomic;
// GetRefreshCounters and ResetRefreshCounters read and clear them one at a time.
struct Counters {
    std::atomic<uint64_t> exchanges{0}, accepted{0}, rejected{0}, recoveries{0}, processed{0}, drawn{0},
        dropped{0};
} gCounters;

// One run of the refresh: created by LancerAffichageTrace, joined and dropped
// by FermerAffichageTrace.
struct RefreshRun {
    // Taken from gRunIds, so every run has a distinct, increasing number.
    uint64_t id = 0;
    TraceLink link = TraceLink::Network;
    StopSignal stop;
    std::thread worker;
    std::atomic<bool> finished{false};
    std::atomic<ViSession> usbSession{VI_NULL};  // the session the worker reads, for the stopper
    std::atomic<ViSession> http{VI_NULL};         // the port-80 session of this run (none while lost)
    // These four fields are read from HTTP_session at launch so that ReconnectTraceSession can
    // open the same resource again with the same time-out.
    ViSession httpRm = VI_NULL;                   // its resource manager
    char httpResource[256] = {};                  // its resource text, to open it again
    ViUInt32 httpTimeoutMs = 5000;
    bool httpLost = false;                        // the last exchange found the connection gone
    char request[kTraceRequestTextSize] = {};
    int requestLength = 0;
    // Frame hand-off.
    std::mutex mutex;
    std::condition_variable frameDone;
    // HandOver sets this under mutex and ProcessFrame clears it; the worker sleeps on frameDone
    // until it is false or the run is stopped.
    bool framePending = false;
    // Window-thread state of the run (processing and drawing).
    TraceRunState state;
};

// This mutex guards only the gRun pointer; the fields of a run are shared through atomics or
// through the run's own mutex.
std::mutex gRunMutex;
// Non-null from launch until FermerAffichageTrace swaps it out; being shared lets the worker and
// posted calls keep the run alive after that.
std::shared_ptr<RefreshRun> gRun;
std::atomic<uint64_t> gRunIds{0};


// ---- Link exchanges (worker) ---------------------------------------------

enum class Exchange { Accepted, Rejected, SessionClosed };

// Reads until the framing is satisfied; false when a read delivered nothing.
bool ReadReply(ViSession s, TraceLink link, std::vector<uint8_t>& buf, size_t& have, TraceFrame& frame,
               ViStatus* lastStatus = nullptr) {
    // Each pass frames the whole buffer again from its start, so partial reads accumulate until
    // the framing stops asking for more.
    for (;;) {
        frame = FrameTraceReply(link, buf.data(), have);
        if (frame.code != TRACE_NEED_MORE) return true;
        // A size the buffer already holds, or one larger than the buffer, cannot be satisfied by
        // reading, so the loop stops and the decode judges the bytes.
        if (frame.needed <= have || frame.needed > buf.size()) return true;
        ViUInt32 got = 0;
        // Only the missing part is asked for: with 1000 bytes held and 1200 needed, the read asks
        // for 200.
        const ViStatus st = viRead(s, buf.data() + have, static_cast<ViUInt32>(frame.needed - have), &got);
        have += got;
        if (lastStatus) *lastStatus = st;
        // A time-out that brought nothing, or a stop that aborted the wait, leaves a partial
        // reply; the caller then decodes it with DecodeTraceReplyFinal.
        if (got == 0 || st == VI_ERROR_ABORT) return false;
    }
}

Exchange UsbExchange(RefreshRun& run, std::vector<uint8_t>& buf, TraceReply& reply) {
    // This uses the command session, which the caller holds through TakeDialCom for the whole
    // exchange.
    const ViSession s = session;
    ViUInt32 written = 0;
    viWrite(s, run.request, static_cast<ViUInt32>(run.requestLength), &written);
    // END is suppressed while reading the binary block so that the framing alone decides where the
    // reply stops; it is turned back on right after.
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
    size_t have = 0;
    TraceFrame frame;
    const bool complete = ReadReply(s, TraceLink::Usb, buf, have, frame);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kCommandTimeoutMs);
    // A negative framing code rejects the reply without decoding it.
    if (frame.code < 0) return Exchange::Rejected;
    const int code = complete ? DecodeTraceReply(TraceLink::Usb, buf.data(), have, reply)
                              : DecodeTraceReplyFinal(TraceLink::Usb, buf.data(), have, reply);
    return code == TRACE_OK ? Exchange::Accepted : Exchange::Rejected;
}

// These two statuses mark the connection as gone, which sends the recovery into a reconnect rather
// than a flush.
bool LinkGone(ViStatus st) { return st == VI_ERROR_CONN_LOST || st == VI_ERROR_IO; }

Exchange NetworkExchange(RefreshRun& run, std::vector<uint8_t>& buf, TraceReply& reply) {
    const ViSession s = run.http.load();
    if (s == VI_NULL) return Exchange::Rejected;  // lost; the recovery opens it again
    // Flushing the read buffer drops stale bytes before the request; an invalid handle ends the
    // run rather than retrying.
    if (viFlush(s, VI_READ_BUF) == VI_ERROR_INV_OBJECT) return Exchange::SessionClosed;
    ViUInt32 written = 0;
    const ViStatus ws = viWrite(s, run.request, static_cast<ViUInt32>(run.requestLength), &written);
    if (ws == VI_ERROR_INV_OBJECT) return Exchange::SessionClosed;
    if (LinkGone(ws)) {
        run.httpLost = true;
        return Exchange::Rejected;
    }
    size_t have = 0;
    TraceFrame frame;
    ViStatus rs = VI_SUCCESS;
    const bool complete = ReadReply(s, TraceLink::Network, buf, have, frame, &rs);
    if (rs == VI_ERROR_INV_OBJECT) return Exchange::SessionClosed;
    // A loss while reading still lets whatever arrived be decoded; the flag only steers the next
    // recovery.
    if (LinkGone(rs)) run.httpLost = true;
    ViUInt32 probe = 0;
    // The time-out is read only to check that the handle survived the read.
    if (viGetAttribute(s, VI_ATTR_TMO_VALUE, &probe) == VI_ERROR_INV_OBJECT) return Exchange::SessionClosed;
    int code = frame.code;
    if (code >= 0)
        code = complete ? DecodeTraceReply(TraceLink::Network, buf.data(), have, reply)
                        : DecodeTraceReplyFinal(TraceLink::Network, buf.data(), have, reply);
    if (code == TRACE_OK) return Exchange::Accepted;
    // Empty the link of what is left of the rejected reply.
    if (!run.stop.Raised() && !run.httpLost) {
        ViUInt32 got = 0;
        viRead(s, buf.data(), kNetworkDrainBytes, &got);
    }
    return Exchange::Rejected;
}

// Drains what is left of a failed reply, closes the command session and opens
// the USB instrument again, with the session's usual settings.
void RecoverUsbSession(RefreshRun& run) {
    ViSession s = session;
    if (s != VI_NULL) {
        std::vector<uint8_t> drain(kUsbDrainBytes);
        ViUInt32 got = 0;
        viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
        // Under a stop the drain read is skipped so that closing is not delayed by a full read
        // time-out.
        if (!run.stop.Raised()) viRead(s, drain.data(), kUsbDrainBytes, &got);
        viFlush(s, VI_READ_BUF);
        viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
        // The stopper aborts waits on usbSession, so it is cleared before viClose to keep the
        // stopper off a handle that is being closed.
        run.usbSession.store(VI_NULL);
        viClose(s);
        session = VI_NULL;
    }
    // Re-opened even when a stop cut the pause short: the window's commands
    // need the session once the display has stopped.
    run.stop.Pause(gUsbReopenPauseMs.load());
    ViSession fresh = VI_NULL;
    // If the open fails, session stays VI_NULL; the next cycle counts that as a failure, so the
    // reopen is tried again.
    if (viOpen(rmSession, RessourceName[1], VI_EXCLUSIVE_LOCK, 0, &fresh) < 0) return;
    viSetAttribute(fresh, VI_ATTR_TMO_VALUE, kUsbExchangeTimeoutMs);
    viSetBuf(fresh, VI_READ_BUF | VI_WRITE_BUF, kUsbBufferBytes);
    viSetAttribute(fresh, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(fresh, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(fresh, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    session = fresh;
    // The new handle is published so that a later stop can abort waits on it.
    run.usbSession.store(fresh);
}

// The port-80 connection went away (the instrument dropped it): close what is
// left of it and connect again, with the session's settings.
void ReconnectTraceSession(RefreshRun& run) {
    // The handle is swapped to VI_NULL first, so neither NetworkExchange nor the stopper uses it
    // while it is being replaced.
    const ViSession old = run.http.exchange(VI_NULL);
    if (old != VI_NULL) viClose(old);
    run.httpLost = false;
    // Without a resource manager or resource text, or once stopped, no reconnect is tried; each
    // later exchange is rejected and the recovery runs again.
    if (run.httpRm == VI_NULL || run.httpResource[0] == 0 || run.stop.Raised()) return;
    ViSession fresh = VI_NULL;
    // When the reconnect fails, HTTP_session is cleared as well, so the window's commands do not
    // keep the closed handle.
    if (viOpen(run.httpRm, run.httpResource, VI_NO_LOCK, 2000, &fresh) < 0) {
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
    // A stop raised during viOpen read a null http and aborted nothing, so the new session's waits
    // are aborted here instead.
    if (run.stop.Raised()) viAbortWaits(fresh);
}

// The box stays up through the recovery pause and is removed by EffacerMessage once the recovery
// is done.
void ShowRecoveryBox() {
    AfficherMessage(FenPrinc[FenTrace].load(), TitreErreurCommunication(), MsgErreurPasDeCommunication());
}

// ---- Hand-off to the window thread ------------------------------------------

void ProcessFrame(const std::shared_ptr<RefreshRun>& run, const std::shared_ptr<const TraceReply>& reply, bool draw) {
    // A frame posted before a stop is counted as dropped and not drawn; framePending is cleared in
    // both cases so that the worker wakes.
    const bool current = !run->stop.Raised() && TacheTraceActivee.load() != 0;
    if (current) {
        ProcessTraceReply(*reply, draw, run->state);
        gCounters.processed++;
        if (draw) gCounters.drawn++;
    } else {
        gCounters.dropped++;
    }
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->framePending = false;
    }
    run->frameDone.notify_all();
}

// Hands one accepted reply over and waits until it has been processed, or
// until the run is stopped.
void HandOver(const std::shared_ptr<RefreshRun>& run, const TraceReply& reply, bool draw) {
    // The copy stays valid for the posted call even when a stop releases the worker early and it
    // reuses its own reply.
    auto frame = std::make_shared<const TraceReply>(reply);
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->framePending = true;
    }
    // The lambda holds the run by shared pointer, so the call may still run after
    // FermerAffichageTrace has dropped gRun.
    PostDeferredCall([run, frame, draw] { ProcessFrame(run, frame, draw); });
    std::unique_lock<std::mutex> lock(run->mutex);
    // The wait also ends on a stop, so the stopper's join never depends on the window thread
    // running the posted call.
    run->frameDone.wait(lock, [&] { return !run->framePending || run->stop.Raised(); });
}

// Taking the mutex empty makes sure a worker that has checked its predicate but not yet slept
// cannot miss this notify.
void WakeHandOver(RefreshRun& run) {
    { std::lock_guard<std::mutex> lock(run.mutex); }
    run.frameDone.notify_all();
}

// ---- The worker ---------------------------------------------------------------

void RunWorker(const std::shared_ptr<RefreshRun>& run) {
    std::vector<uint8_t> buf(kTraceReplyMaxBytes);
    auto reply = std::make_unique<TraceReply>();
    // A failure carries over to the next cycle, where the recovery runs before the next exchange.
    bool replyFailed = false;
    int stoppedCycleCounter = 0;
    const bool usb = run->link == TraceLink::Usb;
    bool ended = false;

    while (!ended) {
        // Every cycle starts with the pause, and a stop cuts it short.
        run->stop.Pause(gCyclePauseMs.load());
        bool accepted = false;
        if (usb) {
            // The command lock keeps window commands off the USB session; when it is not held, the
            // cycle skips its exchange.
            const bool held = TakeDialCom(DialComWait::RefreshThread, &TacheTraceActivee);
            if (held && TacheTraceActivee.load() != 0 && !run->stop.Raised()) {
                run->usbSession.store(session);
                // This check repeats after the store: a stop raised just before the publish would
                // otherwise leave this session's waits unaborted.
                if (run->stop.Raised()) viAbortWaits(session);
                if (session != VI_NULL) viSetAttribute(session, VI_ATTR_TMO_VALUE, kUsbExchangeTimeoutMs);
                // The recovery runs while the command lock is still held, so no window command
                // uses the session while it is reopened.
                if (replyFailed) {
                    gCounters.recoveries++;
                    ShowRecoveryBox();
                    RecoverUsbSession(*run);
                    run->stop.Pause(gUsbRecoveryPauseMs.load());
                    EffacerMessage();
                }
                replyFailed = false;
                if (!run->stop.Raised()) {
                    // A missing session counts as a failed reply, so the reopen is retried on the
                    // next cycle.
                    if (session == VI_NULL) {
                        replyFailed = true;
                    } else {
                        gCounters.exchanges++;
                        replyFailed = UsbExchange(*run, buf, *reply) != Exchange::Accepted;
                        accepted = !replyFailed;
                    }
                }
            }
            // Whatever happened, the command session leaves with its usual time-out.
            if (held && session != VI_NULL) viSetAttribute(session, VI_ATTR_TMO_VALUE, kCommandTimeoutMs);
            if (held) ReleaseDialCom();
        } else if (CnxHttp.load() != 0) {
            if (replyFailed) {
                replyFailed = false;
                gCounters.recoveries++;
                ShowRecoveryBox();
                run->stop.Pause(gNetworkRecoveryPauseMs.load());
                // A lost or absent connection is reconnected; otherwise only the write buffer is
                // flushed and the connection is kept.
                if (run->httpLost || run->http.load() == VI_NULL) ReconnectTraceSession(*run);
                else viFlush(run->http.load(), VI_WRITE_BUF);
                EffacerMessage();
            }
            // A stopped instrument is redrawn 2 cycles in 100.
            if (stoppedCycleCounter > 1 && StopRefresh.load() == 0) stoppedCycleCounter = 0;
            if (StopRefresh.load() != 0) stoppedCycleCounter = (stoppedCycleCounter + 1) % kThrottleCycles;
            if (TacheTraceActivee.load() != 0 && !run->stop.Raised()) {
                gCounters.exchanges++;
                const Exchange result = NetworkExchange(*run, buf, *reply);
                // A closed session ends the worker directly, with no recovery.
                if (result == Exchange::SessionClosed) {
                    ended = true;
                } else {
                    replyFailed = result != Exchange::Accepted;
                    accepted = !replyFailed;
                }
            }
        }
        if (accepted) gCounters.accepted++;
        else if (replyFailed) gCounters.rejected++;
        if (!ended && accepted && TacheTraceActivee.load() != 0 && !run->stop.Raised())
            HandOver(run, *reply, usb || stoppedCycleCounter <= 1);
        if (TacheTraceActivee.load() == 0 || run->stop.Raised()) ended = true;
    }
    // Acknowledgement of the stop (also when the run ended by itself).
    TacheTraceActivee.store(1);
    // RefreshThreadRunning reports false from here on.
    run->finished.store(true);
}

}  // namespace

int TacheRefreshTrace(void* data) {
    auto* holder = static_cast<std::shared_ptr<RefreshRun>*>(data);
    // A null or empty holder returns without running a worker.
    if (holder == nullptr || !*holder) return 0;
    RunWorker(*holder);
    return 0;
}

bool RefreshThreadRunning() {
    std::lock_guard<std::mutex> lock(gRunMutex);
    return gRun && !gRun->finished.load();
}

void LancerAffichageTrace() {
    // Nothing starts without a link, and a second launch is ignored while a run exists.
    if (CnxHttp.load() == 0 && DialUSB.load() == 0) return;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        if (gRun) return;  // already running
    }
    RazTableauPt();
    auto run = std::make_shared<RefreshRun>();
    run->id = ++gRunIds;
    // When both links are set, USB is chosen.
    run->link = DialUSB.load() ? TraceLink::Usb : TraceLink::Network;
    run->http.store(run->link == TraceLink::Network ? HTTP_session : VI_NULL);
    if (run->http.load() != VI_NULL) {
        viGetAttribute(HTTP_session, VI_ATTR_RM_SESSION, &run->httpRm);
        viGetAttribute(HTTP_session, VI_ATTR_RSRC_NAME, run->httpResource);
        viGetAttribute(HTTP_session, VI_ATTR_TMO_VALUE, &run->httpTimeoutMs);
    }
    run->usbSession.store(run->link == TraceLink::Usb ? session : VI_NULL);
    run->requestLength = BuildTraceRequest(DataTrace.requestText, sizeof DataTrace.requestText, run->link,
                                           data.ipAddress);
    // A negative length from BuildTraceRequest becomes an empty request.
    if (run->requestLength < 0) run->requestLength = 0;
    // The run keeps its own copy, so later changes to DataTrace do not reach the worker.
    std::memcpy(run->request, DataTrace.requestText, sizeof run->request);
    // The flag is set before the thread starts, so the first cycle already sees the run as active.
    TacheTraceActivee.store(1);
    StopRefresh.store(data.stopped != 0 ? 1 : 0);
    ResetTraceRunState(run->state, Setup.modelNumber);

    const int panel = CreatePanelTrace();
    if (panel > 0) DisplayPanel(panel);
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        // The run is published before the thread starts, so RefreshThreadRunning and GetTracePlots
        // see it at once.
        gRun = run;
    }
    run->worker = std::thread([run] {
        std::shared_ptr<RefreshRun> self = run;
        TacheRefreshTrace(&self);
    });
    ReopenDependentViews();
}

void FermerAffichageTrace() {
    if (CnxHttp.load() == 0 && DialUSB.load() == 0) return;
    // Clearing the flag first makes the worker end at its next check; the swap below frees gRun
    // for a later launch.
    TacheTraceActivee.store(0);
    StopRefresh.store(0);
    std::shared_ptr<RefreshRun> run;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        run.swap(gRun);
    }
    if (run) {
        // The order is: raise the stop, wake the hand-off wait, abort blocked reads, then join, so
        // the worker cannot stay blocked.
        run->stop.Raise();
        WakeHandOver(*run);
        const ViSession usbSession = run->usbSession.load();
        if (usbSession != VI_NULL) viAbortWaits(usbSession);
        if (run->http.load() != VI_NULL) viAbortWaits(run->http.load());
        if (run->worker.joinable()) run->worker.join();
        // The sessions serve the window's commands again.
        if (usbSession != VI_NULL) viClearAbort(usbSession);
        // session is cleared as well, since a recovery may have replaced the handle that was read
        // into usbSession.
        if (run->link == TraceLink::Usb && session != VI_NULL) viClearAbort(session);
        if (run->http.load() != VI_NULL) viClearAbort(run->http.load());
        EffacerMessage();
    }
    const int panel = FenPrinc[FenTrace].load();
    if (panel > 0) {
        // The window geometry is saved into Setup before the panel is discarded.
        GeometrySlot& g = Setup.windowGeometry[GEOM_TRACE];
        GetPanelAttribute(panel, ATTR_TOP, &g.top);
        GetPanelAttribute(panel, ATTR_LEFT, &g.left);
        GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
        GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
        DiscardPanel(panel);
        FenPrinc[FenTrace] = 0;
    }
    // Cleared again because the ending worker stored 1 as its acknowledgement.
    TacheTraceActivee.store(0);
    CloseDependentViews();
}

void SetRefreshTimings(const RefreshTimings& t) {
    gCyclePauseMs = t.cyclePauseMs;
    gUsbReopenPauseMs = t.usbReopenPauseMs;
    gUsbRecoveryPauseMs = t.usbRecoveryPauseMs;
    gNetworkRecoveryPauseMs = t.networkRecoveryPauseMs;
}

RefreshTimings GetRefreshTimings() {
    return {gCyclePauseMs.load(), gUsbReopenPauseMs.load(), gUsbRecoveryPauseMs.load(),
            gNetworkRecoveryPauseMs.load()};
}

TracePlots GetTracePlots(int trace) {
    TracePlots out;
    std::shared_ptr<RefreshRun> run;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        run = gRun;
    }
    // With no run, or a trace outside 0..kTraceRows-1, an empty result comes back.
    if (!run || trace < 0 || trace >= kTraceRows) return out;
    const TraceDrawState& d = run->state.draw;
    // This counts the persistence slots of the trace that hold a plot handle.
    for (int s = 0; s < kPersistenceSlots; ++s) out.live += d.handleVoie[trace][s] != 0;
    out.reference = d.refPlot[trace] != 0;
    out.overview = d.overviewPlot[trace] != 0;
    return out;
}

RefreshCounters GetRefreshCounters() {
    RefreshCounters c;
    // Each counter is read on its own, so the values are not a snapshot taken at a single moment.
    c.exchanges = gCounters.exchanges;
    c.accepted = gCounters.accepted;
    c.rejected = gCounters.rejected;
    c.recoveries = gCounters.recoveries;
    c.processed = gCounters.processed;
    c.drawn = gCounters.drawn;
    c.dropped = gCounters.dropped;
    return c;
}

void ResetRefreshCounters() {
    gCounters.exchanges = 0;
    gCounters.accepted = 0;
    gCounters.rejected = 0;
    gCounters.recoveries = 0;
    gCounters.processed = 0;
    gCounters.drawn = 0;
    gCounters.dropped = 0;
}

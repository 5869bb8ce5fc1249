// The refresh of the live traces: the worker that polls the instrument every
// 50 ms (I/O, framing, strict decoding, link recovery) and the hand-off of each
// accepted reply to the window thread, which processes and draws it; both
// editions run it.
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "windows/common/Fenetres.h"
#include "link/ProgramHooks.h"
#include "windows/display/RefreshWorker.h"
#include "core/Langue.h"
#include "windows/display/TraceTimings.h"
#include "link/GestionConfig.h"
#include "link/TraceSession.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "platform/thread/stop_signal.h"

namespace {

std::atomic<int> gRefreshActive{0};
std::atomic<int> gInstrumentStopped{0};
std::atomic<int> gNewPosition{0};

}  // namespace

const std::atomic<int>& TacheTraceActivee = gRefreshActive;
const std::atomic<int>& StopRefresh = gInstrumentStopped;
const std::atomic<int>& newPos = gNewPosition;

void BeginRefresh(bool instrumentStopped) {
    gInstrumentStopped.store(instrumentStopped ? 1 : 0);
    gRefreshActive.store(1);
}

void SetInstrumentStopped(bool stopped) {
    gInstrumentStopped.store(stopped ? 1 : 0);
}

void TakeNewPosition() {
    gNewPosition.store(1);
}

bool ConsumeNewPosition() {
    return gNewPosition.exchange(0) != 0;
}

namespace {

constexpr int kThrottleCycles = 100;

std::atomic<uint32_t> gCyclePauseMs{50};
std::atomic<uint32_t> gUsbReopenPauseMs{1000};
std::atomic<uint32_t> gUsbRecoveryPauseMs{1000};
std::atomic<uint32_t> gNetworkRecoveryPauseMs{2000};

struct Counters {
    std::atomic<uint64_t> exchanges{0}, accepted{0}, rejected{0}, recoveries{0}, processed{0}, drawn{0}, dropped{0};
} gCounters;

// One run of the refresh: created by StartRefreshWorker, joined and dropped
// by StopRefreshWorker.
struct RefreshRun : TraceSession {
    uint64_t id = 0;
    std::thread worker;
    std::atomic<bool> finished{false};
    // Frame hand-off.
    std::mutex mutex;
    WakeFd frameDone;  // raised when the window thread has taken the frame
    bool framePending = false;
    // The edition's processing and box.
    RefreshEdition edition;
    // What the last processed frame left for later (written on the window
    // thread before the frame is reported done, read by the worker after that).
    AutoRangeFollowUp followUp;
    // The last USB exchange failed and no recovery has emptied the command
    // session since: a late reply may still come.
    std::atomic<bool> usbReplyLeft{false};
};

std::mutex gRunMutex;
std::shared_ptr<RefreshRun> gRun;
std::atomic<uint64_t> gRunIds{0};

// The loss of the link is reported once, by the edition's please-wait box
// shown over its window without taking the input: the close box, the close
// question and every other window keep answering while the instrument is away.
// The box goes when a reply is accepted again or the display stops.
constexpr int kBoxTextControl = 2;

void ShowLossBoxOnWindowThread(const RefreshEdition& edition) {
    const PleaseWaitBox& box = edition.lossBox;
    if (box.handle == nullptr || box.handle->load() > 0) return;  // already reported
    const int handle = LoadPanel(0, box.resourceFile, box.panelNumber);
    if (handle <= 0) return;
    PlacePleaseWaitBox(handle, FenPrinc[edition.lossBoxParent].load());
    SetPanelAttribute(handle, ATTR_TITLE, TitreErreurCommunication());
    SetCtrlVal(handle, kBoxTextControl, MsgErreurPasDeCommunication());
    box.handle->store(handle);
    DisplayPanel(handle);
}

void ShowRecoveryBox(const std::shared_ptr<RefreshRun>& run) {
    PostDeferredCall([run] { ShowLossBoxOnWindowThread(run->edition); });
}

// The trace session came back after the instrument dropped its sessions: the
// program makes its command session serve again, on the window thread, unless
// this run has been stopped meanwhile.
//
// The worker heeds one stop, its run's StopSignal: raised by StopRefreshWorker (which
// also marks the refresh stopped for the other layers) and by the end of the task.
void PostLinkRestored(const std::shared_ptr<RefreshRun>& run) {
    PostDeferredCall([run] {
        if (run->stop.Stopped()) return;
        if (Hooks().linkRestored) Hooks().linkRestored();
    });
}

// ---- Hand-off to the window thread ------------------------------------------

void ProcessFrame(const std::shared_ptr<RefreshRun>& run, const std::shared_ptr<const TraceReply>& reply, bool draw) {
    const bool current = !run->stop.Stopped();
    if (current) {
        run->followUp = run->edition.process(*reply, draw);
        gCounters.processed++;
        if (draw) gCounters.drawn++;
    } else {
        gCounters.dropped++;
    }
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->framePending = false;
    }
    run->frameDone.Raise();
}

// Waits until the window thread has taken the frame, or the run is stopped: the frame
// taken, the run's stop and the end of the task each wake it.
void WaitFrameDone(RefreshRun& run, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    run.stop.WaitFor(run.frameDone, [&run] {
        std::lock_guard<std::mutex> l(run.mutex);
        return !run.framePending;
    });
    lock.lock();
}

// Hands one accepted reply over and waits until it has been processed, or
// until the run is stopped.
void HandOver(const std::shared_ptr<RefreshRun>& run, const TraceReply& reply, bool draw) {
    auto frame = std::make_shared<const TraceReply>(reply);
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->framePending = true;
        run->frameDone.Clear();
    }
    PostDeferredCall([run, frame, draw] { ProcessFrame(run, frame, draw); });
    std::unique_lock<std::mutex> lock(run->mutex);
    WaitFrameDone(*run, lock);
}

// Runs the auto-range's pauses and steps that the last frame left: each
// pause here holds off only the auto-range (the window thread goes on), and
// ends at once on a stop; each step runs on the window thread and is awaited.
// No step starts once the stop has been requested.
void RunAutoRangeFollowUps(const std::shared_ptr<RefreshRun>& run) {
    constexpr int kMostSteps = 8;
    for (int i = 0; i < kMostSteps; ++i) {
        if (run->stop.Stopped()) return;
        AutoRangeFollowUp f = std::move(run->followUp);
        run->followUp = AutoRangeFollowUp{};
        if (f.empty()) return;
        if (f.pauseMs > 0) run->stop.Pause(f.pauseMs);
        if (!f.next || run->stop.Stopped()) return;
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            run->framePending = true;
            run->frameDone.Clear();
        }
        auto next = f.next;
        PostDeferredCall([run, next] {
            if (!run->stop.Stopped()) run->followUp = next();
            {
                std::lock_guard<std::mutex> lock(run->mutex);
                run->framePending = false;
            }
            run->frameDone.Raise();
        });
        std::unique_lock<std::mutex> lock(run->mutex);
        WaitFrameDone(*run, lock);
    }
}

// ---- The worker ---------------------------------------------------------------

void RunWorker(const std::shared_ptr<RefreshRun>& run) {
    std::vector<uint8_t> buf(kTraceReplyMaxBytes);
    auto reply = std::make_unique<TraceReply>();
    bool replyFailed = false;
    bool lossReported = false;    // the box is up until a reply is accepted again
    bool sessionWasLost = false;  // the instrument dropped its sessions during this loss
    int stoppedCycleCounter = 0;
    const bool usb = run->link == TraceLink::Usb;
    bool ended = false;

    while (!ended) {
        run->stop.Pause(gCyclePauseMs.load());
        bool accepted = false;
        if (usb) {
            // The link token, waited for in short steps; a stop ends the wait.
            const bool held = TakeDialCom(DialComWait::RefreshThread, &run->stop);
            if (held && !run->stop.Stopped()) {
                if (session != VI_NULL) viSetAttribute(session, VI_ATTR_TMO_VALUE, kUsbExchangeTimeoutMs);
                if (replyFailed) {
                    gCounters.recoveries++;
                    if (!lossReported) {
                        lossReported = true;
                        LiaisonPerdue = 1;
                        ShowRecoveryBox(run);
                    }
                    run->usbReplyLeft.store(!RecoverUsbTraceSession(*run, gUsbReopenPauseMs.load()));
                    sessionWasLost = true;
                    run->stop.Pause(gUsbRecoveryPauseMs.load());
                }
                replyFailed = false;
                if (!run->stop.Stopped()) {
                    if (session == VI_NULL) {
                        replyFailed = true;
                    } else {
                        gCounters.exchanges++;
                        replyFailed = UsbTraceExchange(*run, buf, *reply) != TraceExchange::Accepted;
                        accepted = !replyFailed;
                        run->usbReplyLeft.store(replyFailed);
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
                if (!lossReported) {
                    lossReported = true;
                    LiaisonPerdue = 1;
                    ShowRecoveryBox(run);
                }
                run->stop.Pause(gNetworkRecoveryPauseMs.load());
                if (run->httpLost || run->http.load() == VI_NULL) {
                    // The instrument dropped the connection (switched off, or gone
                    // from the network): its command session went with it.
                    sessionWasLost = true;
                    ReconnectTraceSession(*run);
                } else {
                    viFlush(run->http.load(), VI_WRITE_BUF);
                }
            }
            // A stopped instrument is redrawn 2 cycles in 100.
            if (stoppedCycleCounter > 1 && StopRefresh.load() == 0) stoppedCycleCounter = 0;
            if (StopRefresh.load() != 0) stoppedCycleCounter = (stoppedCycleCounter + 1) % kThrottleCycles;
            if (!run->stop.Stopped()) {
                gCounters.exchanges++;
                const TraceExchange result = NetworkTraceExchange(*run, buf, *reply);
                if (result == TraceExchange::SessionClosed) {
                    ended = true;
                } else {
                    replyFailed = result != TraceExchange::Accepted;
                    accepted = !replyFailed;
                }
            }
        }
        if (accepted) gCounters.accepted++;
        else if (replyFailed) gCounters.rejected++;
        if (accepted && lossReported && !run->stop.Stopped()) {
            lossReported = false;
            EffacerMessage(run->edition.lossBox);
            // With its sessions dropped the instrument lost its claim and its
            // settings may differ: the program takes the command session back
            // (which ends the loss); otherwise the link simply came back.
            if (sessionWasLost) PostLinkRestored(run);
            else LiaisonPerdue = 0;
            sessionWasLost = false;
        }
        if (!ended && accepted && !run->stop.Stopped()) {
            HandOver(run, *reply, usb || stoppedCycleCounter <= 1);
            RunAutoRangeFollowUps(run);
        }
        if (run->stop.Stopped()) ended = true;
    }
    run->finished.store(true);
}

}  // namespace

int TacheRefreshTrace(void* data) {
    auto* holder = static_cast<std::shared_ptr<RefreshRun>*>(data);
    if (holder == nullptr || !*holder) return 0;
    RunWorker(*holder);
    return 0;
}

bool RefreshThreadRunning() {
    std::lock_guard<std::mutex> lock(gRunMutex);
    return gRun && !gRun->finished.load();
}

bool RefreshWorkerStarted() {
    std::lock_guard<std::mutex> lock(gRunMutex);
    return gRun != nullptr;
}

bool StartRefreshWorker(RefreshEdition edition) {
    auto run = std::make_shared<RefreshRun>();
    run->id = ++gRunIds;
    run->edition = std::move(edition);
    run->link = DialUSB.load() ? TraceLink::Usb : TraceLink::Network;
    run->http.store(run->link == TraceLink::Network ? HTTP_session : VI_NULL);
    if (run->http.load() != VI_NULL) {
        viGetAttribute(HTTP_session, VI_ATTR_RM_SESSION, &run->httpRm);
        viGetAttribute(HTTP_session, VI_ATTR_RSRC_NAME, run->httpResource);
        viGetAttribute(HTTP_session, VI_ATTR_TMO_VALUE, &run->httpTimeoutMs);
    }
    run->requestLength = BuildTraceRequest(run->request, sizeof run->request, run->link, data.ipAddress);
    if (run->requestLength < 0) run->requestLength = 0;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        if (gRun) return false;
        gRun = run;
    }
    run->worker = std::thread([run] {
        std::shared_ptr<RefreshRun> self = run;
        TacheRefreshTrace(&self);
    });
    return true;
}

void StopRefreshWorker() {
    gRefreshActive.store(0);
    gInstrumentStopped.store(0);
    std::shared_ptr<RefreshRun> run;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        run.swap(gRun);
    }
    if (!run) return;
    run->stop.Raise();  // wakes a hand-over under way
    // On USB the worker's exchanges go over the command session, which the
    // windows' commands and the release use next: an exchange cut in half would
    // leave its reply to be read as the answer to the next command, or unread
    // when the session closes, which resets the link before the instrument has
    // read the release. The display stops between two exchanges: the stopper
    // takes the token (the running exchange ends within its time-out, pauses
    // end at once) and empties the session of a failed exchange's late reply.
    const bool usb = run->link == TraceLink::Usb;
    const bool token = usb && TakeDialCom(DialComWait::UiThread);
    // The port-80 session serves the display alone: its wait is cut short.
    if (run->http.load() != VI_NULL) viAbortWaits(run->http.load());
    if (run->worker.joinable()) run->worker.join();
    if (run->http.load() != VI_NULL) viClearAbort(run->http.load());
    if (usb && run->usbReplyLeft.load() && session != VI_NULL) DrainUsbReply(session);
    if (token) ReleaseDialCom();
    EffacerMessage(run->edition.lossBox);
    gRefreshActive.store(0);
}

void SetRefreshTimings(const RefreshTimings& t) {
    gCyclePauseMs = t.cyclePauseMs;
    gUsbReopenPauseMs = t.usbReopenPauseMs;
    gUsbRecoveryPauseMs = t.usbRecoveryPauseMs;
    gNetworkRecoveryPauseMs = t.networkRecoveryPauseMs;
}

RefreshTimings GetRefreshTimings() {
    return {gCyclePauseMs.load(), gUsbReopenPauseMs.load(), gUsbRecoveryPauseMs.load(), gNetworkRecoveryPauseMs.load()};
}

RefreshCounters GetRefreshCounters() {
    RefreshCounters c;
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

// The teaching edition's refresh: a worker polls the USB instrument every
// 50 ms ("ZC:HTTP?"), frames and decodes the reply, and hands each accepted
// reply to the window thread, which processes it and draws the two traces on
// the main window. Every pause and read ends at once on a stop.
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "teaching/LienM.h"
#include "teaching/Marvilette.h"

namespace teaching {

std::atomic<int> TacheTraceActivee{0};
std::atomic<int> StopRefresh{0};
std::atomic<int> newPos{0};

namespace {

constexpr ViUInt32 kUsbExchangeTimeoutMs = 500;
constexpr ViUInt32 kCommandTimeoutMs = 3000;
constexpr uint32_t kCyclePauseMs = 50;
constexpr int kSlots = 8;

struct Counters {
    std::atomic<uint64_t> exchanges{0}, accepted{0}, rejected{0}, recoveries{0}, processed{0};
} gCounters;

// Plots of one run.
struct DrawState {
    int plotSlot = 0;
    int drawRotation = 0;
    int handleVoie[2][kSlots] = {};
    int32_t ringY[2][kSlots][kPointsM] = {};
    int refPlot[2] = {};
    int overviewPlot[2] = {};
    int32_t x[kPointsM] = {};
    bool markerRefresh = false;
    int stopChange = 0;
};

struct Run {
    StopSignal stop;
    std::thread worker;
    std::atomic<ViSession> usbSession{VI_NULL};
    std::mutex mutex;
    std::condition_variable frameDone;
    bool framePending = false;
    DrawState draw;
};

std::mutex gRunMutex;
std::shared_ptr<Run> gRun;

int MainPanel() {
    return FenPrinc[FenCtrlM].load();
}

// ---- Worker -----------------------------------------------------------------------

bool UsbExchange(std::vector<uint8_t>& buf, TraceReply& reply) {
    const ViSession s = session;
    ViUInt32 written = 0;
    viWrite(s, kTraceRequestUsb, 9, &written);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
    size_t have = 0;
    TraceFrame frame;
    bool complete = true;
    for (;;) {
        frame = FrameTraceReply(TraceLink::Usb, buf.data(), have);
        if (frame.code != TRACE_NEED_MORE) break;
        if (frame.needed <= have || frame.needed > buf.size()) break;
        ViUInt32 got = 0;
        const ViStatus st = viRead(s, buf.data() + have, static_cast<ViUInt32>(frame.needed - have), &got);
        have += got;
        if (got == 0 || st == VI_ERROR_ABORT) {
            complete = false;
            break;
        }
    }
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    if (frame.code < 0) return false;
    const int code = complete ? DecodeTraceReply(TraceLink::Usb, buf.data(), have, reply)
                              : DecodeTraceReplyFinal(TraceLink::Usb, buf.data(), have, reply);
    return code == TRACE_OK;
}

void ProcessReply(const TraceReply& reply, DrawState& st);

void HandOver(const std::shared_ptr<Run>& run, const TraceReply& reply) {
    auto frame = std::make_shared<const TraceReply>(reply);
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->framePending = true;
    }
    PostDeferredCall([run, frame] {
        if (!run->stop.Raised() && TacheTraceActivee.load() != 0) {
            ProcessReply(*frame, run->draw);
            gCounters.processed++;
        }
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            run->framePending = false;
        }
        run->frameDone.notify_all();
    });
    std::unique_lock<std::mutex> lock(run->mutex);
    run->frameDone.wait(lock, [&] { return !run->framePending || run->stop.Raised(); });
}

void Worker(const std::shared_ptr<Run>& run) {
    std::vector<uint8_t> buf(kTraceReplyMaxBytes);
    auto reply = std::make_unique<TraceReply>();
    bool replyFailed = false;
    while (!run->stop.Raised() && TacheTraceActivee.load() != 0) {
        run->stop.Pause(kCyclePauseMs);
        bool accepted = false;
        if (DialUSB.load() == 0) continue;
        const bool held = TakeDialCom(DialComWait::RefreshThread, &TacheTraceActivee);
        if (held && TacheTraceActivee.load() != 0 && !run->stop.Raised()) {
            if (replyFailed) {
                // The link is recovered under the please-wait box; the thread
                // itself shows nothing and does not pause.
                gCounters.recoveries++;
                run->usbSession.store(VI_NULL);
                ScrutationUSB();
                run->usbSession.store(session);
                if (run->stop.Raised() && session != VI_NULL) viAbortWaits(session);
            }
            replyFailed = false;
            run->usbSession.store(session);
            if (run->stop.Raised() && session != VI_NULL) viAbortWaits(session);
            if (!run->stop.Raised()) {
                if (session == VI_NULL) {
                    replyFailed = true;
                } else {
                    viSetAttribute(session, VI_ATTR_TMO_VALUE, kUsbExchangeTimeoutMs);
                    gCounters.exchanges++;
                    replyFailed = !UsbExchange(buf, *reply);
                    accepted = !replyFailed;
                }
            }
        }
        if (held && session != VI_NULL) viSetAttribute(session, VI_ATTR_TMO_VALUE, kCommandTimeoutMs);
        if (held) ReleaseDialCom();
        if (accepted) gCounters.accepted++;
        else if (replyFailed) gCounters.rejected++;
        if (accepted && TacheTraceActivee.load() != 0 && !run->stop.Raised()) HandOver(run, *reply);
    }
}

// ---- Window thread: processing and drawing -----------------------------------------

int Polygon(int panel, int graph, const int32_t* x, const int32_t* y, uint32_t colour) {
    const int h = PlotPolygon(panel, graph, x, y, kPointsM, VAL_INTEGER, VAL_INTEGER, static_cast<int>(colour),
                              static_cast<int>(colour));
    return h > 0 ? h : 0;
}

void Delete(int panel, int graph, int& handle, int refresh) {
    if (handle > 0) DeleteGraphPlot(panel, graph, handle, refresh);
    handle = 0;
}

void DrawTrace(int panel, DrawState& st, int k, int slot, bool persistence) {
    const auto& ed = zrn::Edition();
    if (!RefSlotFilledM(k)) {
        Delete(panel, M_GRAPH, st.refPlot[k], VAL_DELAYED_DRAW);
    } else if (st.refPlot[k] == 0) {
        int32_t yRef[kPointsM];
        BuildYSequence(PtRef[k], yRef);
        st.refPlot[k] = Polygon(panel, M_GRAPH, st.x, yRef, ed.referenceColour[k]);
    }
    Delete(panel, M_GRAPH, st.handleVoie[k][slot], VAL_DELAYED_DRAW);
    Delete(panel, M_OVERVIEW, st.overviewPlot[k], VAL_DELAYED_DRAW);
    if (!DataTrace.traceShown[k]) {
        for (int s = 0; s < kSlots; ++s) Delete(panel, M_GRAPH, st.handleVoie[k][s], VAL_DELAYED_DRAW);
        return;
    }
    // The older plots keep their points and their place: with persistence on they take
    // the shade of their age, with it off they go.
    for (int age = kSlots - 1; age >= 1; --age) {
        int& h = st.handleVoie[k][PersistenceSlot(slot, age)];
        if (h == 0) continue;
        if (!persistence) {
            Delete(panel, M_GRAPH, h, VAL_DELAYED_DRAW);
            continue;
        }
        const int shade = static_cast<int>(ed.persistenceShade[k][age]);
        SetPlotAttribute(panel, M_GRAPH, h, ATTR_TRACE_COLOR, shade);
        SetPlotAttribute(panel, M_GRAPH, h, ATTR_PLOT_FILL_COLOR, shade);
    }
    int32_t* y = st.ringY[k][slot];
    BuildYSequence(DataTrace.zoomOn ? PtZoom[k] : Pt[k], y);
    st.handleVoie[k][slot] = Polygon(panel, M_GRAPH, st.x, y, ed.traceColour[k]);
    if (DataTrace.zoomOn) {
        int32_t whole[kPointsM];
        BuildYSequence(Pt[k], whole);
        st.overviewPlot[k] = Polygon(panel, M_OVERVIEW, st.x, whole, ed.traceColour[k]);
    }
}

void TraceCourbes(DrawState& st) {
    const int panel = MainPanel();
    if (panel <= 0) return;
    st.plotSlot = (st.plotSlot + 1) % kSlots;
    const int r = st.drawRotation;
    const int order[2] = {r, 1 - r};
    st.drawRotation = 1 - st.drawRotation;
    const bool persistence = Setup.persistence != 0;
    for (int k : order) DrawTrace(panel, st, k, st.plotSlot, persistence);
    RefreshGraph(panel, M_GRAPH);
    if (AfficheTraceXY.load()) DrawXYFigure();
}

void ProcessReply(const TraceReply& reply, DrawState& st) {
    const TraceReplyHeader& h = reply.header;
    const int panel = MainPanel();
    if (panel <= 0) return;
    // Run state.
    if (h.runState != DataTrace.lastRun) {
        data.stopped = static_cast<int16_t>(h.runState);
        DataTrace.lastRun = h.runState;
        StopRefresh.store(h.runState == 1 ? 1 : 0);
        st.stopChange = StopRefresh.load();
        DataTrace.lastStatus = -1;
        SetCtrlVal(panel, M_RUN_STOP, h.runState == 1 ? 0 : 1);
    }
    int status = h.displayStatus();
    if (status < 0) status = 0;
    SetCtrlVal(panel, M_TRIGGERED, status > 4 ? 1 : 0);
    if (status != DataTrace.lastStatus) {
        SetCtrlVal(panel, M_STATUS, itemTracePhaseTrig(status));
        DataTrace.lastStatus = status;
    }
    if (static_cast<int>(h.channelMask) != DataTrace.channelMask) {
        st.markerRefresh = true;
        DataTrace.channelMask = static_cast<int>(h.channelMask);
    }
    // Trigger: source as received; CH1's level slot for source 0, CH2's otherwise.
    if (h.triggerSource != DataTrace.triggerSource) {
        DataTrace.triggerSource = h.triggerSource;
        newPos.store(1);
    }
    const double position = h.triggerPosition / 5000.0;
    const int slot = h.triggerSource == 0 ? 0 : 1;
    if (h.triggerLevel != DataTrace.triggerLevel[slot] || position != DataTrace.triggerPosition) {
        DataTrace.triggerLevel[slot] = h.triggerLevel;
        DataTrace.triggerPosition = position;
        newPos.store(1);
    }
    const auto p1 = static_cast<int16_t>(h.positionCh1), p2 = static_cast<int16_t>(h.positionCh2);
    if (p1 != DataTrace.positionCh1 || p2 != DataTrace.positionCh2) {
        DataTrace.positionCh1 = p1;
        DataTrace.positionCh2 = p2;
        newPos.store(1);
        st.markerRefresh = true;
    }
    if (newPos.exchange(0) != 0) {
        PositionTrigger();
        if (DataTrace.zoomOn) teaching::ReglageMem(panel, M_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
    }
    if (st.markerRefresh) {
        st.markerRefresh = false;
        AfficheRepere();
        AfficheRepereXY();
        ValeurCurseurs();
        if (AfficheTraceXY.load()) ValeurCurseursXY();
    }
    for (int ch = 0; ch < 2; ++ch) {
        const int on = h.channelOn(ch) ? 1 : 0;
        if (on != DataTrace.traceShown[ch]) {
            DataTrace.traceShown[ch] = on;
            SetCtrlAttribute(panel, ch == 0 ? M_MARKER_CH1 : M_MARKER_CH2, ATTR_VISIBLE, on);
        }
        if (reply.channelReceived[ch]) {
            std::memcpy(Pt[ch], reply.pt[ch], kPointsM);
            std::memcpy(PtZoom[ch], reply.ptZoom[ch], kPointsM);
        }
    }
    if (reply.measurementReceived) LectureMesuresAutomatiques(reply.measurementBlock);
    if ((DataTrace.cursor1 != 0 && data.freeCursors == 0) || st.stopChange != 0) ValeurCurseurs();
    st.stopChange = 0;
    if (data.refWanted1 || data.refWanted2) AffichageReference();
    // Drawn in every processed cycle, the instrument stopped or not.
    TraceCourbes(st);
}

}  // namespace

bool RefreshRunning() {
    std::lock_guard<std::mutex> lock(gRunMutex);
    return gRun != nullptr;
}

RefreshCountersM GetRefreshCountersM() {
    RefreshCountersM c;
    c.exchanges = gCounters.exchanges;
    c.accepted = gCounters.accepted;
    c.rejected = gCounters.rejected;
    c.recoveries = gCounters.recoveries;
    c.processed = gCounters.processed;
    return c;
}

void LancerAffichageTrace() {
    if (DialUSB.load() == 0) return;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        if (gRun) return;
    }
    RazTableauPt();
    auto run = std::make_shared<Run>();
    BuildXSequenceB(run->draw.x);
    TacheTraceActivee.store(1);
    StopRefresh.store(data.stopped != 0 ? 1 : 0);
    const int panel = CreatePanelTrace();
    if (panel > 0) {
        DeleteGraphPlot(panel, M_GRAPH, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
        DisplayPanel(panel);
    }
    run->usbSession.store(session);
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        gRun = run;
    }
    run->worker = std::thread([run] { Worker(run); });
    if (data.xyShown == 2 && !AfficheTraceXY.load()) CreatePanelTraceXY();
    if ((data.cursorMode & 0x10) && !MesuresAutoAffichees.load()) {
        DialComGuard token;
        CreatePanelMeas();
    }
}

void FermerAffichageTrace() {
    if (DialUSB.load() == 0) return;
    TacheTraceActivee.store(0);
    StopRefresh.store(0);
    std::shared_ptr<Run> run;
    {
        std::lock_guard<std::mutex> lock(gRunMutex);
        run.swap(gRun);
    }
    if (run) {
        run->stop.Raise();
        { std::lock_guard<std::mutex> lock(run->mutex); }
        run->frameDone.notify_all();
        const ViSession s = run->usbSession.load();
        if (s != VI_NULL) viAbortWaits(s);
        if (run->worker.joinable()) run->worker.join();
        if (s != VI_NULL) viClearAbort(s);
        if (session != VI_NULL) viClearAbort(session);
        EffacerMessage();
    }
    TacheTraceActivee.store(0);
    if (const int xy = FenPrinc[FenXYM].load(); xy > 0) teaching::AjustTraceXY(xy, EVENT_CLOSE, nullptr, 0, 0);
    if (MesuresAutoAffichees.load()) {
        DialComGuard token;
        ClosePanelMeas();
    }
}

}  // namespace teaching

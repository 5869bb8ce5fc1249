// The teaching edition's part of the refresh: the shared worker polls the USB
// instrument every 50 ms ("ZC:HTTP?") and hands each accepted reply to the
// window thread, where this edition processes it and draws the two traces on
// the main window.
#include <cstring>
#include <memory>

#include "teaching/LienM.h"
#include "teaching/Marvilette.h"

namespace teaching {

namespace {

// Each channel has a ring of 8 plots on the main graph: the newest in the current slot and up to 7
// older ones, aged 1 to 7 for persistence.
constexpr int kSlots = 8;

// Plots of one run.
struct DrawState {
    // Advanced by one on each TraceCourbes call, wrapping from 7 back to 0.
    int plotSlot = 0;
    // 0 or 1, flipped on each draw to change which channel is drawn first.
    int drawRotation = 0;
    // Graph plot handles per channel and slot, where 0 means no plot.
    int handleVoie[2][kSlots] = {};
    // The y buffer of each slot, refilled when that slot is redrawn.
    int32_t ringY[2][kSlots][kPointsM] = {};
    // The reference plot of each channel. It is drawn once while the reference slot is filled and
    // deleted when the slot empties.
    int refPlot[2] = {};
    // The whole record on the overview graph, present only while zoom is on.
    int overviewPlot[2] = {};
    // Built once by BuildXSequenceB before the worker starts, and shared by every polygon.
    int32_t x[kPointsM] = {};
    // Set when the channel mask or the channel positions change; consumed and cleared in the same
    // ProcessReply call.
    bool markerRefresh = false;
    // Takes StopRefresh when the run state changes, so that the cursor values are recomputed once;
    // it is reset after every reply.
    int stopChange = 0;
};

int MainPanel() {
    return FenPrinc[FenCtrlM].load();
}

// ---- Window thread: processing and drawing -----------------------------------------

int Polygon(int panel, int graph, const int32_t* x, const int32_t* y, uint32_t colour) {
    const int h = PlotPolygon(panel, graph, x, y, kPointsM, VAL_INTEGER, VAL_INTEGER, static_cast<int>(colour),
                              static_cast<int>(colour));
    // Failed plots are stored as 0, so Delete and DrawTrace can treat 0 as "nothing drawn".
    return h > 0 ? h : 0;
}

void Delete(int panel, int graph, int& handle, int refresh) {
    if (handle > 0) DeleteGraphPlot(panel, graph, handle, refresh);
    // The handle is zeroed in every case, so a second call on the same handle deletes nothing.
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
    // The current slot's old plot goes before it is reused, so the ageing loop below, which starts
    // at age 1, never touches the new plot.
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
    // While zoomed, the main graph shows the zoomed points and the overview shows the whole record
    // from Pt.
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
    // With drawRotation 0 the order is {0, 1} on this draw and {1, 0} on the next, so the channel
    // drawn last alternates.
    const int order[2] = {r, 1 - r};
    st.drawRotation = 1 - st.drawRotation;
    const bool persistence = Setup.persistence != 0;
    for (int k : order) DrawTrace(panel, st, k, st.plotSlot, persistence);
    RefreshGraph(panel, M_GRAPH);
    // The XY figure is redrawn on the same cycle only while the XY window is flagged as shown.
    if (AfficheTraceXY.load()) DrawXYFigure();
}

// Each header field is compared with its cached copy in DataTrace, and the controls change only
// when the field changes.
void ProcessReply(const TraceReply& reply, DrawState& st) {
    const TraceReplyHeader& h = reply.header;
    const int panel = MainPanel();
    if (panel <= 0) return;
    // Run state.
    if (h.runState != DataTrace.lastRun) {
        data.stopped = static_cast<int16_t>(h.runState);
        DataTrace.lastRun = h.runState;
        SetInstrumentStopped(h.runState == 1);
        st.stopChange = StopRefresh.load();
        // Forcing the cached status to -1 makes the status text below be rewritten on this reply.
        DataTrace.lastStatus = -1;
        SetCtrlVal(panel, M_RUN_STOP, h.runState == 1 ? 0 : 1);
    }
    int status = h.displayStatus();
    // A negative status is treated as 0, and any status above 4 lights the triggered indicator.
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
        TakeNewPosition();
    }
    const double position = h.triggerPosition / 5000.0;
    const int slot = h.triggerSource == 0 ? 0 : 1;
    if (h.triggerLevel != DataTrace.triggerLevel[slot] || position != DataTrace.triggerPosition) {
        DataTrace.triggerLevel[slot] = h.triggerLevel;
        DataTrace.triggerPosition = position;
        TakeNewPosition();
    }
    // The positions are cut to int16_t before the comparison, so they match the stored type.
    const auto p1 = static_cast<int16_t>(h.positionCh1), p2 = static_cast<int16_t>(h.positionCh2);
    if (p1 != DataTrace.positionCh1 || p2 != DataTrace.positionCh2) {
        DataTrace.positionCh1 = p1;
        DataTrace.positionCh2 = p2;
        TakeNewPosition();
        st.markerRefresh = true;
    }
    // The several TakeNewPosition calls above lead to a single PositionTrigger here. When zoom is
    // on, the overview frame and the trigger indicator are also updated, without resending the
    // zoom.
    if (ConsumeNewPosition()) {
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
            // Only channels present in this reply are replaced. A channel that was not received
            // keeps its previous points and is still redrawn.
            std::memcpy(Pt[ch], reply.pt[ch], kPointsM);
            std::memcpy(PtZoom[ch], reply.ptZoom[ch], kPointsM);
        }
    }
    if (reply.measurementReceived) LectureMesuresAutomatiques(reply.measurementBlock);
    // The cursor values are recomputed when cursor 1 is set and the cursors are not free, or after
    // a run-state change.
    if ((DataTrace.cursor1 != 0 && data.freeCursors == 0) || st.stopChange != 0) ValeurCurseurs();
    st.stopChange = 0;
    if (data.refWanted1 || data.refWanted2) AffichageReference();
    // Drawn in every processed cycle, the instrument stopped or not.
    TraceCourbes(st);
}

}  // namespace

bool RefreshRunning() {
    return RefreshWorkerStarted();
}

RefreshCountersM GetRefreshCountersM() {
    return GetRefreshCounters();
}

void LancerAffichageTrace() {
    if (DialUSB.load() == 0) return;
    if (RefreshWorkerStarted()) return;
    RazTableauPt();
    // The draw state is owned through the shared_ptr captured by the process lambda, so it lives
    // as long as the worker keeps the edition.
    auto draw = std::make_shared<DrawState>();
    BuildXSequenceB(draw->x);
    // The order is: clear the points, build x, begin the refresh, prepare the panel, then start
    // the worker. The XY window opens only when xyShown is 2, and the measurements only when bit
    // 0x10 of cursorMode is set.
    BeginRefresh(data.stopped != 0);
    const int panel = CreatePanelTrace();
    if (panel > 0) {
        DeleteGraphPlot(panel, M_GRAPH, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
        DisplayPanel(panel);
    }
    RefreshEdition edition;
    // Drawn in every processed cycle; no auto-range.
    edition.process = [draw](const TraceReply& reply, bool) {
        ProcessReply(reply, *draw);
        return AutoRangeFollowUp{};
    };
    edition.lossBox = PleaseWaitBoxM();
    edition.lossBoxParent = FenCtrlM;
    StartRefreshWorker(std::move(edition));
    if (data.xyShown == 2 && !AfficheTraceXY.load()) CreatePanelTraceXY();
    if ((data.cursorMode & 0x10) && !MesuresAutoAffichees.load()) {
        DialComGuard token;
        CreatePanelMeas();
    }
}

void FermerAffichageTrace() {
    if (DialUSB.load() == 0) return;
    // The worker is stopped before the XY window and the measurements are closed.
    StopRefreshWorker();
    // Closing goes through the XY window's own close handler, which keeps its geometry, clears its
    // flags and unchecks the menu item.
    if (const int xy = FenPrinc[FenXYM].load(); xy > 0) teaching::AjustTraceXY(xy, EVENT_CLOSE, nullptr, 0, 0);
    if (MesuresAutoAffichees.load()) {
        DialComGuard token;
        ClosePanelMeas();
    }
}

}  // namespace teaching

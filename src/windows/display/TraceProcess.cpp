// Processing of one accepted trace reply on the window thread: run state,
// status text, trigger and positions, markers and cursors, samples, MATH,
// measurements, references, drawing and the auto-range, in this order.
#include <cstdint>

#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "core/SetupRecord.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceCycle.h"
#include "windows/common/EntryPoints.h"
#include "core/TraceMath.h"
#include "link/GestionConfig.h"
#include "core/ScaleTables.h"
#include "platform/ui/userint.h"

namespace {
constexpr int kSpectrumStatus = 13;  // status text of the spectrum view
constexpr int kMainsTrigger = 4;
}  // namespace

// Each header field is compared with the copy kept in DataTrace, and work is done only when it
// differs. st carries flags and the previous rate from one reply to the next. With draw false,
// only the curve drawing in step 15 is skipped; all other steps still run.
void ProcessTraceReply(const TraceReply& reply, bool draw, TraceRunState& st) {
    const TraceReplyHeader& h = reply.header;
    const int trace = FenPrinc[FenTrace].load();
    const int main = FenPrinc[FenCtrl].load();

    // 1. Run state.
    if (h.runState != DataTrace.lastRun) {
        data.stopped = static_cast<int16_t>(h.runState);
        DataTrace.lastRun = h.runState;
        SetInstrumentStopped(h.runState == 1);
        st.stopChange = StopRefresh.load();
        // Status is never below 0 after the clamp below, so -1 forces the status text to be
        // rewritten on the first reply after any run-state change.
        DataTrace.lastStatus = -1;
    }
    // 2 to 4. Status: 0 while stopped, never above 7 (nor below 0).
    int status = h.displayStatus();
    if (status < 0) status = 0;
    // The LED is written on every reply, changed or not: status 5, 6 or 7 lights it, and 0 to 4
    // clears it.
    if (main > 0) SetCtrlVal(main, MAIN_TRIGGERED_LED, status > 4 ? 1 : 0);
    // The status text is rewritten only when the status changes, or after step 1 has reset
    // lastStatus.
    if (status != DataTrace.lastStatus) {
        if (trace > 0) SetCtrlVal(trace, TRACE_STATUS, itemTracePhaseTrig(status));
        const int fft = FenPrinc[FenTraceFFT].load();
        if (fft > 0 && SpectrumViewOpen()) SetCtrlVal(fft, kSpectrumStatus, itemTracePhaseTrig(status));
        DataTrace.lastStatus = status;
    }
    // 5. Channel mask.
    if (static_cast<int>(h.channelMask) != DataTrace.channelMask) {
        st.markerRefresh = true;
        DataTrace.channelMask = static_cast<int>(h.channelMask);
    }
    // 6. Trigger source, level and position.
    if (h.triggerSource != DataTrace.triggerSource) {
        TakeNewPosition();
        DataTrace.triggerSource = h.triggerSource;
    }
    // The position uses the same /5000 scale as InitDisplayState, so the two compare directly: a
    // raw 2500 becomes 0.5.
    const double position = h.triggerPosition / 5000.0;
    // For this source only the position is compared and kept; the reply's level is ignored.
    if (h.triggerSource == kMainsTrigger) {
        if (position != DataTrace.triggerPosition) {
            DataTrace.triggerPosition = position;
            TakeNewPosition();
        }
    } else {
        // Source 0 uses level slot 0, and every other source except kMainsTrigger shares slot 1.
        const int slot = h.triggerSource == 0 ? 0 : 1;
        if (h.triggerLevel != DataTrace.triggerLevel[slot] || position != DataTrace.triggerPosition) {
            DataTrace.triggerLevel[slot] = h.triggerLevel;
            DataTrace.triggerPosition = position;
            TakeNewPosition();
        }
    }
    // 7. Vertical positions.
    const auto p1 = static_cast<int16_t>(h.positionCh1), p2 = static_cast<int16_t>(h.positionCh2);
    if (p1 != DataTrace.positionCh1 || p2 != DataTrace.positionCh2) {
        DataTrace.positionCh1 = p1;
        DataTrace.positionCh2 = p2;
        TakeNewPosition();
        st.markerRefresh = true;
    }
    // 8. Trigger cursor and zoom frame.
    if (ConsumeNewPosition()) {
        PositionTrigger();
        if (trace > 0) ReglageMem(trace, TRACE_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
    }
    // 9. Markers and cursor readouts.
    const bool xyOpen = XYViewOpen();
    // The flag can be set by step 5 or 7 of this reply, or left over in st. It is cleared before
    // the redraw so the redraw runs once.
    if (st.markerRefresh) {
        st.markerRefresh = false;
        AfficheRepere();
        if (xyOpen) AfficheRepereXY();
        if (SpectrumViewOpen()) AfficheRepereFFT();
        ValeurCurseurs();
        if (xyOpen) ValeurCurseursXY();
    }
    // 10. Channels shown, their markers and samples.
    for (int ch = 0; ch < 2; ++ch) {
        const int on = h.channelOn(ch) ? 1 : 0;
        if (on != DataTrace.traceShown[ch]) {
            DataTrace.traceShown[ch] = on;
            if (trace > 0) SetCtrlAttribute(trace, ch == 0 ? TRACE_MARKER_CH1 : TRACE_MARKER_CH2, ATTR_VISIBLE, on);
        }
    }
    // Samples are stored before MATH, which reads Pt, PtZoom and PtLectFFT as filled here.
    StoreReplySamples(reply, Pt, PtZoom, PtLectFFT);
    // 11. MATH.
    if (Setup.mathShown) {
        MathInputs in;
        in.mathOperator = Setup.mathOperator;
        in.offsetCh1 = data.offsetCh1;
        in.offsetCh2 = data.offsetCh2;
        in.positionMath = DataTrace.positionMath;
        in.ch1Shown = DataTrace.traceShown[0] != 0;
        in.ch2Shown = DataTrace.traceShown[1] != 0;
        in.zoomOn = DataTrace.zoomOn == 1;
        // MATH counts as shown only when CalculTraceMath succeeds. It takes CH1's sensitivity
        // index with a probe coefficient of 1.
        DataTrace.traceShown[2] = CalculTraceMath(in, Pt, PtZoom, PtLectFFT) ? 1 : 0;
        dataTrace[2].sensitivityIndex = dataTrace[0].sensitivityIndex;
        dataTrace[2].probeCoefficient = 1.0f;
    } else {
        DataTrace.traceShown[2] = 0;
    }
    // 12. Automatic measurements.
    if (reply.measurementReceived) LectureMesuresAutomatiques(reply.measurementBlock);
    // 13. Cursor readouts that follow the traces.
    if ((DataTrace.cursor1 != 0 && data.freeCursors == 0) || st.stopChange != 0) ValeurCurseurs();
    st.stopChange = 0;
    // 14. References.
    if (data.refWanted1 || data.refWanted2) AffichageReference();
    // 15. Drawing.
    if (draw) TraceCourbes(st.draw, status);
    // 16. Auto-range, throttled or not.
    AutoRangeCycle ar;
    ar.status = status;
    // AutoRange sees this reply's rate next to the previous reply's. The current rate is stored
    // only after the call, ready for the next reply.
    ar.signalRate = h.rate24();
    ar.previousRate = st.previousRate;
    ar.lowestSensitivity = st.lowestSensitivity;
    ar.highestSensitivity = st.highestSensitivity;
    st.autoRange = AutoRange(ar);
    // 17.
    st.previousRate = h.rate24();
}

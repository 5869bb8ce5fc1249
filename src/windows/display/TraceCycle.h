// The window-thread half of a refresh cycle: processing one accepted reply and
// drawing the traces. Used by the refresh worker's hand-off and by the
// benchmarks; everything here runs on the window thread.
#pragma once
#include <cstdint>

#include "core/TraceMath.h"
#include "core/TraceReply.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/RefreshWorker.h"

// The auto-range of one processed cycle.
struct AutoRangeCycle {
    int status = 0;             // 0 while stopped, at most 7
    uint32_t signalRate = 0;    // low 24 bits of this reply
    uint32_t previousRate = 0;  // of the previous processed reply
    int lowestSensitivity = 3;  // 1 on model 40, 3 on the others
    int highestSensitivity = 14;
};
AutoRangeFollowUp AutoRange(const AutoRangeCycle& cycle);

// Plot bookkeeping of one run (all handles 0 = none at the start of a run).
struct TraceDrawState {
    DrawCycleState cycle;
    int handleVoie[kTraceRows][kPersistenceSlots] = {};  // HandleVoie: ring of plots per trace
    int refPlot[kTraceRows] = {};
    int overviewPlot[kTraceRows] = {};
    int xyPlotted = 0;
    int32_t xA[kTracePoints] = {};  // X sequence with the spectrum view open
    int32_t xB[kTracePoints] = {};  // X sequence with it closed
    // The Y sequence each plot of the ring was drawn from.
    int32_t ringY[kTraceRows][kPersistenceSlots][kTracePoints] = {};
};

// Everything the processing of a run keeps between cycles.
struct TraceRunState {
    TraceDrawState draw;
    uint32_t previousRate = 0;
    bool markerRefresh = false;
    int stopChange = 0;
    int lowestSensitivity = 3;
    int highestSensitivity = 14;
    // The auto-range's pause and next step, left by the last processed frame
    // for the worker (written on the window thread before the frame is
    // reported done, read by the worker after that).
    AutoRangeFollowUp autoRange;
};

// Starting values of a run (X sequences built, every plot forgotten).
void ResetTraceRunState(TraceRunState& st, int modelNumber);

// Processing of one accepted reply (steps 1 to 17 of a cycle). `draw` is false
// in the cycles the stopped-instrument throttle leaves undrawn.
void ProcessTraceReply(const TraceReply& reply, bool draw, TraceRunState& st);

// The drawing of one cycle on the trace window (and the XY figure).
void TraceCourbes(TraceDrawState& st, int status);

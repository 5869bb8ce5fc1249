// The trace window (panel 18), its display state and the refresh of the live
// traces: the worker that polls the instrument and the per-cycle processing
// and drawing on the window thread.
//
// Threads. The refresh worker does the link I/O, the framing and the strict
// decoding only. Each accepted reply becomes an immutable frame handed to the
// window thread with a deferred call; the window thread processes it (display
// state, samples, MATH, markers, drawing, auto-range) in cycle order. The
// worker waits until its frame has been processed before its next pause; that
// wait, every pause and every read end at once on a stop. At most one frame is
// in flight, and a frame of a stopped run is dropped unprocessed.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/TraceReply.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/RefreshWorker.h"

// A zoom-window record: Zoom_TR holds the trace window's zoom (window in
// overview points 0 to 2500, one point per 20 record samples, and where the
// trace graph lies in the window); the capture window keeps its own.
struct RecordZoom {
    int shown[6] = {};     // CH1, CH2, MATH, MEM1, MEM2 at the snapshot
    char unit[3][4] = {};  // unit texts of CH1, CH2, MATH
    int16_t sensitivityIndex[3] = {};
    float probeCoefficient[3] = {};
    int ratio = 20;       // 20 = whole record
    int windowStart = 0;  // Zoom_TR: overview points 0..2500
    int windowCentre = 1250;
    int windowEnd = 2500;
    int framePlot = 0;  // the frame marking the window on the overview
    int overviewWidth = 0, overviewHeight = 0, overviewLeft = 0, overviewTop = 0;
    int graphWidth = 0;
    int graphHeight = 0;
    int graphLeft = 0;
    int graphTop = 0;
    int readoutWidth = 0;
    int cursor1 = 0, cursor2 = 0;
    int channelMask = 0;
    double timePerDivision = 0;
    double windowTimePerDivision = 0;
    double memoryTimePerDivision[3] = {};
    double memoryWindowTimePerDivision[3] = {};
    int triggerDelay = 0;  // trigger position in samples
    int mathShown = 0, mathOperator = 0;
};
extern RecordZoom Zoom_TR;

// ---- Window (window thread) ----------------------------------------------
// What the other windows call of it (its refresh, its callback, the start and
// stop of the live traces): windows/common/EntryPoints.h; its display state
// and control numbers: windows/common/DisplayState.h; the worker itself, its
// flags and counters: windows/display/RefreshWorker.h.
int CreatePanelTrace();

// ---- References (window half) ----------------------------------------------
// Captures every wanted, empty reference and shows the captions on the windows.
void AffichageReference();

// ---- Statistics for tests and benchmarks -----------------------------------
// Plots of a trace (0 CH1, 1 CH2, 2 MATH) on the trace graph in the current
// run: the live ring, and whether its reference and overview polygons exist
// (window thread).
struct TracePlots {
    int live = 0;
    bool reference = false;
    bool overview = false;
};
TracePlots GetTracePlots(int trace);

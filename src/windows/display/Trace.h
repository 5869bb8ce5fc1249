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
#include "windows/display/RefreshWorker.h"

// The display state shared by the trace window and the XY, spectrum and
// capture views. Zero at program start.
struct DisplayState {
    int16_t positionCh1;  // counts of 1/22 division
    int16_t positionCh2;
    int16_t positionMath;
    int graphLeft;      // 128 with the cursor readout column, -2 otherwise
    int traceShown[3];  // CH1, CH2, MATH drawn in the last reply
    int traceCount;
    int channelMask;  // bit 0 CH1, bit 1 CH2 of the last reply
    char requestText[kTraceRequestTextSize];
    double triggerPosition;  // divisions of the 10-division record
    double triggerLevel[3];  // CH1, CH2 in counts of 1/22 division; third stays 0
    int triggerSource;       // 0 CH1, 1 CH2, 4 mains line
    double triggerCursorX;
    double triggerCursorY;
    int plotHeight;
    int plotWidth;
    int cursorCount;
    int triggerCursor;
    int cursor1, cursor2;
    int phaseCursor;
    int triggerCursorLocked;
    int lastStatus;  // 0..7, -1 after a run/stop change
    int lastRun;     // -1 at opening
    int zoomOn;
    double savedRatio;
    uint16_t savedZoomStart;
    uint16_t savedZoomIndex;
    uint16_t zoomBaseIndex;
    int fftZoomOn;
    double savedFftPercent;
    uint16_t savedFftFirstLine;
    uint16_t savedFftIndex;
    uint16_t fftZoomBaseIndex;
    int fftScrollBar;
    int fftPlotHeight, fftPlotWidth;
    int fftCursorCount;
    int fftCursor1, fftCursor2;
    int16_t fftPosition[3];
    int xyPlotHeight, xyPlotWidth;
    int xyCursor1, xyCursor2;
};
extern DisplayState DataTrace;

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


// Controls of the trace window.
enum TraceWindowControl {
    TRACE_LABEL_CH1 = 2,
    TRACE_LABEL_CH2 = 3,
    TRACE_LABEL_MATH = 58,
    TRACE_TRIGGER_MARKER = 4,
    TRACE_AUTORANGE = 10,
    TRACE_REF2_LABEL = 11,
    TRACE_REF1_LABEL = 12,
    TRACE_AVERAGING = 13,
    TRACE_STATUS = 16,
    TRACE_TIME_PER_DIV = 17,
    TRACE_OVERVIEW_TRIG_LEVEL = 33,
    TRACE_OVERVIEW_TRIG_POS = 34,
    TRACE_PAGE_RIGHT = 36,
    TRACE_PAGE_LEFT = 37,
    TRACE_STEP_RIGHT = 38,
    TRACE_OVERVIEW_TRIGGER = 39,
    TRACE_STEP_LEFT = 40,
    TRACE_GRAPH = 41,
    TRACE_ZOOM_OUT = 42,
    TRACE_ZOOM_IN = 43,
    TRACE_ZOOM_OFF = 44,
    TRACE_ZOOM_ON = 45,
    TRACE_OVERVIEW_TIME = 46,
    TRACE_OVERVIEW = 47,
    TRACE_MARKER_CH1 = 48,
    TRACE_MARKER_CH2 = 49,
    TRACE_MARKER_MATH = 50,
    TRACE_UNLOCK = 51,
    TRACE_LOCK = 52,
    TRACE_INFO_CH1 = 53,
    TRACE_INFO_MATH = 54,
    TRACE_INFO_CH2 = 55,
    TRACE_PERSISTENCE = 56,
    TRACE_COUPLING = 57,
};
// Main-panel controls the refresh and the keys of the trace window use.
enum { MAIN_TRIGGERED_LED = 72 };

// ---- Window (window thread) ----------------------------------------------
int CreatePanelTrace();
void MajPanelTrace();
int AjustTrace(int panel, int event, void* callbackData, int eventData1, int eventData2);
void AffichageGraticule();

// ---- Refresh ---------------------------------------------------------------
// The worker itself, its flags and counters: windows/display/RefreshWorker.h.
void LancerAffichageTrace();
void FermerAffichageTrace();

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

// The trace window's display state and control numbers, read by the views
// (XY, spectrum, capture), the main panel and the spreadsheet export as well
// as by the trace window itself.
#pragma once
#include <cstdint>

#include "core/TraceReply.h"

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

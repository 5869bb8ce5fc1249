// The capture window (panel 22, FenZoomS) and the capture information panel
// (panel 8, FenInfoZS): the instrument's full 50000-sample records of CH1 and
// CH2, downloaded by the main panel's Capture button, and the MATH record, with
// zoom, paging, an overview, two measurement cursors and the settings of the
// moment of capture. The records themselves are in core/CaptureRecord.h
// (`Signal`), shared with the trace-file recall and the spreadsheet export.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>

#include "core/CaptureRecord.h"
#include "windows/common/EntryPoints.h"

// The capture window's zoom record and its snapshot of the settings.
struct CaptureZoom {
    int shown[6] = {};     // CH1, CH2, MATH drawn; [3] slot 1 holds MEM1; [4] slot 2 holds MEM2
    char unit[3][4] = {};  // unit texts of CH1, CH2, MATH
    int16_t sensitivityIndex[3] = {};
    float probeCoefficient[3] = {};
    unsigned ratio = 20;  // 1, 2, 5, 10 or 20 (whole record)
    int windowStart = 0, windowCentre = 25000, windowEnd = 49999;
    int framePlot = 0;  // the window frame on the overview graph, 0 when none
    int overviewWidth = 316, overviewHeight = 68, overviewLeft = 47, overviewTop = 0;
    int graphWidth = 414, graphHeight = 345, graphLeft = 0, graphTop = 81;
    int readoutWidth = 0;  // 129 while the cursors are on
    int cursor1 = 0, cursor2 = 0;
    int channelMask = 0;  // of the last trace reply at capture time
    double timePerDivision = 0;
    double windowTimePerDivision = 0;
    double memoryTimePerDivision[3] = {};
    double memoryWindowTimePerDivision[3] = {};
    int triggerDelay = 0;  // -triggerDelay is the trigger's sample
    int mathShown = 0, mathOperator = 0;

    CaptureWindow window() const { return CaptureWindow{ratio, windowStart, windowCentre, windowEnd}; }
    void setWindow(const CaptureWindow& w) {
        ratio = w.ratio;
        windowStart = w.start;
        windowCentre = w.centre;
        windowEnd = w.end;
    }
};
extern CaptureZoom Zoom_S;

// Controls of the capture window.
enum CaptureWindowControl {
    ZS_TIME_FRAME = 2,
    ZS_MATH_FRAME = 3,
    ZS_CH2_FRAME = 4,
    ZS_CH1_FRAME = 5,
    ZS_X1 = 6,
    ZS_X2 = 7,
    ZS_DX_MEM2 = 10,
    ZS_DX_MEM1 = 11,
    ZS_DX = 12,
    ZS_INV_DX = 13,
    ZS_CH1_TITLE = 14,
    ZS_CH1_Y1 = 15,
    ZS_CH1_Y2 = 16,
    ZS_CH1_DY = 17,
    ZS_CH2_TITLE = 18,
    ZS_CH2_Y1 = 19,
    ZS_CH2_Y2 = 20,
    ZS_CH2_DY = 21,
    ZS_MATH_TITLE = 22,
    ZS_MATH_Y1 = 23,
    ZS_MATH_Y2 = 24,
    ZS_MATH_DY = 25,
    ZS_OVERVIEW_MARKER_CH1 = 26,
    ZS_OVERVIEW_MARKER_CH2 = 27,
    ZS_OVERVIEW_MARKER_MATH = 28,
    ZS_MARKER_CH1 = 29,
    ZS_MARKER_CH2 = 30,
    ZS_MARKER_MATH = 31,
    ZS_TRIGGER_LEVEL = 32,
    ZS_OVERVIEW_TRIGGER_LEVEL = 33,
    ZS_OVERVIEW_TRIGGER = 34,
    ZS_TRIGGER_LABEL = 35,
    ZS_GRAPH = 36,
    ZS_PAGE_RIGHT = 37,
    ZS_PAGE_LEFT = 38,
    ZS_STEP_RIGHT = 39,
    ZS_STEP_LEFT = 40,
    ZS_WHOLE = 41,
    ZS_ZOOM_OUT = 42,
    ZS_ZOOM_IN = 43,
    ZS_MEM2_TIME = 45,
    ZS_MEM1_TIME = 46,
    ZS_TIME = 47,
    ZS_MEM1_WINDOW_TIME = 49,
    ZS_MEM2_WINDOW_TIME = 50,
    ZS_WINDOW_TIME = 51,
    ZS_SHOW_MATH = 52,
    ZS_SHOW_CH2 = 53,
    ZS_SHOW_CH1 = 54,
    ZS_INFO_CH1 = 55,
    ZS_INFO_CH2 = 56,
    ZS_OVERVIEW = 57,
};
// Controls of the capture information panel.
enum CaptureInfoControl {
    IZS_CH1_ON = 3,
    IZS_CH2_ON = 4,
    IZS_MATH_ON = 5,
    IZS_PROBE_CH1 = 7,
    IZS_PROBE_CH2 = 8,
    IZS_SENS_CH1 = 10,
    IZS_SENS_CH2 = 11,
    IZS_COUPLING_CH1 = 13,
    IZS_COUPLING_CH2 = 14,
    IZS_OFFSET_CH1 = 16,
    IZS_OFFSET_CH2 = 17,
    IZS_POSITION_MATH = 18,
    IZS_BW_CH1 = 20,
    IZS_BW_CH2 = 21,
    IZS_MEM2_TEXT_B = 22,
    IZS_MEM2_TEXT_A = 23,
    IZS_MEM1_TEXT_B = 24,
    IZS_MEM1_TEXT_A = 25,
    IZS_TIMEBASE = 29,
    IZS_TRIGGER_MODE = 32,
    IZS_TRIGGER_COUPLING = 33,
    IZS_TRIGGER_SOURCE = 35,
    IZS_SLOPE_RISE = 36,
    IZS_SLOPE_FALL = 37,
    IZS_TRIGGER_TEXT = 38,
    IZS_TRIGGER_LEVEL = 39,
    IZS_HORIZONTAL_POSITION = 40,
    IZS_PRINT = 41,
    IZS_EXPORT = 42,
    IZS_MATH_OPERATOR = 43,
};

// ---- Capture (main panel control 62) ----------------------------------------------
// CaptureAcquisition (EntryPoints.h) stops a running instrument, downloads
// the shown channels' records, restarts it, and opens or refreshes the
// capture window; a failed transfer shows the warning and leaves the window
// as it was.
// The same, with its result: 0 when the window shows the new records, -1
// when a transfer failed.
int CaptureAndShow();
// Downloads the CH1 and CH2 records the last trace reply showed. The caller
// holds DialCom. 0 on success, -1 when a transfer failed.
int LectureSignauxZoom();

// ---- Window ---------------------------------------------------------------------
int CreatePanelZoomS();
void ReloadPanelZoomS();
// (ClosePanelZoomS and CaptureAcquisition are declared in EntryPoints.h.)
int MajPanelZoom_S();

// Zoom, paging and overview.
int ControleZoomS(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ReglageMemZS(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void AffichageTracesZS();
void AffichageTracesMemZS();

// Cursors, markers, layout and the information panel.
int AjustTraceZS(int panel, int event, void* callbackData, int eventData1, int eventData2);
int ReglageZS(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Callback of the information panel: its close box closes the capture window with it,
// as the capture window's own close box does.
int FermerInfoZS(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Keeps the two cursors' places on the main graph for the next window.
void RememberCurseursZS();
void ValeurCurseursZS();
void AfficheRepereZS();
void ReloadPanelInfoZS();
void GetInfosVoiesZ(int panel, int channel, char* text, size_t size);

// True when the information panel's button (41 print, 42 export) can act.
bool CaptureWindowOffers(int control);

// The remembered cursor positions (x, y of cursor 1 and cursor 2), shared by
// every capture window of the run.
extern double CurseursZS[4];

// The XY view (panel 20): one channel plotted against the other. The refresh
// draws the figure into graph 24; this module owns the window, its position
// markers (which set the channel offsets through the main panel), its two
// cursors with their readouts and its layout.
#pragma once
#include <atomic>

// Controls of panel 20.
enum TraceXYControl {
    XY_LABEL_X_CH1 = 2,
    XY_LABEL_X_CH2 = 3,
    XY_LABEL_Y_CH1 = 4,
    XY_LABEL_Y_CH2 = 5,
    XY_MARKER_Y_CH1 = 6,
    XY_MARKER_Y_CH2 = 7,
    XY_MARKER_X_CH1 = 8,
    XY_MARKER_X_CH2 = 9,
    XY_FRAME_X = 10,
    XY_FRAME_Y = 11,
    XY_REF_X = 12,
    XY_TITLE_Y = 13,
    XY_Y1 = 14,
    XY_Y2 = 15,
    XY_TITLE_X = 16,
    XY_X1 = 17,
    XY_X2 = 18,
    XY_DX = 19,
    XY_DY = 20,
    XY_REF_Y = 21,
    XY_INFO_Y = 22,
    XY_INFO_X = 23,
    XY_GRAPH = 24,
};

extern std::atomic<int> AfficheTraceXY;  // 1 while the window is open

void CreatePanelTraceXY();
void ClosePanelTraceXY();
int AjustTraceXY(int panel, int event, void* callbackData, int eventData1, int eventData2);
void AfficheRepereXY();
int RefVoieXY(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void AffichageCurseursXY();
void ValeurCurseursXY();
int ReglageXY(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Divisions from the centre of a cursor at graph position x (0..255) for a
// source at position p (counts of 1/22 division, whole divisions taken).
double XYCursorDivisions(double x, int position);

// Registers the callbacks of panel 20 with the window toolkit.
void RegisterTraceXYCallbacks();

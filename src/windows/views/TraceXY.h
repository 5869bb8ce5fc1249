// The XY view (panel 20): one channel plotted against the other. The refresh
// draws the figure into graph 24; this module owns the window, its position
// markers (which set the channel offsets through the main panel), its two
// cursors with their readouts and its layout.
#pragma once
#include "windows/common/EntryPoints.h"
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

void ClosePanelTraceXY();
int RefVoieXY(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ReglageXY(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// What one XY window works on. The full program's panel 20 and the teaching
// edition's panel 9 share their controls, layout, markers, cursors and
// readouts; each program fills this from its own display state.
struct XYWindowState {
    int panel = 0;
    int* graphLeft = nullptr;  // the graph's left edge: 128 with the cursor readouts, -2 without
    int* plotHeight = nullptr;
    int* plotWidth = nullptr;
    int* cursor1 = nullptr;  // cursor numbers, 0 while the cursors are off
    int* cursor2 = nullptr;
    int channelMask = 0;
    int position[2] = {};         // CH1, CH2 positions, counts of 1/22 division
    int traceColour[2] = {};      // live colours of CH1, CH2
    int referenceColour[2] = {};  // REF1, REF2
    const char* referenceText[2] = {"", ""};
    bool referencesStored = false;       // the reference slots of both sources hold a trace
    bool infoTextsFollowMarkers = true;  // texts 23, 22 shown with their source's marker
    bool infoTextsWanted = true;         // ... and only while the vertical scale is shown
};

// The window's part of a display state (either program's): `graphLeft` is the
// field that holds this window's left edge.
template <class Display>
void XYTakeDisplayState(XYWindowState& s, Display& d, int* graphLeft) {
    s.graphLeft = graphLeft;
    s.plotHeight = &d.xyPlotHeight;
    s.plotWidth = &d.xyPlotWidth;
    s.cursor1 = &d.xyCursor1;
    s.cursor2 = &d.xyCursor2;
    s.channelMask = d.channelMask;
    s.position[0] = d.positionCh1;
    s.position[1] = d.positionCh2;
}

// The resize: graph size from the panel, channel texts beside the graph, the
// cursors kept across it, then the markers.
void XYLayout(const XYWindowState& s);
// The position markers and the reference labels.
void XYPlaceMarkers(const XYWindowState& s);
// The divisions of a marker (6, 7 Y side; 8, 9 X side) dropped (marker-moved
// event) at `position` (its new top or left); puts a marker dropped off the
// plot back on its edge. False for another event or control, or a plot too
// small to measure against.
bool XYMarkerDropped(const XYWindowState& s, int control, int event, int position, int* channel, double* divisions);
// The cursor set from `cursorMode`; true when it moved the graph's left edge
// (the caller lays the window out again, then places the markers).
bool XYCursorSet(const XYWindowState& s);
// The six readouts, while the cursors are on.
void XYCursorReadouts(const XYWindowState& s);
// The graph's callback: a dragged cursor takes the long cross, a released one
// calls `readouts`.
int XYGraphEvent(int panel, int control, int event, void (*readouts)());
// A new caption of reference k in the labels of the sources that are channel k.
void XYReferenceCaption(int panel, int k, int colour, const char* caption);
// Both reference labels shown while both sources' slots hold a trace.
void XYReferenceLabelsShown(int panel, bool shown);

// Divisions from the centre of a cursor at graph position x (0..255) for a
// source at position p (counts of 1/22 division, whole divisions taken).
double XYCursorDivisions(double x, int position);

// Interaction with the trace window (panel 18): the position markers and the
// trigger cursor, the measurement cursors and their readouts, the display
// zoom over the instrument record, and the auto-range of the refresh cycle.
// The routines the refresh cycle and other windows call (PositionTrigger,
// AfficheRepere, ValeurCurseurs, AffichageCurseurs, ReglageMem,
// RestoreDisplayZoom) are declared in windows/common/EntryPoints.h, the
// auto-range in TraceCycle.h.
#pragma once
#include "windows/common/EntryPoints.h"
#include <cstdint>

#include "core/TraceGeometry.h"

// ---- Markers and trigger cursor ------------------------------------------
// Callback of the trace graph 41: cursor drags and releases.
int Reglage(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Callback of the position markers 48, 49, 50 (marker-moved event, new top in eventData1).
int RefVoie(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- Zoom --------------------------------------------------------------------
// Redraws the zoom window's frame and the overview cursor.
void AffichageZoom();
// Callback of the page and step buttons 36, 37, 38, 40 (commit).
int ControlReglageMem(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- Facts for tests and benchmarks ----------------------------------------
// The trigger cursor as last drawn: position on the graph and look
// (0 normal, 1 clamped, 2 roll, 3 mains line).
struct TriggerCursorView {
    double x = 0, y = 0;
    int look = 0;
};
TriggerCursorView LastTriggerCursor();
// The trigger cursor's look on a graph: blue, a short cross with a dot, or
// the clamped, roll and mains-line looks.
void ApplyTriggerCursorLook(int panel, int graph, int cursor, TriggerLook look);
// Kept positions of the measurement cursors (graph coordinates).
void KeptCursorPositions(double* x1, double* y1, double* x2, double* y2);
void SetKeptCursorPositions(double x1, double y1, double x2, double y2);
// The time-base index the display zoom shows.
int ZoomDisplayedIndex();

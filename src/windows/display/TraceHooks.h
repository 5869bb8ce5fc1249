// Functions of other windows that the trace window and its refresh cycle call:
// markers and trigger cursor, measurement cursors, zoom, XY and spectrum views,
// the measurement window, the auto-range and the main panel. Until those
// windows exist, ViewHooks.cpp gives each a placeholder that does nothing
// (defined weak, so that the window's own definition replaces it at link time).
// Every one of them runs on the window thread.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "core/TraceMath.h"
#include "core/TraceReply.h"

// Markers and trigger cursor.
void PositionTrigger();
void AfficheRepere();
// Zoom: re-places the zoom frame on the overview graph (control callback form).
int ReglageMem(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Zoom: restores the kept display zoom (the zoom-on control, committed).
void RestoreDisplayZoom();
// Measurement cursors.
void ValeurCurseurs();
void AffichageCurseurs();
// XY view.
void AfficheRepereXY();
void ValeurCurseursXY();
// Spectrum view.
void AfficheRepereFFT();
void TraceCourbesFFT();
// One drawing cycle with the trace window's order (order[0] drawn first).
void TraceCourbesFFT(const std::array<int, kTraceRows>& order);
// Measurement window: reads the 96-byte block (big-endian, as received).
void LectureMesuresAutomatiques(const uint8_t* block96);

// The auto-range of one processed cycle.
struct AutoRangeCycle {
    int status = 0;             // 0 while stopped, at most 7
    uint32_t signalRate = 0;    // low 24 bits of this reply
    uint32_t previousRate = 0;  // of the previous processed reply
    int lowestSensitivity = 3;  // 1 on model 40, 3 on the others
    int highestSensitivity = 14;
};
// What the auto-range leaves for later: a pause of the auto-range alone
// (waited out by the refresh worker, never by the window thread, and cut
// short by a stop), then, when there is one, the next step, run on the
// window thread, which may leave a further pause and step.
struct AutoRangeFollowUp {
    uint32_t pauseMs = 0;
    std::function<AutoRangeFollowUp()> next;
    bool empty() const { return pauseMs == 0 && !next; }
};
AutoRangeFollowUp AutoRange(const AutoRangeCycle& cycle);

// Main panel (TraceWindow.cpp): runs the panel's callback for `control` with
// the commit event, as a user's change does; returns the callback's result.
int CommitMainPanelControl(int control);
// The Display menu's vertical-scale item, run as the menu does.
void RunVerticalScaleMenuItem();
// The main window's close (asks the close question).
int HandleMainWindowClose();
// Channel selected by F9 for Page Up / Page Down (0 CH1, 1 CH2), kept by the main panel.
extern int VoieSelect;

// Open-view state read by the cycle.
bool XYViewOpen();
bool SpectrumViewOpen();
bool MeasurementWindowOpen();
// Reopening and closing the dependent views with the display.
void ReopenDependentViews();
void CloseDependentViews();
// The spectrum rows (SignalFFT) and the spectrum view's captions for a
// reference capture; null while the spectrum view is closed.
const uint32_t (*SpectrumRowsForReference())[kTracePoints];
const char* SpectrumPerDivText();
const char* SpectrumSensLabel(int channel);

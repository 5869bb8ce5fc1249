// Geometry of the trace graph's position markers, trigger cursor and
// measurement cursors, and the arithmetic of the cursor readouts: pure
// computations on plain numbers, used by the trace window.
//
// Units: positions and levels in counts of 1/22 division (88 counts = 4
// divisions); display samples in codes 0 to 255, 128 at the centre, 32 codes
// per division; the trace graph is 2500 display points wide.
#pragma once
#include <cstdint>

inline constexpr int kDisplayPoints = 2500;

// Truncation toward zero that saturates at the int range; NaN gives 0.
int SaturatingTrunc(double value);

// ---- Position markers --------------------------------------------------------
struct MarkerPlacement {
    int top = 0;       // marker top in the window
    int labelTop = 0;  // its label's top
    int width = 10;    // 10, or 3 for a narrow marker at an edge
    bool atEdge = false;
};
// Where the plot lies against the markers' tops: `top` is the marker top of the
// plot's upper edge (+4 divisions), `below` that of a narrow marker under the
// plot (at h + below). The trace window's graph gives 7 and 12.
struct MarkerEdges {
    int top = 7;
    int below = 12;
};
// plotHeight: plot-area height of the trace graph; zoomOn: the controls lie
// 80 pixels lower.
MarkerPlacement PlaceMarker(double position, int plotHeight, bool zoomOn, MarkerEdges edges = {});

struct MarkerDrop {
    bool usable = false;   // false: a graph too small to give a position
    double divisions = 0;  // +4 at the top edge, -4 at the bottom edge
    bool putBack = false;  // the marker was dropped outside and is put back at:
    int markerTop = 0;
    int labelTop = 0;
};
// A marker dropped with its top at `top` (window pixels).
MarkerDrop DropMarker(int top, int plotHeight, bool zoomOn, MarkerEdges edges = {});

// Multiplier that expresses volts in the engineering prefix of a
// Format_unite text (its last character): "M" 1e-6, "µ" 1e6, "k" 1e-3,
// "m" 1e3, "n" 1e9, anything else 1.
double PrefixMultiplierOf(const char* formatted);

// ---- Trigger cursor ----------------------------------------------------------
enum class TriggerLook { Normal, Clamped, Roll, Line };

struct TriggerInputs {
    double triggerPosition = 0;       // divisions, DisplayState
    int32_t zoomStart = 0;            // first record sample of the window
    double ratio = 20;                // decimation
    int replySource = 0;              // trigger source of the last reply (0 CH1, 1 CH2, 2 MATH, 4 line)
    double positions[3] = {0, 0, 0};  // CH1, CH2, MATH
    double levels[3] = {0, 0, 0};     // CH1, CH2 trigger levels (third 0)
    int settingsSource = 0;           // triggerSource of the settings (10: roll, no trigger)
    int triggerType = 0;              // 5: mains line
    int plotHeight = 0, plotWidth = 0, graphLeft = 0;
    bool zoomOn = false;
};

struct TriggerPlacement {
    double cursorX = 0;  // stored x, display points 0..2500
    double cursorY = 0;  // stored y, codes from the top, 0..256
    double drawX = 0;    // where the cursor is put on the graph
    double drawY = 0;
    TriggerLook look = TriggerLook::Normal;
    int markerTop = 0, markerLeft = 0;      // control 4
    int couplingTop = 0, couplingLeft = 0;  // control 57
    int overviewLevelTop = 0;               // control 33 (zoom on)
    int overviewPositionLeft = 0;           // control 34
};
TriggerPlacement PlaceTriggerCursor(const TriggerInputs& in);

// Marker and coupling label of a stored cursor position (x, y codes from the
// top), as PlaceTriggerCursor places them; used after a drag.
void PlaceTriggerMarkers(double x, double y, const TriggerInputs& in, TriggerPlacement& out);

// The trigger level in counts at a graph y (codes from the bottom) for a
// channel at `position`.
double TriggerLevelAt(double graphY, double position);
// The trigger delay (record samples) of a cursor x in the window.
int32_t TriggerDelayAt(double x, int32_t zoomStart, double ratio);

// ---- Measurement cursors ------------------------------------------------------
// y of an attached cursor at x on a trace row of 2500 samples: interpolated
// between the two neighbouring samples, the last sample without interpolation;
// x is clamped into the row; y into 0..256.
double AttachedCursorY(const uint8_t* row, double x);

struct TimeScale {
    double secondsPerPoint = 0;  // dt
    double startSeconds = 0;     // t0
};
// k: time-base index already chosen; secondsPerDivision = TbaseRange[k].
TimeScale TimeScaleOf(double secondsPerDivision, double ratio, int32_t zoomStart);

// Divisions of a graph y (codes from the bottom): (y - 128) / 256 x 8.
double DivisionsAt(double graphY);

// Phase of the phase cursor between the measurement cursors, degrees; false
// when the cursors share one x (or the result is not finite).
bool ManualPhase(double x1, double x2, double x3, double* degrees);

struct AutoPhase {
    bool ok = false;
    double degrees = 0;
    bool periodFound = false;  // e1, e2 valid: the cursors mark one period
    int e1 = 0, e2 = 0;
    int phaseX = 0;  // x of the phase cursor
};
// Automatic phase of trace `other` against `reference` (rows of 2500 codes);
// x1 is the first measurement cursor's x (where the phase cursor goes when
// no phase is found). Reads only inside the rows.
AutoPhase AutomaticPhase(const uint8_t* reference, const uint8_t* other, double x1);

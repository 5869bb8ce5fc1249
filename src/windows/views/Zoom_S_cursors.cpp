// The capture window's cursors and readouts, position markers, layout, and
// the capture information panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Langue.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/SetupDatabase.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "link/ProgramHooks.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"
#include "windows/views/Zoom_S.h"

// x, y of cursor 1, then of cursor 2; x counts graph units from the window's first sample, y is in
// record codes. The y defaults, 1856 and 2240, are also the heights ValeurCurseursZS falls back
// on.
double CurseursZS[4] = {250, 1856, 2250, 2240};

namespace {

constexpr int kMaximised = 1;  // ATTR_WINDOW_ZOOM of a maximised window

// The width of the readout column, used both as the graph's left edge and as the markers' left
// edge while the cursors are on.
constexpr int kReadoutWidth = 129;
constexpr int kCursor1Colour = 0x0000FF;
constexpr int kCursor2Colour = 0x800080;

// 0 or less while the capture window is closed; every public function here returns early then.
int CapturePanel() {
    return FenPrinc[FenZoomS].load();
}

// Controls of a trace's readout group: frame, title, Y1, Y2, dY.
struct Group {
    int frame, title, y1, y2, dy;
};
// Indexed like shown[] and Reference(): 0 CH1, 1 CH2, 2 MATH.
const Group kGroups[3] = {
    {ZS_CH1_FRAME, ZS_CH1_TITLE, ZS_CH1_Y1, ZS_CH1_Y2, ZS_CH1_DY},
    {ZS_CH2_FRAME, ZS_CH2_TITLE, ZS_CH2_Y1, ZS_CH2_Y2, ZS_CH2_DY},
    {ZS_MATH_FRAME, ZS_MATH_TITLE, ZS_MATH_Y1, ZS_MATH_Y2, ZS_MATH_DY},
};

int Reference() {
    // Clamped so that it can index kGroups and Signal; for example, a reference of 5 reads as 2.
    return std::clamp<int>(data.measureReference, 0, 2);
}

double CurrentPosition(int k) {
    // Positions are counts of 1/22 division; any k other than 0 or 1 gives the MATH position.
    switch (k) {
    case 0: return DataTrace.positionCh1;
    case 1: return DataTrace.positionCh2;
    default: return DataTrace.positionMath;
    }
}

// "Y1 = ..." with the dots replaced by the value, or left as they are.
std::string Readout(const char* label, double value, const char* unit, bool withValue) {
    std::string text = std::string(label) + "...";
    if (!withValue) return text;
    return std::string(label) + Format_uniteText(value, unit);
}

// v is the volts per division times the probe coefficient. A code y becomes (centre - y) /
// codes-per-division divisions above the centre, less the trace's position in divisions. For
// example, y two divisions above the centre with a position of 22 counts (1 division) reads v * (2
// - 1) = v. dY is the absolute difference of the two.
void WriteGroup(int panel, int k, double y1, double y2) {
    const Group& g = kGroups[k];
    const double v = SensRangeAt(Zoom_S.sensitivityIndex[k]) * Zoom_S.probeCoefficient[k];
    const double div1 = (kCaptureCentre - y1) / double(kCaptureCodesPerDivision);
    const double div2 = (kCaptureCentre - y2) / double(kCaptureCodesPerDivision);
    const double p = CurrentPosition(k) / 22.0;
    // A hidden trace shows the placeholder dots instead of values.
    const bool shown = Zoom_S.shown[k] != 0;
    const char* unit = Zoom_S.unit[k];
    SetCtrlVal(panel, g.y1, Readout("Y1 = ", v * (div1 - p), unit, shown));
    SetCtrlVal(panel, g.y2, Readout("Y2 = ", v * (div2 - p), unit, shown));
    SetCtrlVal(panel, g.dy, Readout("dY = ", v * std::fabs(div2 - div1), unit, shown));
}

void Relayout(int panel);

}  // namespace

void RememberCurseursZS() {
    const int panel = CapturePanel();
    // Nothing is read while the cursors are off, so the last remembered places stand.
    if (panel <= 0 || !Zoom_S.cursor1) return;
    // A window just loaded has no cursors yet: the remembered places stand.
    int cursors = 0;
    if (GetCtrlAttribute(panel, ZS_GRAPH, ATTR_NUM_CURSORS, &cursors) < 0 || cursors < 2) return;
    GetGraphCursor(panel, ZS_GRAPH, 1, &CurseursZS[0], &CurseursZS[1]);
    GetGraphCursor(panel, ZS_GRAPH, 2, &CurseursZS[2], &CurseursZS[3]);
}

// AffichageCurseursZS turns the cursors and their readout column on or off from bit 0 of
// cursorMode, then lays the window out again in both cases.
void AffichageCurseursZS() {
    const int panel = CapturePanel();
    if (panel <= 0) return;
    // The current places are saved first, so switching the cursors off and on again keeps them
    // where they were.
    RememberCurseursZS();
    if (data.cursorMode & 1) {
        // With both x places at 0, the defaults are scaled by the zoom ratio: at a ratio of 20
        // that gives 5000 and 45000, at a ratio of 1 it gives 250 and 2250.
        if (CurseursZS[0] == 0 && CurseursZS[2] == 0) {
            CurseursZS[0] = 250.0 * Zoom_S.ratio;
            CurseursZS[2] = 2250.0 * Zoom_S.ratio;
        }
        Zoom_S.cursor1 = 1;
        Zoom_S.cursor2 = 2;
        Zoom_S.readoutWidth = kReadoutWidth;
        SetCtrlAttribute(panel, ZS_GRAPH, ATTR_NUM_CURSORS, 2);
        const int colours[2] = {kCursor1Colour, kCursor2Colour};
        for (int c = 1; c <= 2; ++c) {
            SetCursorAttribute(panel, ZS_GRAPH, c, ATTR_CURSOR_MODE, VAL_FREE_FORM);
            SetCursorAttribute(panel, ZS_GRAPH, c, ATTR_CURSOR_COLOR, colours[c - 1]);
            SetCursorAttribute(panel, ZS_GRAPH, c, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
            SetCursorAttribute(panel, ZS_GRAPH, c, ATTR_CURSOR_POINT_STYLE, VAL_SIMPLE_DOT);
        }
        // w is the window's sample count; the whole record 0..49999 gives 50000, and x is held
        // within 0..w.
        const double w = Zoom_S.windowEnd - Zoom_S.windowStart + 1;
        for (int c = 0; c < 2; ++c) {
            const double x = std::clamp(CurseursZS[2 * c], 0.0, w);
            const double y = std::clamp(CurseursZS[2 * c + 1], double(kCaptureBandTop), double(kCaptureBandBottom));
            SetGraphCursor(panel, ZS_GRAPH, c + 1, x, y);
        }
        SetCtrlVal(panel, ZS_CH1_TITLE, Zoom_S.shown[3] ? "MEM1" : "CH1");
        SetCtrlVal(panel, ZS_CH2_TITLE, Zoom_S.shown[4] ? "MEM2" : "CH2");
        SetCtrlAttribute(panel, ZS_DX_MEM1, ATTR_VISIBLE, Zoom_S.shown[3] && Zoom_S.shown[0]);
        SetCtrlAttribute(panel, ZS_DX_MEM2, ATTR_VISIBLE, Zoom_S.shown[4] && Zoom_S.shown[1]);
        // With the cursors attached only the reference trace's group is shown; with free cursors
        // all three groups are shown.
        const bool attached = data.freeCursors == 0;
        for (int k = 0; k < 3; ++k) {
            const int visible = !attached || k == Reference();
            const Group& g = kGroups[k];
            for (int c : {g.frame, g.title, g.y1, g.y2, g.dy}) SetCtrlAttribute(panel, c, ATTR_VISIBLE, visible);
        }
        for (int c : {ZS_TIME_FRAME, ZS_X1, ZS_X2, ZS_DX, ZS_INV_DX}) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
        SetCtrlAttribute(panel, ZS_GRAPH, ATTR_LEFT, Zoom_S.readoutWidth);
        ValeurCurseursZS();
    } else {
        Zoom_S.cursor1 = Zoom_S.cursor2 = 0;
        Zoom_S.readoutWidth = 0;
        SetCtrlAttribute(panel, ZS_GRAPH, ATTR_NUM_CURSORS, 0);
        SetCtrlAttribute(panel, ZS_GRAPH, ATTR_LEFT, Zoom_S.readoutWidth);
        // Off: controls 2 to 7 and 10 to 25 are hidden, which are the frames, titles and X, Y, dX
        // readouts; 8 and 9 are left alone.
        for (int c = 2; c <= 25; ++c)
            if (c <= 7 || c >= 10) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);
    }
    Relayout(panel);
}

void ValeurCurseursZS() {
    const int panel = CapturePanel();
    // The readouts need both cursors; with either one off nothing is written.
    if (panel <= 0 || !Zoom_S.cursor1 || !Zoom_S.cursor2) return;
    double x[2] = {0, 0}, y[2] = {0, 0};
    GetGraphCursor(panel, ZS_GRAPH, 1, &x[0], &y[0]);
    GetGraphCursor(panel, ZS_GRAPH, 2, &x[1], &y[1]);
    const bool attached = data.freeCursors == 0;
    const int ref = Reference();
    if (attached) {
        const double w = Zoom_S.windowEnd - Zoom_S.windowStart + 1;
        for (int c = 0; c < 2; ++c) {
            // The cursor stays inside the window and takes its trace's height.
            x[c] = std::clamp(x[c], 0.0, w);
            const int sample = std::min(Zoom_S.windowStart + int(std::trunc(x[c])), Zoom_S.windowEnd);
            const uint16_t word = Signal[ref][std::clamp(sample, 0, kCaptureSamples - 1)];
            // A word of 0 reads as the cursor's default height, and every height is then held
            // inside the band.
            double v = word == 0 ? (c == 0 ? 1856 : 2240) : word;
            v = std::clamp(v, double(kCaptureBandTop), double(kCaptureBandBottom));
            y[c] = v;
            SetGraphCursor(panel, ZS_GRAPH, c + 1, x[c], y[c]);
        }
    }
    const double span = Zoom_S.windowEnd - Zoom_S.windowStart + 1;
    // The window spans 10 divisions, so T is seconds per graph unit: with 1 ms per division over
    // 5000 units, T = 2 µs. X1 and X2 are times from the record's first sample.
    const double T = 10.0 * Zoom_S.windowTimePerDivision / span;
    const double dx = std::fabs(x[1] - x[0]);
    SetCtrlVal(panel, ZS_X1, "X1 = " + Format_uniteText((x[0] + Zoom_S.windowStart) * T, "s"));
    SetCtrlVal(panel, ZS_X2, "X2 = " + Format_uniteText((x[1] + Zoom_S.windowStart) * T, "s"));
    SetCtrlVal(panel, ZS_DX, "dX = " + Format_uniteText(dx * T, "s"));
    // A memory's dX uses that memory's own window time per division over the same span.
    if (Zoom_S.shown[3])
        SetCtrlVal(panel, ZS_DX_MEM1,
                   "dX = " + Format_uniteText(dx * 10 * Zoom_S.memoryWindowTimePerDivision[0] / span, "s"));
    if (Zoom_S.shown[4])
        SetCtrlVal(panel, ZS_DX_MEM2,
                   "dX = " + Format_uniteText(dx * 10 * Zoom_S.memoryWindowTimePerDivision[1] / span, "s"));
    SetCtrlVal(panel, ZS_INV_DX, "1/dX = " + Format_uniteText(1.0 / (T * dx), "Hz"));
    // The same two heights go to each group written, and each group scales them by its own
    // sensitivity, probe and position.
    if (attached) {
        WriteGroup(panel, ref, y[0], y[1]);
    } else {
        for (int k = 0; k < 3; ++k) WriteGroup(panel, k, y[0], y[1]);
    }
}

// AfficheRepereZS places each on trace's marker on the overview and on the main graph at its
// position, and hides the markers of traces that are off.
void AfficheRepereZS() {
    const int panel = CapturePanel();
    if (panel <= 0) return;
    // The stored height is the starting value; the graph's own height replaces it when it can be
    // read.
    int H = Zoom_S.graphHeight;
    GetCtrlAttribute(panel, ZS_GRAPH, ATTR_HEIGHT, &H);
    // CH1 and CH2 markers follow bits 0 and 1 of the channel mask captured with the records, MATH
    // its shown flag; the visibility below also needs shown[k].
    const bool on[3] = {(Zoom_S.channelMask & 1) != 0, (Zoom_S.channelMask & 2) != 0, Zoom_S.mathShown != 0};
    for (int k = 0; k < 3; ++k) {
        if (!on[k]) {
            SetCtrlAttribute(panel, ZS_OVERVIEW_MARKER_CH1 + k, ATTR_VISIBLE, 0);
            SetCtrlAttribute(panel, ZS_MARKER_CH1 + k, ATTR_VISIBLE, 0);
            continue;
        }
        const double p = CurrentPosition(k) / 22.0;
        // The top sits 4 px below the middle and moves up p eighths of the usable height: an
        // overview 68 px high with p = 1 gives 34 + 4 - 62/8 = 30.25, so 30. On the graph, with
        // graphTop 81, H 345 and p = 0, the top is 81 + 172 - 3 = 250.
        const int topOverview = int(std::trunc(Zoom_S.overviewHeight / 2 + 4 - p * (Zoom_S.overviewHeight - 6) / 8));
        const int topGraph = int(std::trunc(Zoom_S.graphTop + H / 2 - 3 - p * (H - 20) / 8));
        SetCtrlAttribute(panel, ZS_OVERVIEW_MARKER_CH1 + k, ATTR_VISIBLE, Zoom_S.shown[k]);
        SetCtrlAttribute(panel, ZS_OVERVIEW_MARKER_CH1 + k, ATTR_TOP, topOverview);
        SetCtrlAttribute(panel, ZS_MARKER_CH1 + k, ATTR_VISIBLE, Zoom_S.shown[k]);
        SetCtrlAttribute(panel, ZS_MARKER_CH1 + k, ATTR_TOP, topGraph);
        // The left edge is the readout width, so the marker stays at the graph's left edge whether
        // the cursors are on or off.
        SetCtrlAttribute(panel, ZS_MARKER_CH1 + k, ATTR_LEFT, Zoom_S.readoutWidth);
    }
}

namespace {

// Relayout sizes the overview and the graph from the panel, moves the buttons, texts and readout
// rows to match, puts the cursors back, then redraws the markers and traces.
void Relayout(int panel) {
    int H = 0, W = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &H);
    GetPanelAttribute(panel, ATTR_WIDTH, &W);
    const bool cursors = Zoom_S.cursor1 && Zoom_S.cursor2;
    // The cursor places are read before the graph changes size and set back after it, x held
    // within the window; y is put back as it was.
    double keep[4] = {};
    if (cursors) {
        GetGraphCursor(panel, ZS_GRAPH, 1, &keep[0], &keep[1]);
        GetGraphCursor(panel, ZS_GRAPH, 2, &keep[2], &keep[3]);
    }
    CaptureZoom& z = Zoom_S;
    z.readoutWidth = cursors ? kReadoutWidth : 0;
    // Each size has a 40 px floor. For example, a 500 by 450 panel with the overview 68 high and
    // the cursors on gives an overview 404 wide and a graph 371 by 352.
    z.overviewWidth = std::max(W - 96, 40);
    z.graphHeight = std::max(H - z.overviewHeight - 30, 40);
    z.graphWidth = std::max(W - z.readoutWidth, 40);
    z.graphLeft = z.readoutWidth;
    SetCtrlAttribute(panel, ZS_OVERVIEW, ATTR_WIDTH, z.overviewWidth);
    SetCtrlAttribute(panel, ZS_OVERVIEW, ATTR_LEFT, z.overviewLeft);
    SetCtrlAttribute(panel, ZS_GRAPH, ATTR_HEIGHT, z.graphHeight);
    SetCtrlAttribute(panel, ZS_GRAPH, ATTR_WIDTH, z.graphWidth);
    SetCtrlAttribute(panel, ZS_GRAPH, ATTR_LEFT, z.graphLeft);
    SetCtrlAttribute(panel, ZS_GRAPH, ATTR_TOP, z.graphTop);
    // The step and page buttons sit on the overview's right edge, and the zoom buttons 24 px
    // beyond it.
    for (int c : {ZS_STEP_RIGHT, ZS_PAGE_RIGHT})
        SetCtrlAttribute(panel, c, ATTR_LEFT, z.overviewLeft + z.overviewWidth - 1);
    for (int c : {ZS_ZOOM_IN, ZS_ZOOM_OUT, ZS_WHOLE})
        SetCtrlAttribute(panel, c, ATTR_LEFT, z.overviewLeft + z.overviewWidth + 24);
    struct Place {
        int control, left, top;
    };
    const Place places[] = {
        {ZS_TIME, (W - 100) / 2, z.overviewHeight + 4},
        {ZS_MEM1_TIME, z.overviewLeft + (z.overviewWidth - 15) / 10 - 50, z.overviewHeight + 4},
        {ZS_MEM2_TIME, z.overviewLeft + 3 * (z.overviewWidth - 15) / 10 - 50, z.overviewHeight + 4},
        {ZS_WINDOW_TIME, (W - 90) / 2, z.graphTop + z.graphHeight},
        {ZS_MEM1_WINDOW_TIME, 5, z.graphTop + z.graphHeight},
        {ZS_MEM2_WINDOW_TIME, (W - 90) / 4, z.graphTop + z.graphHeight},
        {ZS_INFO_CH1, z.readoutWidth + 15, z.overviewHeight + 21},
        {ZS_INFO_CH2, z.readoutWidth + 15, z.overviewHeight + 32},
    };
    for (const Place& p : places) {
        SetCtrlAttribute(panel, p.control, ATTR_LEFT, p.left);
        SetCtrlAttribute(panel, p.control, ATTR_TOP, p.top);
    }
    struct Row {
        int control, offset;
    };
    // Offsets below the graph's top: lines are 14 px apart, each trace group takes 60 px, and the
    // two memory dX texts come last.
    const Row rows[] = {{ZS_TIME_FRAME, 2},   {ZS_X1, 2},         {ZS_X2, 16},         {ZS_DX, 30},
                        {ZS_INV_DX, 44},      {ZS_CH1_FRAME, 63}, {ZS_CH1_TITLE, 63},  {ZS_CH1_Y1, 77},
                        {ZS_CH1_Y2, 91},      {ZS_CH1_DY, 105},   {ZS_CH2_FRAME, 123}, {ZS_CH2_TITLE, 123},
                        {ZS_CH2_Y1, 137},     {ZS_CH2_Y2, 151},   {ZS_CH2_DY, 165},    {ZS_MATH_FRAME, 183},
                        {ZS_MATH_TITLE, 183}, {ZS_MATH_Y1, 197},  {ZS_MATH_Y2, 211},   {ZS_MATH_DY, 225},
                        {ZS_DX_MEM1, 243},    {ZS_DX_MEM2, 257}};
    for (const Row& r : rows) SetCtrlAttribute(panel, r.control, ATTR_TOP, z.graphTop + r.offset);
    if (cursors) {
        const double w = z.windowEnd - z.windowStart + 1;
        SetGraphCursor(panel, ZS_GRAPH, 1, std::clamp(keep[0], 0.0, w), keep[1]);
        SetGraphCursor(panel, ZS_GRAPH, 2, std::clamp(keep[2], 0.0, w), keep[3]);
    }
    AfficheRepereZS();
    AffichageTracesZS();
    // Pending drawing is processed before returning, so the window shows the new layout at once.
    ProcessDrawEvents();
}

}  // namespace

// A button is offered only when the program has set the matching hook; any other control is never
// offered.
bool CaptureWindowOffers(int control) {
    if (control == IZS_PRINT) return bool(Hooks().capturePrint);
    if (control == IZS_EXPORT) return bool(Hooks().captureExportSheet);
    return false;
}

// AjustTraceZS handles only two panel events: close closes both windows, and a resize may turn on
// the vertical scale, then lays the window out again.
int AjustTraceZS(int panel, int event, void*, int, int) {
    if (event == EVENT_CLOSE) {
        ClosePanelZoomS();
        Zoom_S.framePlot = 0;
        return 0;
    }
    if (event != EVENT_PANEL_SIZE) return 0;
    int zoom = 0;
    GetPanelAttribute(panel, ATTR_WINDOW_ZOOM, &zoom);
    if (zoom == kMaximised && !Setup.verticalScaleShown) {
        // As the Display menu's "Vertical scale" item does: its check mark and
        // every window's texts follow; without the main panel only this window's.
        RunVerticalScaleMenuItem();
        if (!Setup.verticalScaleShown) {
            Setup.verticalScaleShown = 1;
            AffichInfosVoiesZS();
        }
    }
    // Every size event ends in a relayout, whether or not the window was maximised.
    Relayout(panel);
    return 0;
}

int FermerInfoZS(int, int event, void*, int, int) {
    if (event != EVENT_CLOSE) return 0;
    // The two panels live and go together.
    if (const int capture = FenPrinc[FenZoomS].load(); capture > 0) return AjustTraceZS(capture, EVENT_CLOSE, nullptr, 0, 0);
    ClosePanelZoomS();
    return 0;
}

// Any commit on the panel's controls refreshes the readouts, but only while both cursors are on.
int ReglageZS(int panel, int control, int event, void*, int, int) {
    (void)panel;
    (void)control;
    if (event == EVENT_COMMIT && Zoom_S.cursor1 && Zoom_S.cursor2) ValeurCurseursZS();
    return 0;
}

// The hooks are called only when set, matching the dimming set up from CaptureWindowOffers.
int OptionsZoom(int, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (control == IZS_PRINT && Hooks().capturePrint) Hooks().capturePrint();
    if (control == IZS_EXPORT && Hooks().captureExportSheet) Hooks().captureExportSheet();
    return 0;
}

// ---- Information panel --------------------------------------------------------------------

namespace {

// Copies a ring's items and selection from the main panel.
void CopyRing(int info, int to, int main, int from, bool onlySelected) {
    ClearListCtrl(info, to);
    int count = 0, index = 0;
    GetNumListItems(main, from, &count);
    GetCtrlIndex(main, from, &index);
    for (int i = 0; i < count; ++i) {
        if (onlySelected && i != index) continue;
        char label[256] = {};
        int value = 0;
        GetLabelFromIndex(main, from, i, label);
        GetValueFromIndex(main, from, i, &value);
        InsertListItem(info, to, -1, label, value);
    }
    if (count > 0) SetCtrlIndex(info, to, onlySelected ? 0 : std::clamp(index, 0, count - 1));
}

// A number shown as the main panel holds it: the box takes the main control's range
// first, so that a value beyond the box's own range (a level of 2000 mV) is not cut.
void CopyValue(int info, int to, int main, int from) {
    double v = 0, lowest = 0, highest = 0;
    GetCtrlVal(main, from, &v);
    if (GetCtrlAttribute(main, from, ATTR_MIN_VALUE, &lowest) >= 0 &&
        GetCtrlAttribute(main, from, ATTR_MAX_VALUE, &highest) >= 0 && lowest <= highest) {
        // The box's range is widened only when both limits can be read and are in order: a main
        // range of -1000..1000 holding 2000 gives the box a maximum of 2000.
        SetCtrlAttribute(info, to, ATTR_MIN_VALUE, std::min(lowest, v));
        SetCtrlAttribute(info, to, ATTR_MAX_VALUE, std::max(highest, v));
    }
    SetCtrlVal(info, to, v);
}
void CopyIntValue(int info, int to, int main, int from) {
    int v = 0;
    GetCtrlVal(main, from, &v);
    SetCtrlVal(info, to, v);
}
void CopyAttribute(int info, int to, int main, int from, int attribute) {
    int v = 0;
    GetCtrlAttribute(main, from, attribute, &v);
    SetCtrlAttribute(info, to, attribute, v);
}
void CopyLabel(int info, int to, int main, int from) {
    char label[256] = {};
    GetCtrlAttribute(main, from, ATTR_LABEL_TEXT, label);
    SetCtrlAttribute(info, to, ATTR_LABEL_TEXT, label);
}
void CopyText(int info, int to, int main, int from) {
    std::string text;
    GetCtrlValString(main, from, &text);
    SetCtrlVal(info, to, text);
}

}  // namespace

// ReloadPanelInfoZS always relabels the information panel, but copies values only while the main
// panel exists; each box takes its value, label and state from the main panel's control with the
// matching number.
void ReloadPanelInfoZS() {
    const int info = FenPrinc[FenInfoZS].load();
    const int main = FenPrinc[FenCtrl].load();
    if (info <= 0) return;
    ChangeLanguePanelInfo_ZS(info);
    if (main <= 0) return;
    // c = 0 is CH1 and c = 1 is CH2; both the box numbers and the main panel's control numbers are
    // consecutive per pair.
    for (int c = 0; c < 2; ++c) {
        CopyIntValue(info, IZS_CH1_ON + c, main, 4 + c);
        CopyLabel(info, IZS_CH1_ON + c, main, 4 + c);
        CopyValue(info, IZS_PROBE_CH1 + c, main, 67 + c);
        CopyAttribute(info, IZS_PROBE_CH1 + c, main, 67 + c, ATTR_PRECISION);
        CopyAttribute(info, IZS_PROBE_CH1 + c, main, 67 + c, ATTR_DIMMED);
        CopyRing(info, IZS_SENS_CH1 + c, main, 8 + c, true);
        CopyIntValue(info, IZS_COUPLING_CH1 + c, main, 11 + c);
        CopyAttribute(info, IZS_COUPLING_CH1 + c, main, 11 + c, ATTR_DIMMED);
        CopyValue(info, IZS_OFFSET_CH1 + c, main, 14 + c);
        CopyLabel(info, IZS_OFFSET_CH1 + c, main, 14 + c);
        CopyIntValue(info, IZS_BW_CH1 + c, main, 17 + c);
        CopyAttribute(info, IZS_BW_CH1 + c, main, 17 + c, ATTR_DIMMED);
    }
    const struct {
        int to, from;
    } memoryTexts[] = {{IZS_MEM1_TEXT_A, 24}, {IZS_MEM1_TEXT_B, 41}, {IZS_MEM2_TEXT_A, 25}, {IZS_MEM2_TEXT_B, 74}};
    for (const auto& m : memoryTexts) {
        CopyText(info, m.to, main, m.from);
        CopyAttribute(info, m.to, main, m.from, ATTR_VISIBLE);
    }
    SetCtrlVal(info, IZS_MATH_ON, Zoom_S.mathShown);
    SetCtrlAttribute(info, IZS_MATH_OPERATOR, ATTR_DIMMED, !Zoom_S.mathShown);
    SetCtrlAttribute(info, IZS_POSITION_MATH, ATTR_DIMMED, !Zoom_S.mathShown);
    // The operator and the MATH position are copied only while MATH is shown; otherwise they keep
    // their old values, dimmed.
    if (Zoom_S.mathShown) {
        SetCtrlVal(info, IZS_MATH_OPERATOR, Zoom_S.mathOperator);
        CopyValue(info, IZS_POSITION_MATH, main, 16);
    }
    CopyRing(info, IZS_TIMEBASE, main, 36, true);
    CopyLabel(info, IZS_TIMEBASE, main, 36);
    CopyValue(info, IZS_HORIZONTAL_POSITION, main, 37);
    CopyAttribute(info, IZS_HORIZONTAL_POSITION, main, 37, ATTR_DIMMED);
    CopyIntValue(info, IZS_TRIGGER_MODE, main, 26);
    CopyIntValue(info, IZS_TRIGGER_COUPLING, main, 27);
    // Both slope buttons take the trigger source control's text colour.
    int slopeColour = 0;
    GetCtrlAttribute(main, 28, ATTR_TEXT_COLOR, &slopeColour);
    for (int c = 0; c < 2; ++c) {
        CopyIntValue(info, IZS_SLOPE_RISE + c, main, 29 + c);
        SetCtrlAttribute(info, IZS_SLOPE_RISE + c, ATTR_TEXT_COLOR, slopeColour);
    }
    CopyValue(info, IZS_TRIGGER_LEVEL, main, 32);
    CopyLabel(info, IZS_TRIGGER_LEVEL, main, 32);
    CopyAttribute(info, IZS_TRIGGER_LEVEL, main, 32, ATTR_TEXT_COLOR);
    CopyAttribute(info, IZS_TRIGGER_LEVEL, main, 32, ATTR_VISIBLE);
    CopyText(info, IZS_TRIGGER_TEXT, main, 31);
    // The trigger text and the trigger coupling follow the level control's colour and, for the
    // text, its visibility.
    CopyAttribute(info, IZS_TRIGGER_TEXT, main, 32, ATTR_TEXT_COLOR);
    CopyAttribute(info, IZS_TRIGGER_TEXT, main, 32, ATTR_VISIBLE);
    CopyAttribute(info, IZS_TRIGGER_COUPLING, main, 32, ATTR_TEXT_COLOR);
    CopyIntValue(info, IZS_TRIGGER_SOURCE, main, 28);
    CopyAttribute(info, IZS_TRIGGER_SOURCE, main, 28, ATTR_TEXT_COLOR);
}

// The result is empty for a null or zero-size buffer, a closed panel or a channel other than 0 or
// 1. Otherwise it is "caption: sensitivity-coupling", with "-bwl " and the bandwidth item added
// when the bandwidth value is not 0, cut to fit size.
void GetInfosVoiesZ(int panel, int channel, char* text, size_t size) {
    if (!text || size == 0) return;
    text[0] = '\0';
    if (panel <= 0 || (channel != 0 && channel != 1)) return;
    auto itemLabel = [&](int ring) {
        int index = 0;
        char label[256] = {};
        // An item whose index cannot be read gives an empty label.
        if (GetCtrlIndex(panel, ring, &index) >= 0 && index >= 0) GetLabelFromIndex(panel, ring, index, label);
        return std::string(label);
    };
    char caption[256] = {};
    GetCtrlAttribute(panel, IZS_CH1_ON + channel, ATTR_LABEL_TEXT, caption);
    std::string out =
        std::string(caption) + ": " + itemLabel(IZS_SENS_CH1 + channel) + "-" + itemLabel(IZS_COUPLING_CH1 + channel);
    int bandwidth = 0;
    GetCtrlVal(panel, IZS_BW_CH1 + channel, &bandwidth);
    if (bandwidth != 0) out += "-bwl " + itemLabel(IZS_BW_CH1 + channel);
    std::snprintf(text, size, "%s", out.c_str());
}

// Each info text is shown only while its channel is shown and the vertical scale is on.
void AffichInfosVoiesZS() {
    const int panel = CapturePanel();
    if (panel <= 0) return;
    SetCtrlAttribute(panel, ZS_INFO_CH1, ATTR_VISIBLE, Zoom_S.shown[0] && Setup.verticalScaleShown);
    SetCtrlAttribute(panel, ZS_INFO_CH2, ATTR_VISIBLE, Zoom_S.shown[1] && Setup.verticalScaleShown);
}

// The trace display of the teaching edition's main window: graph 41 beside the
// front panel, the position markers, the trigger cursor, the two measurement
// cursors with their readouts, the reference labels, the keys, the close
// question and the layout.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "teaching/LienM.h"
#include "teaching/Marvilette.h"
#include "core/TraceGeometry.h"
#include "windows/display/TraceInteraction.h"
#include "windows/views/TraceXY.h"

namespace teaching {

// Holds the trace window's shared state and sample buffers, and drives the main window's graph:
// its layout, channel markers, trigger cursor, two measurement cursors and reference captions.
// CreatePanelTrace resets DataTrace from the settings in data, then runs MajPanelTrace and the
// resize path (AjustTrace to Layout), which sets plotWidth and plotHeight from the real window
// size. AffichageCurseurs is the central refresh: it sets graphLeft for the cursor mode first,
// then calls PositionTrigger and AfficheRepere, which read that left edge and the plot size.
// Cursor readouts and new references read Pt, or PtZoom while zoomed; a reference slot counts as
// filled while its first point is nonzero, and UnitRef holds that slot's caption.
DisplayStateM DataTrace = {};
// Raw 8-bit samples per channel, indexed by graph X; ValeurCurseurs reads them at indices from 0
// to 2499.
uint8_t Pt[2][kPointsM] = {};
uint8_t PtZoom[2][kPointsM] = {};
// Reference traces copied from Pt or PtZoom; a nonzero first point is what marks a slot as filled.
int32_t PtRef[2][kPointsM] = {};
// Each slot's caption; AffichageReference cuts it to 29 characters, so the last byte stays the
// terminator.
char UnitRef[2][30] = {};

namespace {

// Blue goes with the trigger cursor and with cursor 2 and its t1/Y1 readouts. Dark magenta goes
// with cursor 3 and its t2/Y2 readouts, so each readout matches its cursor's colour.
constexpr int kBlue = 0x0000FF;
constexpr int kDarkMagenta = 0x800080;
// The markers of this window's graph: the plot's upper edge at marker top 55,
// a narrow marker under the plot at h + 108.
constexpr MarkerEdges kMarkerEdges{55, 108};
// A moving marker's label follows 11 pixels above the marker's top.
constexpr int kMovingLabelOffset = 11;

// Kept cursor positions (graph coordinates).
double gCursorX[2] = {250, 2250};
// On the 0..2500 by 0..256 scale used here, the defaults sit a tenth in from each side and 64
// either side of centre 128. AffichageCurseurs saves the live positions here while cursors are on
// and restores them when cursors come back on.
double gCursorY[2] = {64, 192};

int MainPanel() {
    // Reads the panel handle from the atomic window table; callers treat a value of 0 or less as
    // no window and return early.
    return FenPrinc[FenCtrlM].load();
}

// Height of the REF2 label, whose type is 7 points (a line of 11 pixels).
constexpr int kRef2LabelHeight = 12;

// Graph 41 below the overview band (zoom on) or at the window's top.
struct GraphPlace {
    int top, height;
};
GraphPlace GraphPlaceFor(int panelHeight, bool zoomOn) {
    // Both places end at panelHeight - 22; zoom only moves the top down by 80 for the overview
    // band. For example, with a height of 500, zoom off gives top 46 and height 432, and zoom on
    // gives top 126 and height 352.
    return zoomOn ? GraphPlace{126, panelHeight - 148} : GraphPlace{46, panelHeight - 68};
}

// h of the markers: the plot-area height of graph 41 as it is laid out now,
// so that markers and traces share one zero line in and out of zoom.
int MarkerPlotHeight(int panel) {
    int h = 0;
    // If the attribute cannot be read, markers are placed with a plot height of 0.
    if (GetCtrlAttribute(panel, M_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h) < 0) return 0;
    return h;
}

uint32_t TraceColour(int k) {
    return zrn::Edition().traceColour[k];
}
uint32_t RefColour(int k) {
    return zrn::Edition().referenceColour[k];
}

}  // namespace

bool RefSlotFilledM(int slot) {
    // Slots outside 0..1 count as empty, as does a slot whose first point is 0.
    return slot >= 0 && slot < 2 && PtRef[slot][0] != 0;
}

void RazTableauPt() {
    std::memset(Pt, 0, sizeof Pt);
}

void RazTableauPtRef(int n) {
    // 55 clears both slots and both captions. 0 or 1 clears only that slot's points and keeps its
    // caption. Any other value does nothing.
    if (n == 55) {
        std::memset(PtRef, 0, sizeof PtRef);
        std::memset(UnitRef, 0, sizeof UnitRef);
        return;
    }
    if (n != 0 && n != 1) return;
    if (!RefSlotFilledM(n)) return;
    std::memset(PtRef[n], 0, sizeof PtRef[n]);
}

double DivisionsFromMarkerTop(int top, int plotHeight) {
    // Always evaluated as out of zoom; a drop that DropMarker marks unusable gives 0 divisions.
    const MarkerDrop d = DropMarker(top, plotHeight, false, kMarkerEdges);
    return d.usable ? d.divisions : 0.0;
}

// ---- Opening and refresh ------------------------------------------------------

int CreatePanelTrace() {
    const int panel = MainPanel();
    const int graphLeft = zrn::Edition().graphLeftWithoutCursors;
    // Starts from a zeroed state so that no field keeps a value from a previous window.
    DataTrace = DisplayStateM{};
    DataTrace.graphLeft = graphLeft;
    DataTrace.xyGraphLeft = -2;
    DataTrace.traceCount = 2;
    DataTrace.triggerCursorLocked = 1;
    DataTrace.lastStatus = -1;
    DataTrace.lastRun = -1;
    // Until something sets a source of 0 or 1, PositionTrigger puts the trigger level at centre
    // 128.
    DataTrace.triggerSource = -1;
    DataTrace.positionCh1 = data.offsetCh1;
    DataTrace.positionCh2 = data.offsetCh2;
    DataTrace.traceShown[0] = data.shownCh1;
    DataTrace.traceShown[1] = data.shownCh2;
    DataTrace.triggerLevel[0] = data.triggerLevelCh1;
    DataTrace.triggerLevel[1] = data.triggerLevelCh2;
    DataTrace.triggerPosition = data.triggerDelay / 5000.0;
    // Placeholder size only; the resize call at the end of this function recomputes it from the
    // window.
    DataTrace.plotWidth = 416;
    DataTrace.plotHeight = 345;
    // Nothing kept for the next zoom-on; the zoom comes back on when the
    // settings hold it on.
    DataTrace.savedRatio = 20.0;
    DataTrace.savedZoomStart = 0;
    DataTrace.savedZoomIndex = 6;
    DataTrace.zoomOn = data.zoomMode == 2;
    // The settings are copied even without a window; a handle of 0 or less is returned unchanged.
    if (panel <= 0) return panel;
    if (!DataTrace.zoomOn) AffichageZoomOff();
    SetCtrlAttribute(panel, M_MARKER_CH1, ATTR_TEXT_COLOR, static_cast<int>(TraceColour(0)));
    SetCtrlAttribute(panel, M_MARKER_CH2, ATTR_TEXT_COLOR, static_cast<int>(TraceColour(1)));
    for (int c : {M_T1, M_CH1_Y1, M_CH2_Y1}) SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, kBlue);
    for (int c : {M_T2, M_CH1_Y2, M_CH2_Y2}) SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, kDarkMagenta);
    SetCtrlAttribute(panel, M_REF1_LABEL, ATTR_TEXT_COLOR, static_cast<int>(RefColour(0)));
    SetCtrlAttribute(panel, M_REF2_LABEL, ATTR_TEXT_COLOR, static_cast<int>(RefColour(1)));
    SetCtrlVal(panel, M_REF1_LABEL, UnitRef[0]);
    SetCtrlVal(panel, M_REF2_LABEL, UnitRef[1]);
    SetCtrlAttribute(panel, M_REF1_LABEL, ATTR_VISIBLE, data.refWanted1 != 0);
    SetCtrlAttribute(panel, M_REF2_LABEL, ATTR_VISIBLE, data.refWanted2 != 0);
    // The trigger marker takes its source channel's colour; any other source leaves its colour as
    // it is.
    if (data.triggerSource == 0 || data.triggerSource == 1)
        SetCtrlAttribute(panel, M_TRIGGER_MARKER, ATTR_TEXT_COLOR, static_cast<int>(TraceColour(data.triggerSource)));
    SetCtrlAttribute(panel, M_PERSISTENCE, ATTR_TOOLTIP_TEXT, itemMenuAffichModeAffRemanence());
    // The trigger cursor (cursor 1) is locked in this edition.
    SetCtrlAttribute(panel, M_GRAPH, ATTR_NUM_CURSORS, 1);
    SetCursorAttribute(panel, M_GRAPH, 1, ATTR_CURSOR_COLOR, kBlue);
    SetCursorAttribute(panel, M_GRAPH, 1, ATTR_CROSS_HAIR_STYLE, VAL_SHORT_CROSS);
    SetCursorAttribute(panel, M_GRAPH, 1, ATTR_CURSOR_DRAGGABLE, 0);
    if (DataTrace.zoomOn) {
        // The display has not started polling yet: the link is free.
        DialComGuard token;
        // Sends the requested time base first, then replays a commit of the zoom-on button through
        // ControleTrace, with 1 as its first event datum.
        TimeBase(session, data.requestedTimeBaseIndex);
        teaching::ControleTrace(panel, M_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
    }
    MajPanelTrace();
    // Runs Layout through the panel callback, which sets plotWidth and plotHeight and places the
    // trigger and the markers at the real size.
    teaching::AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    return panel;
}

void MajPanelTrace() {
    const int panel = MainPanel();
    // Does nothing until TacheTraceActivee is nonzero.
    if (panel <= 0 || TacheTraceActivee.load() == 0) return;
    // While zoomed, the time-per-division text is left untouched here.
    if (!DataTrace.zoomOn) {
        const std::string text = Format_uniteText(TbaseRangeAt(data.timeBaseIndex), "s/div");
        SetCtrlVal(panel, M_TIME_PER_DIV, text.c_str());
    }
    AffichageCurseurs();
    SetCtrlAttribute(panel, M_PERSISTENCE, ATTR_VISIBLE, Setup.persistence != 0);
}

// ---- Markers and trigger cursor ---------------------------------------------------

void AfficheRepere() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    const int h = MarkerPlotHeight(panel);
    const int16_t pos[2] = {DataTrace.positionCh1, DataTrace.positionCh2};
    for (int k = 0; k < 2; ++k) {
        const int marker = k == 0 ? M_MARKER_CH1 : M_MARKER_CH2;
        const int label = k == 0 ? M_LABEL_CH1 : M_LABEL_CH2;
        // Bit 0 of channelMask shows channel 1 and bit 1 shows channel 2; a hidden channel hides
        // both its marker and its label.
        const bool shown = (DataTrace.channelMask >> k) & 1;
        SetCtrlAttribute(panel, marker, ATTR_VISIBLE, shown);
        SetCtrlAttribute(panel, label, ATTR_VISIBLE, shown);
        if (!shown) continue;
        const MarkerPlacement m = PlaceMarker(pos[k], h, DataTrace.zoomOn != 0, kMarkerEdges);
        // The marker can be dragged from the graph's top to a little below the
        // plot (a drop outside the plot is put back at its edge).
        const int graphTop = GraphPlaceFor(0, DataTrace.zoomOn != 0).top;
        const int band = DataTrace.zoomOn ? 80 : 0;
        SetCtrlAttribute(panel, marker, ATTR_MIN_VALUE, static_cast<double>(graphTop));
        // Allows a drag down to 20 pixels below the plot. For example, with h = 300 the limit is
        // 375 out of zoom and 455 in zoom, which adds the 80-pixel band.
        SetCtrlAttribute(panel, marker, ATTR_MAX_VALUE, static_cast<double>(band + kMarkerEdges.top + h + 20));
        SetCtrlAttribute(panel, marker, ATTR_WIDTH, m.width);
        SetCtrlAttribute(panel, marker, ATTR_TOP, m.top);
        // graphLeft depends on the cursor mode, so the markers follow the graph when cursors are
        // switched.
        SetCtrlAttribute(panel, marker, ATTR_LEFT, DataTrace.graphLeft);
        SetCtrlAttribute(panel, label, ATTR_TOP, m.labelTop);
        SetCtrlAttribute(panel, label, ATTR_LEFT, DataTrace.graphLeft + 1);
    }
}

void PositionTrigger() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    const int s = DataTrace.triggerSource;
    const int16_t pos[2] = {DataTrace.positionCh1, DataTrace.positionCh2};
    DataTrace.triggerCursorY =
        (s == 0 || s == 1) ? 128.0 - (pos[s] + DataTrace.triggerLevel[s]) * 254.0 / 176.0 : 128.0;
    // A decimation of 0 or less counts as 1.
    const double ratio = data.decimation > 0 ? data.decimation : 1.0;
    // For example, triggerDelay -25000 gives a triggerPosition of -5, so with zoomStart 0 and
    // ratio 20, x = 0.5 × 2500 = 1250, the middle of the plot.
    DataTrace.triggerCursorX = (-DataTrace.triggerPosition / 10.0 - data.zoomStart / 50000.0) * 2500.0 * 20.0 / ratio;
    double x = DataTrace.triggerCursorX;
    double drawnX;
    int o;
    TriggerLook look = TriggerLook::Normal;
    // Clamps x to 0..2500 and draws at most 2499. o is subtracted from the marker's left, so -17
    // puts the marker 17 pixels to the right on the left half and 2 pulls it 2 pixels left on the
    // right half.
    if (x < 0) {
        x = 0;
        drawnX = 0;
        o = -17;
        look = TriggerLook::Clamped;
    } else if (x > 2500) {
        x = 2500;
        drawnX = 2499;
        o = 2;
        look = TriggerLook::Clamped;
    } else {
        drawnX = std::min(x, 2499.0);
        o = x <= 1250 ? -17 : 2;
    }
    double y = DataTrace.triggerCursorY;
    int v;
    // Clamps y to 1..255. v is subtracted from the marker's top, so -8 moves it down above centre
    // and 10 moves it up below centre. A vertical clamp also overrides o with -5.
    if (y > 255) {
        y = 255;
        o = -5;
        v = 10;
        look = TriggerLook::Clamped;
    } else if (y < 1) {
        y = 1;
        o = -5;
        v = -8;
        look = TriggerLook::Clamped;
    } else {
        v = y < 128 ? -8 : 10;
    }
    const int L = DataTrace.graphLeft, P = DataTrace.plotWidth;
    int top;
    if (DataTrace.zoomOn) {
        // In zoom the plot starts 80 pixels lower and is 80 shorter. The overview's level mark
        // maps y = 0..256 onto tops 56..121.
        top = static_cast<int>(y / 255.0 * (DataTrace.plotHeight - 80)) + 80 - v + 46;
        SetCtrlAttribute(panel, M_OVERVIEW_TRIG_LEVEL, ATTR_TOP, static_cast<int>(65.0 * y / 256.0) + 56);
    } else {
        top = static_cast<int>(y / 255.0 * DataTrace.plotHeight) - v + 46;
    }
    SetCtrlAttribute(panel, M_TRIGGER_MARKER, ATTR_TOP, top);
    SetCtrlAttribute(panel, M_TRIGGER_MARKER, ATTR_LEFT, static_cast<int>(x * P / 2500.0) - o + L);
    ApplyTriggerCursorLook(panel, M_GRAPH, 1, look);
    // The graph's Y axis runs upward, hence 256 - y.
    SetGraphCursor(panel, M_GRAPH, 1, drawnX, 256.0 - y);
    SetCtrlAttribute(panel, M_OVERVIEW_TRIG_POS, ATTR_LEFT,
                     static_cast<int>(-DataTrace.triggerPosition * 2500.0 / 10.0 * (P - 50) / 2500.0) + 29 + L);
}

int RefVoie(int panel, int control, int event, void*, int eventData1, int) {
    if (control != M_MARKER_CH1 && control != M_MARKER_CH2) return 0;
    if (event != EVENT_MARKER_MOVING && event != EVENT_MARKER_MOVED) return 0;
    // Relies on channel 2's marker, label and offset control ids each following channel 1's by
    // one.
    const int k = control - M_MARKER_CH1;
    // For marker events, eventData1 is the marker's new top.
    const MarkerDrop d = DropMarker(eventData1, MarkerPlotHeight(panel), DataTrace.zoomOn != 0, kMarkerEdges);
    // A drop outside the plot snaps the marker and its label back to the edge; otherwise the label
    // just follows the marker.
    if (d.putBack) {
        SetCtrlAttribute(panel, control, ATTR_TOP, d.markerTop);
        SetCtrlAttribute(panel, k + M_LABEL_CH1, ATTR_TOP, d.labelTop);
    } else {
        SetCtrlAttribute(panel, k + M_LABEL_CH1, ATTR_TOP, eventData1 - kMovingLabelOffset);
    }
    // Only the final move with a usable drop changes the offset. Both offset controls get the
    // value, then the commit applies it as if the user had entered it.
    if (event != EVENT_MARKER_MOVED || !d.usable) return 0;
    SetCtrlVal(panel, M_OFFSET_TWIN_CH1 + k, d.divisions);
    SetCtrlVal(panel, M_OFFSET_CH1 + k, d.divisions);
    teaching::ControleScope(panel, M_OFFSET_CH1 + k, EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

// ---- Cursors ---------------------------------------------------------------------------

void AffichageCurseurs() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    const auto& ed = zrn::Edition();
    // Saves the live cursor positions while cursors were on, before this call may switch them off.
    if (DataTrace.cursor1 != 0) {
        GetGraphCursor(panel, M_GRAPH, 2, &gCursorX[0], &gCursorY[0]);
        GetGraphCursor(panel, M_GRAPH, 3, &gCursorX[1], &gCursorY[1]);
    }
    SetCtrlAttribute(panel, M_TRIGGER_MARKER, ATTR_VISIBLE, 1);
    const int readouts[] = {M_TIME_FRAME, M_CH1_FRAME, M_CH2_FRAME, M_T1,     M_T2,
                            M_DT,         M_INV_DT,    M_CH1_TITLE, M_CH1_Y1, M_CH1_Y2,
                            M_CH1_DY,     M_CH2_TITLE, M_CH2_Y1,    M_CH2_Y2, M_CH2_DY};
    // Bit 0 of cursorMode turns the measurement cursors on. Off leaves only the trigger cursor,
    // the narrower left edge and hidden readouts.
    if ((data.cursorMode & 0x1) == 0) {
        DataTrace.cursor1 = DataTrace.cursor2 = 0;
        DataTrace.graphLeft = ed.graphLeftWithoutCursors;
        SetCtrlAttribute(panel, M_GRAPH, ATTR_NUM_CURSORS, 1);
        for (int c : readouts) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);
    } else {
        DataTrace.cursor1 = 2;
        DataTrace.cursor2 = 3;
        DataTrace.graphLeft = ed.graphLeftWithCursors;
        SetCtrlAttribute(panel, M_GRAPH, ATTR_NUM_CURSORS, 3);
        SetCursorAttribute(panel, M_GRAPH, 2, ATTR_CURSOR_COLOR, kBlue);
        SetCursorAttribute(panel, M_GRAPH, 3, ATTR_CURSOR_COLOR, kDarkMagenta);
        for (int c : {2, 3}) {
            SetCursorAttribute(panel, M_GRAPH, c, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
            SetCursorAttribute(panel, M_GRAPH, c, ATTR_CURSOR_DRAGGABLE, 1);
        }
        SetCtrlVal(panel, M_CH1_TITLE, data.memorySlot1 ? "MEM1" : "CH1");
        SetCtrlVal(panel, M_CH2_TITLE, data.memorySlot2 ? "MEM2" : "CH2");
        // With attached cursors, only the block for measureReference 0 or 1 is shown. Any other
        // reference value shows neither channel block.
        const bool attached = data.freeCursors == 0 && (data.cursorMode & 0x2) == 0;
        const bool ch1 = !attached || data.measureReference == 0;
        const bool ch2 = !attached || data.measureReference == 1;
        for (int c : {M_CH1_FRAME, M_CH1_TITLE, M_CH1_Y1, M_CH1_Y2, M_CH1_DY})
            SetCtrlAttribute(panel, c, ATTR_VISIBLE, ch1);
        for (int c : {M_CH2_FRAME, M_CH2_TITLE, M_CH2_Y1, M_CH2_Y2, M_CH2_DY})
            SetCtrlAttribute(panel, c, ATTR_VISIBLE, ch2);
        for (int c : {M_TIME_FRAME, M_T1, M_T2, M_DT, M_INV_DT}) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
        SetGraphCursor(panel, M_GRAPH, 2, gCursorX[0], gCursorY[0]);
        SetGraphCursor(panel, M_GRAPH, 3, gCursorX[1], gCursorY[1]);
        ValeurCurseurs();
    }
    // Runs after graphLeft is set above, so the trigger and the markers use the new left edge.
    PositionTrigger();
    AfficheRepere();
    DetectionCurseurs();
}

void ValeurCurseurs() {
    const int panel = MainPanel();
    if (panel <= 0 || DataTrace.cursor1 == 0) return;
    double x[2], y[2];
    GetGraphCursor(panel, M_GRAPH, 2, &x[0], &y[0]);
    GetGraphCursor(panel, M_GRAPH, 3, &x[1], &y[1]);
    // The zoomed buffer is used while zoom is on.
    const uint8_t(*samples)[kPointsM] = DataTrace.zoomOn ? PtZoom : Pt;
    const bool attached = data.freeCursors == 0 && (data.cursorMode & 0x2) == 0;
    const int r = data.measureReference == 1 ? 1 : 0;
    if (attached) {
        for (int c = 0; c < 2; ++c) {
            // Interpolates linearly between samples. For example, x = 10.25 with samples 100 and
            // 104 gives 101, clamped to 1..255, and the cursor is snapped onto the trace.
            const double cx = std::clamp(x[c], 0.0, 2499.0);
            const int i = static_cast<int>(cx);
            double v = samples[r][i];
            if (i + 1 < kPointsM) v += (cx - i) * (samples[r][i + 1] - samples[r][i]);
            y[c] = std::clamp(v, 1.0, 255.0);
            SetGraphCursor(panel, M_GRAPH, c + 2, x[c], y[c]);
        }
    }
    int k = data.timeBaseIndex;
    // Indices below 7 are read as 6.
    if (k < 7) k = 6;
    const double ratio = data.decimation > 0 ? data.decimation : 1.0;
    // Seconds per graph X unit. For example, a 1 ms range with ratio 20 gives 4 µs, so 2500 units
    // make 10 ms, or ten divisions.
    const double dt = TbaseRangeAt(k) / 250.0 * ratio / 20.0;
    // Time offset of the zoom window; it is 0 when zoomStart is 0.
    const double t0 = TbaseRangeAt(k) * data.zoomStart / 5000.0;
    const double span = dt * std::fabs(x[1] - x[0]);
    SetCtrlVal(panel, M_T1, ("t1 = " + Format_uniteText(dt * x[0] + t0, "s")).c_str());
    SetCtrlVal(panel, M_T2, ("t2 = " + Format_uniteText(dt * x[1] + t0, "s")).c_str());
    SetCtrlVal(panel, M_DT, ("dt = " + Format_uniteText(span, "s")).c_str());
    SetCtrlVal(panel, M_INV_DT,
               ("1/dt = " + (span > 0 ? Format_uniteText(1.0 / span, "Hz") : std::string("----"))).c_str());
    // Divisions from centre over an 8-division height; for example, y = 192 gives 2.
    const double d1 = (y[0] - 128.0) / 256.0 * 8.0, d2 = (y[1] - 128.0) / 256.0 * 8.0;
    for (int ch = 0; ch < 2; ++ch) {
        if (attached && ch != r) continue;
        const int sens = ch == 0 ? data.sensitivityCh1 : data.sensitivityCh2;
        const double v = SensRangeAt(sens);
        // 22 position units make one division (176 over 8). For example, 1 V/div, y = 192 and a
        // position of 22 give Y = 1 × (2 - 1) = 1 V.
        const double p = (ch == 0 ? DataTrace.positionCh1 : DataTrace.positionCh2) / 22.0;
        const bool shown = ch == 0 ? data.shownCh1 != 0 : data.shownCh2 != 0;
        // Y2 and dY are read as the two ids after Y1; a hidden channel shows "..." in place of
        // values.
        const int base = ch == 0 ? M_CH1_Y1 : M_CH2_Y1;
        auto text = [&](const char* head, double value) {
            return std::string(head) + (shown ? Format_uniteText(value, "V") : std::string("..."));
        };
        SetCtrlVal(panel, base, text("Y1 = ", v * (d1 - p)).c_str());
        SetCtrlVal(panel, base + 1, text("Y2 = ", v * (d2 - p)).c_str());
        SetCtrlVal(panel, base + 2, text("dY = ", v * std::fabs(d2 - d1)).c_str());
    }
}

int Reglage(int panel, int control, int event, void*, int, int) {
    switch (event) {
    // Focus is moved on to the time base list.
    case EVENT_GOT_FOCUS: SetActiveCtrl(panel, M_TIMEBASE_LIST); break;
    case EVENT_VAL_CHANGED: {
        int active = 0;
        // A dragged measurement cursor (number above 1) keeps the long cross.
        if (GetActiveGraphCursor(panel, control, &active) >= 0 && active > 1)
            SetCursorAttribute(panel, control, active, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
        break;
    }
    case EVENT_COMMIT: {
        DialComGuard token;
        if (data.cursorMode & 0x10) DetectionCurseurs();
        if (DataTrace.cursor1 != 0) ValeurCurseurs();
        break;
    }
    default: break;
    }
    return 0;
}

// ---- References ---------------------------------------------------------------------

void AffichageReference() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    const uint8_t(*src)[kPointsM] = DataTrace.zoomOn ? PtZoom : Pt;
    std::string perDiv;
    GetCtrlValString(panel, M_TIME_PER_DIV, &perDiv);
    // Drops the last four characters, such as the "/div" that MajPanelTrace writes, and clears
    // shorter text.
    if (perDiv.size() >= 4) perDiv.resize(perDiv.size() - 4);
    else perDiv.clear();
    const int32_t* wanted[2] = {&data.refWanted1, &data.refWanted2};
    for (int k = 0; k < 2; ++k) {
        // A filled slot is never overwritten; it must first be cleared through RazTableauPtRef.
        if (!*wanted[k] || RefSlotFilledM(k)) continue;
        for (int i = 0; i < kPointsM; ++i) PtRef[k][i] = src[k][i];
        if (PtRef[k][0] == 0) PtRef[k][0] = 1;  // a filled slot never starts with 0
        int index = 0;
        char sens[64] = {};
        // Turns the knob value into a list index, then a label; if any step fails, the sensitivity
        // stays empty.
        if (GetCtrlVal(panel, k == 0 ? M_SENS_KNOB_CH1 : M_SENS_KNOB_CH2, &index) >= 0) {
            int listIndex = -1;
            if (GetIndexFromValue(panel, k == 0 ? M_SENS_LIST_CH1 : M_SENS_LIST_CH2, &listIndex, index) >= 0 &&
                listIndex >= 0)
                GetLabelFromIndex(panel, k == 0 ? M_SENS_LIST_CH1 : M_SENS_LIST_CH2, listIndex, sens);
        }
        std::string caption = std::string(k == 0 ? "REF1: " : "REF2: ") + perDiv + ", " + sens;
        if (caption.size() > 29) caption.resize(29);
        std::memset(UnitRef[k], 0, sizeof UnitRef[k]);
        std::memcpy(UnitRef[k], caption.data(), caption.size());
        SetCtrlVal(panel, k == 0 ? M_REF1_LABEL : M_REF2_LABEL, UnitRef[k]);
        SetCtrlAttribute(panel, k == 0 ? M_REF1_LABEL : M_REF2_LABEL, ATTR_VISIBLE, 1);
        // Also sends the caption to the XY window.
        XYReferenceCaption(FenPrinc[FenXYM].load(), k, static_cast<int>(RefColour(k)), UnitRef[k]);
    }
    if (AfficheTraceXY.load()) AfficheRepereXY();
}

// ---- The main window's callback: keys, close, resize -------------------------------------

namespace {

void Key(int panel, int key) {
    const auto& ed = zrn::Edition();
    // Only the first binding for the key acts. A step of 0 only commits the control.
    for (size_t i = 0; i < ed.keyCount; ++i) {
        const zrn::KeyBinding& b = ed.keys[i];
        if (b.key != key) continue;
        if (b.step != 0) {
            double value = 0;
            GetCtrlVal(panel, b.control, &value);
            double step = b.step;
            // The step can be scaled by the control's own increment.
            if (b.useIncrement) {
                double incr = 1;
                GetCtrlAttribute(panel, b.control, ATTR_INCR_VALUE, &incr);
                step *= incr;
            }
            double lo = 0, hi = 0;
            value += step;
            // Clamps only when both limits can be read and form a real range.
            if (GetCtrlAttribute(panel, b.control, ATTR_MIN_VALUE, &lo) >= 0 &&
                GetCtrlAttribute(panel, b.control, ATTR_MAX_VALUE, &hi) >= 0 && hi > lo)
                value = std::clamp(value, lo, hi);
            SetCtrlVal(panel, b.control, value);
            if (b.twin) SetCtrlVal(panel, b.twin, value);
        }
        // The commit makes the control's callback apply the new value.
        teaching::ControleScope(panel, b.control, EVENT_COMMIT, nullptr, 0, 0);
        return;
    }
}

void CloseMainWindow() {
    // Asks only while an instrument session is open; answer 2, the second button, cancels the
    // close.
    if (session != VI_NULL) {
        const int answer = GenericMessagePopup(MsgAttention(), MsgQuitter(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                               VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        if (answer == 2) return;
    }
    SetWaitCursor(1);
    ToutFermer(0);
    QuitUserInterface(0);
    SetWaitCursor(0);
}

void Layout(int panel) {
    const auto& ed = zrn::Edition();
    // Cursor positions are read before the graph is resized and written back after it, so they
    // keep their graph coordinates.
    bool cursors = DataTrace.cursor1 != 0;
    double keep[2][2] = {};
    if (cursors) {
        GetGraphCursor(panel, M_GRAPH, 2, &keep[0][0], &keep[0][1]);
        GetGraphCursor(panel, M_GRAPH, 3, &keep[1][0], &keep[1][1]);
    }
    int H = 0, W = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &H);
    GetPanelAttribute(panel, ATTR_WIDTH, &W);
    // Enlarges a window below the edition's minimum size before laying it out.
    if (H < ed.minimumPanelHeight || W < ed.minimumPanelWidth) {
        H = std::max(H, ed.minimumPanelHeight);
        W = std::max(W, ed.minimumPanelWidth);
        SetPanelSize(panel, H, W);
    }
    const int L = DataTrace.graphLeft;
    // Plot size that PositionTrigger scales into; for example, a 500 × 700 window with L = 60
    // gives 414 × 617.
    DataTrace.plotHeight = H - 86;
    // The bottom row's texts lie over the graph's lower margin (the window
    // draws its graphs under the other controls).
    const GraphPlace g = GraphPlaceFor(H, DataTrace.zoomOn != 0);
    SetCtrlAttribute(panel, M_GRAPH, ATTR_HEIGHT, g.height);
    SetCtrlAttribute(panel, M_GRAPH, ATTR_TOP, g.top);
    DataTrace.plotWidth = W - 23 - L;
    const int P = DataTrace.plotWidth;
    SetCtrlAttribute(panel, M_GRAPH, ATTR_LEFT, L);
    SetCtrlAttribute(panel, M_GRAPH, ATTR_WIDTH, W + 10 - L);
    // Overview band.
    SetCtrlAttribute(panel, M_STEP_LEFT, ATTR_LEFT, L);
    SetCtrlAttribute(panel, M_PAGE_LEFT, ATTR_LEFT, L);
    SetCtrlAttribute(panel, M_STEP_RIGHT, ATTR_LEFT, W - 24);
    SetCtrlAttribute(panel, M_PAGE_RIGHT, ATTR_LEFT, W - 24);
    SetCtrlAttribute(panel, M_OVERVIEW, ATTR_LEFT, L + 24);
    SetCtrlAttribute(panel, M_OVERVIEW, ATTR_WIDTH, W - L - 48);
    SetCtrlAttribute(panel, M_OVERVIEW_TRIG_LEVEL, ATTR_LEFT, W - 38);
    SetCtrlAttribute(panel, M_OVERVIEW_TRIG_POS, ATTR_LEFT, (W + L - 38) / 2);
    SetCtrlAttribute(panel, M_OVERVIEW_TIME, ATTR_LEFT, (W + L - 70) / 2);
    // Bottom row.
    SetCtrlAttribute(panel, M_STATUS, ATTR_LEFT, W - 120);
    SetCtrlAttribute(panel, M_STATUS, ATTR_TOP, H - 33);
    // Centre of the space right of L, less half of a 24-pixel button; the zoom in and out buttons
    // sit 25 pixels to either side.
    const int zx = (W + L - 24) / 2;
    for (int c : {M_ZOOM_ON, M_ZOOM_OFF}) {
        SetCtrlAttribute(panel, c, ATTR_LEFT, zx);
        SetCtrlAttribute(panel, c, ATTR_TOP, H - 23);
    }
    SetCtrlAttribute(panel, M_ZOOM_IN, ATTR_LEFT, zx - 25);
    SetCtrlAttribute(panel, M_ZOOM_IN, ATTR_TOP, H - 23);
    SetCtrlAttribute(panel, M_ZOOM_OUT, ATTR_LEFT, zx + 25);
    SetCtrlAttribute(panel, M_ZOOM_OUT, ATTR_TOP, H - 23);
    SetCtrlAttribute(panel, M_TIME_PER_DIV, ATTR_LEFT, L + (P - 70) / 2);
    SetCtrlAttribute(panel, M_TIME_PER_DIV, ATTR_TOP, H - 35);
    // Its top lies over the plot's last pixel rows: the text carries the
    // window's own background there, so the black plot does not swallow it.
    int windowColour = 0;
    GetPanelAttribute(panel, ATTR_BACKCOLOR, &windowColour);
    SetCtrlAttribute(panel, M_TIME_PER_DIV, ATTR_TEXT_BGCOLOR, windowColour);
    SetCtrlAttribute(panel, M_PERSISTENCE, ATTR_LEFT, L + 3);
    SetCtrlAttribute(panel, M_PERSISTENCE, ATTR_TOP, H - 19);
    SetCtrlAttribute(panel, M_MODEL10, ATTR_LEFT, W - 90);
    SetCtrlAttribute(panel, M_MODEL10, ATTR_TOP, H - 26);
    SetCtrlAttribute(panel, M_REF1_LABEL, ATTR_LEFT, L + 25);
    SetCtrlAttribute(panel, M_REF1_LABEL, ATTR_TOP, H - 23);
    SetCtrlAttribute(panel, M_REF2_LABEL, ATTR_LEFT, L + 25);
    SetCtrlAttribute(panel, M_REF2_LABEL, ATTR_TOP, H - 13);
    // REF2, the lower one, is tall enough for its small type: it ends one
    // pixel inside the window rather than cutting its letters. (REF1 keeps
    // the 10 pixels up to REF2's top.)
    SetCtrlAttribute(panel, M_REF2_LABEL, ATTR_HEIGHT, kRef2LabelHeight);
    int width11 = 0;
    GetCtrlAttribute(panel, M_TOP_LABEL, ATTR_WIDTH, &width11);
    // Centres the top label over the plot using its current width.
    SetCtrlAttribute(panel, M_TOP_LABEL, ATTR_LEFT, L + (P - width11) / 2);
    if (cursors) {
        SetGraphCursor(panel, M_GRAPH, 2, keep[0][0], keep[0][1]);
        SetGraphCursor(panel, M_GRAPH, 3, keep[1][0], keep[1][1]);
    }
    PositionTrigger();
    AfficheRepere();
    // Flushes the pending redraws so the new layout shows at once.
    ProcessDrawEvents();
}

}  // namespace

// Keys, close and resize each go to their helper; any other event is ignored.
int AjustTrace(int panel, int event, void*, int eventData1, int) {
    switch (event) {
    case EVENT_KEYPRESS: Key(panel, eventData1); break;
    case EVENT_CLOSE: CloseMainWindow(); break;
    case EVENT_PANEL_SIZE: Layout(panel); break;
    default: break;
    }
    return 0;
}

}  // namespace teaching

// Position markers at the trace graph's left edge and the trigger cursor:
// placing them from the display state, a dropped marker committing the
// channel's offset through the main panel, and the released trigger cursor
// setting the instrument's trigger level and delay.
#include <cmath>
#include <cstdint>
#include <limits>

#include <algorithm>

#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/TraceGeometry.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/display/Trace.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/TraceInteraction.h"

namespace {

// Places the channel position markers and the trigger cursor on the trace graph and turns the
// user's drags into instrument settings. AfficheRepere and PositionTrigger draw from the DataTrace
// state, and PositionTrigger records in gDrawn where it put the trigger cursor. Reglage, the
// graph's callback, on a commit passes the trigger cursor to TriggerCursorReleased.
// TriggerCursorReleased ignores a release at the gDrawn position; otherwise it re-places the
// trigger controls, sends the trigger level and delay, and updates the main controls. RefVoie
// turns a dropped marker into an offset committed through the main panel. After each commit
// Reglage also refreshes the measurement readouts.
constexpr int kLineTriggerType = 5;
constexpr int kCursorBlue = 0x0000FF;
constexpr int kXMark = 4;  // point style of the graph: an X mark

// RefVoie finds an entry as control minus TRACE_MARKER_CH1. So the three marker ids must be
// consecutive, in the order CH1, CH2, MATH, matching this table.
struct MarkerControls {
    int marker, label;
};
constexpr MarkerControls kMarkers[3] = {
    {TRACE_MARKER_CH1, TRACE_LABEL_CH1}, {TRACE_MARKER_CH2, TRACE_LABEL_CH2}, {TRACE_MARKER_MATH, TRACE_LABEL_MATH}};

// Where the trigger cursor was last drawn, to tell a real drag from a click.
TriggerCursorView gDrawn;

int TracePanel() {
    return FenPrinc[FenTrace].load();
}

// A failed read gives 0, which the marker placement then uses as the plot height.
int PlotAreaHeight(int panel) {
    int h = 0;
    if (GetCtrlAttribute(panel, TRACE_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h) < 0) return 0;
    return h;
}

void SetVisible(int panel, int control, bool on) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, on ? 1 : 0);
}

// Mixes the state of the last reply (DataTrace) with the current settings (data), both read at
// call time.
TriggerInputs CurrentTriggerInputs() {
    TriggerInputs in;
    in.triggerPosition = DataTrace.triggerPosition;
    in.zoomStart = data.zoomStart;
    in.ratio = data.decimation;
    in.replySource = DataTrace.triggerSource;
    in.positions[0] = DataTrace.positionCh1;
    in.positions[1] = DataTrace.positionCh2;
    in.positions[2] = DataTrace.positionMath;
    for (int i = 0; i < 3; ++i) in.levels[i] = DataTrace.triggerLevel[i];
    in.settingsSource = data.triggerSource;
    in.triggerType = data.triggerType;
    in.plotHeight = DataTrace.plotHeight;
    in.plotWidth = DataTrace.plotWidth;
    in.graphLeft = DataTrace.graphLeft;
    in.zoomOn = DataTrace.zoomOn != 0;
    return in;
}


void PlaceTriggerControls(int panel, const TriggerPlacement& p, bool zoomOn) {
    SetCtrlAttribute(panel, TRACE_TRIGGER_MARKER, ATTR_TOP, p.markerTop);
    SetCtrlAttribute(panel, TRACE_TRIGGER_MARKER, ATTR_LEFT, p.markerLeft);
    SetCtrlAttribute(panel, TRACE_COUPLING, ATTR_TOP, p.couplingTop);
    SetCtrlAttribute(panel, TRACE_COUPLING, ATTR_LEFT, p.couplingLeft);
    // The overview's level control is moved only while zoomed.
    if (zoomOn) SetCtrlAttribute(panel, TRACE_OVERVIEW_TRIG_LEVEL, ATTR_TOP, p.overviewLevelTop);
}

// Saturates to the int16_t range: 40000.7 gives 32767 and -40000 gives -32768.
int16_t ToCounts16(double v) {
    const int i = SaturatingTrunc(v);
    if (i > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (i < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(i);
}

// The release of the trigger cursor at (x, y) in graph coordinates. The
// caller holds DialCom.
void TriggerCursorReleased(int panel, double x, double y) {
    const bool line = data.triggerType == kLineTriggerType;
    // A mains-line trigger has no level: y is pinned to 128 and only a change of x counts as a
    // move.
    if (line) y = 128;
    // A click that leaves the cursor where it was drawn sends nothing.
    const bool moved = std::fabs(x - gDrawn.x) > 1e-9 || (!line && std::fabs(y - gDrawn.y) > 1e-9);
    if (!moved) return;
    DataTrace.triggerCursorX = x;
    // Stored as 255 minus y, so a release at y 200 is kept as 55.
    DataTrace.triggerCursorY = 255 - y;
    gDrawn.x = x;
    gDrawn.y = y;
    TriggerInputs in = CurrentTriggerInputs();
    TriggerPlacement p;
    PlaceTriggerMarkers(x, 255 - y, in, p);
    PlaceTriggerControls(panel, p, in.zoomOn);
    SetCtrlAttribute(
        panel, TRACE_OVERVIEW_TRIG_POS, ATTR_LEFT,
        SaturatingTrunc(static_cast<double>(SaturatingTrunc(x * in.plotWidth / kDisplayPoints)) + in.graphLeft + 10));
    // Only trigger sources 0 and 1 get a new level; other sources change only the delay.
    if (!line) {
        if (DataTrace.triggerSource == 0) {
            DataTrace.triggerLevel[0] = TriggerLevelAt(y, DataTrace.positionCh1);
            data.triggerLevelCh1 = ToCounts16(DataTrace.triggerLevel[0]);
            // The level sent is in volts: level times probe times sensitivity range divided by 22.
            TrigLevelChx(session, DataTrace.triggerLevel[0] * data.probeCh1 * SensRangeAt(data.sensitivityCh1) / 22);
        } else if (DataTrace.triggerSource == 1) {
            DataTrace.triggerLevel[1] = TriggerLevelAt(y, DataTrace.positionCh2);
            data.triggerLevelCh2 = ToCounts16(DataTrace.triggerLevel[1]);
            TrigLevelChx(session, DataTrace.triggerLevel[1] * data.probeCh2 * SensRangeAt(data.sensitivityCh2) / 22);
        }
    }
    data.triggerDelay = TriggerDelayAt(x, data.zoomStart, data.decimation);
    // For example, a delay of 2500 gives a position of 0.5, so RunAfterDelay gets half of the
    // time-base range.
    DataTrace.triggerPosition = data.triggerDelay / 5000.0;
    RunAfterDelay(session, TbaseRangeAt(data.timeBaseIndex) * DataTrace.triggerPosition);
    MAJ_controleScope();
}

}  // namespace

void ApplyTriggerCursorLook(int panel, int graph, int cursor, TriggerLook look) {
    // Every look uses the blue colour; only the cross and point change, and Normal keeps the short
    // cross with a dot.
    int cross = VAL_SHORT_CROSS, point = VAL_SIMPLE_DOT;
    switch (look) {
    case TriggerLook::Normal: break;
    case TriggerLook::Clamped:
        cross = VAL_NO_CROSS;
        point = kXMark;
        break;
    case TriggerLook::Roll:
        cross = VAL_NO_CROSS;
        point = VAL_NO_POINT;
        break;
    case TriggerLook::Line:
        cross = VAL_VERTICAL_LINE;
        point = VAL_NO_POINT;
        break;
    }
    SetCursorAttribute(panel, graph, cursor, ATTR_CURSOR_COLOR, kCursorBlue);
    SetCursorAttribute(panel, graph, cursor, ATTR_CROSS_HAIR_STYLE, cross);
    SetCursorAttribute(panel, graph, cursor, ATTR_CURSOR_POINT_STYLE, point);
}

void AfficheRepere() {
    const int panel = TracePanel();
    if (panel <= 0) return;
    const int h = PlotAreaHeight(panel);
    const bool zoomOn = DataTrace.zoomOn != 0;
    // Channels are shown from channelMask bits 1 and 2, MATH from Setup.mathShown.
    const bool shown[3] = {(DataTrace.channelMask & 1) != 0, (DataTrace.channelMask & 2) != 0, Setup.mathShown != 0};
    const double position[3] = {static_cast<double>(DataTrace.positionCh1), static_cast<double>(DataTrace.positionCh2),
                                static_cast<double>(DataTrace.positionMath)};
    // While zoomed the markers' drag range starts 80 lower.
    const int band = zoomOn ? 80 : 0;
    for (int k = 0; k < 3; ++k) {
        const MarkerControls& c = kMarkers[k];
        SetVisible(panel, c.marker, shown[k]);
        SetVisible(panel, c.label, shown[k]);
        if (!shown[k]) continue;
        const MarkerPlacement m = PlaceMarker(position[k], h, zoomOn);
        // The marker can be dragged over the whole height of the plot and a
        // little beyond (a drop outside is put back at the edge).
        SetCtrlAttribute(panel, c.marker, ATTR_MIN_VALUE, static_cast<double>(band));
        SetCtrlAttribute(panel, c.marker, ATTR_MAX_VALUE, static_cast<double>(band + h + 20));
        SetCtrlAttribute(panel, c.marker, ATTR_WIDTH, m.width);
        SetCtrlAttribute(panel, c.marker, ATTR_TOP, m.top);
        SetCtrlAttribute(panel, c.marker, ATTR_LEFT, DataTrace.graphLeft);
        SetCtrlAttribute(panel, c.label, ATTR_TOP, m.labelTop);
        // Beside the marker, never past the window's left edge.
        SetCtrlAttribute(panel, c.label, ATTR_LEFT, std::max(0, DataTrace.graphLeft + 1));
    }
}

void PositionTrigger() {
    const int panel = TracePanel();
    // Without a trigger cursor nothing is placed and gDrawn is left as it was.
    if (panel <= 0 || DataTrace.triggerCursor == 0) return;
    const TriggerInputs in = CurrentTriggerInputs();
    const TriggerPlacement p = PlaceTriggerCursor(in);
    DataTrace.triggerCursorX = p.cursorX;
    DataTrace.triggerCursorY = p.cursorY;
    ApplyTriggerCursorLook(panel, TRACE_GRAPH, DataTrace.triggerCursor, p.look);
    PlaceTriggerControls(panel, p, in.zoomOn);
    SetGraphCursor(panel, TRACE_GRAPH, DataTrace.triggerCursor, p.drawX, p.drawY);
    SetCtrlAttribute(panel, TRACE_OVERVIEW_TRIG_POS, ATTR_LEFT, p.overviewPositionLeft);
    // Records what was drawn so a later release at this spot is taken as a click.
    gDrawn.x = p.drawX;
    gDrawn.y = p.drawY;
    gDrawn.look = static_cast<int>(p.look);
}

TriggerCursorView LastTriggerCursor() {
    return gDrawn;
}

// While a cursor is dragged it shows a long cross, except the trigger cursor in line mode, which
// keeps its vertical line. The commit puts the short cross, or that vertical line, back on the
// trigger and phase cursors.
int Reglage(int panel, int control, int event, void*, int, int) {
    if (control != TRACE_GRAPH || DataTrace.cursorCount <= 0) return 0;
    const bool line = data.triggerType == kLineTriggerType;
    int active = 0;
    if (event == EVENT_VAL_CHANGED) {
        if (GetActiveGraphCursor(panel, TRACE_GRAPH, &active) < 0) return 0;
        if (!(active == DataTrace.triggerCursor && line))
            SetCursorAttribute(panel, TRACE_GRAPH, active, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    // The guard is held through TriggerCursorReleased, which needs DialCom held.
    DialComGuard token;
    if (GetActiveGraphCursor(panel, TRACE_GRAPH, &active) < 0) return 0;
    if (active != 0 && (active == DataTrace.triggerCursor || active == DataTrace.phaseCursor)) {
        const int cross = active == DataTrace.triggerCursor && line ? VAL_VERTICAL_LINE : VAL_SHORT_CROSS;
        SetCursorAttribute(panel, TRACE_GRAPH, active, ATTR_CROSS_HAIR_STYLE, cross);
    }
    if (active != 0 && active == DataTrace.triggerCursor) {
        double x = 0, y = 0;
        if (GetGraphCursor(panel, TRACE_GRAPH, active, &x, &y) >= 0) TriggerCursorReleased(panel, x, y);
    }
    // The 0x10 bit of cursorMode runs the cursor detection after every commit, whichever cursor
    // moved.
    if ((data.cursorMode & 0x10) != 0) DetectionCurseurs();
    if (DataTrace.cursor1 != 0) ValeurCurseurs();
    return 0;
}

int RefVoie(int panel, int control, int event, void*, int eventData1, int) {
    if (event != EVENT_MARKER_MOVED) return 0;
    const int k = control - TRACE_MARKER_CH1;
    if (k < 0 || k > 2) return 0;
    const MarkerDrop d = DropMarker(eventData1, PlotAreaHeight(panel), DataTrace.zoomOn != 0);
    if (d.putBack) {
        SetCtrlAttribute(panel, kMarkers[k].marker, ATTR_TOP, d.markerTop);
        SetCtrlAttribute(panel, kMarkers[k].label, ATTR_TOP, d.labelTop);
    }
    double v = 1.0;  // the MATH position is in divisions
    // For CH1 and CH2, v is the volts per division: probe coefficient times sensitivity range.
    if (k < 2) v = static_cast<double>(dataTrace[k].probeCoefficient) * SensRangeAt(dataTrace[k].sensitivityIndex);
    const int main = FenPrinc[FenCtrl].load();
    // An unusable drop, a non-positive or non-finite v, or a closed main panel redraws the markers
    // from DataTrace.
    if (!d.usable || !(std::isfinite(v) && v > 0) || main <= 0) {
        AfficheRepere();  // back where the instrument has it
        return 0;
    }
    char prefixed[kFormatUniteSize] = {};
    Format_unite(v, "", prefixed);
    v *= PrefixMultiplierOf(prefixed);
    // The offset written is the scaled v times the divisions given by the drop.
    SetCtrlVal(main, PANCTRL_OFFSET_CH1 + k, v * d.divisions);
    // Runs the main panel's callback with a commit, as a user's edit of the offset would.
    ControleScope(main, PANCTRL_OFFSET_CH1 + k, EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

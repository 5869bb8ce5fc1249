// The measurement cursors of the trace graph and the readouts column: the
// cursor set built from the measurement mode, attached cursors snapping onto
// the reference trace, the manual and automatic phase, and the time and
// voltage readouts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/TraceGeometry.h"
#include "core/TraceMath.h"
#include "link/GestionConfig.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/display/Trace.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/TraceInteraction.h"

namespace {

// Builds the trace graph's cursor set from data.cursorMode and fills the readouts column from the
// cursors' positions. AffichageCurseurs makes cursor 1 the trigger cursor on every call. When the
// attached, manual-phase or auto-phase bit is set it adds cursors 2 and 3 as the measurement
// cursors, and with either phase bit it adds cursor 4 as the phase cursor. It then shows the
// matching readouts and calls ValeurCurseurs. ValeurCurseurs reads the cursors back, moves them
// for auto phase or attached mode, and writes the time, phase and voltage readouts. gKept carries
// the measurement cursors' positions across rebuilds of the cursor set.
enum CursorModeBit { kAttachedBit = 0x1, kManualPhaseBit = 0x2, kAutoPhaseBit = 0x8, kMeasAutoBit = 0x10 };

// Control ids of the readouts column. AffichageCurseurs hides the frames as the numeric range 5 to
// 9 and the range RD_DX to RD_PHASE_TITLE, so these values must stay in that order.
enum ReadoutControl {
    RD_TIME_FRAME = 5,
    RD_PHASE_FRAME = 6,
    RD_MATH_FRAME = 7,
    RD_CH2_FRAME = 8,
    RD_CH1_FRAME = 9,
    RD_X1 = 14,
    RD_X2 = 15,
    RD_DX = 18,
    RD_INV_DX = 19,
    RD_CH1_TITLE = 20,
    RD_CH1_Y1 = 21,
    RD_CH1_Y2 = 22,
    RD_CH1_DY = 23,
    RD_CH2_TITLE = 24,
    RD_CH2_Y1 = 25,
    RD_CH2_Y2 = 26,
    RD_CH2_DY = 27,
    RD_MATH_TITLE = 28,
    RD_MATH_Y1 = 29,
    RD_MATH_Y2 = 30,
    RD_MATH_DY = 31,
    RD_PHASE_TITLE = 32,
    RD_PHASE = 35,
};
// One row per readout group: 0 CH1, 1 CH2, 2 MATH, each holding frame, title, Y1, Y2 and dY. The
// row number is also the channel number given to ChannelReadouts and the index into dataTrace.
// WriteGroup writes only columns 2 to 4, while AffichageCurseurs shows or hides a whole row.
constexpr int kChannelGroup[3][5] = {
    {RD_CH1_FRAME, RD_CH1_TITLE, RD_CH1_Y1, RD_CH1_Y2, RD_CH1_DY},
    {RD_CH2_FRAME, RD_CH2_TITLE, RD_CH2_Y1, RD_CH2_Y2, RD_CH2_DY},
    {RD_MATH_FRAME, RD_MATH_TITLE, RD_MATH_Y1, RD_MATH_Y2, RD_MATH_DY},
};

// kCursor1Colour is also given to the trigger cursor in AffichageCurseurs.
constexpr int kCursor1Colour = 0x0000FF;
constexpr int kCursor2Colour = 0x800080;
constexpr int kPhaseColour = 0xFFFFFF;  // white: it shows on the black graph beside the blue and magenta cursors
constexpr int kBoldX = 4;               // point style: an X mark
constexpr const char* kDegree = "\xC2\xB0";
// Shown in the phase readout when no phase could be computed.
constexpr const char* kNoValue = "----";

// Kept positions of the measurement cursors, graph coordinates.
double gKept[2][2] = {{250, 64}, {2250, 192}};

// Callers treat a handle of 0 or below as the trace window not being open.
int TracePanel() {
    return FenPrinc[FenTrace].load();
}
void SetVisible(int panel, int control, bool on) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, on ? 1 : 0);
}

// Puts a cursor on the graph, inside its axes.
void PutCursor(int panel, int cursor, double x, double y) {
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(y)) y = 128;
    SetGraphCursor(panel, TRACE_GRAPH, cursor, std::clamp(x, 0.0, 2500.0), std::clamp(y, 0.0, 255.0));
}

// The measurement cursors get a long cross with a dot and can be dragged; the phase cursor is
// given its own short-cross look in AffichageCurseurs.
void MeasurementCursorLook(int panel, int cursor, int colour) {
    SetCursorAttribute(panel, TRACE_GRAPH, cursor, ATTR_CURSOR_MODE, VAL_FREE_FORM);
    SetCursorAttribute(panel, TRACE_GRAPH, cursor, ATTR_CURSOR_COLOR, colour);
    SetCursorAttribute(panel, TRACE_GRAPH, cursor, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
    SetCursorAttribute(panel, TRACE_GRAPH, cursor, ATTR_CURSOR_POINT_STYLE, VAL_SIMPLE_DOT);
    SetCursorAttribute(panel, TRACE_GRAPH, cursor, ATTR_CURSOR_ENABLED, 1);
}

// Any measureReference other than 1 maps to 0, so the result can always index the first two sample
// rows and dataTrace.
int Reference() {
    return data.measureReference == 1 ? 1 : 0;
}

// The attached bit itself is not tested here. With free cursors off, the auto-phase mode also
// counts as attached; only the manual-phase bit rules it out.
bool AttachedCursors(int mode) {
    return data.freeCursors == 0 && (mode & kManualPhaseBit) == 0;
}

std::string Labelled(const char* label, const std::string& value) {
    return std::string(label) + value;
}

// Each value is v times (divisions minus position/22). Example: v 0.5, position 44 so p 2, d1 5,
// d2 3 gives Y1 1.5, Y2 0.5 and dY 1.0 in the unit. A hidden group gets the "..." placeholders
// instead.
void WriteGroup(int panel, int group, bool shown, double v, const char* unit, double position, double d1, double d2) {
    const int* c = kChannelGroup[group];
    if (!shown) {
        SetCtrlVal(panel, c[2], "Y1 = ...");
        SetCtrlVal(panel, c[3], "Y2 = ...");
        SetCtrlVal(panel, c[4], "dY = ...");
        return;
    }
    const double p = position / 22;
    SetCtrlVal(panel, c[2], Labelled("Y1 = ", Format_uniteText(v * (d1 - p), unit)));
    SetCtrlVal(panel, c[3], Labelled("Y2 = ", Format_uniteText(v * (d2 - p), unit)));
    SetCtrlVal(panel, c[4], Labelled("dY = ", Format_uniteText(v * std::fabs(d2 - d1), unit)));
}

// Up to three characters of unitText are copied, stopping at the first NUL, into a zero-filled
// four-byte buffer, so the unit is terminated even when unitText fills all three. v is the probe
// coefficient times the sensitivity range.
void ChannelReadouts(int panel, int channel, double d1, double d2) {
    const TraceScale& s = dataTrace[channel];
    char unit[4] = {};
    for (int i = 0; i < 3 && s.unitText[i] != '\0'; ++i) unit[i] = s.unitText[i];
    const double v = static_cast<double>(s.probeCoefficient) * SensRangeAt(s.sensitivityIndex);
    const bool shown = (channel == 0 ? data.shownCh1 : data.shownCh2) != 0;
    const double position = channel == 0 ? DataTrace.positionCh1 : DataTrace.positionCh2;
    WriteGroup(panel, channel, shown, v, unit, position, d1, d2);
}

// One decimal then the degree sign; 12.345 becomes "12.3" followed by kDegree.
std::string PhaseText(double degrees) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f%s", degrees, kDegree);
    return text;
}

}  // namespace

// A null pointer skips that output, so a caller can ask for a single coordinate.
void KeptCursorPositions(double* x1, double* y1, double* x2, double* y2) {
    if (x1) *x1 = gKept[0][0];
    if (y1) *y1 = gKept[0][1];
    if (x2) *x2 = gKept[1][0];
    if (y2) *y2 = gKept[1][1];
}

// Values are stored as given; they are clamped only when AffichageCurseurs places the cursors with
// PutCursor.
void SetKeptCursorPositions(double x1, double y1, double x2, double y2) {
    gKept[0][0] = x1;
    gKept[0][1] = y1;
    gKept[1][0] = x2;
    gKept[1][1] = y2;
}

void AffichageCurseurs() {
    const int panel = TracePanel();
    // With the window closed nothing changes, gKept included.
    if (panel <= 0) return;
    // 1. Keep where the user left the measurement cursors.
    if (DataTrace.cursor1 != 0) {
        GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor1, &gKept[0][0], &gKept[0][1]);
        GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor2, &gKept[1][0], &gKept[1][1]);
    }
    // 2. The trigger cursor.
    DataTrace.cursorCount = 1;
    DataTrace.triggerCursor = 1;
    // The trigger marker and the coupling control show only outside roll mode.
    SetVisible(panel, TRACE_TRIGGER_MARKER, ModeRoll == 0);
    SetVisible(panel, TRACE_COUPLING, ModeRoll == 0);
    SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_NUM_CURSORS, 1);
    SetCursorAttribute(panel, TRACE_GRAPH, 1, ATTR_CURSOR_MODE, VAL_FREE_FORM);
    SetCursorAttribute(panel, TRACE_GRAPH, 1, ATTR_CURSOR_COLOR, kCursor1Colour);
    // A locked trigger cursor stays on the graph but is disabled, so it cannot be dragged.
    SetCursorAttribute(panel, TRACE_GRAPH, 1, ATTR_CURSOR_ENABLED, DataTrace.triggerCursorLocked == 0 ? 1 : 0);

    const int mode = data.cursorMode;
    // kMeasAutoBit alone does not count: mode 0x10 takes this branch and gets no measurement
    // cursors.
    if ((mode & (kAttachedBit | kManualPhaseBit | kAutoPhaseBit)) == 0) {
        // 3. No measurement cursors.
        DataTrace.phaseCursor = DataTrace.cursor1 = DataTrace.cursor2 = 0;
        // graphLeft is read by AfficheRepere and the trigger placement; it is -2 here and 128 when
        // measurement cursors are shown.
        DataTrace.graphLeft = -2;
        for (int c = 5; c <= 9; ++c) SetVisible(panel, c, false);
        for (int c : {RD_X1, RD_X2, RD_PHASE}) SetVisible(panel, c, false);
        // Hides ids 18 to 32: the dX readouts, all three channel groups and the phase title.
        for (int c = RD_DX; c <= RD_PHASE_TITLE; ++c) SetVisible(panel, c, false);
    } else {
        // 4. Two measurement cursors, and the phase cursor with a phase mode.
        DataTrace.cursorCount = 3;
        DataTrace.cursor1 = 2;
        DataTrace.cursor2 = 3;
        SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_NUM_CURSORS, 3);
        SetCtrlVal(panel, RD_CH1_TITLE, data.memorySlot1 != 0 ? "MEM1" : "CH1");
        SetCtrlVal(panel, RD_CH2_TITLE, data.memorySlot2 != 0 ? "MEM2" : "CH2");
        bool group[3];
        // Attached cursors show only the reference channel's group. Free cursors show CH1 and CH2,
        // and MATH only when both math and the vertical scale are shown.
        if (AttachedCursors(mode)) {
            group[0] = Reference() == 0;
            group[1] = Reference() == 1;
            group[2] = false;
        } else {
            group[0] = group[1] = true;
            group[2] = Setup.mathShown != 0 && Setup.verticalScaleShown != 0;
        }
        for (int g = 0; g < 3; ++g)
            for (int c : kChannelGroup[g]) SetVisible(panel, c, group[g]);
        MeasurementCursorLook(panel, DataTrace.cursor1, kCursor1Colour);
        MeasurementCursorLook(panel, DataTrace.cursor2, kCursor2Colour);
        DataTrace.graphLeft = 128;
        for (int c : {RD_TIME_FRAME, RD_X1, RD_X2, RD_DX, RD_INV_DX}) SetVisible(panel, c, true);

        if ((mode & (kManualPhaseBit | kAutoPhaseBit)) == 0) {
            if (DataTrace.phaseCursor != 0) {
                DataTrace.phaseCursor = 0;
                SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_NUM_CURSORS, DataTrace.cursorCount);
            }
            for (int c : {RD_PHASE_FRAME, RD_PHASE_TITLE, RD_PHASE}) SetVisible(panel, c, false);
        } else {
            DataTrace.cursorCount = 4;
            DataTrace.phaseCursor = 4;
            SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_NUM_CURSORS, 4);
            const int p = DataTrace.phaseCursor;
            SetCursorAttribute(panel, TRACE_GRAPH, p, ATTR_CURSOR_MODE, VAL_FREE_FORM);
            SetCursorAttribute(panel, TRACE_GRAPH, p, ATTR_CURSOR_COLOR, kPhaseColour);
            SetCursorAttribute(panel, TRACE_GRAPH, p, ATTR_CROSS_HAIR_STYLE, VAL_SHORT_CROSS);
            SetCursorAttribute(panel, TRACE_GRAPH, p, ATTR_CURSOR_POINT_STYLE, kBoldX);
            // In auto phase the phase cursor is disabled, because ValeurCurseurs places it each
            // time.
            SetCursorAttribute(panel, TRACE_GRAPH, p, ATTR_CURSOR_ENABLED, (mode & kAutoPhaseBit) == 0 ? 1 : 0);
            // Starts midway between the kept cursors: the defaults (250, 64) and (2250, 192) give
            // (1250, 128).
            PutCursor(panel, p, (gKept[0][0] + gKept[1][0]) / 2, (gKept[0][1] + gKept[1][1]) / 2);
            SetVisible(panel, RD_PHASE_FRAME, true);
            if ((mode & kAutoPhaseBit) == 0) {
                SetCtrlVal(panel, RD_PHASE_TITLE, "Phase:");
            } else {
                char title[48];
                // phaseTrace 1 names CH2 and any other value names CH1. For example, phaseTrace 1
                // with reference 0 gives "Phase CH2/CH1:".
                std::snprintf(title, sizeof title, "Phase CH%d/CH%d:", (data.phaseTrace == 1 ? 1 : 0) + 1,
                              Reference() + 1);
                SetCtrlVal(panel, RD_PHASE_TITLE, title);
            }
            SetVisible(panel, RD_PHASE_TITLE, true);
            SetVisible(panel, RD_PHASE, true);
        }
        // Placed after the cursor count is final; ValeurCurseurs reads these positions back
        // straight away.
        PutCursor(panel, DataTrace.cursor1, gKept[0][0], gKept[0][1]);
        PutCursor(panel, DataTrace.cursor2, gKept[1][0], gKept[1][1]);
        ValeurCurseurs();
    }
    // 5.
    PositionTrigger();
    AfficheRepere();
    DetectionCurseurs();
}

void ValeurCurseurs() {
    const int panel = TracePanel();
    // Without measurement cursors there is nothing to read or write.
    if (panel <= 0 || DataTrace.cursor1 == 0) return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor1, &x1, &y1);
    GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor2, &x2, &y2);
    // The reference row and the phase row both come from this choice: zoomed samples while zoom is
    // on, the whole record otherwise.
    const uint8_t(*rows)[kTracePoints] = DataTrace.zoomOn ? PtZoom : Pt;
    const int mode = data.cursorMode;
    const int r = Reference();

    // 1. Phase.
    if (DataTrace.phaseCursor != 0) {
        if ((mode & kAutoPhaseBit) == 0) {
            double x3 = 0, y3 = 0, degrees = 0;
            GetGraphCursor(panel, TRACE_GRAPH, DataTrace.phaseCursor, &x3, &y3);
            // The phase comes from the three x positions; when ManualPhase fails the readout shows
            // kNoValue.
            SetCtrlVal(panel, RD_PHASE, ManualPhase(x1, x2, x3, &degrees) ? PhaseText(degrees) : kNoValue);
        } else {
            const int o = data.phaseTrace == 1 ? 1 : 0;
            const AutoPhase a = AutomaticPhase(rows[r], rows[o], x1);
            // When a period is found, cursors 1 and 2 are moved to a.e1 and a.e2, overriding where
            // the user put them.
            if (a.periodFound) {
                x1 = a.e1;
                x2 = a.e2;
            }
            SetCtrlVal(panel, RD_PHASE, a.ok ? PhaseText(a.degrees) : kNoValue);
            // px only indexes the sample row; PutCursor clamps the x itself.
            const int px = std::clamp(a.phaseX, 0, kTracePoints - 1);
            PutCursor(panel, DataTrace.phaseCursor, a.phaseX, rows[o][px]);
        }
    }
    // 2. Attached cursors follow the reference trace.
    const bool attached = AttachedCursors(mode);
    // In attached mode each cursor's y comes from the reference trace at its x, and the dragged y
    // is dropped.
    if (attached) {
        y1 = AttachedCursorY(rows[r], x1);
        y2 = AttachedCursorY(rows[r], x2);
    }
    PutCursor(panel, DataTrace.cursor1, x1, y1);
    PutCursor(panel, DataTrace.cursor2, x2, y2);
    // Read back so the readouts use the clamped positions; an x of 2600 is reported as 2500.
    GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor1, &x1, &y1);
    GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor2, &x2, &y2);

    // 3, 4. Times.
    int k = data.timeBaseIndex;
    // With free cursors off and the reference channel showing a memory slot, that trace's own time
    // base is used.
    if (data.freeCursors == 0 && (r == 0 ? data.memorySlot1 : data.memorySlot2) != 0) k = dataTrace[r].timeBase;
    // Any index below 7 becomes 6: 3 gives 6, while 7 stays 7.
    if (k < 7) k = 6;
    const TimeScale t = TimeScaleOf(TbaseRangeAt(k), data.decimation, data.zoomStart);
    const double span = t.secondsPerPoint * std::fabs(x2 - x1);
    SetCtrlVal(panel, RD_X1, Labelled("X1 = ", Format_uniteText(t.secondsPerPoint * x1 + t.startSeconds, "s")));
    SetCtrlVal(panel, RD_X2, Labelled("X2 = ", Format_uniteText(t.secondsPerPoint * x2 + t.startSeconds, "s")));
    SetCtrlVal(panel, RD_DX, Labelled("dX = ", Format_uniteText(span, "s")));
    // Cursors sharing one x: 1/dX has no value and shows its bare label.
    SetCtrlVal(panel, RD_INV_DX, Labelled("1/dX = ", span > 0 ? Format_uniteText(1 / span, "Hz") : std::string()));

    // 5. Voltages.
    const double d1 = DivisionsAt(y1), d2 = DivisionsAt(y2);
    // In attached mode only the reference channel's group is written; the other groups are hidden.
    if (attached) {
        ChannelReadouts(panel, r, d1, d2);
    } else {
        ChannelReadouts(panel, 0, d1, d2);
        ChannelReadouts(panel, 1, d1, d2);
        // MATH is written in divisions with v 1; its shown flag is mathShown alone.
        WriteGroup(panel, 2, Setup.mathShown != 0, 1.0, "div", DataTrace.positionMath, d1, d2);
    }
}

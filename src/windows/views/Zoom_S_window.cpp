// The capture window's zoom window: buttons, overview drag and drawing.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/SetupRecord.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"
#include "windows/views/Zoom_S.h"

namespace {

// Colours as 0xRRGGBB for records 0, 1 and 2, indexed by k in PlotRecord, so only those three
// records can be plotted; shown[3] and shown[4] are memory flags and are never plotted here.
const int kTraceColour[3] = {0xFF0000, 0x00A000, 0x6464FF};

// Handle of the capture zoom panel, read from the shared FenPrinc table; callers treat zero or a
// negative value as the window not being open and draw nothing.
int CapturePanel() {
    return FenPrinc[FenZoomS].load();
}

// Recomputes the zoomed time per division for the live record and both memories from their
// whole-record values and the current ratio. Only the commands that change the window's width
// (whole, zoom out, zoom in) call it; the pans keep the width and leave these values alone.
void ScaleWindowTimes() {
    Zoom_S.windowTimePerDivision = WindowTimePerDivision(Zoom_S.timePerDivision, Zoom_S.ratio);
    for (int m = 0; m < 2; ++m)
        Zoom_S.memoryWindowTimePerDivision[m] = WindowTimePerDivision(Zoom_S.memoryTimePerDivision[m], Zoom_S.ratio);
}

// Plots record k from `first` through its last non-zero word up to `last`.
void PlotRecord(int panel, int graph, int k, int first, int last) {
    // j is the last sample to plot, and std::min keeps it within `last`. For example, first = 100,
    // last = 600 and j = 450 give 450 - 100 + 1 = 351 points, starting at Signal[k] + 100.
    const int j = LastSampleToPlot(Signal[k], first, last);
    const size_t points = size_t(std::min(j, last) - first + 1);
    PlotY(panel, graph, Signal[k] + first, points, VAL_UNSIGNED_SHORT_INTEGER, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID,
          1, kTraceColour[k]);
}

// Stores the flag, then shows or hides that record's marker on the overview and on the graph. For
// records 0 and 1, the memory texts appear only when both the memory flag shown[3 + k] and the
// record itself are on. The delta text also needs cursor1, and the info label also needs the
// vertical scale setting.
void ShowToggle(int panel, int k, int on) {
    Zoom_S.shown[k] = on ? 1 : 0;
    SetCtrlAttribute(panel, ZS_OVERVIEW_MARKER_CH1 + k, ATTR_VISIBLE, Zoom_S.shown[k]);
    SetCtrlAttribute(panel, ZS_MARKER_CH1 + k, ATTR_VISIBLE, Zoom_S.shown[k]);
    if (k < 2) {
        const int memory = Zoom_S.shown[3 + k] && Zoom_S.shown[k];
        SetCtrlAttribute(panel, k == 0 ? ZS_MEM1_TIME : ZS_MEM2_TIME, ATTR_VISIBLE, memory);
        SetCtrlAttribute(panel, k == 0 ? ZS_MEM1_WINDOW_TIME : ZS_MEM2_WINDOW_TIME, ATTR_VISIBLE, memory);
        SetCtrlAttribute(panel, k == 0 ? ZS_DX_MEM1 : ZS_DX_MEM2, ATTR_VISIBLE, memory && Zoom_S.cursor1 != 0);
        SetCtrlAttribute(panel, k == 0 ? ZS_INFO_CH1 : ZS_INFO_CH2, ATTR_VISIBLE,
                         Zoom_S.shown[k] && Setup.verticalScaleShown);
    }
    // The overview again with the shown records; its time text stays.
    DeleteGraphPlot(panel, ZS_OVERVIEW, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    // Deleting all plots also removed the window frame rectangle. Clearing its handle stops
    // AffichageTracesZS from deleting a plot id that no longer exists.
    Zoom_S.framePlot = 0;
    for (int t = 0; t < 3; ++t)
        if (Zoom_S.shown[t]) PlotRecord(panel, ZS_OVERVIEW, t, 0, kCaptureSamples - 1);
}

}  // namespace

// Handles the zoom window's buttons. The window is read once into w before the switch, so each
// move starts from the window as it was when clicked. Paging moves by 1.3 and stepping by 0.6 in
// the same helpers. Every commit, even from a control not listed, ends by redrawing the traces and
// the cursor values.
int ControleZoomS(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const CaptureWindow w = Zoom_S.window();
    switch (control) {
    case ZS_PAGE_RIGHT: Zoom_S.setWindow(MoveWindowRight(w, 1.3)); break;
    case ZS_STEP_RIGHT: Zoom_S.setWindow(MoveWindowRight(w, 0.6)); break;
    case ZS_PAGE_LEFT: Zoom_S.setWindow(MoveWindowLeft(w, 1.3)); break;
    case ZS_STEP_LEFT: Zoom_S.setWindow(MoveWindowLeft(w, 0.6)); break;
    case ZS_WHOLE:
        Zoom_S.setWindow(WholeRecordWindow());
        ScaleWindowTimes();
        break;
    case ZS_ZOOM_OUT:
        Zoom_S.setWindow(ZoomWindowOut(w));
        ScaleWindowTimes();
        break;
    case ZS_ZOOM_IN:
        Zoom_S.setWindow(ZoomWindowIn(w));
        ScaleWindowTimes();
        break;
    case ZS_SHOW_CH1:
    case ZS_SHOW_CH2:
    case ZS_SHOW_MATH: {
        int on = 0;
        GetCtrlVal(panel, control, &on);
        // Maps the three show buttons to record indexes 0, 1 and 2.
        ShowToggle(panel, control == ZS_SHOW_CH1 ? 0 : control == ZS_SHOW_CH2 ? 1 : 2, on);
        break;
    }
    default: break;
    }
    AffichageTracesZS();
    ValeurCurseursZS();
    return 0;
}

// Runs when the overview cursor is dragged. Its x position, truncated toward zero, becomes the
// sample the window is dragged to. If the cursor cannot be read, nothing is moved or redrawn.
int ReglageMemZS(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_VAL_CHANGED) return 0;
    double x = 0, y = 0;
    if (GetGraphCursor(panel, control, 1, &x, &y) < 0) return 0;
    Zoom_S.setWindow(DragWindowTo(Zoom_S.window(), int(std::trunc(x))));
    AffichageTracesZS();
    ValeurCurseursZS();
    return 0;
}

// Redraws every shown record over the whole capture, samples 0 to kCaptureSamples - 1, on the
// overview, and sets the full-record time text. The frame is left cleared; AffichageTracesZS draws
// a new one.
void AffichageTracesMemZS() {
    const int panel = CapturePanel();
    if (panel <= 0) return;
    DeleteGraphPlot(panel, ZS_OVERVIEW, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    Zoom_S.framePlot = 0;
    for (int k = 0; k < 3; ++k)
        if (Zoom_S.shown[k]) PlotRecord(panel, ZS_OVERVIEW, k, 0, kCaptureSamples - 1);
    SetCtrlVal(panel, ZS_TIME, Format_uniteText(Zoom_S.timePerDivision, "s/div"));
}

void AffichageTracesZS() {
    const int panel = CapturePanel();
    if (panel <= 0) return;
    const CaptureZoom& z = Zoom_S;
    // Only the old frame is deleted, by its own handle, so the full-length records already drawn
    // on the overview stay.
    if (Zoom_S.framePlot) DeleteGraphPlot(panel, ZS_OVERVIEW, Zoom_S.framePlot, VAL_DELAYED_DRAW);
    Zoom_S.framePlot = PlotRectangle(panel, ZS_OVERVIEW, z.windowStart, kCaptureBandBottom, z.windowEnd,
                                     kCaptureBandTop, VAL_BLACK, VAL_TRANSPARENT);
    // A failed PlotRectangle returns a negative value; storing 0 instead keeps the next call from
    // deleting with that value.
    if (Zoom_S.framePlot < 0) Zoom_S.framePlot = 0;
    SetGraphCursor(panel, ZS_OVERVIEW, 1, z.windowCentre, kCaptureCentre);

    DeleteGraphPlot(panel, ZS_GRAPH, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    // The window is inclusive at both ends: start 1000 and end 1999 give w = 1000 samples on the x
    // axis.
    const int w = z.windowEnd - z.windowStart + 1;
    SetAxisScalingMode(panel, ZS_GRAPH, VAL_XAXIS, VAL_MANUAL, 0, w);
    for (int k = 0; k < 3; ++k)
        if (z.shown[k]) PlotRecord(panel, ZS_GRAPH, k, z.windowStart, z.windowEnd);

    // Trigger marks: t is the trigger's sample in the record.
    const int t = -z.triggerDelay;
    const double cursorY = DataTrace.triggerCursorY;
    // The overview trigger mark is placed proportionally, with 50000 samples spread over
    // overviewWidth - 26 pixels after a 4-pixel offset. For example, t = 25000 and overviewWidth =
    // 526 give overviewLeft + 4 + 25000 * 500 / 50000 = overviewLeft + 254.
    SetCtrlAttribute(panel, ZS_OVERVIEW_TRIGGER, ATTR_LEFT, z.overviewLeft + 4 + (t * (z.overviewWidth - 26)) / 50000);
    SetCtrlAttribute(panel, ZS_OVERVIEW_TRIGGER, ATTR_TOP, z.overviewTop - 3);
    SetCtrlAttribute(panel, ZS_OVERVIEW_TRIGGER_LEVEL, ATTR_LEFT, z.overviewLeft + z.overviewWidth - 18);
    // The trigger level runs from 0 to 256 and is scaled to the overview's height. For example,
    // cursorY = 128 and height 200 give a top of 99.
    SetCtrlAttribute(panel, ZS_OVERVIEW_TRIGGER_LEVEL, ATTR_TOP, int(std::trunc(cursorY * z.overviewHeight / 256 - 1)));
    // A trigger past the window's right end is pinned at the right as "T>", one before its start
    // is pinned at the left as "<T", and one inside is placed proportionally. Example: start 1000,
    // end 2000, t = 1500 and graphWidth 526 give graphLeft + 500 * 500 / 1000 + 5 = graphLeft +
    // 255.
    if (z.windowEnd < t) {
        SetCtrlVal(panel, ZS_TRIGGER_LABEL, "T>");
        SetCtrlAttribute(panel, ZS_TRIGGER_LABEL, ATTR_LEFT, z.graphLeft + z.graphWidth - 20);
    } else if (z.windowStart > t) {
        SetCtrlVal(panel, ZS_TRIGGER_LABEL, "<T");
        SetCtrlAttribute(panel, ZS_TRIGGER_LABEL, ATTR_LEFT, z.graphLeft);
    } else {
        SetCtrlVal(panel, ZS_TRIGGER_LABEL, "T");
        // Holding span to at least 1 avoids dividing by zero when the window is a single sample.
        const int span = std::max(z.windowEnd - z.windowStart, 1);
        SetCtrlAttribute(panel, ZS_TRIGGER_LABEL, ATTR_LEFT,
                         z.graphLeft + ((z.graphWidth - 26) * (t - z.windowStart)) / span + 5);
    }
    SetCtrlAttribute(panel, ZS_TRIGGER_LABEL, ATTR_TOP, z.graphTop - 4);
    SetCtrlAttribute(panel, ZS_TRIGGER_LEVEL, ATTR_LEFT, z.graphLeft + z.graphWidth - 15);
    SetCtrlAttribute(panel, ZS_TRIGGER_LEVEL, ATTR_TOP,
                     int(std::trunc(z.graphTop + cursorY * (z.graphHeight - 16) / 256)));

    SetCtrlVal(panel, ZS_WINDOW_TIME, Format_uniteText(z.windowTimePerDivision, "s/div"));
    // The memory window times are written only while their memory flags, shown[3] and shown[4],
    // are on.
    if (z.shown[3]) SetCtrlVal(panel, ZS_MEM1_WINDOW_TIME, Format_uniteText(z.memoryWindowTimePerDivision[0], "s/div"));
    if (z.shown[4]) SetCtrlVal(panel, ZS_MEM2_WINDOW_TIME, Format_uniteText(z.memoryWindowTimePerDivision[1], "s/div"));
}

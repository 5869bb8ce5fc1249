// The display zoom over the instrument's 50000-sample record: zoom on, in,
// out and off with the time per division they show, the overview band with
// its window frame, cursor, paging buttons and trigger indicator, and the
// trigger-cursor lock buttons that share the window's button callback.
#include <algorithm>
#include <cmath>

#include "core/ScaleTables.h"
#include "core/TraceGeometry.h"
#include "core/TraceZoomMath.h"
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

// The frame colour is light grey.
constexpr int kFrameColour = 0xE0E0E0;  // the window's frame on the dark overview
// The overview cursor is always set at this height; only its x carries the window's position.
constexpr int kOverviewCursorY = 128;

// The time-base index the zoom shows, and the largest ratio allowed.
int gZoomIndex = kLowestAcquisitionIndex;
// Each ZoomOn resets this to the whole record, and it is the limit passed to ZoomOutStep.
double gLargestRatio = kWholeRecordRatio;

int TracePanel() {
    return FenPrinc[FenTrace].load();
}
void SetVisible(int panel, int control, bool on) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, on ? 1 : 0);
}

double TimeBaseAt(int index) {
    return TbaseRangeAt(index);
}

// The current ratio, or the whole record when the settings hold none usable.
double CurrentRatio() {
    return UsableRatio(data.decimation);
}

// The ratio the instrument is sent is the single-precision decimation; the
// window and the overview band are worked out from that same value, so that a
// step such as 20 x 2 us / 5 us (7.999... as a double, 8 as sent) does not
// leave the band a point narrower than the window the instrument shows.
double SentRatio(double r) {
    return static_cast<double>(static_cast<float>(r));
}

void ShowTimePerDivision(int panel, int control, int index) {
    SetCtrlVal(panel, control, Format_uniteText(TbaseRangeAt(index), "s/div"));
}

// The start is kept within 0 to kRecordSamples and the index within 0 to kLastTimeBaseIndex, so
// both fit their uint16_t fields.
void KeepZoom(double r) {
    DataTrace.savedRatio = r;
    DataTrace.savedZoomStart = static_cast<uint16_t>(std::clamp<int32_t>(data.zoomStart, 0, kRecordSamples));
    DataTrace.savedZoomIndex = static_cast<uint16_t>(std::clamp(gZoomIndex, 0, kLastTimeBaseIndex));
}

OverviewWindow CurrentOverview() {
    return OverviewOfRecord(Zoom_TR);
}

void StoreOverview(const OverviewWindow& w) {
    StoreOverviewInRecord(w, &Zoom_TR);
}

// The previous frame plot is deleted before the new one is drawn, so the band holds at most one
// frame. A failed plot leaves 0, meaning no frame.
void DrawFrame(int panel) {
    if (Zoom_TR.framePlot > 0) DeleteGraphPlot(panel, TRACE_OVERVIEW, Zoom_TR.framePlot, VAL_DELAYED_DRAW);
    const int plot = PlotRectangle(panel, TRACE_OVERVIEW, Zoom_TR.windowStart, 252, Zoom_TR.windowEnd, 4, kFrameColour,
                                   VAL_TRANSPARENT);
    Zoom_TR.framePlot = plot > 0 ? plot : 0;
}

// When restore is true, the ratio, start and index kept in DataTrace are reused. ChooseZoomOn
// writes the updated values back into kept, and those go back to DataTrace clamped as KeepZoom
// does.
void ZoomOn(int panel, bool restore) {
    DataTrace.zoomOn = 1;
    gLargestRatio = kWholeRecordRatio;
    KeptZoom kept{DataTrace.savedRatio, DataTrace.savedZoomStart, DataTrace.savedZoomIndex, DataTrace.zoomBaseIndex};
    const ZoomOnChoice choice = ChooseZoomOn(restore, data.requestedTimeBaseIndex, data.timeBaseIndex, CurrentRatio(),
                                             data.zoomStart, data.triggerDelay, &kept, TimeBaseAt);
    DataTrace.zoomBaseIndex = static_cast<uint16_t>(std::max(kept.baseIndex, 0));
    DataTrace.savedRatio = SentRatio(kept.ratio);
    DataTrace.savedZoomStart = static_cast<uint16_t>(std::clamp<int32_t>(kept.start, 0, kRecordSamples));
    DataTrace.savedZoomIndex = static_cast<uint16_t>(std::clamp(kept.displayedIndex, 0, kLastTimeBaseIndex));
    const double r = SentRatio(choice.ratio);
    // The start never exceeds the last start whose window still fits in the record at the ratio
    // sent.
    data.zoomStart = std::min(choice.zoomStart, ZoomWindowStart(kRecordSamples, r));
    gZoomIndex = choice.displayedIndex;
    // Decimation is stored as the same single-precision value SentRatio produced, so what is sent
    // and what is drawn agree.
    data.decimation = static_cast<float>(r);
    {
        // The link token is held while the zoom is sent and the window, overview and cursors are
        // redrawn.
        DialComGuard token;
        ZoomH(session, data.zoomStart, data.decimation);
        data.zoomMode = 2;
        ShowTimePerDivision(panel, TRACE_TIME_PER_DIV, gZoomIndex);
        for (int c : {TRACE_OVERVIEW, TRACE_PAGE_LEFT, TRACE_STEP_LEFT, TRACE_STEP_RIGHT, TRACE_PAGE_RIGHT,
                      TRACE_OVERVIEW_TRIG_POS, TRACE_OVERVIEW_TRIG_LEVEL, TRACE_OVERVIEW_TRIGGER, TRACE_OVERVIEW_TIME})
            SetVisible(panel, c, true);
        ShowTimePerDivision(panel, TRACE_OVERVIEW_TIME, std::max<int>(data.timeBaseIndex, kLowestAcquisitionIndex));
        SetVisible(panel, TRACE_ZOOM_ON, false);
        for (int c : {TRACE_ZOOM_IN, TRACE_ZOOM_OUT, TRACE_ZOOM_OFF}) SetVisible(panel, c, true);
        // Layout runs again because zoomOn moves the graph down to 80 and shortens it.
        AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
        TakeNewPosition();
        MajPanelTrace();
        Zoom_TR.ratio = SaturatingTrunc(r);
        Zoom_TR.triggerDelay = data.triggerDelay;
        AffichageZoom();
        AfficheRepere();
        DetectionCurseurs();
    }
    ReglageMem(panel, TRACE_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
}

void ZoomStep(int panel, bool in) {
    double r = CurrentRatio();
    // The window's centre sample is kept across the step. With ratio 4 and zoomStart 1000, it is
    // 1250 × 4 + 1000 = 6000. ZoomWindowStart derives the new start from this centre and the new
    // ratio.
    const double centre = std::trunc(1250 * r + data.zoomStart);
    const ZoomSteps now{r, gZoomIndex};
    const ZoomSteps s = in ? ZoomInStep(DataTrace.zoomBaseIndex, now, TimeBaseAt)
                           : ZoomOutStep(DataTrace.zoomBaseIndex, now, gLargestRatio, TimeBaseAt);
    r = SentRatio(s.ratio);
    gZoomIndex = s.displayedIndex;
    data.decimation = static_cast<float>(r);
    data.zoomStart = ZoomWindowStart(centre, r);
    ShowTimePerDivision(panel, TRACE_TIME_PER_DIV, gZoomIndex);
    KeepZoom(r);
    {
        DialComGuard token;
        ZoomH(session, data.zoomStart, data.decimation);
        TakeNewPosition();
        MajPanelTrace();
        Zoom_TR.ratio = SaturatingTrunc(r);
        AffichageZoom();
        DetectionCurseurs();
    }
    ReglageMem(panel, TRACE_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
}

void ZoomOff() {
    AffichageZoomOff();
    // Leaving the zoom raises a time base below the lowest acquisition index to that index.
    if (data.requestedTimeBaseIndex < kLowestAcquisitionIndex) {
        data.requestedTimeBaseIndex = kLowestAcquisitionIndex;
        data.timeBaseIndex = kLowestAcquisitionIndex;
    }
    data.zoomMode = 0;
    data.fftZoom = 0;
    data.zoomStart = 0;
    data.fftFirstLine = 0;
    // Zoom and spectrum-zoom settings return to the whole record before the zero start is sent.
    data.decimation = static_cast<float>(kWholeRecordRatio);
    data.fftZoomPercent = 100.0f;
    {
        DialComGuard token;
        ZoomH(session, 0, data.decimation);
        MAJ_controleScope();
        TakeNewPosition();
        DetectionCurseurs();
    }
    MajPanelTrace();
}

// When locked, the unlock button shows and the trigger cursor cannot be dragged. When unlocked,
// the lock button shows and the cursor is enabled. With no trigger cursor, only the buttons
// change.
void SetLocked(int panel, bool locked) {
    DataTrace.triggerCursorLocked = locked ? 1 : 0;
    SetVisible(panel, TRACE_UNLOCK, locked);
    SetVisible(panel, TRACE_LOCK, !locked);
    if (DataTrace.triggerCursor != 0)
        SetCursorAttribute(panel, TRACE_GRAPH, DataTrace.triggerCursor, ATTR_CURSOR_ENABLED, locked ? 0 : 1);
}

// The overview cursor moved: window, frame and trigger indicator follow.
void OverviewMoved(int panel) {
    double x = 0, y = 0;
    // If the cursor cannot be read, nothing moves.
    if (GetGraphCursor(panel, TRACE_OVERVIEW, 1, &x, &y) < 0) return;
    const OverviewMove m = MoveOverview(x, Zoom_TR.ratio, CurrentOverview());
    // The cursor is set back to the x MoveOverview returned, which may differ from where it was
    // dragged.
    SetGraphCursor(panel, TRACE_OVERVIEW, 1, m.cursorX, kOverviewCursorY);
    StoreOverview(m.window);
    DrawFrame(panel);
    Zoom_TR.triggerDelay = data.triggerDelay;
    const TriggerIndicator t =
        TriggerIndicatorFor(m.window, Zoom_TR.triggerDelay, Zoom_TR.graphLeft, Zoom_TR.graphWidth);
    SetCtrlVal(panel, TRACE_OVERVIEW_TRIGGER, t.text);
    SetCtrlAttribute(panel, TRACE_OVERVIEW_TRIGGER, ATTR_LEFT, t.left);
    SetActiveCtrl(panel, TRACE_GRAPH);
}

}  // namespace

void AffichageZoomOff() {
    // The flag is cleared even when there is no trace panel to update.
    DataTrace.zoomOn = 0;
    const int panel = TracePanel();
    if (panel <= 0) return;
    SetVisible(panel, TRACE_OVERVIEW, false);
    DeleteGraphPlot(panel, TRACE_OVERVIEW, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    Zoom_TR.framePlot = 0;
    for (int c : {TRACE_PAGE_LEFT, TRACE_STEP_LEFT, TRACE_STEP_RIGHT, TRACE_PAGE_RIGHT, TRACE_OVERVIEW_TRIG_POS,
                  TRACE_OVERVIEW_TRIG_LEVEL, TRACE_OVERVIEW_TRIGGER, TRACE_OVERVIEW_TIME, TRACE_ZOOM_IN, TRACE_ZOOM_OUT,
                  TRACE_ZOOM_OFF})
        SetVisible(panel, c, false);
    SetVisible(panel, TRACE_ZOOM_ON, true);
    ShowTimePerDivision(panel, TRACE_TIME_PER_DIV, data.timeBaseIndex);
    AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

void AffichageZoom() {
    const int panel = TracePanel();
    if (panel <= 0) return;
    DeleteGraphPlot(panel, TRACE_OVERVIEW, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    Zoom_TR.framePlot = 0;
    // The overview is rebuilt from the settings' zoom start and the truncated ratio, and the
    // cursor goes to the window's centre.
    StoreOverview(OverviewOf(data.zoomStart, Zoom_TR.ratio));
    DrawFrame(panel);
    SetGraphCursor(panel, TRACE_OVERVIEW, 1, Zoom_TR.windowCentre, kOverviewCursorY);
}

int ReglageMem(int panel, int control, int event, void*, int, int) {
    // This acts only on the overview, and only while zoomed. A drag (value changed) redraws
    // locally; only a commit sends the new start to the instrument.
    if (control != TRACE_OVERVIEW || panel <= 0 || DataTrace.zoomOn == 0) return 0;
    if (event == EVENT_VAL_CHANGED) {
        OverviewMoved(panel);
    } else if (event == EVENT_COMMIT) {
        OverviewMoved(panel);
        // The window never runs past the record's end at the ratio sent.
        data.zoomStart = std::min(ZoomStartOf(CurrentOverview()), ZoomWindowStart(kRecordSamples, CurrentRatio()));
        {
            DialComGuard token;
            ZoomH(session, data.zoomStart, data.decimation);
        }
        PositionTrigger();
        ValeurCurseurs();
        SetActiveCtrl(panel, TRACE_GRAPH);
        DetectionCurseurs();
    }
    return 0;
}

// The paging and step buttons move the overview cursor by PagedOverviewX and then commit as if the
// cursor had been released there.
int ControlReglageMem(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT || DataTrace.zoomOn == 0) return 0;
    double x = 0, y = 0;
    if (GetGraphCursor(panel, TRACE_OVERVIEW, 1, &x, &y) < 0) return 0;
    x = PagedOverviewX(control, x, CurrentOverview());
    SetGraphCursor(panel, TRACE_OVERVIEW, 1, x, kOverviewCursorY);
    ReglageMem(panel, TRACE_OVERVIEW, EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

int ControleTrace(int panel, int control, int event, void*, int eventData1, int) {
    if (event != EVENT_COMMIT || panel <= 0) return 0;
    switch (control) {
    // A nonzero eventData1 asks ZoomOn to restore the kept zoom; a click on the button passes 0.
    case TRACE_ZOOM_ON: ZoomOn(panel, eventData1 != 0); break;
    // Zoom in and out act on a zoom that is on; with it off their buttons are hidden.
    case TRACE_ZOOM_IN:
        if (DataTrace.zoomOn) ZoomStep(panel, true);
        break;
    case TRACE_ZOOM_OUT:
        if (DataTrace.zoomOn) ZoomStep(panel, false);
        break;
    case TRACE_ZOOM_OFF: ZoomOff(); break;
    case TRACE_UNLOCK: SetLocked(panel, false); break;
    case TRACE_LOCK: SetLocked(panel, true); break;
    default: break;
    }
    return 0;
}

void RestoreDisplayZoom() {
    const int panel = TracePanel();
    // This replays the zoom-on button with restore set, and only when the trace panel exists.
    if (panel > 0) ControleTrace(panel, TRACE_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
}

int ZoomDisplayedIndex() {
    return gZoomIndex;
}


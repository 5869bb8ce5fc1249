// The display zoom of the teaching edition's main window: a window over the
// instrument's record shown on graph 41, with the whole record on the
// overview graph 43 and its frame, paging and stepping buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/TraceZoomMath.h"
#include "teaching/LienM.h"
#include "teaching/Marvilette.h"

namespace teaching {

// Holds the zoom window as drawn on the overview: its start, end and centre, the frame plot
// handle, the ratio cut to an int and the trigger delay.
RecordZoomM Zoom_TR;

namespace {

// Time-base indices are clamped to 0..34, so Tbase(40) reads TbaseRangeAt(34).
constexpr int kLastIndex = 34;
constexpr double kLargestRatio = 20.0;
// The zoom band controls, shown together by ZoomOn and hidden together by AffichageZoomOff.
const int kBandControls[] = {M_OVERVIEW,          M_STEP_LEFT,        M_PAGE_LEFT,
                             M_STEP_RIGHT,        M_PAGE_RIGHT,       M_OVERVIEW_TRIG_LEVEL,
                             M_OVERVIEW_TRIG_POS, M_OVERVIEW_TRIGGER, M_OVERVIEW_TIME};

int MainPanel() {
    return FenPrinc[FenCtrlM].load();
}

double Tbase(int index) {
    return TbaseRangeAt(std::clamp(index, 0, kLastIndex));
}

// The current ratio, or the whole record when the settings hold none usable.
double CurrentRatio() {
    return UsableRatio(data.decimation);
}

// The page and step buttons of this window by the role they share with the
// full program's trace window.
int SharedPagingControl(int control) {
    // Any other control maps to 0, which ControlReglageMem ignores.
    switch (control) {
    case M_PAGE_RIGHT: return 36;
    case M_PAGE_LEFT: return 37;
    case M_STEP_RIGHT: return 38;
    case M_STEP_LEFT: return 40;
    default: return 0;
    }
}

OverviewWindow CurrentOverview() {
    return OverviewOfRecord(Zoom_TR);
}

void StoreOverview(const OverviewWindow& w) {
    StoreOverviewInRecord(w, &Zoom_TR);
}

// The window's frame on the overview graph.
void DrawFrame(int panel) {
    // The previous frame is deleted first, so only one frame is ever on the overview. The
    // rectangle spans windowStart to windowEnd horizontally and 5 to 251 vertically.
    if (Zoom_TR.framePlot > 0) DeleteGraphPlot(panel, M_OVERVIEW, Zoom_TR.framePlot, VAL_DELAYED_DRAW);
    const int plot =
        PlotRectangle(panel, M_OVERVIEW, Zoom_TR.windowStart, 251, Zoom_TR.windowEnd, 5, VAL_WHITE, VAL_TRANSPARENT);
    Zoom_TR.framePlot = plot > 0 ? plot : 0;
}

void ShowTimePerDiv(int panel, int index) {
    SetCtrlVal(panel, M_TIME_PER_DIV, Format_uniteText(Tbase(index), "s/div").c_str());
}

void SendZoom(double ratio) {
    DialComGuard token;
    ZoomH(session, data.zoomStart, static_cast<float>(ratio));
}

// The kept zoom values are passed in and written back, because ChooseZoomOn may change them. The
// restore flag comes from eventData1 in ControleTrace.
void ZoomOn(int panel, bool restore) {
    DataTrace.zoomOn = 1;
    KeptZoom kept{DataTrace.savedRatio, DataTrace.savedZoomStart, DataTrace.savedZoomIndex, DataTrace.zoomBaseIndex};
    const ZoomOnChoice choice = ChooseZoomOn(restore, data.requestedTimeBaseIndex, data.timeBaseIndex, CurrentRatio(),
                                             data.zoomStart, data.triggerDelay, &kept, TbaseRangeAt);
    DataTrace.zoomBaseIndex = kept.baseIndex;
    DataTrace.savedRatio = kept.ratio;
    DataTrace.savedZoomStart = kept.start;
    DataTrace.savedZoomIndex = kept.displayedIndex;
    const double r = choice.ratio;
    const int z = choice.displayedIndex;
    data.zoomStart = choice.zoomStart;
    data.decimation = static_cast<float>(r);
    DataTrace.zoomIndex = z;
    {
        DialComGuard token;
        ZoomH(session, data.zoomStart, static_cast<float>(r));
        data.zoomMode = 2;
        for (int c : kBandControls) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
        SetCtrlVal(panel, M_OVERVIEW_TIME,
                   Format_uniteText(Tbase(std::max<int>(data.timeBaseIndex, 6)), "s/div").c_str());
        SetCtrlAttribute(panel, M_ZOOM_ON, ATTR_VISIBLE, 0);
        for (int c : {M_ZOOM_IN, M_ZOOM_OUT, M_ZOOM_OFF}) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
        teaching::AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
        TakeNewPosition();
        MajPanelTrace();
        ShowTimePerDiv(panel, z);
        // The ratio is truncated here: 2.5 is stored as 2.
        Zoom_TR.ratio = static_cast<int>(r);
        Zoom_TR.triggerDelay = data.triggerDelay;
        AffichageZoom();
        AfficheRepere();
        DetectionCurseurs();
    }
    // Sent as a value change, so ReglageMem only moves the frame and the trigger indicator and
    // stops before sending the zoom a second time.
    teaching::ReglageMem(panel, M_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
    SetActiveCtrl(panel, M_ZOOM_OFF);
}

void ZoomStep(int panel, bool in) {
    if (!DataTrace.zoomOn) return;
    double r = CurrentRatio();
    // For example, r = 2 and zoomStart = 1000 give 3500, and ZoomWindowStart places the new window
    // from that point for the new ratio.
    const double centre = std::trunc(1250.0 * r + data.zoomStart);
    const ZoomSteps now{r, DataTrace.zoomIndex};
    const ZoomSteps step = in ? ZoomInStep(DataTrace.zoomBaseIndex, now, TbaseRangeAt)
                              : ZoomOutStep(DataTrace.zoomBaseIndex, now, kLargestRatio, TbaseRangeAt);
    r = step.ratio;
    const int z = step.displayedIndex;
    data.decimation = static_cast<float>(r);
    data.zoomStart = ZoomWindowStart(centre, r);
    DataTrace.zoomIndex = z;
    // The saved values follow each step, so a later restoring ZoomOn comes back to this window.
    DataTrace.savedRatio = r;
    DataTrace.savedZoomStart = data.zoomStart;
    DataTrace.savedZoomIndex = z;
    {
        DialComGuard token;
        ZoomH(session, data.zoomStart, static_cast<float>(r));
        TakeNewPosition();
        MajPanelTrace();
        ShowTimePerDiv(panel, z);
        Zoom_TR.ratio = static_cast<int>(r);
        AffichageZoom();
        DetectionCurseurs();
    }
    teaching::ReglageMem(panel, M_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
}

void ZoomOff() {
    AffichageZoomOff();
    // A requested time base below index 6 is raised to 6, and the current one follows it.
    if (data.requestedTimeBaseIndex < 6) {
        data.requestedTimeBaseIndex = 6;
        data.timeBaseIndex = 6;
    }
    data.zoomMode = 0;
    data.zoomStart = 0;
    data.decimation = 20.0f;
    {
        DialComGuard token;
        ZoomH(session, 0, 20.0f);
        MAJ_controleScope();
        TakeNewPosition();
        DetectionCurseurs();
    }
    MajPanelTrace();
}

}  // namespace

void AffichageZoomOff() {
    // The zoom flag is cleared even without a panel, so DrawTrace stops drawing the zoomed view.
    DataTrace.zoomOn = 0;
    const int panel = MainPanel();
    if (panel <= 0) return;
    DeleteGraphPlot(panel, M_OVERVIEW, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    Zoom_TR.framePlot = 0;
    for (int c : kBandControls) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);
    for (int c : {M_ZOOM_IN, M_ZOOM_OUT, M_ZOOM_OFF}) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panel, M_ZOOM_ON, ATTR_VISIBLE, 1);
    ShowTimePerDiv(panel, data.timeBaseIndex);
    teaching::AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

void AffichageZoom() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    DeleteGraphPlot(panel, M_OVERVIEW, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    Zoom_TR.framePlot = 0;
    // The overview is rebuilt from the current start and the integer ratio, and the graph cursor
    // is placed at its centre, 128 high.
    StoreOverview(OverviewOf(data.zoomStart, Zoom_TR.ratio));
    DrawFrame(panel);
    SetGraphCursor(panel, M_OVERVIEW, 1, Zoom_TR.windowCentre, 128);
}

int ReglageMem(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_VAL_CHANGED && event != EVENT_COMMIT) return 0;
    if (!DataTrace.zoomOn || panel <= 0) return 0;
    double x = 0, y = 0;
    GetGraphCursor(panel, control, 1, &x, &y);
    // MoveOverview gives both the window for the cursor's x and the cursor x to show, which the
    // cursor is then moved to.
    const OverviewMove m = MoveOverview(x, Zoom_TR.ratio, CurrentOverview());
    SetGraphCursor(panel, control, 1, m.cursorX, 128);
    StoreOverview(m.window);
    DrawFrame(panel);
    // Where the trigger lies against the window.
    Zoom_TR.triggerDelay = data.triggerDelay;
    int graphWidth = 0;
    GetCtrlAttribute(panel, M_GRAPH, ATTR_WIDTH, &graphWidth);
    const TriggerIndicator t = TriggerIndicatorFor(m.window, Zoom_TR.triggerDelay, DataTrace.graphLeft, graphWidth);
    SetCtrlVal(panel, M_OVERVIEW_TRIGGER, t.text);
    SetCtrlAttribute(panel, M_OVERVIEW_TRIGGER, ATTR_LEFT, t.left);
    // A value change only previews the window. Only a commit sets zoomStart, saves it, sends it
    // with the current decimation and repositions the trigger.
    if (event != EVENT_COMMIT) return 0;
    data.zoomStart = ZoomStartOf(m.window);
    DataTrace.savedZoomStart = data.zoomStart;
    SendZoom(data.decimation);
    PositionTrigger();
    ValeurCurseurs();
    // The focus stays where the user left it.
    DialComGuard token;
    DetectionCurseurs();
    return 0;
}

// The overview cursor is moved by PagedOverviewX for the button's shared role, then committed
// through ReglageMem exactly as a drag would be.
int ControlReglageMem(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT || !DataTrace.zoomOn) return 0;
    const int shared = SharedPagingControl(control);
    if (shared == 0) return 0;
    double x = 0, y = 0;
    GetGraphCursor(panel, M_OVERVIEW, 1, &x, &y);
    SetGraphCursor(panel, M_OVERVIEW, 1, PagedOverviewX(shared, x, CurrentOverview()), 128);
    return teaching::ReglageMem(panel, M_OVERVIEW, EVENT_COMMIT, nullptr, 0, 0);
}

int ControleTrace(int panel, int control, int event, void*, int eventData1, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    // A nonzero eventData1 asks ZoomOn to restore the saved zoom.
    case M_ZOOM_ON: ZoomOn(panel, eventData1 != 0); break;
    case M_ZOOM_IN: ZoomStep(panel, true); break;
    case M_ZOOM_OUT: ZoomStep(panel, false); break;
    case M_ZOOM_OFF: ZoomOff(); break;
    default: break;
    }
    return 0;
}

}  // namespace teaching

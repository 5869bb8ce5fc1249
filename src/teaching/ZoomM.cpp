// The display zoom of the teaching edition's main window: a window over the
// instrument's record shown on graph 41, with the whole record on the
// overview graph 43 and its frame, paging and stepping buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "teaching/LienM.h"
#include "teaching/Marvilette.h"

namespace teaching {

RecordZoomM Zoom_TR;

namespace {

constexpr int kLastIndex = 34;
constexpr double kLargestRatio = 20.0;
const int kBandControls[] = {M_OVERVIEW,          M_STEP_LEFT,        M_PAGE_LEFT,
                             M_STEP_RIGHT,        M_PAGE_RIGHT,       M_OVERVIEW_TRIG_LEVEL,
                             M_OVERVIEW_TRIG_POS, M_OVERVIEW_TRIGGER, M_OVERVIEW_TIME};

int MainPanel() {
    return FenPrinc[FenCtrlM].load();
}

double Tbase(int index) {
    return TbaseRangeAt(std::clamp(index, 0, kLastIndex));
}

void ShowTimePerDiv(int panel, int index) {
    SetCtrlVal(panel, M_TIME_PER_DIV, Format_uniteText(Tbase(index), "s/div").c_str());
}

void SendZoom(double ratio) {
    DialComGuard token;
    ZoomH(session, data.zoomStart, static_cast<float>(ratio));
}

void ZoomOn(int panel) {
    DataTrace.zoomOn = 1;
    double r = data.decimation > 0 ? data.decimation : kLargestRatio;
    int z = data.timeBaseIndex;
    if (DataTrace.savedRatio == 0 || DataTrace.savedRatio == kLargestRatio ||
        DataTrace.zoomBaseIndex != data.timeBaseIndex) {
        // Nothing kept for this time base: one step in from the whole record.
        DataTrace.zoomBaseIndex = data.timeBaseIndex;
        if (z != 0 && r != 1.0) {
            const double next = Tbase(z - 1) * 20.0 / Tbase(DataTrace.zoomBaseIndex);
            if (next >= 1.0) {
                r = next;
                z = z - 1;
            }
        }
        data.zoomStart = ZoomStartFor(25000, r);
        DataTrace.savedRatio = r;
        DataTrace.savedZoomStart = data.zoomStart;
        DataTrace.savedZoomIndex = z;
    } else {
        DataTrace.zoomBaseIndex = data.timeBaseIndex;
        r = DataTrace.savedRatio;
        data.zoomStart = DataTrace.savedZoomStart;
        z = DataTrace.savedZoomIndex;
    }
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
        newPos.store(1);
        MajPanelTrace();
        ShowTimePerDiv(panel, z);
        Zoom_TR.ratio = static_cast<int>(r);
        Zoom_TR.triggerDelay = data.triggerDelay;
        AffichageZoom();
        AfficheRepere();
        DetectionCurseurs();
    }
    teaching::ReglageMem(panel, M_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
    SetActiveCtrl(panel, M_ZOOM_OFF);
}

void ZoomStep(int panel, bool in) {
    if (!DataTrace.zoomOn) return;
    double r = data.decimation > 0 ? data.decimation : kLargestRatio;
    int z = DataTrace.zoomIndex;
    const double centre = std::trunc(1250.0 * r + data.zoomStart);
    if (in) {
        if (z != 0 && r != 1.0) {
            const double next = std::trunc(Tbase(z - 1) * 20.0 / Tbase(DataTrace.zoomBaseIndex) + 0.5);
            if (next > 0.9) {
                r = next;
                z = z - 1;
            }
        }
    } else if (z != kLastIndex && r < kLargestRatio) {
        r = std::min(Tbase(z + 1) * 20.0 / Tbase(DataTrace.zoomBaseIndex), kLargestRatio);
        z = z + 1;
    }
    data.decimation = static_cast<float>(r);
    data.zoomStart = ZoomStartFor(centre, r);
    DataTrace.zoomIndex = z;
    DataTrace.savedRatio = r;
    DataTrace.savedZoomStart = data.zoomStart;
    DataTrace.savedZoomIndex = z;
    {
        DialComGuard token;
        ZoomH(session, data.zoomStart, static_cast<float>(r));
        newPos.store(1);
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
        newPos.store(1);
        DetectionCurseurs();
    }
    MajPanelTrace();
}

}  // namespace

int ZoomStartFor(double centre, double ratio) {
    double start = std::max(std::trunc(centre - 1250.0 * ratio), 0.0);
    start = std::min(start, std::trunc(50000.0 - 2500.0 * ratio));
    return static_cast<int>(std::max(start, 0.0));
}

void AffichageZoomOff() {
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
    const int w = static_cast<int>(2500.0 * Zoom_TR.ratio / 20.0);
    Zoom_TR.windowStart = data.zoomStart * 2500 / 50000;
    Zoom_TR.windowCentre = Zoom_TR.windowStart + w / 2;
    Zoom_TR.windowEnd = Zoom_TR.windowStart + w;
    Zoom_TR.framePlot =
        PlotRectangle(panel, M_OVERVIEW, Zoom_TR.windowStart, 251, Zoom_TR.windowEnd, 5, VAL_WHITE, VAL_TRANSPARENT);
    SetGraphCursor(panel, M_OVERVIEW, 1, Zoom_TR.windowCentre, 128);
}

int ReglageMem(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_VAL_CHANGED && event != EVENT_COMMIT) return 0;
    if (!DataTrace.zoomOn) return 0;
    const int w = std::max(1, static_cast<int>(2500.0 * Zoom_TR.ratio / 20.0));
    double x = 0, y = 0;
    GetGraphCursor(panel, control, 1, &x, &y);
    x = std::clamp(x, w / 2.0, 2500.0 - w / 2.0);
    SetGraphCursor(panel, control, 1, x, 128);
    const int c = static_cast<int>(x);
    if (c > Zoom_TR.windowCentre) {
        Zoom_TR.windowEnd = std::min(c + w / 2, 2500);
        Zoom_TR.windowStart = Zoom_TR.windowEnd - w;
        Zoom_TR.windowCentre = Zoom_TR.windowEnd - w / 2;
    } else {
        Zoom_TR.windowStart = c - w / 2 < 1 ? 0 : c - w / 2;
        Zoom_TR.windowCentre = Zoom_TR.windowStart + w / 2;
        Zoom_TR.windowEnd = Zoom_TR.windowStart + w;
    }
    if (Zoom_TR.framePlot > 0) DeleteGraphPlot(panel, control, Zoom_TR.framePlot, VAL_DELAYED_DRAW);
    Zoom_TR.framePlot =
        PlotRectangle(panel, control, Zoom_TR.windowStart, 251, Zoom_TR.windowEnd, 5, VAL_WHITE, VAL_TRANSPARENT);
    // Where the trigger lies against the window.
    Zoom_TR.triggerDelay = data.triggerDelay;
    const double e = Zoom_TR.windowEnd * 20.0, s = Zoom_TR.windowStart * 20.0,
                 t = -static_cast<double>(data.triggerDelay);
    const int L = DataTrace.graphLeft;
    int graphWidth = 0;
    GetCtrlAttribute(panel, M_GRAPH, ATTR_WIDTH, &graphWidth);
    if (t > e) {
        SetCtrlVal(panel, M_OVERVIEW_TRIGGER, "T>");
        SetCtrlAttribute(panel, M_OVERVIEW_TRIGGER, ATTR_LEFT, L + graphWidth - 23);
    } else if (t < s) {
        SetCtrlVal(panel, M_OVERVIEW_TRIGGER, "<T");
        SetCtrlAttribute(panel, M_OVERVIEW_TRIGGER, ATTR_LEFT, L);
    } else {
        SetCtrlVal(panel, M_OVERVIEW_TRIGGER, "T");
        SetCtrlAttribute(panel, M_OVERVIEW_TRIGGER, ATTR_LEFT,
                         L + static_cast<int>((graphWidth - 26) * (t - s) / std::max(e - s, 1.0)) + 5);
    }
    if (event != EVENT_COMMIT) return 0;
    data.zoomStart = std::min(Zoom_TR.windowStart * 50000 / 2500, 47500);
    DataTrace.savedZoomStart = data.zoomStart;
    SendZoom(data.decimation);
    PositionTrigger();
    ValeurCurseurs();
    SetActiveCtrl(panel, M_GRAPH);
    DialComGuard token;
    DetectionCurseurs();
    return 0;
}

int ControlReglageMem(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT || !DataTrace.zoomOn) return 0;
    const double w = Zoom_TR.windowEnd - Zoom_TR.windowStart;
    double x = 0, y = 0;
    GetGraphCursor(panel, M_OVERVIEW, 1, &x, &y);
    switch (control) {
    case M_PAGE_RIGHT: x = std::min(x + 0.8 * w, 2499.0); break;
    case M_PAGE_LEFT: x = std::max(x - 0.8 * w, 0.0); break;
    case M_STEP_RIGHT: x = std::min(x + 0.1 * w, 2499.0); break;
    case M_STEP_LEFT: x = std::max(x - 0.1 * w, 0.0); break;
    default: return 0;
    }
    SetGraphCursor(panel, M_OVERVIEW, 1, x, 128);
    return teaching::ReglageMem(panel, M_OVERVIEW, EVENT_COMMIT, nullptr, 0, 0);
}

int ControleTrace(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case M_ZOOM_ON: ZoomOn(panel); break;
    case M_ZOOM_IN: ZoomStep(panel, true); break;
    case M_ZOOM_OUT: ZoomStep(panel, false); break;
    case M_ZOOM_OFF: ZoomOff(); break;
    default: break;
    }
    return 0;
}

}  // namespace teaching

// The teaching edition's XY window (panel 9): CH1 against CH2 in a window of
// its own, its position markers (which set the offsets in divisions through
// the main window) and its geometry kept in the data file.
#include <algorithm>
#include <cmath>
#include <string>

#include "teaching/LienM.h"
#include "teaching/Marvilette.h"

namespace teaching {

std::atomic<int> AfficheTraceXY{0};

namespace {

enum {
    XYM_LABEL_X_CH1 = 2,
    XYM_LABEL_Y_CH1 = 4,
    XYM_MARKER_Y_CH1 = 6,
    XYM_MARKER_Y_CH2 = 7,
    XYM_MARKER_X_CH1 = 8,
    XYM_MARKER_X_CH2 = 9,
    XYM_INFO_Y = 22,
    XYM_INFO_X = 23,
    XYM_GRAPH = 24,
};

int Panel() {
    return FenPrinc[FenXYM].load();
}
int Position(int s) {
    return s == 0 ? DataTrace.positionCh1 : DataTrace.positionCh2;
}

void Layout(int panel) {
    int h = 0, w = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    GetPanelAttribute(panel, ATTR_WIDTH, &w);
    SetCtrlAttribute(panel, XYM_GRAPH, ATTR_LEFT, DataTrace.xyGraphLeft);
    SetCtrlAttribute(panel, XYM_GRAPH, ATTR_HEIGHT, std::max(h, 20));
    SetCtrlAttribute(panel, XYM_GRAPH, ATTR_WIDTH, std::max(w + 8 - DataTrace.xyGraphLeft, 20));
    AfficheRepereXY();
    ProcessDrawEvents();
}

}  // namespace

void CreatePanelTraceXY() {
    if (Panel() > 0) return;
    const int panel = LoadPanel(0, kResourceFile, FenXYM);
    if (panel <= 0) return;
    FenPrinc[FenXYM] = panel;
    DataTrace.xyGraphLeft = -2;
    GeometryM g = Setup.windowGeometry[GEOM_M_XY];
    if (g.top < 23) g.top = 22;
    if (g.left < 1) g.left = 0;
    SetPanelPos(panel, g.top, g.left);
    if (g.height > 0 && g.width > 0) SetPanelSize(panel, g.height, g.width);
    const int main = FenPrinc[FenCtrlM].load();
    char x[200] = "CH1", y[200] = "CH2";
    if (main > 0) {
        GetInfosVoie(main, data.xySourceX == 1 ? 1 : 0, x, sizeof x);
        GetInfosVoie(main, data.xySourceY == 1 ? 1 : 0, y, sizeof y);
    }
    SetCtrlVal(panel, XYM_INFO_X, x);
    SetCtrlVal(panel, XYM_INFO_Y, y);
    SetCtrlAttribute(panel, XYM_INFO_X, ATTR_TEXT_COLOR, static_cast<int>(zrn::Edition().traceColour[0]));
    SetCtrlAttribute(panel, XYM_INFO_Y, ATTR_TEXT_COLOR, static_cast<int>(zrn::Edition().traceColour[1]));
    const std::string title = std::string("- ") + titreXY();
    SetPanelAttribute(panel, ATTR_TITLE, title.c_str());
    AfficheTraceXY = 1;
    DisplayPanel(panel);
    Layout(panel);
    if (main > 0) SetMenuBarAttribute(GetPanelMenuBar(main), MI_XY, ATTR_CHECKED, 1);
}

int AjustTraceXY(int panel, int event, void*, int, int) {
    if (event == EVENT_CLOSE) {
        data.xyShown = static_cast<int16_t>(data.xyShown & ~0x2);
        AfficheTraceXY = 0;
        GeometryM& g = Setup.windowGeometry[GEOM_M_XY];
        GetPanelAttribute(panel, ATTR_TOP, &g.top);
        GetPanelAttribute(panel, ATTR_LEFT, &g.left);
        GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
        GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
        DiscardPanel(panel);
        FenPrinc[FenXYM] = 0;
        const int main = FenPrinc[FenCtrlM].load();
        if (main > 0) SetMenuBarAttribute(GetPanelMenuBar(main), MI_XY, ATTR_CHECKED, 0);
    } else if (event == EVENT_PANEL_SIZE) {
        Layout(panel);
    }
    return 0;
}

void AfficheRepereXY() {
    const int panel = Panel();
    if (panel <= 0) return;
    int h = 0, w = 0;
    GetCtrlAttribute(panel, XYM_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h);
    GetCtrlAttribute(panel, XYM_GRAPH, ATTR_PLOT_AREA_WIDTH, &w);
    for (int c = XYM_LABEL_X_CH1; c <= XYM_MARKER_X_CH2; ++c) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);
    const int left = DataTrace.xyGraphLeft;
    const int sx = data.xySourceX == 1 ? 1 : 0, sy = data.xySourceY == 1 ? 1 : 0;
    if ((DataTrace.channelMask >> sx) & 1) {
        const int p = Position(sx);
        double x = p > 88 ? w + 15 : p < -88 ? 2 : (4.0 + p / 22.0) * w / 8.0 + 8.0;
        const int xi = static_cast<int>(x);
        SetCtrlAttribute(panel, XYM_MARKER_X_CH1 + sx, ATTR_TOP, 0);
        SetCtrlAttribute(panel, XYM_MARKER_X_CH1 + sx, ATTR_LEFT, xi + left);
        SetCtrlAttribute(panel, XYM_LABEL_X_CH1 + sx, ATTR_TOP, 0);
        SetCtrlAttribute(panel, XYM_LABEL_X_CH1 + sx, ATTR_LEFT, xi + 3 + left);
        SetCtrlAttribute(panel, XYM_MARKER_X_CH1 + sx, ATTR_VISIBLE, 1);
        SetCtrlAttribute(panel, XYM_LABEL_X_CH1 + sx, ATTR_VISIBLE, 1);
    }
    if ((DataTrace.channelMask >> sy) & 1) {
        const int p = Position(sy);
        double y = p > 88 ? 0 : p < -88 ? h + 8 : (4.0 - p / 22.0) * h / 8.0 + 8.0;
        const int yi = static_cast<int>(y);
        SetCtrlAttribute(panel, XYM_MARKER_Y_CH1 + sy, ATTR_LEFT, std::max(left, 0));
        SetCtrlAttribute(panel, XYM_MARKER_Y_CH1 + sy, ATTR_TOP, yi);
        SetCtrlAttribute(panel, XYM_LABEL_Y_CH1 + sy, ATTR_LEFT, std::max(left, 0));
        SetCtrlAttribute(panel, XYM_LABEL_Y_CH1 + sy, ATTR_TOP, yi - 9);
        SetCtrlAttribute(panel, XYM_MARKER_Y_CH1 + sy, ATTR_VISIBLE, 1);
        SetCtrlAttribute(panel, XYM_LABEL_Y_CH1 + sy, ATTR_VISIBLE, 1);
    }
}

int RefVoieXY(int panel, int control, int event, void*, int eventData1, int) {
    if (event != EVENT_MARKER_MOVED) return 0;
    double d = 0.0;
    int k = 0;
    if (control == XYM_MARKER_Y_CH1 || control == XYM_MARKER_Y_CH2) {
        k = control - XYM_MARKER_Y_CH1;
        int h = 0;
        GetCtrlAttribute(panel, XYM_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h);
        if (h < 8) return 0;
        const int t = std::clamp(eventData1 - 8, 0, h);
        d = (h - t) / (h / 8.0) - 4.0;
    } else if (control == XYM_MARKER_X_CH1 || control == XYM_MARKER_X_CH2) {
        k = control - XYM_MARKER_X_CH1;
        int w = 0;
        GetCtrlAttribute(panel, XYM_GRAPH, ATTR_PLOT_AREA_WIDTH, &w);
        if (w < 8) return 0;
        const int t = std::clamp(eventData1 - std::max(DataTrace.xyGraphLeft, 0) - 8, 0, w);
        d = 4.0 - (w - t) / (w / 8.0);
    } else {
        return 0;
    }
    const int main = FenPrinc[FenCtrlM].load();
    if (main <= 0) return 0;
    SetCtrlVal(main, M_OFFSET_TWIN_CH1 + k, d);
    SetCtrlVal(main, M_OFFSET_CH1 + k, d);
    teaching::ControleScope(main, M_OFFSET_CH1 + k, EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

void DrawXYFigure() {
    const int panel = Panel();
    if (panel <= 0) return;
    const int sx = data.xySourceX == 1 ? 1 : 0, sy = data.xySourceY == 1 ? 1 : 0;
    DeleteGraphPlot(panel, XYM_GRAPH, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    if (!DataTrace.traceShown[sx] || !DataTrace.traceShown[sy]) {
        RefreshGraph(panel, XYM_GRAPH);
        return;
    }
    int32_t fx[kPointsM], fy[kPointsM];
    if (RefSlotFilledM(sx) && RefSlotFilledM(sy)) {
        BuildYSequence(PtRef[sx], fx);
        BuildYSequence(PtRef[sy], fy);
        PlotPolygon(panel, XYM_GRAPH, fx, fy, kPointsM, VAL_INTEGER, VAL_INTEGER, kCouleurXYReference,
                    kCouleurXYReference);
    }
    BuildYSequence(Pt[sx], fx);
    BuildYSequence(Pt[sy], fy);
    PlotPolygon(panel, XYM_GRAPH, fx, fy, kPointsM, VAL_INTEGER, VAL_INTEGER, kCouleurXYLive, kCouleurXYLive);
    RefreshGraph(panel, XYM_GRAPH);
}

}  // namespace teaching

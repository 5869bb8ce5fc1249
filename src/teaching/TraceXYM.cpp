// The teaching edition's XY window (panel 9): CH1 against CH2 in a window of
// its own. Its layout, markers, cursors and readouts are the full program's XY
// view (windows/views/TraceXY) on this edition's display state, with the
// XY window's own left edge `xyGraphLeft`; the markers set the offsets in
// divisions through the main window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "teaching/LienM.h"
#include "windows/common/Fenetres.h"
#include "teaching/Marvilette.h"
#include "windows/views/TraceXY.h"

namespace teaching {

std::atomic<int> AfficheTraceXY{0};

namespace {

int Panel() {
    return FenPrinc[FenXYM].load();
}
int SourceX() {
    return data.xySourceX == 1 ? 1 : 0;
}
int SourceY() {
    return data.xySourceY == 1 ? 1 : 0;
}

// This edition's window on its display state: the XY window's own left edge,
// the edition's colours, its two reference slots.
XYWindowState State() {
    const auto& ed = zrn::Edition();
    XYWindowState s;
    s.panel = Panel();
    XYTakeDisplayState(s, DataTrace, &DataTrace.xyGraphLeft);
    for (int k = 0; k < 2; ++k) {
        s.traceColour[k] = static_cast<int>(ed.traceColour[k]);
        s.referenceColour[k] = static_cast<int>(ed.referenceColour[k]);
        s.referenceText[k] = UnitRef[k];
    }
    s.referencesStored = RefSlotFilledM(SourceX()) && RefSlotFilledM(SourceY());
    // The channel texts stay as the opening left them.
    s.infoTextsFollowMarkers = false;
    return s;
}

// The channel text of a source: "CH1" or "CH2" followed by what the edition's
// GetInfosVoie writes.
std::string ChannelText(int main, int source) {
    char info[200] = {};
    std::snprintf(info, sizeof info, "%s", source == 0 ? "CH1" : "CH2");
    if (main > 0) GetInfosVoie(main, source, info, sizeof info);
    return info;
}

}  // namespace

void MajInfosXY() {
    const int panel = Panel(), main = FenPrinc[FenCtrlM].load();
    if (panel <= 0) return;
    SetCtrlVal(panel, XY_INFO_X, ChannelText(main, SourceX()).c_str());
    SetCtrlVal(panel, XY_INFO_Y, ChannelText(main, SourceY()).c_str());
}

void CreatePanelTraceXY() {
    if (Panel() > 0) return;
    const int panel = LoadPanel(0, kResourceFile, FenXYM);
    if (panel <= 0) return;
    FenPrinc[FenXYM] = panel;
    GeometryM g = Setup.windowGeometry[GEOM_M_XY];
    if (g.top < 23) g.top = 22;
    if (g.left < 1) g.left = 0;
    SetPanelPos(panel, g.top, g.left);
    if (g.height > 0 && g.width > 0) SetPanelSize(panel, g.height, g.width);
    AfficheTraceXY = 1;
    const auto& ed = zrn::Edition();
    const int sx = SourceX(), sy = SourceY();
    for (int k = 0; k < 2; ++k) {
        const int colour = static_cast<int>(ed.traceColour[k]);
        for (int c : {XY_MARKER_Y_CH1 + k, XY_MARKER_X_CH1 + k, XY_LABEL_X_CH1 + k, XY_LABEL_Y_CH1 + k})
            SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, colour);
    }
    const int main = FenPrinc[FenCtrlM].load();
    MajInfosXY();
    SetCtrlAttribute(panel, XY_INFO_X, ATTR_TEXT_COLOR, static_cast<int>(ed.traceColour[sx]));
    SetCtrlAttribute(panel, XY_INFO_Y, ATTR_TEXT_COLOR, static_cast<int>(ed.traceColour[sy]));
    SetCtrlAttribute(panel, XY_TITLE_X, ATTR_TEXT_COLOR, static_cast<int>(ed.traceColour[sx]));
    SetCtrlAttribute(panel, XY_TITLE_Y, ATTR_TEXT_COLOR, static_cast<int>(ed.traceColour[sy]));
    const std::string title = std::string("- ") + titreXY();
    SetPanelAttribute(panel, ATTR_TITLE, title.c_str());
    AffichageCurseursXY();
    teaching::AjustTraceXY(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    // At its built-in place it opens beside the main window (under it on a narrow screen), its
    // title bar clear of the main window's real frame.
    const GeometryM& kept = Setup.windowGeometry[GEOM_M_XY];
    const bool builtIn = kept.top == kGeometryXYDefaut.top && kept.left == kGeometryXYDefaut.left;
    PlacePanel(panel, builtIn ? PlaceFreedom::BuiltIn : PlaceFreedom::Kept, {main}, PanelSize::LaysItselfOut);
    DisplayPanel(panel);
    if (main > 0) SetMenuBarAttribute(GetPanelMenuBar(main), MI_XY, ATTR_CHECKED, 1);
}

int AjustTraceXY(int panel, int event, void*, int, int) {
    if (event == EVENT_CLOSE) {
        data.xyShown = static_cast<int16_t>(data.xyShown & ~0x2);
        AfficheTraceXY = 0;
        KeepPlaceAndSize(panel, Setup.windowGeometry[GEOM_M_XY]);
        DiscardPanel(panel);
        FenPrinc[FenXYM] = 0;
        const int main = FenPrinc[FenCtrlM].load();
        if (main > 0) SetMenuBarAttribute(GetPanelMenuBar(main), MI_XY, ATTR_CHECKED, 0);
    } else if (event == EVENT_PANEL_SIZE && panel > 0 && panel == Panel()) {
        XYLayout(State());
    }
    return 0;
}

int RefVoieXY(int, int control, int event, void*, int eventData1, int) {
    double d = 0.0;
    int k = 0;
    if (!XYMarkerDropped(State(), control, event, eventData1, &k, &d)) return 0;
    const int main = FenPrinc[FenCtrlM].load();
    if (main <= 0) return 0;
    // Divisions, not volts: the offsets of this edition are typed in divisions.
    SetCtrlVal(main, M_OFFSET_TWIN_CH1 + k, d);
    SetCtrlVal(main, M_OFFSET_CH1 + k, d);
    teaching::ControleScope(main, M_OFFSET_CH1 + k, EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

void AfficheRepereXY() {
    XYPlaceMarkers(State());
}

void AffichageCurseursXY() {
    const int panel = Panel();
    if (panel <= 0) return;
    // The readout column moved the graph's left edge: lay the window out again.
    if (XYCursorSet(State())) XYLayout(State());
    AfficheRepereXY();
}

void ValeurCurseursXY() {
    XYCursorReadouts(State());
}

int ReglageXY(int panel, int control, int event, void*, int, int) {
    return XYGraphEvent(panel, control, event, &teaching::ValeurCurseursXY);
}

void DrawXYFigure() {
    const int panel = Panel();
    if (panel <= 0) return;
    const int sx = data.xySourceX == 1 ? 1 : 0, sy = data.xySourceY == 1 ? 1 : 0;
    DeleteGraphPlot(panel, XY_GRAPH, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    if (!DataTrace.traceShown[sx] || !DataTrace.traceShown[sy]) {
        RefreshGraph(panel, XY_GRAPH);
        return;
    }
    int32_t fx[kPointsM], fy[kPointsM];
    if (RefSlotFilledM(sx) && RefSlotFilledM(sy)) {
        BuildYSequence(PtRef[sx], fx);
        BuildYSequence(PtRef[sy], fy);
        PlotPolygon(panel, XY_GRAPH, fx, fy, kPointsM, VAL_INTEGER, VAL_INTEGER, kCouleurXYReference,
                    kCouleurXYReference);
    }
    BuildYSequence(Pt[sx], fx);
    BuildYSequence(Pt[sy], fy);
    PlotPolygon(panel, XY_GRAPH, fx, fy, kPointsM, VAL_INTEGER, VAL_INTEGER, kCouleurXYLive, kCouleurXYLive);
    RefreshGraph(panel, XY_GRAPH);
}

}  // namespace teaching

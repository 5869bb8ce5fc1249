// The XY view: opening, closing, layout, position markers, cursors and readouts.
#include "windows/views/TraceXY.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/References.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/SettingsFile.h"
#include "core/LangueTables.h"
#include "core/TraceMath.h"
#include "core/SetupDatabase.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"

// Set to 1 when the XY panel is created and back to 0 when it is closed.
std::atomic<int> AfficheTraceXY{0};

namespace {

constexpr const char* kResourceFile = "Calvendor_VX.uir";
constexpr int kXYPanel = 20;
constexpr int kMainXYSwitch = 58;
constexpr int kMainOffset = 14;  // 14 CH1, 15 CH2
// The ATTR_WINDOW_ZOOM value that Layout treats as maximised.
constexpr int kWindowMaximised = 1;
constexpr int kCursor1Colour = 0x0000FF;
constexpr int kCursor2Colour = 0x800080;

// Kept cursor positions, graph coordinates.
double g_keptX[2] = {192.0, 64.0};
// Cursor positions used until KeepCursors first reads them from the graph.
double g_keptY[2] = {64.0, 192.0};

int Panel() {
    return FenPrinc[FenXY].load();
}

void SetVisible(int panel, int control, bool visible) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0);
}

int SourceX() {
    // Any source value other than 1 selects channel 0.
    return data.xySourceX == 1 ? 1 : 0;
}
int SourceY() {
    return data.xySourceY == 1 ? 1 : 0;
}
bool Shown(int s) {
    // Source 0 is channel 1, and any other value is channel 2.
    return s == 0 ? data.shownCh1 != 0 : data.shownCh2 != 0;
}
bool Memory(int s) {
    return s == 0 ? data.memorySlot1 != 0 : data.memorySlot2 != 0;
}
double ScaleOf(int s) {
    return static_cast<double>(dataTrace[s].probeCoefficient) * SensRangeAt(dataTrace[s].sensitivityIndex);
}

void KeepCursors(int panel) {
    // XYLayout and XYCursorSet read the positions here before resizing or reconfiguring the graph.
    // PutCursorsBack then sets the cursors to those values again.
    for (int c = 0; c < 2; ++c) GetGraphCursor(panel, XY_GRAPH, c + 1, &g_keptX[c], &g_keptY[c]);
}

void PutCursorsBack(int panel) {
    for (int c = 0; c < 2; ++c) SetGraphCursor(panel, XY_GRAPH, c + 1, g_keptX[c], g_keptY[c]);
}

// The full program's window: panel 20 on the trace window's display state.
XYWindowState State() {
    XYWindowState s;
    s.panel = Panel();
    // Built fresh on every call. It points at the trace window's shared display state, so writes
    // through it (graphLeft, cursor flags, plot size) change DataTrace.
    XYTakeDisplayState(s, DataTrace, &DataTrace.graphLeft);
    for (int k = 0; k < 2; ++k) {
        s.traceColour[k] = CouleurTrace[k];
        s.referenceColour[k] = CouleurTraceRef[k];
        s.referenceText[k] = UnitRef[k];
    }
    // Reference labels count as stored only when both the X and Y sources have a filled reference
    // slot.
    s.referencesStored = RefSlotFilled(SourceX()) && RefSlotFilled(SourceY());
    s.infoTextsWanted = Setup.verticalScaleShown != 0;
    return s;
}

void Layout(int panel) {
    int maximised = 0;
    GetPanelAttribute(panel, ATTR_WINDOW_ZOOM, &maximised);
    // A maximised window with the vertical scale hidden first runs the vertical scale menu item,
    // then lays out.
    if (maximised == kWindowMaximised && Setup.verticalScaleShown == 0) RunVerticalScaleMenuItem();
    XYLayout(State());
}

void CloseBox() {
    const int main = FenPrinc[FenCtrl].load();
    // Clears the main panel's XY switch and bit 0x2 of xyShown before discarding the panel, so the
    // main window no longer treats the view as open.
    if (main > 0) SetCtrlVal(main, kMainXYSwitch, 0);
    data.xyShown = static_cast<decltype(data.xyShown)>(data.xyShown & ~0x2);
    ClosePanelTraceXY();
}

// "X = CH1", "X = MEM1", "Y = CH2", ...
std::string SourceTitle(char axis, int s) {
    std::string t(1, axis);
    t += " = ";
    t += Memory(s) ? "MEM" : "CH";
    t += s == 0 ? "1" : "2";
    return t;
}

std::string Readout(const char* name, bool shown, double value, const std::string& unit) {
    std::string text = std::string(name) + " = ";
    // With shown false, only "name = " is returned with no value.
    if (!shown) return text;
    const std::string v = Format_uniteText(value, unit.c_str());
    return text + (v.empty() ? "---" : v);
}

}  // namespace

bool XYViewOpen() {
    return Panel() > 0;
}

double XYCursorDivisions(double x, int position) {
    // Graph coordinates 0..255 are centred on 128 and span 8 divisions. The position is subtracted
    // in whole divisions because position/22 is integer division. Example: x=192, position=30
    // gives 8*64/255 - 1 ≈ 1.008.
    return 8.0 * (x - 128.0) / 255.0 - (position / 22);
}

// ---- The full program's window -------------------------------------------------------

void CreatePanelTraceXY() {
    // Opening again discards the existing panel first, so there is only one XY panel.
    if (Panel() > 0) ClosePanelTraceXY();
    const int panel = LoadPanel(0, kResourceFile, kXYPanel);
    // If loading fails, FenXY is not set, and the other functions treat the view as closed.
    if (panel < 0) return;
    FenPrinc[FenXY] = panel;
    const GeometrySlot& g = Setup.windowGeometry[GEOM_XY];
    PutAtRecordedPlace(panel, g);
    AfficheTraceXY = 1;

    const int sx = SourceX(), sy = SourceY();
    SetCtrlAttribute(panel, XY_MARKER_Y_CH1, ATTR_TEXT_COLOR, CouleurTrace[0]);
    SetCtrlAttribute(panel, XY_MARKER_X_CH1, ATTR_TEXT_COLOR, CouleurTrace[0]);
    SetCtrlAttribute(panel, XY_MARKER_Y_CH2, ATTR_TEXT_COLOR, CouleurTrace[1]);
    SetCtrlAttribute(panel, XY_MARKER_X_CH2, ATTR_TEXT_COLOR, CouleurTrace[1]);
    SetCtrlAttribute(panel, XY_LABEL_X_CH1, ATTR_TEXT_COLOR, CouleurTrace[0]);
    SetCtrlAttribute(panel, XY_LABEL_Y_CH1, ATTR_TEXT_COLOR, CouleurTrace[0]);
    SetCtrlAttribute(panel, XY_LABEL_X_CH2, ATTR_TEXT_COLOR, CouleurTrace[1]);
    SetCtrlAttribute(panel, XY_LABEL_Y_CH2, ATTR_TEXT_COLOR, CouleurTrace[1]);
    // The title and info texts take the colour of the channel each axis shows.
    SetCtrlAttribute(panel, XY_TITLE_X, ATTR_TEXT_COLOR, CouleurTrace[sx]);
    SetCtrlAttribute(panel, XY_INFO_X, ATTR_TEXT_COLOR, CouleurTrace[sx]);
    SetCtrlAttribute(panel, XY_TITLE_Y, ATTR_TEXT_COLOR, CouleurTrace[sy]);
    SetCtrlAttribute(panel, XY_INFO_Y, ATTR_TEXT_COLOR, CouleurTrace[sy]);
    SetCtrlAttribute(panel, XY_X1, ATTR_TEXT_COLOR, kCursor1Colour);
    SetCtrlAttribute(panel, XY_Y1, ATTR_TEXT_COLOR, kCursor1Colour);
    SetCtrlAttribute(panel, XY_X2, ATTR_TEXT_COLOR, kCursor2Colour);
    SetCtrlAttribute(panel, XY_Y2, ATTR_TEXT_COLOR, kCursor2Colour);

    const int main = FenPrinc[FenCtrl].load();
    char info[256] = {};
    // The same buffer is reused for the Y source's info text after the X text has been copied into
    // its control.
    GetInfosVoie(main, sx, info);
    SetCtrlVal(panel, XY_INFO_X, info);
    GetInfosVoie(main, sy, info);
    SetCtrlVal(panel, XY_INFO_Y, info);
    SetNamedPanelTitle(panel, NomFichierScope, titreXY());

    // Cursors are set up before layout because AffichageCurseursXY sets graphLeft, which the
    // layout uses for the graph width.
    AffichageCurseursXY();
    AjustTraceXY(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    AffichageGraticule();
    // At its built-in place (a new instrument) it opens beside or under the main window and the
    // trace window, their title bars clear.
    PlacePanel(panel, PlaceFreedomOf(g, GEOM_XY), FullProgramWindows({FenCtrl, FenTrace}), PanelSize::LaysItselfOut);
    DisplayPanel(panel);
}

void ClosePanelTraceXY() {
    // The flag is cleared first, and the window's place and size are saved before the panel is
    // discarded.
    AfficheTraceXY = 0;
    const int panel = Panel();
    if (panel > 0) {
        KeepPlaceAndSize(panel, Setup.windowGeometry[GEOM_XY]);
        DiscardPanel(panel);
    }
    // Zeroing FenXY makes Panel() return 0, so every later call returns early until the panel is
    // created again.
    FenPrinc[FenXY] = 0;
}

int AjustTraceXY(int panel, int event, void*, int, int) {
    switch (event) {
    case EVENT_CLOSE: CloseBox(); break;
    case EVENT_PANEL_SIZE:
        // Size events are acted on only for the current XY panel.
        if (panel > 0 && panel == Panel()) Layout(panel);
        break;
    default: break;
    }
    return 0;
}

void AfficheRepereXY() {
    XYPlaceMarkers(State());
}

int RefVoieXY(int, int control, int event, void*, int eventData1, int) {
    double d = 0.0;
    int k = 0;
    if (!XYMarkerDropped(State(), control, event, eventData1, &k, &d)) return 0;
    // The drop gives the channel and a position in divisions. The main panel's offset is that
    // value times the channel scale, converted to the panel's displayed prefix.
    const double v = ScaleOf(k);
    const UnitPrefix prefix = PrefixForScale(v);
    const int main = FenPrinc[FenCtrl].load();
    // Nothing is sent when the main panel is gone or the product is not finite.
    if (main <= 0 || !std::isfinite(v * d)) return 0;
    SetCtrlVal(main, kMainOffset + k, v * d * prefix.toDisplayed);
    CommitMainPanelControl(kMainOffset + k);
    return 0;
}

void AffichageCurseursXY() {
    const int panel = Panel();
    if (panel <= 0) return;
    // The readout column moved the graph's left edge: lay the window out again.
    if (XYCursorSet(State())) Layout(panel);
    AfficheRepereXY();
}

void ValeurCurseursXY() {
    XYCursorReadouts(State());
}

int ReglageXY(int panel, int control, int event, void*, int, int) {
    return XYGraphEvent(panel, control, event, &ValeurCurseursXY);
}

// ---- Shared by both programs' XY windows ---------------------------------------------

void XYLayout(const XYWindowState& s) {
    const int panel = s.panel;
    if (panel <= 0) return;
    // Positions are kept and restored only when both cursors exist. Otherwise the saved values are
    // left untouched.
    const bool bothCursors = *s.cursor1 != 0 && *s.cursor2 != 0;
    if (bothCursors) KeepCursors(panel);
    int h = 0, w = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    GetPanelAttribute(panel, ATTR_WIDTH, &w);
    *s.plotHeight = h;
    // Graph height and width are never set below 20. Example: a panel width of 800 gives 680 with
    // graphLeft=128, or 810 with graphLeft=-2.
    SetCtrlAttribute(panel, XY_GRAPH, ATTR_HEIGHT, std::max(h, 20));
    *s.plotWidth = w + 8 - *s.graphLeft;
    SetCtrlAttribute(panel, XY_GRAPH, ATTR_WIDTH, std::max(*s.plotWidth, 20));
    SetCtrlAttribute(panel, XY_INFO_X, ATTR_LEFT, *s.graphLeft + 8);
    SetCtrlAttribute(panel, XY_INFO_Y, ATTR_LEFT, *s.graphLeft + 8);
    if (bothCursors) PutCursorsBack(panel);
    XYPlaceMarkers(s);
    ProcessDrawEvents();
}

void XYPlaceMarkers(const XYWindowState& s) {
    const int panel = s.panel;
    if (panel <= 0) return;
    int h = 0, w = 0;
    GetCtrlAttribute(panel, XY_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h);
    GetCtrlAttribute(panel, XY_GRAPH, ATTR_PLOT_AREA_WIDTH, &w);
    // Every marker and label in this ID range is hidden first. Only those of the current X and Y
    // sources are shown again.
    for (int c = XY_LABEL_X_CH1; c <= XY_MARKER_X_CH2; ++c) SetVisible(panel, c, false);
    const int left = *s.graphLeft;

    const int sx = SourceX();
    // Markers are placed only for a source whose channelMask bit is set.
    const bool xOn = (s.channelMask >> sx & 1) != 0;
    if (s.infoTextsFollowMarkers) SetVisible(panel, XY_INFO_X, xOn && s.infoTextsWanted);
    if (xOn) {
        const int p = s.position[sx];
        double x = 0.0;
        int labelOffset = 3, height = 10;
        // Positions beyond ±88 are off the graph, so the marker is pinned at the right or left
        // edge with height 3. Inside that range, w=640 and p=44 give x = (4+2)*80+8 = 488.
        if (p > 88) {
            x = w + 15;
            labelOffset = -8;
            height = 3;
        } else if (p < -88) {
            x = 2;
            height = 3;
        } else {
            x = (4.0 + p / 22.0) * w / 8.0 + 8.0;
        }
        const int marker = XY_MARKER_X_CH1 + sx, label = XY_LABEL_X_CH1 + sx;
        const int xi = static_cast<int>(std::trunc(x));
        SetCtrlAttribute(panel, marker, ATTR_TOP, 0);
        SetCtrlAttribute(panel, label, ATTR_TOP, 0);
        SetCtrlAttribute(panel, marker, ATTR_HEIGHT, height);
        SetCtrlAttribute(panel, marker, ATTR_LEFT, xi + left);
        SetCtrlAttribute(panel, label, ATTR_LEFT, xi + labelOffset + left);
        SetVisible(panel, marker, true);
        SetVisible(panel, label, true);
    }

    const int sy = SourceY();
    const bool yOn = (s.channelMask >> sy & 1) != 0;
    if (s.infoTextsFollowMarkers) SetVisible(panel, XY_INFO_Y, yOn && s.infoTextsWanted);
    if (yOn) {
        const int p = s.position[sy];
        double y = 0.0;
        int labelOffset = 9, width = 10;
        if (p > 88) {
            y = 0;
            labelOffset = -3;
            width = 3;
        } else if (p < -88) {
            y = h + 13;
            width = 3;
        } else {
            // The Y axis runs downward, so the position is subtracted. Example: h=400 and p=44
            // give y = (4-2)*50+8 = 108.
            y = (4.0 - p / 22.0) * h / 8.0 + 8.0;
        }
        const int marker = XY_MARKER_Y_CH1 + sy, label = XY_LABEL_Y_CH1 + sy;
        const int yi = static_cast<int>(std::trunc(y));
        SetCtrlAttribute(panel, marker, ATTR_TOP, yi);
        SetCtrlAttribute(panel, marker, ATTR_WIDTH, width);
        SetCtrlAttribute(panel, label, ATTR_TOP, yi - labelOffset);
        SetCtrlAttribute(panel, marker, ATTR_LEFT, left);
        SetCtrlAttribute(panel, label, ATTR_LEFT, left);
        SetVisible(panel, marker, true);
        SetVisible(panel, label, true);
    }

    SetCtrlAttribute(panel, XY_REF_X, ATTR_TEXT_COLOR, s.referenceColour[sx]);
    SetCtrlVal(panel, XY_REF_X, s.referenceText[sx]);
    SetCtrlAttribute(panel, XY_REF_Y, ATTR_TEXT_COLOR, s.referenceColour[sy]);
    SetCtrlVal(panel, XY_REF_Y, s.referenceText[sy]);
    XYReferenceLabelsShown(panel, s.referencesStored);
    // Both reference labels sit just under the plot area. The Y label starts halfway across the
    // plot width.
    SetCtrlAttribute(panel, XY_REF_X, ATTR_TOP, h - 2);
    SetCtrlAttribute(panel, XY_REF_Y, ATTR_TOP, h - 2);
    SetCtrlAttribute(panel, XY_REF_X, ATTR_LEFT, left + 10);
    SetCtrlAttribute(panel, XY_REF_Y, ATTR_LEFT, w / 2 + 10 + left);
}

bool XYMarkerDropped(const XYWindowState& s, int control, int event, int position, int* channel, double* divisions) {
    const int panel = s.panel;
    if (panel <= 0 || event != EVENT_MARKER_MOVED) return false;
    if (control == XY_MARKER_Y_CH1 || control == XY_MARKER_Y_CH2) {
        const int k = control - XY_MARKER_Y_CH1;
        int h = 0;
        GetCtrlAttribute(panel, XY_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h);
        if (h < 8) return false;  // too small a window to measure against
        // Converts the marker's top to a depth in the plot area. A drop below the area is snapped
        // to the bottom edge, and one above row 8 is treated as the top (t=0).
        int t = position - 8;
        if (t > h) {
            SetCtrlAttribute(panel, control, ATTR_TOP, h + 8);
            SetCtrlAttribute(panel, XY_LABEL_Y_CH1 + k, ATTR_TOP, h - 1);
            t = h;
        }
        if (t < 8) {
            SetCtrlAttribute(panel, control, ATTR_TOP, 8);
            SetCtrlAttribute(panel, XY_LABEL_Y_CH1 + k, ATTR_TOP, -1);
            t = 0;
        }
        *channel = k;
        *divisions = (h - t) / (h / 8.0) - 4.0;
        return true;
    }
    if (control == XY_MARKER_X_CH1 || control == XY_MARKER_X_CH2) {
        const int k = control - XY_MARKER_X_CH1;
        const int l = std::max(*s.graphLeft, 0);
        int w = 0;
        GetCtrlAttribute(panel, XY_GRAPH, ATTR_PLOT_AREA_WIDTH, &w);
        if (w < 8) return false;
        // The position is measured from the graph's left edge plus 8. A drop past either end is
        // snapped to that end, with the label 3 pixels to its right.
        int t = position - l - 8;
        SetCtrlAttribute(panel, control, ATTR_HEIGHT, 10);
        if (t > w) {
            SetCtrlAttribute(panel, control, ATTR_LEFT, l + w + 8);
            SetCtrlAttribute(panel, XY_LABEL_X_CH1 + k, ATTR_LEFT, l + w + 8 + 3);
            t = w;
        }
        if (t < 0) {
            SetCtrlAttribute(panel, control, ATTR_LEFT, l + 8);
            SetCtrlAttribute(panel, XY_LABEL_X_CH1 + k, ATTR_LEFT, l + 8 + 3);
            t = 0;
        }
        *channel = k;
        *divisions = 4.0 - (w - t) / (w / 8.0);
        return true;
    }
    return false;
}

bool XYCursorSet(const XYWindowState& s) {
    const int panel = s.panel;
    if (panel <= 0) return false;
    const int previousLeft = *s.graphLeft;
    if (*s.cursor1 != 0) KeepCursors(panel);
    const int xReadouts[] = {XY_FRAME_X, XY_TITLE_X, XY_X1, XY_X2, XY_DX};
    const int yReadouts[] = {XY_FRAME_Y, XY_TITLE_Y, XY_Y1, XY_Y2, XY_DY};
    // Uses the same cursor mode bits as the spectrum view.
    if ((data.cursorMode & (0x1 | 0x2 | 0x8)) != 0) {
        const int sx = SourceX(), sy = SourceY();
        *s.cursor1 = 1;
        *s.cursor2 = 2;
        SetCtrlAttribute(panel, XY_GRAPH, ATTR_NUM_CURSORS, 2);
        SetCtrlVal(panel, XY_TITLE_X, SourceTitle('X', sx));
        SetCtrlAttribute(panel, XY_TITLE_X, ATTR_TEXT_COLOR, s.traceColour[sx]);
        SetCtrlAttribute(panel, XY_DX, ATTR_TEXT_COLOR, s.traceColour[sx]);
        SetCtrlVal(panel, XY_TITLE_Y, SourceTitle('Y', sy));
        SetCtrlAttribute(panel, XY_TITLE_Y, ATTR_TEXT_COLOR, s.traceColour[sy]);
        SetCtrlAttribute(panel, XY_DY, ATTR_TEXT_COLOR, s.traceColour[sy]);
        for (int c : xReadouts) SetVisible(panel, c, true);
        for (int c : yReadouts) SetVisible(panel, c, true);
        const int colours[2] = {kCursor1Colour, kCursor2Colour};
        for (int c = 0; c < 2; ++c) {
            SetCursorAttribute(panel, XY_GRAPH, c + 1, ATTR_CURSOR_COLOR, colours[c]);
            SetCursorAttribute(panel, XY_GRAPH, c + 1, ATTR_CURSOR_MODE, VAL_FREE_FORM);
            SetCursorAttribute(panel, XY_GRAPH, c + 1, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
            SetCursorAttribute(panel, XY_GRAPH, c + 1, ATTR_CURSOR_POINT_STYLE, VAL_SIMPLE_DOT);
        }
        *s.graphLeft = 128;
        SetCtrlAttribute(panel, XY_GRAPH, ATTR_LEFT, 128);
        PutCursorsBack(panel);
        XYCursorReadouts(s);
    } else {
        *s.cursor1 = *s.cursor2 = 0;
        SetCtrlAttribute(panel, XY_GRAPH, ATTR_NUM_CURSORS, 0);
        *s.graphLeft = -2;
        SetCtrlAttribute(panel, XY_GRAPH, ATTR_LEFT, -2);
        for (int c : xReadouts) SetVisible(panel, c, false);
        for (int c : yReadouts) SetVisible(panel, c, false);
    }
    // Reports whether the graph's left edge moved, so the caller knows to lay the window out
    // again.
    return *s.graphLeft != previousLeft;
}

void XYCursorReadouts(const XYWindowState& s) {
    const int panel = s.panel;
    if (panel <= 0 || *s.cursor1 == 0) return;
    double x[2] = {}, y[2] = {};
    for (int c = 0; c < 2; ++c) GetGraphCursor(panel, XY_GRAPH, c + 1, &x[c], &y[c]);
    const int sx = SourceX(), sy = SourceY();
    const double vx = ScaleOf(sx), vy = ScaleOf(sy);
    // Unit texts hold at most 3 characters. strnlen stops there even without a terminator.
    const std::string ux(dataTrace[sx].unitText, strnlen(dataTrace[sx].unitText, 3));
    const std::string uy(dataTrace[sy].unitText, strnlen(dataTrace[sy].unitText, 3));
    // Cursor graph coordinates are converted to divisions from each source's own position, then
    // multiplied by that source's scale.
    const double ax1 = XYCursorDivisions(x[0], s.position[sx]), ax2 = XYCursorDivisions(x[1], s.position[sx]);
    const double ay1 = XYCursorDivisions(y[0], s.position[sy]), ay2 = XYCursorDivisions(y[1], s.position[sy]);
    const bool xShown = Shown(sx), yShown = Shown(sy);
    SetCtrlVal(panel, XY_X1, xShown ? Readout("X1", true, vx * ax1, ux) : std::string("X1 = ..."));
    SetCtrlVal(panel, XY_X2, xShown ? Readout("X2", true, vx * ax2, ux) : std::string("X2 = ..."));
    SetCtrlVal(panel, XY_DX, xShown ? Readout("dX", true, vx * std::fabs(ax2 - ax1), ux) : std::string("dX = ..."));
    SetCtrlVal(panel, XY_Y1, yShown ? Readout("Y1", true, vy * ay1, uy) : std::string("Y1 = ..."));
    SetCtrlVal(panel, XY_Y2, yShown ? Readout("Y2", true, vy * ay2, uy) : std::string("Y2 = "));
    SetCtrlVal(panel, XY_DY, yShown ? Readout("dY", true, vy * std::fabs(ay2 - ay1), uy) : std::string("dY = "));
}

int XYGraphEvent(int panel, int control, int event, void (*readouts)()) {
    if (control != XY_GRAPH) return 0;
    if (event == EVENT_VAL_CHANGED) {
        int c = 1;
        // While a cursor moves, its cross-hair style is set again, and only if the active cursor
        // can be read.
        if (GetActiveGraphCursor(panel, XY_GRAPH, &c) >= 0)
            SetCursorAttribute(panel, XY_GRAPH, c, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
    } else if (event == EVENT_COMMIT && readouts) {
        // On commit the readout function passed by the caller is run, if one was given.
        readouts();
    }
    return 0;
}

void XYReferenceCaption(int panel, int k, int colour, const char* caption) {
    if (panel <= 0) return;
    // When both axes show source k, both labels are updated.
    if (data.xySourceX == k) {
        SetCtrlAttribute(panel, XY_REF_X, ATTR_TEXT_COLOR, colour);
        SetCtrlVal(panel, XY_REF_X, caption);
    }
    if (data.xySourceY == k) {
        SetCtrlAttribute(panel, XY_REF_Y, ATTR_TEXT_COLOR, colour);
        SetCtrlVal(panel, XY_REF_Y, caption);
    }
}

void XYReferenceLabelsShown(int panel, bool shown) {
    if (panel <= 0) return;
    SetVisible(panel, XY_REF_X, shown);
    SetVisible(panel, XY_REF_Y, shown);
}


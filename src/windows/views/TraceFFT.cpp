// The spectrum view: opening and closing with the instrument's spectrum sample
// stream, layout, frequency zoom and scroll bar, and the drawing of the spectra
// computed each display cycle.
#include "windows/views/TraceFFT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "core/Fft.h"
#include "core/FftZoom.h"
#include "core/References.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/TraceMath.h"
#include "core/SetupDatabase.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"

uint32_t SignalFFT[3][kTracePoints];
std::atomic<int> AfficheTraceFFT{0};
int IdentPlotFFT[6];

// A function-local static, so the mutex exists from its first call whatever order other files'
// globals are initialized in. TraceCourbesFFT holds it while it rewrites SignalFFT.
std::mutex& SpectrumLock() {
    static std::mutex lock;
    return lock;
}

namespace {

constexpr const char* kResourceFile = "Calvendor_VX.uir";
constexpr int kSpectrumPanel = 19;
constexpr int kMinimumHeight = 238;
constexpr int kMainHeightWithSpectrum = 485;
constexpr int kMainHeightWithoutSpectrum = 353;
constexpr int kMainSpectrumFrame = 56;
constexpr int kMainSpectrumSwitch = 60;
constexpr int kTraceStatus = 16;  // the trace window's acquisition status text
constexpr int kMenuVector = 26, kMenuEnvelope = 27;
constexpr int kWindowMaximised = 1;
constexpr int kCursor1Colour = 0x0000FF;
constexpr int kCursor2Colour = 0x800080;

// The zoom's current step and the percentage of its last step.
int g_zoomIndex = kFftFirstHzIndex;
// Both values live only in this file. LoadZoom copies them into each zoom state and StoreZoom
// writes them back, so a zoom step starts from where the last one ended.
double g_lastStepPercent = 100.0;
// Line count and first line of each reference spectrum's last drawing.
int g_refLines[3] = {};
// Together with g_refLines, these are compared in DrawSpectra to decide whether a reference must
// be plotted again. They are zeroed when the window opens.
int g_refFirst[3] = {};
// Hertz-per-division text handed to the reference captions.
std::string g_perDivText;

// The panel handle is 0 while the window is closed, because ClosePanelTraceFFT stores 0. Most
// entry points return at once when it is not positive.
int Panel() {
    return FenPrinc[FenTraceFFT].load();
}

// The screen's size, for keeping the stored position on screen.
void ScreenSize(int* height, int* width) {
    // The 768 by 1024 defaults stay when no primary monitor is found. Otherwise
    // GetMonitorAttribute writes straight into the caller's variables.
    int monitor = 0;
    *height = 768;
    *width = 1024;
    if (GetPrimaryMonitor(&monitor) < 0) return;
    GetMonitorAttribute(monitor, ATTR_HEIGHT_MONITOR, height);
    GetMonitorAttribute(monitor, ATTR_WIDTH_MONITOR, width);
}

void SetVisible(int panel, int control, bool visible) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0);
}

std::string HzDivText(int index) {
    return Format_uniteText(HzDiv(index), "Hz/div");
}

void SetHzLabel(int panel, int index) {
    // The text is kept in g_perDivText so SpectrumPerDivText can return a pointer into it, valid
    // until the next label change.
    g_perDivText = HzDivText(index);
    SetCtrlVal(panel, FFT_HZ_PER_DIV, g_perDivText.c_str());
}

void SetLeftEdgeLabel(int panel) {
    SetCtrlVal(panel, FFT_LEFT_EDGE, data.fftFirstLine == 0 ? "0Hz" : "<");
}

// Gathers the zoom state spread over the settings record (data), DataTrace and this file's two
// globals into one FftZoomState. The core zoom functions work on that copy, and StoreZoom writes
// it back field by field.
FftZoomState LoadZoom() {
    FftZoomState s;
    s.timeBaseIndex = data.timeBaseIndex;
    s.requestedTimeBaseIndex = data.requestedTimeBaseIndex;
    s.percent = data.fftZoomPercent;
    s.firstLine = data.fftFirstLine;
    s.zoom = data.fftZoom;
    s.zoomMode = data.zoomMode;
    s.zoomOn = DataTrace.fftZoomOn;
    s.baseIndex = DataTrace.fftZoomBaseIndex;
    s.savedPercent = DataTrace.savedFftPercent;
    s.savedFirstLine = DataTrace.savedFftFirstLine;
    s.savedIndex = DataTrace.savedFftIndex;
    s.index = g_zoomIndex;
    s.lastStepPercent = g_lastStepPercent;
    return s;
}

// The casts narrow back to the record's field types. Only savedFirstLine is clamped first, so it
// saturates instead of wrapping: -3 stores 0 and 70000 stores 65535.
void StoreZoom(const FftZoomState& s) {
    data.timeBaseIndex = static_cast<decltype(data.timeBaseIndex)>(s.timeBaseIndex);
    data.requestedTimeBaseIndex = static_cast<decltype(data.requestedTimeBaseIndex)>(s.requestedTimeBaseIndex);
    data.fftZoomPercent = s.percent;
    data.fftFirstLine = s.firstLine;
    data.fftZoom = static_cast<decltype(data.fftZoom)>(s.zoom);
    data.zoomMode = static_cast<decltype(data.zoomMode)>(s.zoomMode);
    DataTrace.fftZoomOn = s.zoomOn;
    DataTrace.fftZoomBaseIndex = static_cast<uint16_t>(s.baseIndex);
    DataTrace.savedFftPercent = s.savedPercent;
    DataTrace.savedFftFirstLine = static_cast<uint16_t>(std::clamp(s.savedFirstLine, 0, 65535));
    DataTrace.savedFftIndex = static_cast<uint16_t>(s.savedIndex);
    g_zoomIndex = s.index;
    g_lastStepPercent = s.lastStepPercent;
}

// The scroll bar under the graph, created on the first zoom step.
void SetScrollBar(int panel, const FftScrollSetting& bar) {
    // A handle of 0 or below means there is no bar yet, so it is created once; later calls only
    // update its size and range. ClosePanelTraceFFT and AffichageZoomOffFFT set the handle back to
    // 0.
    int sb = DataTrace.fftScrollBar;
    if (sb <= 0) {
        sb = ScrollBar_Create(panel, DataTrace.fftPlotHeight - 5, DataTrace.graphLeft + 10, VAL_HORIZONTAL,
                              FFT_ScrollBarCallback, nullptr);
        // On a failed creation nothing is stored, so the next call tries again.
        if (sb <= 0) return;
        DataTrace.fftScrollBar = sb;
        SetCtrlAttribute(panel, sb, ATTR_TOOLTIP_TEXT, "Spectrum lines shown");
    }
    SetCtrlAttribute(panel, sb, ATTR_WIDTH, DataTrace.fftPlotWidth);
    SetCtrlAttribute(panel, sb, ATTR_SCROLL_BAR_THICKNESS, 16);
    SetCtrlAttribute(panel, sb, ATTR_SCROLL_BAR_OPTION, 9);
    SetCtrlAttribute(panel, sb, ATTR_SCROLL_BAR_COLOR, 0xB0B0B0);
    SetCtrlAttribute(panel, sb, ATTR_MIN_VALUE, 0);
    // A negative maximum or page becomes 0, and the value is held between 0 and the maximum: a
    // value of 900 with a maximum of 750 shows 750.
    SetCtrlAttribute(panel, sb, ATTR_MAX_VALUE, std::max(bar.maximum, 0));
    SetCtrlAttribute(panel, sb, ATTR_PAGE_SIZE, std::max(bar.page, 0));
    SetCtrlAttribute(panel, sb, ATTR_CTRL_VAL, std::clamp(bar.value, 0, std::max(bar.maximum, 0)));
}

void ShowZoomButtons(int panel, bool zoomed) {
    // Zoom On is shown alone while not zoomed. Zoom In, Zoom Out and Zoom Off replace it while
    // zoomed.
    SetVisible(panel, FFT_ZOOM_ON, !zoomed);
    SetVisible(panel, FFT_ZOOM_OUT, zoomed);
    SetVisible(panel, FFT_ZOOM_IN, zoomed);
    SetVisible(panel, FFT_ZOOM_OFF, zoomed);
}

void Relayout(int panel) {
    // Takes the same path as a user resize, so a change of the zoom's bottom margin is laid out at
    // once.
    AjustTraceFFT(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

void ApplyZoomResult(int panel, const FftZoomResult& r) {
    SetHzLabel(panel, r.hzIndex);
    // The scroll bar is set only when the zoom is shown and the result asks for scrolling.
    if (r.zoomShown && r.scroll) SetScrollBar(panel, r.bar);
}

void Layout(int panel) {
    int maximised = 0;
    GetPanelAttribute(panel, ATTR_WINDOW_ZOOM, &maximised);
    // A maximised window with the vertical scale hidden first runs the vertical scale menu item.
    if (maximised == kWindowMaximised && Setup.verticalScaleShown == 0) RunVerticalScaleMenuItem();

    // With both cursors on, their positions are read before the graph is resized and set again
    // after, so they keep their values across the resize.
    const bool bothCursors = DataTrace.fftCursor1 != 0 && DataTrace.fftCursor2 != 0;
    double cx[2] = {}, cy[2] = {};
    if (bothCursors)
        for (int c = 0; c < 2; ++c) GetGraphCursor(panel, FFT_GRAPH, c + 1, &cx[c], &cy[c]);

    int h = 0, w = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    GetPanelAttribute(panel, ATTR_WIDTH, &w);
    // The panel never lays out below 238 pixels high; a smaller height is written back to the
    // panel.
    if (h < kMinimumHeight) {
        h = kMinimumHeight;
        SetPanelAttribute(panel, ATTR_HEIGHT, h);
    }
    const int l = DataTrace.graphLeft;
    // The bottom margin e grows from 25 to 41 while zoomed. Example with h 300, w 500, graphLeft
    // 50 and no zoom: the graph is 278 high and 460 wide, the plot area is 260 by 427, and the
    // status text sits at left 380, top 268.
    const int e = DataTrace.fftZoomOn ? 41 : 25;
    SetCtrlAttribute(panel, FFT_GRAPH, ATTR_HEIGHT, std::max(h + 3 - e, 20));
    SetCtrlAttribute(panel, FFT_GRAPH, ATTR_WIDTH, std::max(w + 10 - l, 20));
    DataTrace.fftPlotHeight = h - 15 - e;
    DataTrace.fftPlotWidth = w - 23 - l;
    SetCtrlAttribute(panel, FFT_STATUS, ATTR_LEFT, w - 120);
    SetCtrlAttribute(panel, FFT_STATUS, ATTR_TOP, h - 7 - e);
    SetCtrlAttribute(panel, FFT_LEFT_EDGE, ATTR_LEFT, l + 7);
    SetCtrlAttribute(panel, FFT_HZ_PER_DIV, ATTR_LEFT, l + (DataTrace.fftPlotWidth - 70) / 2);
    SetCtrlAttribute(panel, FFT_HZ_PER_DIV, ATTR_TOP, h - 9 - e);
    // In that example middle is (500+50-24)/2 = 263. Zoom On and Zoom Off share that spot, since
    // only one of them is visible; Zoom In sits 25 pixels left of it and Zoom Out 25 pixels right.
    const int middle = (w + l - 24) / 2;
    for (int c : {FFT_ZOOM_OFF, FFT_ZOOM_ON}) {
        SetCtrlAttribute(panel, c, ATTR_LEFT, middle);
        SetCtrlAttribute(panel, c, ATTR_TOP, h - 23);
    }
    SetCtrlAttribute(panel, FFT_ZOOM_IN, ATTR_LEFT, middle - 25);
    SetCtrlAttribute(panel, FFT_ZOOM_IN, ATTR_TOP, h - 23);
    SetCtrlAttribute(panel, FFT_ZOOM_OUT, ATTR_LEFT, middle + 25);
    SetCtrlAttribute(panel, FFT_ZOOM_OUT, ATTR_TOP, h - 23);
    SetCtrlAttribute(panel, FFT_REF1_LABEL, ATTR_LEFT, l + 10);
    SetCtrlAttribute(panel, FFT_REF1_LABEL, ATTR_TOP, h - 23);
    SetCtrlAttribute(panel, FFT_REF2_LABEL, ATTR_LEFT, l + 10);
    SetCtrlAttribute(panel, FFT_REF2_LABEL, ATTR_TOP, h - 13);
    SetCtrlAttribute(panel, FFT_INFO_CH1, ATTR_LEFT, l + 15);
    SetCtrlAttribute(panel, FFT_INFO_CH1, ATTR_TOP, 8);
    SetCtrlAttribute(panel, FFT_INFO_CH2, ATTR_LEFT, l + 15);
    SetCtrlAttribute(panel, FFT_INFO_CH2, ATTR_TOP, 19);
    // An existing scroll bar goes just under the plot area, 21 pixels wider than the plot and at
    // least 20 wide.
    if (DataTrace.fftScrollBar > 0) {
        SetCtrlAttribute(panel, DataTrace.fftScrollBar, ATTR_LEFT, l + 2);
        SetCtrlAttribute(panel, DataTrace.fftScrollBar, ATTR_TOP, DataTrace.fftPlotHeight + 18);
        SetCtrlAttribute(panel, DataTrace.fftScrollBar, ATTR_WIDTH, std::max(DataTrace.fftPlotWidth + 21, 20));
    }
    if (bothCursors)
        for (int c = 0; c < 2; ++c) SetGraphCursor(panel, FFT_GRAPH, c + 1, cx[c], cy[c]);
    // The markers are placed again and pending drawing is processed, so the new layout appears
    // before returning.
    AfficheRepereFFT();
    ProcessDrawEvents();
}

void CloseBox() {
    // The closing's commands and the main panel's refresh are exchanges on the link.
    DialComGuard link;
    // Clears the main window's switch and frame, as CloseDependentViews does. It also sets
    // Setup.fftViewOpen to 0, so ReopenDependentViews will not reopen the view, and undims
    // kMenuVector and kMenuEnvelope.
    const int main = FenPrinc[FenCtrl].load();
    if (main > 0) SetCtrlVal(main, kMainSpectrumSwitch, 0);
    ClosePanelTraceFFT();
    Setup.fftViewOpen = 0;
    if (main > 0) {
        SetPanelAttribute(main, ATTR_HEIGHT, kMainHeightWithoutSpectrum);
        SetCtrlAttribute(main, kMainSpectrumFrame, ATTR_VISIBLE, 0);
        const int bar = GetPanelMenuBar(main);
        if (bar > 0) {
            SetMenuBarAttribute(bar, kMenuVector, ATTR_DIMMED, 0);
            SetMenuBarAttribute(bar, kMenuEnvelope, ATTR_DIMMED, 0);
        }
    }
    MAJ_controleScope();
}

// Volts per input unit of trace t.
double VoltsPerUnit(int t) {
    // Trace 2 uses the bare 8/262143 factor. Traces 0 and 1 also multiply by their probe
    // coefficient and the range of their sensitivity index.
    if (t == 2) return 8.0 / 262143.0;
    return static_cast<double>(dataTrace[t].probeCoefficient) * SensRangeAt(dataTrace[t].sensitivityIndex) * 8.0 /
           262143.0;
}

void DrawSpectra(int panel, const std::array<int, kTraceRows>& order) {
    const int n = FftShownLineCount();
    const int first = FftFirstShownLine();
    // The x axis runs from 0 to n-1 over the shown lines, but at least to 1, so a single shown
    // line still gives a valid range.
    SetAxisScalingMode(panel, FFT_GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, std::max(n - 1, 1));
    // Cursor values are computed here only while cursor 1 is on and the cursors are not free.
    if (DataTrace.fftCursor1 != 0 && data.freeCursors == 0) ValeurCurseursFFT();
    // The drawing order of the trace window's cycle: each spectrum lies on top
    // of the others once every three cycles.
    for (const int t : order) {
        if (t < 0 || t >= kTraceRows) continue;
        // Reference: redrawn only when it appears or the shown lines change.
        int& ref = IdentPlotFFT[3 + t];
        if (PtRefFFT[t][0] == 0) {
            if (ref > 0) DeleteGraphPlot(panel, FFT_GRAPH, ref, VAL_DELAYED_DRAW);
            ref = 0;
        } else if (ref <= 0 || g_refLines[t] != n || g_refFirst[t] != first) {
            if (ref > 0) DeleteGraphPlot(panel, FFT_GRAPH, ref, VAL_DELAYED_DRAW);
            ref = PlotY(panel, FFT_GRAPH, &PtRefFFT[t][first], static_cast<size_t>(n), VAL_UNSIGNED_INTEGER,
                        VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, CouleurTraceRef[t]);
            // A failed PlotY is stored as 0, so the next cycle tries again through the ref <= 0
            // test.
            if (ref < 0) ref = 0;
            g_refLines[t] = n;
            g_refFirst[t] = first;
        }
        int& live = IdentPlotFFT[t];
        // Each live spectrum in the order is deleted and plotted again every cycle, so the later
        // entries lie on top. A hidden trace is left with no plot.
        if (live > 0) DeleteGraphPlot(panel, FFT_GRAPH, live, VAL_DELAYED_DRAW);
        live = 0;
        if (DataTrace.traceShown[t]) {
            const int h = PlotY(panel, FFT_GRAPH, &SignalFFT[t][first], static_cast<size_t>(n), VAL_UNSIGNED_INTEGER,
                                VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, CouleurTrace[t]);
            live = h > 0 ? h : 0;
        }
    }
    // Attached cursors are placed after the plots, so they find the lines drawn in this cycle.
    PlaceAttachedCursorsFFT();
}

}  // namespace

double HzDiv(int index) {
    // The index is clamped to kFftFirstHzIndex..kFftLastHzIndex for the table lookup. A table
    // value of 0 or below falls back to FftHzPerDiv with the unclamped index.
    const double fromTable = TbaseRangeFFTAt(std::clamp(index, kFftFirstHzIndex, kFftLastHzIndex));
    return fromTable > 0.0 ? fromTable : FftHzPerDiv(index);
}

bool SpectrumViewOpen() {
    return Panel() > 0;
}

const uint32_t (*SpectrumRowsForReference())[kTracePoints] {
    // The rows are returned only while the window is open, and null otherwise.
    return Panel() > 0 ? SignalFFT : nullptr;
}

const char* SpectrumPerDivText() {
    return g_perDivText.c_str();
}

int FftShownLineCount() {
    // The lines shown at the stored zoom percent, held within 1..kFftLines whatever the record
    // holds.
    return std::clamp(FftShownLines(data.fftZoomPercent), 1, kFftLines);
}

int FftFirstShownLine() {
    // Clamped so first plus n never exceeds kFftLines: with n 250 the first line is at most
    // kFftLines - 250.
    return std::clamp(static_cast<int>(data.fftFirstLine), 0, kFftLines - FftShownLineCount());
}

int CreatePanelTraceFFT() {
    // A call while the window is open does nothing. Like a failed LoadPanel, it returns 0, so
    // callers cannot tell these cases apart.
    if (Panel() > 0) return 0;  // already open
    const int panel = LoadPanel(0, kResourceFile, kSpectrumPanel);
    if (panel < 0) return 0;
    // The handle is stored first, so Panel() and the callbacks below already find the window.
    FenPrinc[FenTraceFFT] = panel;
    const GeometrySlot& g = Setup.windowGeometry[GEOM_FFT];
    PutAtRecordedPlace(panel, g);

    AfficheTraceFFT = 1;
    const int main = FenPrinc[FenCtrl].load();
    const int trace = FenPrinc[FenTrace].load();
    // The spectrum controls just shown on the main window stay in sight, whatever the screen.
    std::vector<ControlOf> spectrumRow;
    if (main > 0) {
        SetPanelAttribute(main, ATTR_HEIGHT, kMainHeightWithSpectrum);
        SetCtrlAttribute(main, kMainSpectrumFrame, ATTR_VISIBLE, 1);
        spectrumRow.push_back({main, kMainSpectrumFrame});
        // The main window grows over what lay under it: the trace window's title bar stays clear.
        PlacePanel(trace, PlaceFreedom::MakesRoom, FullProgramWindows({FenCtrl}), PanelSize::LaysItselfOut,
                   spectrumRow);
    }
    // At its built-in place (a new instrument) it opens where it covers neither the main
    // window's spectrum controls nor the trace window.
    PlacePanel(panel, PlaceFreedomOf(g, GEOM_FFT), FullProgramWindows({FenCtrl, FenTrace}), PanelSize::LaysItselfOut,
               spectrumRow);
    ChangeLanguePanelTraceFFT(panel);

    // Zoom settings come from a file or the instrument: checked before use.
    FftZoomState zs = LoadZoom();
    // After the check, only the zoom, percent and first line are written back. The other fields
    // read by LoadZoom keep their stored values.
    FftSanitizeZoom(zs);
    data.fftZoom = static_cast<decltype(data.fftZoom)>(zs.zoom);
    data.fftZoomPercent = zs.percent;
    data.fftFirstLine = zs.firstLine;

    DataTrace.fftPosition[0] = data.fftOffsetCh1;
    DataTrace.fftPosition[1] = data.fftOffsetCh2;
    DataTrace.fftPosition[2] = 0;
    // Each opening resets the saved zoom and clears the scroll bar handle, since the new panel has
    // no bar. Zeroing the plot handles and reference bookkeeping makes DrawSpectra create new
    // plots instead of deleting handles of a discarded panel.
    DataTrace.savedFftPercent = 100.0;
    DataTrace.savedFftFirstLine = 0;
    DataTrace.savedFftIndex = 6;
    DataTrace.fftScrollBar = 0;
    // The zoom starts on only when the stored fftZoom is 2.
    DataTrace.fftZoomOn = data.fftZoom == 2 ? 1 : 0;
    std::memset(IdentPlotFFT, 0, sizeof IdentPlotFFT);
    std::memset(g_refLines, 0, sizeof g_refLines);
    std::memset(g_refFirst, 0, sizeof g_refFirst);

    const int markers[3] = {FFT_MARKER_CH1, FFT_MARKER_CH2, FFT_MARKER_MATH};
    const int labels[3] = {FFT_LABEL_CH1, FFT_LABEL_CH2, FFT_LABEL_MATH};
    for (int t = 0; t < 3; ++t) {
        SetCtrlAttribute(panel, markers[t], ATTR_TEXT_COLOR, CouleurTrace[t]);
        SetCtrlAttribute(panel, labels[t], ATTR_TEXT_COLOR, CouleurTrace[t]);
    }
    for (int c : {FFT_X1, FFT_Y1_CH1, FFT_Y1_CH2, FFT_Y1_MATH})
        SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, kCursor1Colour);
    for (int c : {FFT_X2, FFT_Y2_CH1, FFT_Y2_CH2, FFT_Y2_MATH})
        SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, kCursor2Colour);
    SetCtrlAttribute(panel, FFT_REF1_LABEL, ATTR_TEXT_COLOR, CouleurTraceRef[0]);
    SetCtrlAttribute(panel, FFT_REF2_LABEL, ATTR_TEXT_COLOR, CouleurTraceRef[1]);
    SetHzLabel(panel, data.timeBaseIndex);
    SetCtrlVal(panel, FFT_REF1_LABEL, UnitRefFFT[0]);
    SetCtrlVal(panel, FFT_REF2_LABEL, UnitRefFFT[1]);
    // A reference caption shows only when that reference is wanted and has data; a first line of 0
    // means none, the same test DrawSpectra uses.
    SetVisible(panel, FFT_REF1_LABEL, data.refWanted1 != 0 && PtRefFFT[0][0] != 0);
    SetVisible(panel, FFT_REF2_LABEL, data.refWanted2 != 0 && PtRefFFT[1][0] != 0);

    char info[256] = {};
    GetInfosVoieFFT(0, info);
    SetCtrlVal(panel, FFT_INFO_CH1, info);
    GetInfosVoieFFT(1, info);
    SetCtrlVal(panel, FFT_INFO_CH2, info);
    SetVisible(panel, FFT_INFO_CH1, data.shownCh1 != 0 && Setup.verticalScaleShown != 0);
    SetVisible(panel, FFT_INFO_CH2, data.shownCh2 != 0 && Setup.verticalScaleShown != 0);

    // Every input line starts at kFftInputZero, so computations before any samples arrive work
    // from that value.
    for (auto& row : PtLectFFT)
        for (int32_t& v : row) v = kFftInputZero;

    {
        // One guard covers the zoom restore, the status copy, the refresh, the layout, the display
        // and both stream requests.
        DialComGuard link;
        if (DataTrace.fftZoomOn == 1) {
            // When the zoom was on, the time base is first set to the requested index. Then the
            // Zoom On handler runs as a commit with eventData1 set to 1.
            TimeBase(session, data.requestedTimeBaseIndex);
            ControleTraceFFT(panel, FFT_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
        }
        const int trace = FenPrinc[FenTrace].load();
        if (trace > 0) {
            std::string status;
            GetCtrlValString(trace, kTraceStatus, &status);
            SetCtrlVal(panel, FFT_STATUS, status);
        }
        MajPanelTraceFFT();
        Relayout(panel);
        DisplayPanel(panel);
        // The sample stream and the min/max acquisition are requested last, once the panel is
        // shown.
        DemandeEchantFFT(session, 1);
        AcquisitionMinMax(session, 1);
    }
    return 0;
}

int ClosePanelTraceFFT() {
    const int panel = Panel();
    // Cleared before the panel goes. AffichageZoomOffFFT runs while Panel() still returns the
    // panel, so the scroll bar is discarded with it.
    AfficheTraceFFT = 0;
    AffichageZoomOffFFT();
    {
        DialComGuard link;
        DemandeEchantFFT(session, 0);
        // The min/max acquisition is stopped only when the settings record does not ask for it
        // (minMax 0).
        if (data.minMax == 0) AcquisitionMinMax(session, 0);
    }
    if (panel > 0) {
        int top = 0, left = 0, height = 0, width = 0;
        GetPanelAttribute(panel, ATTR_TOP, &top);
        GetPanelAttribute(panel, ATTR_LEFT, &left);
        GetPanelAttribute(panel, ATTR_HEIGHT, &height);
        GetPanelAttribute(panel, ATTR_WIDTH, &width);
        int screenHeight = 0, screenWidth = 0;
        ScreenSize(&screenHeight, &screenWidth);
        GeometrySlot& g = Setup.windowGeometry[GEOM_FFT];
        // The stored place is clamped to the screen: top to 20..height and left to 0..width-20.
        // For example, left 1100 on a 1024-wide screen is stored as 1004. Height and width are
        // stored as they are.
        g.top = std::clamp(top, 20, std::max(20, screenHeight));
        g.left = std::clamp(left, 0, std::max(0, screenWidth - 20));
        g.height = height;
        g.width = width;
        DiscardPanel(panel);
    }
    // Cleared even when no panel was open, so Panel() reports the window closed afterwards.
    FenPrinc[FenTraceFFT] = 0;
    DataTrace.fftScrollBar = 0;
    std::memset(IdentPlotFFT, 0, sizeof IdentPlotFFT);
    return 0;
}

int MajPanelTraceFFT() {
    const int panel = Panel();
    if (panel <= 0) return 0;
    // While zoomed, the Hz label keeps what the zoom set; otherwise it follows the time base.
    if (!DataTrace.fftZoomOn) SetHzLabel(panel, data.timeBaseIndex);
    AffichageGraticule();
    AffichageCurseursFFT();
    return 0;
}

int AjustTraceFFT(int panel, int event, void*, int, int) {
    switch (event) {
    case EVENT_CLOSE: CloseBox(); break;
    case EVENT_PANEL_SIZE:
        // Only resizes of this view's own panel are laid out. EVENT_CLOSE goes through CloseBox,
        // which also updates the main window.
        if (panel > 0 && panel == Panel()) Layout(panel);
        break;
    default: break;
    }
    return 0;
}

void TraceCourbesFFT() {
    // The default order draws MATH last, so it lies on top.
    TraceCourbesFFT({0, 1, 2});
}

void TraceCourbesFFT(const std::array<int, kTraceRows>& order) {
    const int panel = Panel();
    if (panel <= 0) return;
    {
        // The lock covers only the computation; DrawSpectra runs after it is released. Only shown
        // traces are recomputed, and hidden rows keep their last lines.
        std::lock_guard<std::mutex> hold(SpectrumLock());
        for (int t = 0; t < 3; ++t) {
            if (!DataTrace.traceShown[t]) continue;
            Fft(PtLectFFT[t], kTracePoints, 0, 1, data.fftWindow, SignalFFT[t], data.fftScale, VoltsPerUnit(t));
            FftApplyPosition(SignalFFT[t], DataTrace.fftPosition[t]);
        }
    }
    DrawSpectra(panel, order);
}

int ControleTraceFFT(int panel, int control, int event, void*, int eventData1, int) {
    if (event != EVENT_COMMIT || panel <= 0) return 0;
    // Each zoom button works on a copy from LoadZoom and stores it with StoreZoom before touching
    // controls. Other controls return without the refresh at the end.
    FftZoomState s = LoadZoom();
    switch (control) {
    case FFT_ZOOM_ON: {
        // eventData1 is passed as a flag; CreatePanelTraceFFT passes 1. The zoom buttons and
        // layout change only when the zoom is shown.
        const FftZoomResult r = FftZoomOn(s, eventData1 != 0);
        StoreZoom(s);
        if (r.zoomShown) {
            ApplyZoomResult(panel, r);
            ShowZoomButtons(panel, true);
            SetLeftEdgeLabel(panel);
            Relayout(panel);
        }
        break;
    }
    case FFT_ZOOM_IN: {
        const FftZoomResult r = FftZoomIn(s);
        StoreZoom(s);
        ApplyZoomResult(panel, r);
        SetLeftEdgeLabel(panel);
        break;
    }
    case FFT_ZOOM_OUT: {
        const FftZoomResult r = FftZoomOut(s);
        StoreZoom(s);
        SetHzLabel(panel, r.hzIndex);
        // Zoom Out can leave the zoom (leftZoom), which switches to the unzoomed display. The bar
        // is updated only if it still exists afterwards.
        if (r.leftZoom) AffichageZoomOffFFT();
        if (DataTrace.fftScrollBar > 0) SetScrollBar(panel, r.bar);
        if (DataTrace.fftZoomOn) SetLeftEdgeLabel(panel);
        break;
    }
    case FFT_ZOOM_OFF: {
        FftZoomOff(s);
        StoreZoom(s);
        AffichageZoomOffFFT();
        break;
    }
    default: return 0;
    }
    MajPanelTraceFFT();
    return 0;
}

void AffichageZoomOffFFT() {
    // fftZoomOn is cleared even when the window is closed.
    DataTrace.fftZoomOn = 0;
    const int panel = Panel();
    if (panel <= 0) return;
    // Removes the bar, resets the labels and lays out again, which returns the bottom margin to
    // 25.
    if (DataTrace.fftScrollBar > 0) DiscardCtrl(panel, DataTrace.fftScrollBar);
    DataTrace.fftScrollBar = 0;
    ShowZoomButtons(panel, false);
    SetHzLabel(panel, data.timeBaseIndex);
    SetCtrlVal(panel, FFT_LEFT_EDGE, "0Hz");
    Relayout(panel);
}

int FFT_ScrollBarCallback(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_SCROLL_BAR_MOVED) return 0;
    int value = 0;
    GetCtrlVal(panel, control, &value);
    // A value below 1 becomes 0, and anything above kFftLines - n is cut to it. The result is
    // stored both as the current and as the saved first line.
    if (value < 1) value = 0;
    value = std::min(value, kFftLines - FftShownLineCount());
    data.fftFirstLine = value;
    DataTrace.savedFftFirstLine = static_cast<uint16_t>(value);
    SetLeftEdgeLabel(panel);
    MajPanelTraceFFT();
    return 0;
}


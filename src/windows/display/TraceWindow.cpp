// The trace window: display state, opening, refresh after a setting change,
// keys, close and layout, the graticule, and the start and stop of the full
// program's display (the window with its refresh).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/display/RefreshWorker.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceCycle.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/TraceInteraction.h"
#include "core/TraceMath.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/TraceSession.h"
#include "link/communication.h"
#include "windows/common/Format.h"
#include "core/ScaleTables.h"
#include "platform/ui/userint.h"

// This is the window-thread display state. InitDisplayState fills it from the settings, and each
// trace reply updates it.
DisplayState DataTrace{};
// The overview geometry is shared with the zoom code. Layout writes the graph's left edge and
// width into it.
RecordZoom Zoom_TR;

namespace {

constexpr const char* kResourceFile = "Calvendor_VX.uir";
constexpr int kTracePanel = 18;
constexpr int kXYGraph = 24;
constexpr int kSpectrumGraph = 30;
constexpr int kCursor1Colour = 0x0000FF;
constexpr int kCursor2Colour = 0x800080;
constexpr int kCursor1Readouts[] = {14, 21, 25, 29};
constexpr int kCursor2Readouts[] = {15, 22, 26, 30};
constexpr int kWindowMaximised = 1;
constexpr int kMenuVerticalScale = 24;  // Display menu: channel information

// Main-panel controls driven by the keys.
enum {
    // The second channel's control is the first one's plus 1, so code adds the channel index (0 or
    // 1).
    MAIN_CHANNEL_ON = 4,   // 4 CH1, 5 CH2
    MAIN_SENSITIVITY = 8,  // 8 CH1, 9 CH2
    MAIN_VERTICAL_AUTOSET_CH1 = 19,
    MAIN_VERTICAL_AUTOSET_CH2 = 20,
    MAIN_TRIGGER_LEVEL = 32,
    MAIN_TRIGGER_LEVEL_AUTO = 33,
    MAIN_TIME_BASE = 36,
    MAIN_AUTOSET = 57,
};

void SetVisible(int panel, int control, bool visible) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0);
}

// Codes 0, 2 and 3 have a label; any other code, 1 included, gives an empty label.
const char* CouplingText(int coupling) {
    switch (coupling) {
    case 0: return "AC";
    case 2: return "LF";
    case 3: return "HF";
    default: return "";
    }
}

// Positions, shown channels, trigger levels and trigger position start from the settings. The
// cursors start at 0 (none), and lastRun -1 makes the first reply count as a run-state change.
void InitDisplayState() {
    DataTrace.positionCh1 = data.offsetCh1;
    DataTrace.positionCh2 = data.offsetCh2;
    DataTrace.positionMath = 0;
    DataTrace.traceShown[0] = data.shownCh1 != 0;
    DataTrace.traceShown[1] = data.shownCh2 != 0;
    DataTrace.triggerLevel[0] = data.triggerLevelCh1;
    DataTrace.triggerLevel[1] = data.triggerLevelCh2;
    DataTrace.graphLeft = 0;
    DataTrace.traceCount = 3;
    DataTrace.channelMask = 0;
    DataTrace.plotWidth = 416;
    DataTrace.plotHeight = 345;
    DataTrace.triggerPosition = data.triggerDelay / 5000.0;
    DataTrace.cursor1 = DataTrace.cursor2 = DataTrace.triggerCursor = DataTrace.cursorCount = 0;
    DataTrace.lastRun = -1;
    DataTrace.savedRatio = 20.0;
    DataTrace.savedZoomStart = 0;
    DataTrace.savedZoomIndex = 6;
    DataTrace.triggerCursorLocked = 1;
    // This must match ZoomOn, which sets zoomMode to 2. CreatePanelTrace reads zoomOn to decide
    // whether to restore the zoom.
    DataTrace.zoomOn = data.zoomMode == 2;
}

// Channel information (built from the main panel's channel controls), trigger
// marker and coupling label.
void ShowChannelTexts(int panel) {
    const bool scale = Setup.verticalScaleShown != 0;
    const int main = FenPrinc[FenCtrl].load();
    char info[256];
    for (int ch = 0; ch < 2; ++ch) {
        const int control = ch == 0 ? TRACE_INFO_CH1 : TRACE_INFO_CH2;
        // The buffer is emptied first, so the control shows an empty string when there is no main
        // panel.
        info[0] = 0;
        if (main > 0) GetInfosVoie(main, ch, info);
        SetCtrlVal(panel, control, info);
        // A channel's information is visible only if the channel is shown and the vertical scale
        // is on.
        SetVisible(panel, control, (ch == 0 ? data.shownCh1 : data.shownCh2) && scale);
    }
    std::snprintf(info, sizeof info, "MATH: %s", ExpressionMathAt(Setup.mathOperator));
    SetCtrlVal(panel, TRACE_INFO_MATH, info);
    SetVisible(panel, TRACE_INFO_MATH, Setup.mathShown && scale);

    // Trigger type 5 draws the marker and coupling in blue with no coupling text, whatever the
    // trigger source.
    if (data.triggerType == 5) {
        SetCtrlAttribute(panel, TRACE_TRIGGER_MARKER, ATTR_TEXT_COLOR, VAL_BLUE);
        SetCtrlAttribute(panel, TRACE_COUPLING, ATTR_TEXT_COLOR, VAL_BLUE);
        SetCtrlVal(panel, TRACE_COUPLING, "");
    } else if (data.triggerSource == 0 || data.triggerSource == 1) {
        const int ch = data.triggerSource;
        SetCtrlAttribute(panel, TRACE_TRIGGER_MARKER, ATTR_TEXT_COLOR, CouleurTrace[ch]);
        SetCtrlAttribute(panel, TRACE_COUPLING, ATTR_TEXT_COLOR, CouleurTrace[ch]);
        SetCtrlVal(panel, TRACE_COUPLING, CouplingText(ch == 0 ? data.triggerCouplingCh1 : data.triggerCouplingCh2));
    } else {
        SetCtrlVal(panel, TRACE_COUPLING, "");
    }
}

// Indices 1 to 4 give averaging by 2, 4, 8 and 16; 0 or any other index gives an empty label.
const char* AveragingText() {
    switch (data.averagingIndex) {
    case 1: return itemMenuHorizMoy2();
    case 2: return itemMenuHorizMoy4();
    case 3: return itemMenuHorizMoy8();
    case 4: return itemMenuHorizMoy16();
    default: return "";
    }
}

int MainPanel() {
    return FenPrinc[FenCtrl].load();
}

// Sets a main-panel control and runs the panel's callback for it.
void PressMain(int control, double value) {
    const int main = MainPanel();
    if (main <= 0) return;
    // If the panel refuses the value, the callback is not run, so the instrument never receives a
    // value the control did not take.
    if (SetCtrlVal(main, control, value) < 0) return;
    CommitMainPanelControl(control);
}

void HandleKey(int key) {
    const int main = MainPanel();
    // The Shift bit is masked off, so a shifted key acts like the plain key.
    switch (key & ~VAL_SHIFT_MODIFIER) {
    case VAL_F1_VKEY: CommitMainPanelControl(MAIN_VERTICAL_AUTOSET_CH1); break;
    case VAL_F2_VKEY: CommitMainPanelControl(MAIN_VERTICAL_AUTOSET_CH2); break;
    case VAL_F5_VKEY: CommitMainPanelControl(MAIN_AUTOSET); break;
    case VAL_F6_VKEY: CommitMainPanelControl(MAIN_TRIGGER_LEVEL_AUTO); break;
    case VAL_F7_VKEY:
    case VAL_F8_VKEY: {
        if (main <= 0) break;
        double level = 0, step = 0;
        GetCtrlVal(main, MAIN_TRIGGER_LEVEL, &level);
        GetCtrlAttribute(main, MAIN_TRIGGER_LEVEL, ATTR_INCR_VALUE, &step);
        // F7 lowers the trigger level by the control's increment, and F8 raises it by the same
        // step.
        PressMain(MAIN_TRIGGER_LEVEL, (key & ~VAL_SHIFT_MODIFIER) == VAL_F7_VKEY ? level - step : level + step);
        break;
    }
    // F9 switches the selected channel between 0 and 1.
    case VAL_F9_VKEY: VoieSelect = (VoieSelect + 1) % 2; break;
    case VAL_F11_VKEY:
    case VAL_F12_VKEY: {
        if (main <= 0) break;
        int index = 0;
        GetCtrlVal(main, MAIN_TIME_BASE, &index);
        // F11 moves to the next time-base index and F12 to the previous one. An index the control
        // refuses changes nothing.
        PressMain(MAIN_TIME_BASE, (key & ~VAL_SHIFT_MODIFIER) == VAL_F11_VKEY ? index + 1 : index - 1);
        break;
    }
    case VAL_PAGE_UP_VKEY:
    case VAL_PAGE_DOWN_VKEY: {
        if (main <= 0) break;
        // Channel 2 is used only when VoieSelect is exactly 1; any other value means channel 1.
        const int channel = VoieSelect == 1 ? 1 : 0;
        SetActiveCtrl(main, MAIN_CHANNEL_ON + channel);
        const int ring = MAIN_SENSITIVITY + channel;
        // The ring steps by value (a sensitivity index): Page Up is the next smaller
        // volts per division. A value the ring does not hold (its ends, a recalled
        // trace's single item) is refused and nothing changes.
        int value = 0;
        if (GetCtrlVal(main, ring, &value) < 0) break;
        const int step = (key & ~VAL_SHIFT_MODIFIER) == VAL_PAGE_UP_VKEY ? -1 : 1;
        if (SetCtrlVal(main, ring, value + step) < 0) break;
        CommitMainPanelControl(ring);
        break;
    }
    default: break;
    }
}

// Layout derives positions from the panel size. With W 640, H 400 and graphLeft 0: plotWidth is
// 617 and plotHeight 360. The graph is 650 wide and 378 high, or 298 high starting at top 80 when
// zoomed. The zoom buttons sit at 308.
void Layout(int panel) {
    int W = 0, H = 0, zoom = 0;
    GetPanelAttribute(panel, ATTR_WIDTH, &W);
    GetPanelAttribute(panel, ATTR_HEIGHT, &H);
    GetPanelAttribute(panel, ATTR_WINDOW_ZOOM, &zoom);
    // A maximised window with the vertical scale hidden turns the scale on through its menu item.
    if (zoom == kWindowMaximised && !Setup.verticalScaleShown) RunVerticalScaleMenuItem();

    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    // Both cursors' positions are read before the graph is resized and set back at the end, so
    // resizing leaves their values as they were.
    const bool cursors = DataTrace.cursor1 > 0 && DataTrace.cursor2 > 0;
    if (cursors) {
        GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor1, &c1x, &c1y);
        GetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor2, &c2x, &c2y);
    }
    const int L = DataTrace.graphLeft;
    const bool zoomOn = DataTrace.zoomOn != 0;
    DataTrace.plotHeight = H - 40;
    SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_HEIGHT, zoomOn ? H - 102 : H - 22);
    SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_TOP, zoomOn ? 80 : 0);
    DataTrace.plotWidth = W - 23 - L;
    const int P = DataTrace.plotWidth;
    SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_LEFT, L);
    SetCtrlAttribute(panel, TRACE_GRAPH, ATTR_WIDTH, W + 10 - L);
    Zoom_TR.graphLeft = L;
    Zoom_TR.graphWidth = W + 10 - L;

    // Overview band.
    SetCtrlAttribute(panel, TRACE_PAGE_LEFT, ATTR_LEFT, L);
    SetCtrlAttribute(panel, TRACE_STEP_LEFT, ATTR_LEFT, L);
    SetCtrlAttribute(panel, TRACE_STEP_RIGHT, ATTR_LEFT, W - 24);
    SetCtrlAttribute(panel, TRACE_PAGE_RIGHT, ATTR_LEFT, W - 24);
    double ox = 0, oy = 0;
    // The overview cursor is read before the band is resized and set back after, but only if it
    // could be read.
    const bool overviewCursor = GetGraphCursor(panel, TRACE_OVERVIEW, 1, &ox, &oy) >= 0;
    SetCtrlAttribute(panel, TRACE_OVERVIEW, ATTR_LEFT, L + 24);
    SetCtrlAttribute(panel, TRACE_OVERVIEW, ATTR_WIDTH, W - L - 48);
    if (overviewCursor) SetGraphCursor(panel, TRACE_OVERVIEW, 1, ox, oy);
    SetCtrlAttribute(panel, TRACE_OVERVIEW_TRIG_LEVEL, ATTR_LEFT, W - 38);
    SetCtrlAttribute(panel, TRACE_OVERVIEW_TRIG_POS, ATTR_LEFT, (W + L - 38) / 2);
    // The frame and trigger indicator are recomputed for the new width. ReglageMem does nothing
    // when zoom is off.
    ReglageMem(panel, TRACE_OVERVIEW, EVENT_VAL_CHANGED, nullptr, 0, 0);
    SetCtrlAttribute(panel, TRACE_OVERVIEW_TIME, ATTR_LEFT, (W + L - 100) / 2);

    // Bottom row.
    SetCtrlAttribute(panel, TRACE_STATUS, ATTR_LEFT, W - 120);
    SetCtrlAttribute(panel, TRACE_STATUS, ATTR_TOP, H - 32);
    const int zoomLeft = (W + L - 24) / 2;
    for (int c : {TRACE_ZOOM_ON, TRACE_ZOOM_OFF, TRACE_ZOOM_IN, TRACE_ZOOM_OUT})
        SetCtrlAttribute(panel, c, ATTR_TOP, H - 23);
    SetCtrlAttribute(panel, TRACE_ZOOM_ON, ATTR_LEFT, zoomLeft);
    SetCtrlAttribute(panel, TRACE_ZOOM_OFF, ATTR_LEFT, zoomLeft);
    SetCtrlAttribute(panel, TRACE_ZOOM_IN, ATTR_LEFT, zoomLeft - 25);
    SetCtrlAttribute(panel, TRACE_ZOOM_OUT, ATTR_LEFT, zoomLeft + 25);
    SetCtrlAttribute(panel, TRACE_TIME_PER_DIV, ATTR_LEFT, L + (P - 70) / 2);
    SetCtrlAttribute(panel, TRACE_TIME_PER_DIV, ATTR_TOP, H - 35);
    SetCtrlAttribute(panel, TRACE_AUTORANGE, ATTR_LEFT, zoomLeft + 73);
    SetCtrlAttribute(panel, TRACE_AUTORANGE, ATTR_TOP, H - 19);
    SetCtrlAttribute(panel, TRACE_PERSISTENCE, ATTR_LEFT, L + 3);
    SetCtrlAttribute(panel, TRACE_PERSISTENCE, ATTR_TOP, H - 19);
    for (int c : {TRACE_UNLOCK, TRACE_LOCK}) {
        SetCtrlAttribute(panel, c, ATTR_LEFT, L + P);
        SetCtrlAttribute(panel, c, ATTR_TOP, H - 21);
    }
    SetVisible(panel, TRACE_UNLOCK, DataTrace.triggerCursorLocked != 0);
    SetVisible(panel, TRACE_LOCK, DataTrace.triggerCursorLocked == 0);
    SetCtrlAttribute(panel, TRACE_REF1_LABEL, ATTR_LEFT, L + 25);
    SetCtrlAttribute(panel, TRACE_REF1_LABEL, ATTR_TOP, H - 23);
    SetCtrlAttribute(panel, TRACE_REF2_LABEL, ATTR_LEFT, L + 25);
    SetCtrlAttribute(panel, TRACE_REF2_LABEL, ATTR_TOP, H - 13);

    // Channel information.
    const int infoTop = zoomOn ? 88 : 8;
    SetCtrlAttribute(panel, TRACE_INFO_CH1, ATTR_LEFT, L + 15);
    SetCtrlAttribute(panel, TRACE_INFO_CH2, ATTR_LEFT, L + 15);
    SetCtrlAttribute(panel, TRACE_INFO_MATH, ATTR_LEFT, L + 15);
    SetCtrlAttribute(panel, TRACE_INFO_CH1, ATTR_TOP, infoTop);
    SetCtrlAttribute(panel, TRACE_INFO_CH2, ATTR_TOP, infoTop + 11);
    SetCtrlAttribute(panel, TRACE_INFO_MATH, ATTR_TOP, infoTop + 22);

    // Averaging label, centred.
    SetCtrlVal(panel, TRACE_AVERAGING, AveragingText());
    int labelWidth = 0;
    GetCtrlAttribute(panel, TRACE_AVERAGING, ATTR_WIDTH, &labelWidth);
    SetCtrlAttribute(panel, TRACE_AVERAGING, ATTR_LEFT, L + (P - labelWidth) / 2);
    // Its own line, just above the time per division.
    int labelHeight = 0;
    GetCtrlAttribute(panel, TRACE_AVERAGING, ATTR_HEIGHT, &labelHeight);
    // With a 13-pixel label and H 400, the top is 400 - 35 - 13 - 1 = 351, one pixel above the
    // time per division at 365.
    SetCtrlAttribute(panel, TRACE_AVERAGING, ATTR_TOP, H - 35 - labelHeight - 1);

    if (cursors) {
        SetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor1, c1x, c1y);
        SetGraphCursor(panel, TRACE_GRAPH, DataTrace.cursor2, c2x, c2y);
    }
    // The trigger cursor, markers and graticule are placed again for the new plot size, and then
    // pending drawing is processed.
    PositionTrigger();
    AfficheRepere();
    AffichageGraticule();
    ProcessDrawEvents();
}

}  // namespace

namespace {

// The window's time base, graticule, cursors and persistence button as the
// settings hold them.
void LayOutTraceWindow() {
    // With no trace panel, none of the controls below exist, and the function returns.
    const int panel = FenPrinc[FenTrace].load();
    if (panel <= 0) return;
    // When zoomed, the time per division belongs to the zoom index that ZoomOn and ZoomStep write,
    // so it is left alone.
    if (!DataTrace.zoomOn)
        SetCtrlVal(panel, TRACE_TIME_PER_DIV, Format_uniteText(TbaseRangeAt(data.timeBaseIndex), "s/div"));
    AffichageGraticule();
    AffichageCurseurs();
    SetVisible(panel, TRACE_PERSISTENCE, Setup.persistence != 0);
}

}  // namespace

// Returns the panel handle, or LoadPanel's negative error without registering a panel. DataTrace
// is initialised first because the controls below read it.
int CreatePanelTrace() {
    InitDisplayState();
    const int panel = LoadPanel(0, kResourceFile, kTracePanel);
    if (panel < 0) return panel;
    FenPrinc[FenTrace] = panel;
    const GeometrySlot& g = Setup.windowGeometry[GEOM_TRACE];
    PutAtRecordedPlace(panel, g);
    // At its built-in place (a new instrument) it goes beside the main window, or under it on a
    // narrow screen.
    PlacePanel(panel, PlaceFreedomOf(g, GEOM_TRACE), FullProgramWindows({FenCtrl}), PanelSize::LaysItselfOut);
    ChangeLanguePanelTrace(panel);

    SetCtrlAttribute(panel, TRACE_MARKER_CH1, ATTR_TEXT_COLOR, CouleurTrace[0]);
    SetCtrlAttribute(panel, TRACE_MARKER_CH2, ATTR_TEXT_COLOR, CouleurTrace[1]);
    SetCtrlAttribute(panel, TRACE_MARKER_MATH, ATTR_TEXT_COLOR, CouleurTrace[2]);
    for (int c : kCursor1Readouts) SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, kCursor1Colour);
    for (int c : kCursor2Readouts) SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, kCursor2Colour);
    SetCtrlAttribute(panel, TRACE_REF1_LABEL, ATTR_TEXT_COLOR, CouleurTraceRef[0]);
    SetCtrlAttribute(panel, TRACE_REF2_LABEL, ATTR_TEXT_COLOR, CouleurTraceRef[1]);
    SetCtrlVal(panel, TRACE_REF1_LABEL, UnitRef[0]);
    SetCtrlVal(panel, TRACE_REF2_LABEL, UnitRef[1]);
    SetVisible(panel, TRACE_REF1_LABEL, data.refWanted1 != 0);
    SetVisible(panel, TRACE_REF2_LABEL, data.refWanted2 != 0);
    ShowChannelTexts(panel);

    // A zoom kept in the settings is restored: the requested time base is sent first, then the
    // zoom-on button is replayed with restore set.
    if (DataTrace.zoomOn) {
        // The display has not started polling yet: the link is free.
        DialComGuard link;
        TimeBase(session, data.requestedTimeBaseIndex);
        RestoreDisplayZoom();
    } else {
        // The window opens with the zoom-on button alone, as after a zoom-off.
        AffichageZoomOff();
    }
    SetCtrlAttribute(panel, TRACE_PERSISTENCE, ATTR_TOOLTIP_TEXT, itemMenuAffichModeAffRemanence());
    // The window is laid out even before the refresh runs.
    LayOutTraceWindow();
    // The panel-size event lays out every control at the loaded size.
    AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    return panel;
}

void MajPanelTrace() {
    // Nothing is done while TacheTraceActivee is 0.
    if (TacheTraceActivee.load() == 0) return;
    LayOutTraceWindow();
}

// This is the panel callback. It always returns 0: keys, close and resize are handled, and every
// other event is ignored.
int AjustTrace(int panel, int event, void* callbackData, int eventData1, int eventData2) {
    switch (event) {
    case EVENT_KEYPRESS: HandleKey(eventData1); break;
    case EVENT_CLOSE: HandleMainWindowClose(); break;
    case EVENT_PANEL_SIZE: Layout(panel); break;
    default: break;
    }
    return 0;
}

void AffichageGraticule() {
    // Each graph gets 8 vertical divisions. The trace and spectrum graphs get 10 horizontal ones
    // and the XY graph 8. The grid lines follow data.gridShown.
    const int grid = data.gridShown != 0;
    auto apply = [grid](int panel, int graph, int ydiv, int xdiv) {
        if (panel <= 0) return;
        SetCtrlAttribute(panel, graph, ATTR_YDIVISIONS, ydiv);
        SetCtrlAttribute(panel, graph, ATTR_XDIVISIONS, xdiv);
        SetCtrlAttribute(panel, graph, ATTR_XGRID_VISIBLE, grid);
        SetCtrlAttribute(panel, graph, ATTR_YGRID_VISIBLE, grid);
    };
    apply(FenPrinc[FenTrace].load(), TRACE_GRAPH, 8, 10);
    if (XYViewOpen()) apply(FenPrinc[FenXY].load(), kXYGraph, 8, 8);
    if (SpectrumViewOpen()) apply(FenPrinc[FenTraceFFT].load(), kSpectrumGraph, 8, 10);
}

// Returns 0 when there is no main panel; otherwise it returns what the main panel's callback
// returns for the commit event.
int CommitMainPanelControl(int control) {
    const int main = FenPrinc[FenCtrl].load();
    if (main <= 0) return 0;
    return ControleScope(main, control, EVENT_COMMIT, nullptr, 0, 0);
}

void RunVerticalScaleMenuItem() {
    const int main = FenPrinc[FenCtrl].load();
    if (main <= 0) return;
    GestionMenuAffichage(GetPanelMenuBar(main), kMenuVerticalScale, nullptr, main);
}

// ---- The full program's display ------------------------------------------------

namespace {

// The window-thread state of the full program's current run (processing and drawing).
std::mutex gStateMutex;
// This is set by LancerAffichageTrace and cleared by FermerAffichageTrace under gStateMutex. The
// worker's process closure holds its own shared_ptr, so clearing this one leaves that copy alive.
std::shared_ptr<TraceRunState> gState;

}  // namespace

void LancerAffichageTrace() {
    // The display starts only over a USB or network connection, and only once.
    if (CnxHttp.load() == 0 && DialUSB.load() == 0) return;
    if (RefreshWorkerStarted()) return;  // already running
    RazTableauPt();
    // USB is chosen when both links are flagged.
    const TraceLink link = DialUSB.load() ? TraceLink::Usb : TraceLink::Network;
    BuildTraceRequest(DataTrace.requestText, sizeof DataTrace.requestText, link, data.ipAddress);
    BeginRefresh(data.stopped != 0);
    auto state = std::make_shared<TraceRunState>();
    // The state is built and published before the panel exists, so GetTracePlots can find it as
    // soon as the worker starts.
    ResetTraceRunState(*state, Setup.modelNumber);
    {
        std::lock_guard<std::mutex> lock(gStateMutex);
        gState = state;
    }

    const int panel = CreatePanelTrace();
    if (panel > 0) DisplayPanel(panel);
    RefreshEdition edition;
    edition.process = [state](const TraceReply& reply, bool draw) {
        ProcessTraceReply(reply, draw, *state);
        // Each auto-range follow-up is moved out and replaced by an empty one, so the worker
        // receives it once.
        AutoRangeFollowUp left = std::move(state->autoRange);
        state->autoRange = AutoRangeFollowUp{};
        return left;
    };
    edition.lossBox = FullProgramPleaseWaitBox();
    edition.lossBoxParent = FenTrace;
    StartRefreshWorker(std::move(edition));
    // The measurement window comes back with the display; its opening sends a
    // command while the refresh already polls, so it holds the link token.
    if ((data.cursorMode & 0x10) != 0 && !MeasurementWindowOpen()) {
        DialComGuard token;
        CreatePanelMeas();
    }
    ReopenDependentViews();
}

void FermerAffichageTrace() {
    if (CnxHttp.load() == 0 && DialUSB.load() == 0) return;
    // The worker is stopped first, so no reply is processed against a panel that is being
    // discarded. The window's place and size are saved before it goes.
    StopRefreshWorker();
    const int panel = FenPrinc[FenTrace].load();
    if (panel > 0) {
        KeepPlaceAndSize(panel, Setup.windowGeometry[GEOM_TRACE]);
        DiscardPanel(panel);
        FenPrinc[FenTrace] = 0;
    }
    {
        std::lock_guard<std::mutex> lock(gStateMutex);
        gState.reset();
    }
    CloseDependentViews();
    // The refresh has ended: the measurement window's closing sends its command
    // on a free link.
    if (MeasurementWindowOpen()) ClosePanelMeas();
}

// The state pointer is copied under the lock and read without it; the copy keeps the state alive
// while reading. An empty result comes back when there is no run, the worker is not started, or
// trace is outside 0 to kTraceRows - 1.
TracePlots GetTracePlots(int trace) {
    TracePlots out;
    std::shared_ptr<TraceRunState> state;
    {
        std::lock_guard<std::mutex> lock(gStateMutex);
        state = gState;
    }
    if (!state || !RefreshWorkerStarted() || trace < 0 || trace >= kTraceRows) return out;
    const TraceDrawState& d = state->draw;
    // live counts the nonzero persistence-slot plot handles of this trace row.
    for (int s = 0; s < kPersistenceSlots; ++s) out.live += d.handleVoie[trace][s] != 0;
    out.reference = d.refPlot[trace] != 0;
    out.overview = d.overviewPlot[trace] != 0;
    return out;
}

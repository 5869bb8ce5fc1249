// The capture: download of the records, and the capture window's opening,
// refresh and closing.
#include "windows/views/Zoom_S.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Langue.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/SetupDatabase.h"
#include "link/ProgAveugle.h"
#include "link/ProgAveugleBlocks.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "link/ProgramHooks.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"

// The one capture-window state of the run: CreatePanelZoomS resets its geometry and cursors,
// ReloadPanelZoomS takes a new snapshot of the settings into it, and the cursor, marker and layout
// code reads and writes it while the window is open.
CaptureZoom Zoom_S;

namespace {

constexpr const char* kResourceFile = "Calvendor_VX.uir";
constexpr int kCapturePanel = 22;
constexpr int kInfoPanel = 8;
constexpr int kCaptureGeometry = GEOM_CAPTURE;    // fifth record of Setup.windowGeometry
constexpr int kInfoGeometry = GEOM_CAPTURE_INFO;  // sixth record

// Colours of CH1, CH2 and MATH in that order; index k colours the markers ZS_OVERVIEW_MARKER_CH1 +
// k and ZS_MARKER_CH1 + k, and entries 0 and 1 also colour the MEM1 and MEM2 time texts.
const int kTraceColour[3] = {0xFF0000, 0x00A000, 0x6464FF};

}  // namespace

// ---- Download ------------------------------------------------------------------------

int LectureSignauxZoom() {
    const ViSession s = session;
    int result = 0;
    // A failed channel does not stop the other's download; it only turns the result to -1.
    for (int channel = 0; channel < 2; ++channel) {
        // A hidden channel is not read, so its Signal record is left as this function found it.
        if (!DataTrace.traceShown[channel]) continue;
        if (LectureTrace(s, channel, Signal[channel], 0) != 0) result = -1;
    }
    return result;
}

int CaptureAndShow() {
    // LectureSignauxZoom expects DialCom held, so it is taken here before any transfer and
    // released only after both the download and the restart.
    TakeDialCom(DialComWait::UiThread);
    SetWaitCursor(1);
    AfficherMessage(FenPrinc[FenCtrl].load(), MsgAttente(), MsgChargementEchantillons());
    // Only a running instrument is stopped for the transfer and restarted after it; one that was
    // already stopped stays stopped.
    const bool wasStopped = data.stopped != 0;
    const ViSession s = session;
    if (!wasStopped) RunStop(s, 1);
    const int result = LectureSignauxZoom();
    if (!wasStopped) RunStop(s, 0);
    // DialCom, the message and the wait cursor are all released before the result is checked, so
    // both the failure path and the success path leave them released.
    ReleaseDialCom();
    EffacerMessage();
    SetWaitCursor(0);
    // On failure the warning is shown and the window keeps the records and settings it already
    // showed.
    if (result != 0) {
        EchecEchange(MsgAttention(), MsgErreurLectureEchant());
        return -1;
    }
    // The first capture creates the window; later ones refresh the open window in place.
    if (FenPrinc[FenZoomS].load() == 0) CreatePanelZoomS();
    else ReloadPanelZoomS();
    return 0;
}

void CaptureAcquisition() {
    // The 0 or -1 result is dropped; callers that need it use CaptureAndShow.
    CaptureAndShow();
}

// ---- Opening, refresh, closing -----------------------------------------------------------

int CreatePanelZoomS() {
    // The geometry goes back to its built-in values (the same as CaptureZoom's defaults) before
    // loading, with the cursors off and no window frame on the overview yet.
    Zoom_S.overviewWidth = 316;
    Zoom_S.overviewHeight = 68;
    Zoom_S.overviewLeft = 47;
    Zoom_S.overviewTop = 0;
    Zoom_S.graphWidth = 414;
    Zoom_S.graphHeight = 345;
    Zoom_S.graphLeft = 0;
    Zoom_S.graphTop = 81;
    Zoom_S.cursor1 = Zoom_S.cursor2 = 0;
    Zoom_S.readoutWidth = 0;
    Zoom_S.framePlot = 0;

    const int panel = LoadPanel(0, kResourceFile, kCapturePanel);
    // On a failed load nothing is recorded in FenPrinc and nothing else is done.
    if (panel <= 0) return 0;
    FenPrinc[FenZoomS] = panel;
    // The recorded slot serves twice: for the place now, then for how freely PlacePanel may move
    // the window.
    const GeometrySlot& g = Setup.windowGeometry[kCaptureGeometry];
    PutAtRecordedPlace(panel, g);
    for (int k = 0; k < 3; ++k) {
        SetCtrlAttribute(panel, ZS_OVERVIEW_MARKER_CH1 + k, ATTR_TEXT_COLOR, kTraceColour[k]);
        SetCtrlAttribute(panel, ZS_MARKER_CH1 + k, ATTR_TEXT_COLOR, kTraceColour[k]);
    }
    SetCtrlAttribute(panel, ZS_MEM1_TIME, ATTR_TEXT_COLOR, kTraceColour[0]);
    SetCtrlAttribute(panel, ZS_MEM2_TIME, ATTR_TEXT_COLOR, kTraceColour[1]);
    // The X1 and Y1 readouts take cursor 1's colour and the X2 and Y2 readouts cursor 2's, the
    // same values the cursors themselves get in AffichageCurseursZS.
    for (int c : {ZS_X1, ZS_CH1_Y1, ZS_CH2_Y1, ZS_MATH_Y1}) SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, 0x0000FF);
    for (int c : {ZS_X2, ZS_CH1_Y2, ZS_CH2_Y2, ZS_MATH_Y2}) SetCtrlAttribute(panel, c, ATTR_TEXT_COLOR, 0x800080);
    // The overview and the main graph share a 10 by 8 division grid.
    for (int graph : {ZS_OVERVIEW, ZS_GRAPH}) {
        SetCtrlAttribute(panel, graph, ATTR_XDIVISIONS, 10);
        SetCtrlAttribute(panel, graph, ATTR_YDIVISIONS, 8);
    }

    const int info = LoadPanel(0, kResourceFile, kInfoPanel);
    // The information panel is optional: when it fails to load, the capture window still opens,
    // and every later use checks its handle first.
    if (info > 0) {
        FenPrinc[FenInfoZS] = info;
        const GeometrySlot& gi = Setup.windowGeometry[kInfoGeometry];
        SetPanelPos(info, gi.top, gi.left);
        for (int ring : {IZS_BW_CH1, IZS_BW_CH2}) {
            ReplaceListItem(info, ring, 0, itemAucun(), 0);
            // Item 0 of both bandwidth rings is relabelled; for models 30 and 10, item 1 is also
            // removed.
            if (Setup.modelNumber == 30 || Setup.modelNumber == 10) DeleteListItem(info, ring, 1, 1);
        }
        // The trigger mode ring is rebuilt with values 0 to 3, so the value copied from the main
        // panel in ReloadPanelInfoZS selects the matching item.
        ClearListCtrl(info, IZS_TRIGGER_MODE);
        InsertListItem(info, IZS_TRIGGER_MODE, -1, CtrlItemTModeAuto(), 0);
        InsertListItem(info, IZS_TRIGGER_MODE, -1, CtrlItemTModeDecl(), 1);
        InsertListItem(info, IZS_TRIGGER_MODE, -1, CtrlItemTModeMono(), 2);
        InsertListItem(info, IZS_TRIGGER_MODE, -1, "Roll", 3);
        // Printing and the spreadsheet export are offered once they exist.
        SetCtrlAttribute(info, IZS_PRINT, ATTR_DIMMED, !CaptureWindowOffers(IZS_PRINT));
        SetCtrlAttribute(info, IZS_EXPORT, ATTR_DIMMED, !CaptureWindowOffers(IZS_EXPORT));
    }

    // The refresh needs FenPrinc[FenZoomS], which is already set at this point, and fills the
    // panel before it is placed and shown.
    ReloadPanelZoomS();
    // At their built-in places (a new instrument) the capture window opens beside or under the
    // main window and the trace window, and its information panel beside or under it, every
    // title bar clear.
    PlacePanel(panel, PlaceFreedomOf(g, kCaptureGeometry), FullProgramWindows({FenCtrl, FenTrace}),
               PanelSize::LaysItselfOut);
    DisplayPanel(panel);
    // The information panel is placed after the capture window is shown, so that it can keep clear
    // of the capture window as well.
    if (info > 0) {
        PlacePanel(info, PlaceFreedomOf(Setup.windowGeometry[kInfoGeometry], kInfoGeometry),
                   FullProgramWindows({FenZoomS, FenCtrl, FenTrace}));
        DisplayPanel(info);
    }
    return 0;
}

// ReloadPanelZoomS returns at once while the window is closed; otherwise it snapshots the display
// state into Zoom_S, relabels the panel, then refreshes the information panel, the texts, the
// records and the drawing in that order.
void ReloadPanelZoomS() {
    const int panel = FenPrinc[FenZoomS].load();
    if (panel <= 0) return;
    ChangeLanguePanelZoomS(panel);

    Zoom_S.channelMask = DataTrace.channelMask;
    Zoom_S.shown[0] = data.shownCh1 != 0;
    Zoom_S.shown[1] = data.shownCh2 != 0;
    // The chained assignment sets both the MATH toggle state and mathShown.
    Zoom_S.shown[2] = Zoom_S.mathShown = Setup.mathShown != 0;
    Zoom_S.mathOperator = Setup.mathOperator;
    Zoom_S.shown[3] = data.memorySlot1 != 0;
    Zoom_S.shown[4] = data.memorySlot2 != 0;

    // Every refresh goes back to the whole record, so any zoom or paging is lost.
    Zoom_S.setWindow(WholeRecordWindow());
    Zoom_S.triggerDelay = data.triggerDelay;
    for (int k = 0; k < 3; ++k) {
        Zoom_S.sensitivityIndex[k] = int16_t(dataTrace[k].sensitivityIndex);
        Zoom_S.probeCoefficient[k] = dataTrace[k].probeCoefficient;
        // Only three characters of the unit text are kept, and the fourth is set to the
        // terminator.
        std::memcpy(Zoom_S.unit[k], dataTrace[k].unitText, 3);
        Zoom_S.unit[k][3] = '\0';
    }
    Zoom_S.timePerDivision = TbaseRangeAt(data.timeBaseIndex);
    // The window starts out as the whole record, so its time per division starts equal to the
    // record's.
    Zoom_S.windowTimePerDivision = Zoom_S.timePerDivision;

    for (int c : {ZS_TRIGGER_LEVEL, ZS_OVERVIEW_TRIGGER_LEVEL, ZS_OVERVIEW_TRIGGER, ZS_TRIGGER_LABEL})
        SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
    // By default each toggle shows its channel number, and its visibility and value follow
    // shown[k]; a filled memory slot relabels toggles 0 and 1 further down.
    const int toggles[3] = {ZS_SHOW_CH1, ZS_SHOW_CH2, ZS_SHOW_MATH};
    const char* labels[3] = {"1", "2", "3"};
    for (int k = 0; k < 3; ++k) {
        SetCtrlAttribute(panel, toggles[k], ATTR_LABEL_TEXT, labels[k]);
        SetCtrlAttribute(panel, toggles[k], ATTR_ON_TEXT, labels[k]);
        SetCtrlAttribute(panel, toggles[k], ATTR_OFF_TEXT, labels[k]);
        SetCtrlAttribute(panel, toggles[k], ATTR_VISIBLE, Zoom_S.shown[k] ? 1 : 0);
        SetCtrlVal(panel, toggles[k], Zoom_S.shown[k] ? 1 : 0);
    }
    SetCtrlVal(panel, ZS_CH1_TITLE, "CH1");
    SetCtrlVal(panel, ZS_CH2_TITLE, "CH2");
    SetCtrlVal(panel, ZS_MATH_TITLE, "MATH");
    SetCtrlAttribute(panel, ZS_DX_MEM1, ATTR_VISIBLE, Zoom_S.shown[3]);
    SetCtrlAttribute(panel, ZS_DX_MEM2, ATTR_VISIBLE, Zoom_S.shown[4]);
    // All four memory time texts are hidden first; the loop below shows only those of slots that
    // hold a memory.
    for (int c : {ZS_MEM1_TIME, ZS_MEM1_WINDOW_TIME, ZS_MEM2_TIME, ZS_MEM2_WINDOW_TIME})
        SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);

    for (int m = 0; m < 2; ++m) {
        if (!Zoom_S.shown[3 + m]) continue;
        SetCtrlVal(panel, m == 0 ? ZS_CH1_TITLE : ZS_CH2_TITLE, m == 0 ? "MEM1" : "MEM2");
        const int toggle = m == 0 ? ZS_SHOW_CH1 : ZS_SHOW_CH2;
        SetCtrlAttribute(panel, toggle, ATTR_LABEL_TEXT, "M");
        SetCtrlAttribute(panel, toggle, ATTR_ON_TEXT, "M");
        SetCtrlAttribute(panel, toggle, ATTR_OFF_TEXT, "M");
        Zoom_S.memoryTimePerDivision[m] = TbaseRangeAt(dataTrace[m].timeBase);
        const std::string text = Format_uniteText(Zoom_S.memoryTimePerDivision[m], "s/div");
        for (int c : {m == 0 ? ZS_MEM1_TIME : ZS_MEM2_TIME, m == 0 ? ZS_MEM1_WINDOW_TIME : ZS_MEM2_WINDOW_TIME}) {
            SetCtrlVal(panel, c, text);
            SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
        }
    }
    // Each window time per division starts equal to its memory's time per division, matching the
    // whole-record window.
    for (int m = 0; m < 3; ++m) Zoom_S.memoryWindowTimePerDivision[m] = Zoom_S.memoryTimePerDivision[m];

    // The MATH record is rebuilt from the current records with the current operator, offsets and
    // MATH position, so it matches the freshly loaded CH1 and CH2.
    if (Setup.mathShown)
        ComputeMathRecord(Signal[0], Signal[1], Signal[2], Setup.mathOperator, data.offsetCh1, data.offsetCh2,
                          DataTrace.positionMath);

    // The information panel is refreshed first, because the two info texts below are built from
    // its controls.
    ReloadPanelInfoZS();
    if (const int info = FenPrinc[FenInfoZS].load(); info > 0) {
        char text[256];
        GetInfosVoiesZ(info, 0, text, sizeof text);
        SetCtrlVal(panel, ZS_INFO_CH1, text);
        GetInfosVoiesZ(info, 1, text, sizeof text);
        SetCtrlVal(panel, ZS_INFO_CH2, text);
    }
    AffichInfosVoiesZS();

    // Gaps in each record are repaired before anything is drawn from it.
    for (auto& record : Signal) RepairGaps(record);

    AffichageTracesMemZS();
    AffichageTracesZS();
    // The cursors and their layout come after the traces, so their readouts read the new records.
    MajPanelZoom_S();
}

// ClosePanelZoomS saves the cursors and both panels' places, clears both window slots, then
// discards the panels.
void ClosePanelZoomS() {
    const int panel = FenPrinc[FenZoomS].load();
    const int info = FenPrinc[FenInfoZS].load();
    // The cursors' places outlive the window.
    RememberCurseursZS();
    if (panel > 0) {
        KeepPlaceAndSize(panel, Setup.windowGeometry[kCaptureGeometry]);
    }
    if (info > 0) {
        GeometrySlot& g = Setup.windowGeometry[kInfoGeometry];
        GetPanelAttribute(info, ATTR_TOP, &g.top);
        GetPanelAttribute(info, ATTR_LEFT, &g.left);
    }
    // Both slots are cleared before the discards, so any code that checks them during or after
    // closing finds the windows gone.
    FenPrinc[FenZoomS] = 0;
    FenPrinc[FenInfoZS] = 0;
    Zoom_S.framePlot = 0;
    if (info > 0) DiscardPanel(info);
    if (panel > 0) DiscardPanel(panel);
}

int MajPanelZoom_S() {
    // AffichageCurseursZS already places the markers through Relayout; the second call places them
    // again afterwards.
    AffichageCurseursZS();
    AfficheRepereZS();
    return 0;
}


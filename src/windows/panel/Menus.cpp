// The six menus of the main window: File, Horizontal, Display, Measurement,
// Tools and Help. Each menu has one callback that receives the item number;
// the toolbar and the panel's cursor button reach some items through the same
// callbacks.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Langue.h"
#include "core/LangueTables.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/sys/utility.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/userint.h"
#include "windows/common/Aide.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "link/ProgramHooks.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/panel/MeasurementWindow.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/controleScope.h"
#include "windows/common/LangueToolkit.h"

namespace {

// Item numbers of the main menu bar, as the callbacks receive them. The averaging items 17 to 21
// and the language items 48 to 52 form ranges read by offset from their first item.
enum MainMenuItem {
    M_OPEN_TRC = 3,
    M_SAVE_TRC = 4,
    M_SAVE_TXT = 5,
    M_RECALL_CFG = 7,
    M_SAVE_CFG = 8,
    M_PRINT = 10,
    M_EXIT = 12,
    M_MIN_MAX = 14,
    M_AVERAGE_NONE = 17,
    M_AVERAGE_16 = 21,
    M_GRID = 23,
    M_VERTICAL_SCALE = 24,
    M_VECTOR = 26,
    M_ENVELOPE = 27,
    M_PERSISTENCE = 28,
    M_REFERENCE_CH1 = 32,
    M_REFERENCE_CH2 = 33,
    M_MEAS_AUTO = 35,
    M_ATTACHED = 36,
    M_FREE_CURSORS = 37,
    M_PHASE_CH1 = 39,
    M_PHASE_CH2 = 40,
    M_MANUAL_PHASE = 41,
    M_NETWORK = 43,
    M_WIFI = 44,
    M_EXPORT = 45,
    M_LANGUAGE_FIRST = 48,
    M_LANGUAGE_LAST = 52,
    M_SYSTEM_INFO = 53,
    M_SELF_TEST = 54,
    M_FIRMWARE = 56,
    M_HELP = 58,
    M_ABOUT = 59,
};
// Bits of data.cursorMode. Each cursor item that turns its own mode on clears the other two of
// 0x1, 0x2 and 0x8. The bit 0x10 is independent of them.
enum CursorModeBit { kAttached = 0x1, kManualPhase = 0x2, kAutoPhase = 0x8, kMeasAuto = 0x10 };

constexpr int kPersistenceIndicator = 56;  // on the trace window
constexpr int kCaptureButton = 62;         // main panel
constexpr int kCaptureExportButton = 42;   // capture information panel
constexpr int kLoad = VAL_LOAD_BUTTON;
constexpr int kSave = VAL_SAVE_BUTTON;

int MainPanel() {
    return FenPrinc[FenCtrl].load();
}
int TracePanel() {
    return FenPrinc[FenTrace].load();
}

void Check(int menuBar, int item, bool on) {
    SetMenuBarAttribute(menuBar, item, ATTR_CHECKED, on ? 1 : 0);
}

void SetMode(int mode) {
    data.cursorMode = static_cast<int16_t>(mode);
}

// The folder part of a chosen path (the path cut at its last separator).
void KeepFolder(char* folder, size_t size, const char* path) {
    // Worked example: "/home/u/traces/a.trc" leaves "/home/u/traces". A path without '/' is kept
    // whole, and snprintf cuts the result to size.
    std::string p = path;
    const size_t cut = p.find_last_of('/');
    if (cut != std::string::npos) p.resize(cut);
    std::snprintf(folder, size, "%s", p.c_str());
}

// Choosing the reference again: the measured channel follows the channels shown.
bool ChooseReferenceAgain(int menuBar) {
    // Reference 0 is CH1 and 1 is CH2, matching the offset from M_REFERENCE_CH1. Only a changed
    // reference is checked in the menu and sent to the instrument.
    const int now = GetMesureReference();
    if (now == data.measureReference) return false;
    Check(menuBar, M_REFERENCE_CH1 + (data.measureReference == 1 ? 1 : 0), false);
    Check(menuBar, M_REFERENCE_CH1 + now, true);
    data.measureReference = static_cast<int16_t>(now);
    MesureReferenceChx(session, now);
    return true;
}

// The cursor set and the layouts of every window that shows cursors.
void RedrawCursors() {
    AffichageCurseurs();
    // The trace window is laid out again by calling AjustTrace as for a panel resize.
    if (const int trace = TracePanel(); trace > 0) AjustTrace(trace, EVENT_PANEL_SIZE, nullptr, 0, 0);
    if (SpectrumViewOpen()) AffichageCurseursFFT();
    if (XYViewOpen()) {
        AffichageCurseursXY();
        if (const int xy = FenPrinc[FenXY].load(); xy > 0) AjustTraceXY(xy, EVENT_PANEL_SIZE, nullptr, 0, 0);
    }
    if ((data.cursorMode & kMeasAuto) != 0) DetectionCurseurs();
    if (FenPrinc[FenZoomS].load() > 0) AffichageCurseursZS();
}

// A file dialog; true with the chosen path.
bool ChooseFile(char* folder, size_t folderSize, const char* types, const char* title, int button, char* path) {
    // The path is cleared first, so a cancelled dialog never leaves an old name behind.
    path[0] = '\0';
    const int status = FileSelectPopup(folder, types, types, title, button, 0, 1, 1, button == kSave ? 1 : 0, path);
    // On success the chosen folder replaces the setup field passed in, so the next dialog of that
    // kind opens there.
    if (status <= 0 || path[0] == '\0') return false;
    KeepFolder(folder, folderSize, path);
    return true;
}

// ---- File --------------------------------------------------------------------

void TraceFileItem(int menuBar, int item) {
    // Trace files need the Ethernet link. Without it, a message is shown instead of the dialog.
    if (CnxEthernet.load() == 0) {
        MessagePopup(MsgAttention(), MsgCmdePossibleAvecEthernet());
        return;
    }
    const bool open = item == M_OPEN_TRC;
    char path[MAX_PATHNAME_LEN] = {};
    if (!ChooseFile(Setup.traceFolder, sizeof Setup.traceFolder, item == M_SAVE_TXT ? "*.txt" : "*.trc",
                    open ? BoutonOuvrir() : BoutonEnregistrer(), open ? kLoad : kSave, path))
        return;
    std::string caption;
    GetMenuBarAttributeText(menuBar, item, ATTR_ITEM_NAME, &caption);
    const int answer = GenericMessagePopup(caption.c_str(), choixVoie(), "CH1", "CH2", nullptr, nullptr, 0, 0,
                                           VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_NO_CTRL);
    // Any answer other than the two channel buttons, such as closing the popup, cancels after the
    // file was chosen.
    if (answer != 1 && answer != 2) return;
    // Button 1 (CH1) gives channel or memory 0, and button 2 gives 1.
    const int channel = answer - 1;
    if (item == M_OPEN_TRC) {
        // The panel and the cursor values are redrawn after a recall, whether or not it succeeded.
        RappelTraceTRC(path, channel);
        MAJ_controleScope();
        AffichageCurseurs();
        if (SpectrumViewOpen()) ValeurCurseursFFT();
        if (XYViewOpen()) ValeurCurseursXY();
    } else if (item == M_SAVE_TRC) {
        SauvegardeTraceTRC(path, channel);
    } else {
        SauvegardeTraceTXT(path, channel);
    }
}

}  // namespace

void GestionMenuFichier(int menuBar, int item, void*, int panel) {
    // The token is held for the whole item, dialogs included; a routine
    // inside that takes it again goes straight on.
    bool held = TakeDialCom();
    // held is true only if this call took the token, and only then is the token released at the
    // end. Each path that releases it early clears held first, so it is never released twice.
    switch (item) {
    case M_OPEN_TRC:
    case M_SAVE_TRC:
    case M_SAVE_TXT: TraceFileItem(menuBar, item); break;
    case M_RECALL_CFG: {
        char path[MAX_PATHNAME_LEN] = {};
        if (!ChooseFile(Setup.setupFolder, sizeof Setup.setupFolder, "*.cfg", BoutonOuvrir(), kLoad, path)) break;
        // The whole file is checked before anything changes: a refused one has
        // said why and leaves the acquisition, the instrument and the panel as
        // they were.
        InstrumentDatabase recalled;
        // LireConfigRappel checks the whole file into a separate record. If it refuses the file,
        // nothing below runs.
        if (!LireConfigRappel(path, &recalled)) break;
        // RunStop is called before data is replaced and EnvoyerConfig sends the new configuration.
        RunStop(session, 1);
        data = recalled;
        EnvoyerConfig();
        // With a time-base index below 6 and the trace window open, the zoom control is committed.
        // The token is released before ControleTrace runs.
        if (data.timeBaseIndex < 6 && TracePanel() > 0) {
            if (held) ReleaseDialCom();
            held = false;
            ControleTrace(TracePanel(), TRACE_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
        }
        // The hook is optional: without refreshAll the windows are not refreshed here.
        if (Hooks().refreshAll) Hooks().refreshAll();
        break;
    }
    case M_SAVE_CFG: {
        char path[MAX_PATHNAME_LEN] = {};
        if (ChooseFile(Setup.setupFolder, sizeof Setup.setupFolder, "*.cfg", BoutonEnregistrer(), kSave, path))
            SauveConfigScope(path);
        break;
    }
    case M_PRINT:
        // The print window opened from the File menu works on the main windows, so the capture
        // flag is cleared before the panel is built.
        SetPrintFromCapture(0);
        if (CreatePanelPrint() > 0 && FenPrinc[FenPrint].load() > 0) InstallPopup(FenPrinc[FenPrint].load());
        break;
    case M_EXIT:
        // The token is released before GestionTouche handles the close. With no panel given, the
        // main panel stands in.
        if (held) ReleaseDialCom();
        held = false;
        GestionTouche(panel > 0 ? panel : MainPanel(), EVENT_CLOSE, nullptr, 0, 0);
        break;
    default: break;
    }
    if (held) ReleaseDialCom();
}

void GestionMenuHorizontal(int menuBar, int item, void*, int) {
    DialComGuard token;
    if (item == M_MIN_MAX) {
        // Toggles between 0 and 1. Any stored value other than 1 counts as off and becomes 1.
        data.minMax = data.minMax == 1 ? 0 : 1;
        Check(menuBar, M_MIN_MAX, data.minMax == 1);
        // The spectrum view keeps min/max acquisition while it is open.
        if (data.minMax == 1) AcquisitionMinMax(session, 1);
        else if (!SpectrumViewOpen()) AcquisitionMinMax(session, 0);
    } else if (item >= M_AVERAGE_NONE && item <= M_AVERAGE_16) {
        // The old averaging item is unchecked only when its index, 0 to 4, maps to an item.
        // Example: item 19 gives averagingIndex 2.
        if (data.averagingIndex >= 0 && data.averagingIndex <= 4)
            Check(menuBar, M_AVERAGE_NONE + data.averagingIndex, false);
        Check(menuBar, item, true);
        data.averagingIndex = static_cast<int16_t>(item - M_AVERAGE_NONE);
        MoyennageAcquisition(session, data.averagingIndex);
        if (const int trace = TracePanel(); trace > 0) AjustTrace(trace, EVENT_PANEL_SIZE, nullptr, 0, 0);
    }
}

void GestionMenuAffichage(int menuBar, int item, void*, int) {
    const int trace = TracePanel();
    switch (item) {
    case M_GRID:
        // Any non-zero value counts as shown and toggles to 0.
        data.gridShown = data.gridShown ? 0 : 1;
        Check(menuBar, M_GRID, data.gridShown != 0);
        AffichageGraticule();
        break;
    case M_VERTICAL_SCALE:
        Setup.verticalScaleShown = Setup.verticalScaleShown ? 0 : 1;
        Check(menuBar, M_VERTICAL_SCALE, Setup.verticalScaleShown != 0);
        AffichInfosVoies();
        if (XYViewOpen()) AfficheRepereXY();
        if (FenPrinc[FenZoomS].load() > 0) AffichInfosVoiesZS();
        if (const int fft = FenPrinc[FenTraceFFT].load(); fft > 0 && SpectrumViewOpen()) {
            // Labels 40 and 41 of the FFT window show only for a channel that is shown, and only
            // while the vertical scale is on.
            SetCtrlAttribute(fft, 40, ATTR_VISIBLE, data.shownCh1 && Setup.verticalScaleShown ? 1 : 0);
            SetCtrlAttribute(fft, 41, ATTR_VISIBLE, data.shownCh2 && Setup.verticalScaleShown ? 1 : 0);
        }
        break;
    case M_VECTOR:
    case M_ENVELOPE: {
        // Choosing vector or envelope ends persistence first: its item is unchecked and the trace
        // window's indicator is hidden.
        if (Setup.persistence) {
            Setup.persistence = 0;
            Check(menuBar, M_PERSISTENCE, false);
            if (trace > 0) SetCtrlAttribute(trace, kPersistenceIndicator, ATTR_VISIBLE, 0);
        }
        Check(menuBar, M_VECTOR, item == M_VECTOR);
        Check(menuBar, M_ENVELOPE, item == M_ENVELOPE);
        // displayMode 1 is vector and 2 is envelope. The token covers only the instrument call.
        data.displayMode = item == M_VECTOR ? 1 : 2;
        DialComGuard token;
        ModeAffEnveloppe(session, data.displayMode);
        break;
    }
    case M_PERSISTENCE: {
        Setup.persistence = Setup.persistence ? 0 : 1;
        Check(menuBar, M_PERSISTENCE, Setup.persistence != 0);
        if (trace > 0) SetCtrlAttribute(trace, kPersistenceIndicator, ATTR_VISIBLE, Setup.persistence ? 1 : 0);
        if (!Setup.persistence) {
            // Leaving persistence restores the mode saved in MemModeAff: 2 stays envelope, and
            // anything else becomes vector.
            data.displayMode = static_cast<int16_t>(MemModeAff == 2 ? 2 : 1);
            Check(menuBar, M_VECTOR, data.displayMode == 1);
            Check(menuBar, M_ENVELOPE, data.displayMode == 2);
        } else {
            Check(menuBar, M_VECTOR, false);
            Check(menuBar, M_ENVELOPE, false);
            // Entering persistence saves the current mode in MemModeAff and forces vector, with
            // both items unchecked.
            MemModeAff = data.displayMode;
            data.displayMode = 1;
        }
        DialComGuard token;
        ModeAffEnveloppe(session, data.displayMode);
        break;
    }
    default: break;
    }
}

void GestionMenuMesure(int menuBar, int item, void*, int) {
    DialComGuard token;
    // mode is a working copy of cursorMode. The cursor cases write it back with SetMode.
    int mode = data.cursorMode;
    switch (item) {
    case M_REFERENCE_CH1:
    case M_REFERENCE_CH2: {
        // The reference index 0 (CH1) or 1 (CH2) is also the index the measurement window's
        // relabelling takes.
        const int reference = item - M_REFERENCE_CH1;
        Check(menuBar, M_REFERENCE_CH1, reference == 0);
        Check(menuBar, M_REFERENCE_CH2, reference == 1);
        MesureReferenceChx(session, reference);
        data.measureReference = static_cast<int16_t>(reference);
        AffichageCurseurs();
        if (gToolbar > 0) SetToolbarItemVal(gToolbar, TB_MEAS_REF, reference);
        if (SpectrumViewOpen()) AffichageCurseursFFT();
        if (XYViewOpen()) ValeurCurseursXY();
        if (FenPrinc[FenZoomS].load() > 0) AffichageCurseursZS();
        if (const int meas = FenPrinc[FenMeas].load(); meas > 0) ChangeLanguePanelMeas(meas, reference);
        // Returns without RedrawCursors, because each view is refreshed above.
        return;
    }
    case M_MEAS_AUTO:
        // Turning it off clears 0x10 and closes the window if it is open. Turning it on realigns
        // the reference, opens the window if needed and detects cursors, then sets 0x10.
        if ((mode & kMeasAuto) != 0) {
            Check(menuBar, M_MEAS_AUTO, false);
            SetMode(mode & ~kMeasAuto);
            if (MeasurementWindowOpen()) ClosePanelMeas();
        } else {
            if (ChooseReferenceAgain(menuBar)) {
                AffichageCurseurs();
                if (SpectrumViewOpen()) AffichageCurseursFFT();
            }
            if (!MeasurementWindowOpen()) CreatePanelMeas();
            Check(menuBar, M_MEAS_AUTO, true);
            DetectionCurseurs();
            SetMode(data.cursorMode | kMeasAuto);
        }
        return;
    case M_ATTACHED:
        // Leaving free cursors first clears the attached bit, so the step below turns attached
        // cursors on rather than off.
        if (data.freeCursors != 0) {
            data.freeCursors = 0;
            mode &= ~kAttached;
        }
        if ((mode & kAttached) == 0) {
            mode = (mode | kAttached) & ~(kManualPhase | kAutoPhase);
            SetMode(mode);
            ChooseReferenceAgain(menuBar);
        } else {
            mode &= ~kAttached;
        }
        SetMode(mode);
        for (int i : {M_FREE_CURSORS, M_PHASE_CH1, M_PHASE_CH2, M_MANUAL_PHASE}) Check(menuBar, i, false);
        Check(menuBar, M_ATTACHED, (mode & kAttached) != 0);
        break;
    case M_FREE_CURSORS:
        // Turning free cursors on also sets the attached bit and clears both phase bits. Turning
        // them off clears the attached bit.
        if (data.freeCursors == 0) mode = (mode | kAttached) & ~(kManualPhase | kAutoPhase);
        else mode &= ~kAttached;
        SetMode(mode);
        data.freeCursors = data.freeCursors ? 0 : 1;
        for (int i : {M_ATTACHED, M_PHASE_CH1, M_PHASE_CH2, M_MANUAL_PHASE}) Check(menuBar, i, false);
        Check(menuBar, M_FREE_CURSORS, data.freeCursors != 0);
        break;
    case M_PHASE_CH1:
    case M_PHASE_CH2: {
        const int chosen = item - M_PHASE_CH1;
        // Example: with automatic phase on for CH1 (phaseTrace 0), choosing CH1 again turns it
        // off. Choosing CH2 keeps it on and moves it to CH2.
        if ((mode & kAutoPhase) == 0) {
            ChooseReferenceAgain(menuBar);
            mode = (mode | kAutoPhase) & ~(kAttached | kManualPhase);
            data.freeCursors = 0;
        } else if (chosen == (data.phaseTrace == 1 ? 1 : 0)) {
            mode &= ~kAutoPhase;
        }
        SetMode(mode);
        for (int i : {M_ATTACHED, M_FREE_CURSORS, M_MANUAL_PHASE}) Check(menuBar, i, false);
        // The item of the previous phaseTrace is unchecked before the chosen item's check is set,
        // so at most one phase item stays checked.
        Check(menuBar, M_PHASE_CH1 + (data.phaseTrace == 1 ? 1 : 0), false);
        Check(menuBar, item, (mode & kAutoPhase) != 0);
        data.phaseTrace = static_cast<int16_t>(chosen);
        break;
    }
    case M_MANUAL_PHASE:
        if ((mode & kManualPhase) == 0) {
            mode = (mode | kManualPhase) & ~(kAttached | kAutoPhase);
            data.freeCursors = 0;
            SetMode(mode);
            ChooseReferenceAgain(menuBar);
        } else {
            mode &= ~kManualPhase;
        }
        SetMode(mode);
        for (int i : {M_ATTACHED, M_FREE_CURSORS, M_PHASE_CH1, M_PHASE_CH2}) Check(menuBar, i, false);
        Check(menuBar, M_MANUAL_PHASE, (mode & kManualPhase) != 0);
        break;
    default: return;
    }
    // Only the attached, free-cursor, phase and manual-phase cases reach this redraw.
    RedrawCursors();
}

namespace {

void SelfTest() {
    int result = 0;
    {
        // The token and the wait cursor cover only the instrument exchange, not the message popups
        // that follow.
        DialComGuard token;
        SetWaitCursor(1);
        LancerAutotest(session);
        ValeurAutotest(session, &result);
        SetWaitCursor(0);
    }
    if (result == 0) {
        MessagePopup("AutoTest", MsgNoErreurAutoTest());
    } else {
        char text[256];
        // A failed self-test shows its result code in hexadecimal after the message.
        std::snprintf(text, sizeof text, "%s n\xC2\xB0 0x%x", MsgErreurAutoTest(), static_cast<unsigned>(result));
        EchecEchange(TitreErreurAutoTest(), text);
    }
}

void WifiItem(int menuBar) {
    // While DialWiFi is 0, an active Wi-Fi is first switched off on the instrument and the item
    // renamed, then the Wi-Fi panel opens.
    if (DialWiFi.load() == 0) {
        if (ActivWiFi.load() != 0) {
            DialComGuard token;
            ActivWiFi = 0;
            WifiActive(session, 0);
            SetMenuBarAttribute(menuBar, M_WIFI, ATTR_ITEM_NAME, ActiverWifi());
        }
        CreatePanelWIFI();
        return;
    }
    // Otherwise a yes/no question defaults to no. Only yes calls the closeProgram and
    // showInstrumentList hooks, each only if it is set.
    const int answer = GenericMessagePopup("WiFi", ParamWifi(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                           VAL_GENERIC_POPUP_BTN2, VAL_GENERIC_POPUP_BTN2, VAL_GENERIC_POPUP_BTN2);
    if (answer != 1) return;
    SetWaitCursor(1);
    if (Hooks().closeProgram) Hooks().closeProgram(1);
    if (Hooks().showInstrumentList) Hooks().showInstrumentList();
    SetWaitCursor(0);
}

void ExportItem() {
    // With the zoom window open, the user must confirm overwriting the samples. No, or escape,
    // cancels the export.
    if (FenPrinc[FenZoomS].load() > 0) {
        const int answer =
            GenericMessagePopup(MsgAttention(), MsgEcraserEchant(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        if (answer != 1) return;
    }
    // The export commits the main panel's capture button, then the export button of FenInfoZS.
    // FenInfoZS is read only after the capture button has run.
    if (const int main = MainPanel(); main > 0) ControleScope(main, kCaptureButton, EVENT_COMMIT, nullptr, 0, 0);
    if (const int info = FenPrinc[FenInfoZS].load(); info > 0)
        OptionsZoom(info, kCaptureExportButton, EVENT_COMMIT, nullptr, 0, 0);
}

}  // namespace

void GestionMenuUtilitaire(int menuBar, int item, void*, int) {
    switch (item) {
    case M_NETWORK: CreatePanelNet(); break;
    case M_WIFI: WifiItem(menuBar); break;
    case M_EXPORT: ExportItem(); break;
    case M_SYSTEM_INFO:
        if (CreatePanelSyst() > 0 && FenPrinc[FenSyst].load() > 0)
            InstallPopup(FenPrinc[FenSyst].load());
        break;
    case M_SELF_TEST: SelfTest(); break;
    case M_FIRMWARE: CreatePanelMAJ(); break;
    default:
        if (item >= M_LANGUAGE_FIRST && item <= M_LANGUAGE_LAST) {
            SetWaitCursor(1);
            // Only the previous language item is unchecked here. Example: item 50 gives
            // LangueAppli 2.
            Check(menuBar, M_LANGUAGE_FIRST + LangueAppli, false);
            LangueAppli = item - M_LANGUAGE_FIRST;
            ApplyToolkitLanguage();
            if (Hooks().renewHelpFiles) Hooks().renewHelpFiles();
            if (Hooks().refreshAll) Hooks().refreshAll();
            SetWaitCursor(0);
        }
        break;
    }
}

namespace {

// The model's manual, opened by the program's own help files (a missing one
// gets its message there).
void OpenManual() {
    if (Hooks().openManual) {
        // The model number is passed to the hook, which opens that model's manual.
        Hooks().openManual(static_cast<int>(Setup.modelNumber));
        return;
    }
    MessagePopup(MsgAttention(), "No manual is installed with this program.");
}

void AboutWindow() {
    const int panel = CreatePanelAPropos();
    if (panel <= 0) return;
    const int model = Setup.modelNumber;
    // Model 40 selects choice 0, model 30 choice 1, and any other model choice 2.
    SetCtrlVal(panel, APROPOS_MODELE, model == 40 ? 0 : (model == 30 ? 1 : 2));
    // For models 40 and 10, controls 11, 2, 5, 3 and 4 move down by 40.
    if (model == 40 || model == 10) {
        for (int c : {11, 2, 5, 3, 4}) {
            int top = 0;
            GetCtrlAttribute(panel, c, ATTR_TOP, &top);
            SetCtrlAttribute(panel, c, ATTR_TOP, top + 40);
        }
    }
    SetCtrlAttribute(panel, 6, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panel, 7, ATTR_VISIBLE, 1);
    // The model's picture stands where the start-up shows the plain instrument.
    SetCtrlAttribute(panel, APROPOS_IMAGE, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panel, APROPOS_MODELE, ATTR_VISIBLE, 1);
    const std::string version = ProgramName() + " v1.06";
    SetCtrlVal(panel, 5, version.c_str());
    const std::string date = DateProgramme(ExecutableFolder() + "/" + ProgramName(), LangueAppli);
    SetCtrlVal(panel, APROPOS_DATE_PROGRAMME, date.c_str());
    SetCtrlAttribute(panel, APROPOS_DATE_PROGRAMME, ATTR_VISIBLE, 1);
    // The wait cursor is taken off before the window is installed as a popup.
    SetWaitCursor(0);
    InstallPopup(panel);
}

}  // namespace

void GestionMenuAide(int, int item, void*, int) {
    if (item == M_HELP) OpenManual();
    else if (item == M_ABOUT) AboutWindow();
}

// Does nothing until CtrlSMenuBar exists. The dimming follows ModuleWifi only when this runs.
void DimWifiMenuItem() {
    // The Wi-Fi item works only on an instrument with its Wi-Fi module.
    if (CtrlSMenuBar > 0) SetMenuBarAttribute(CtrlSMenuBar, M_WIFI, ATTR_DIMMED, ModuleWifi.load() == 0 ? 1 : 0);
}

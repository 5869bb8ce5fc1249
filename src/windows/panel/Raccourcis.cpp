// Keys and close of the main control panel, the toolbar's own callbacks and
// the shortcut-keys window.
//
// Each key sets a control of the main panel and presses it, as the user would.
// A ring refuses a value it does not hold, so a key at either end of a list
// resends the current setting rather than wrapping round.
#include <cstdio>
#include <string>

#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "link/ProgramHooks.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/controleScope.h"
#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/userint.h"

namespace {

// Reference labels of the spectrum and XY windows.
enum { FFT_REF2_LABEL = 9, FFT_REF1_LABEL = 10, XY_REF_LABEL_A = 12, XY_REF_LABEL_B = 21 };

int MainPanel() {
    return FenPrinc[FenCtrl].load();
}

int Press(int panel, int control) {
    return ControleScope(panel, control, EVENT_COMMIT, nullptr, 0, 0);
}

// Steps a ring by value (not by position) and presses it.
void StepRing(int panel, int ring, int step) {
    int value = 0;
    if (GetCtrlVal(panel, ring, &value) < 0) return;
    SetCtrlVal(panel, ring, value + step);  // refused when the ring has no such value
    Press(panel, ring);
}

bool SlotShowsRecalledTrace(int channel) {
    return (channel == 0 ? data.memorySlot1 : data.memorySlot2) != 0;
}

void HandleKey(int panel, int key) {
    switch (key & ~VAL_SHIFT_MODIFIER) {
    case VAL_PAGE_UP_VKEY:
    case VAL_PAGE_DOWN_VKEY: {
        const int channel = VoieSelect == 1 ? 1 : 0;
        SetActiveCtrl(panel, PANCTRL_CH1 + channel);
        // A recalled trace's list holds only its own scale: nothing to step or send.
        if (SlotShowsRecalledTrace(channel)) break;
        StepRing(panel, PANCTRL_SENS_CH1 + channel, (key & ~VAL_SHIFT_MODIFIER) == VAL_PAGE_UP_VKEY ? -1 : 1);
        break;
    }
    case VAL_F7_VKEY:
    case VAL_F8_VKEY: {
        double level = 0, step = 0;
        GetCtrlVal(panel, PANCTRL_TRIG_LEVEL, &level);
        GetCtrlAttribute(panel, PANCTRL_TRIG_LEVEL, ATTR_INCR_VALUE, &step);
        SetCtrlVal(panel, PANCTRL_TRIG_LEVEL, (key & ~VAL_SHIFT_MODIFIER) == VAL_F7_VKEY ? level - step : level + step);
        Press(panel, PANCTRL_TRIG_LEVEL);
        break;
    }
    case VAL_F5_VKEY: {
        // F5 is the autoset button's own key; where the toolkit cannot carry it, it arrives here.
        int key5 = 0;
        if (GetCtrlAttribute(panel, PANCTRL_AUTOSET, ATTR_SHORTCUT_KEY, &key5) < 0) Press(panel, PANCTRL_AUTOSET);
        break;
    }
    case VAL_F9_VKEY: VoieSelect = (VoieSelect + 1) % 2; break;
    case VAL_F11_VKEY: StepRing(panel, PANCTRL_TIMEBASE, 1); break;
    case VAL_F12_VKEY: StepRing(panel, PANCTRL_TIMEBASE, -1); break;
    default: break;
    }
}

void CloseMainPanel() {
    int answer = VAL_GENERIC_POPUP_BTN1;  // no session open: nothing to ask, the program ends
    if (session != VI_NULL) {
        answer = GenericMessagePopup(MsgAttention(), MsgQuitterApplication(), BoutonQuitter(), BoutonAnnuler(),
                                     MsgNewConnexion(), nullptr, 0, 0, VAL_GENERIC_POPUP_NO_CTRL,
                                     VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        if (answer != VAL_GENERIC_POPUP_BTN1 && answer != VAL_GENERIC_POPUP_BTN3) return;  // Cancel
    }
    SetWaitCursor(1);
    if (Hooks().closeProgram) Hooks().closeProgram(0);
    if (answer == VAL_GENERIC_POPUP_BTN1) QuitUserInterface(0);
    else if (Hooks().showInstrumentList) Hooks().showInstrumentList();
    SetWaitCursor(0);
}

void ToggleAndPress(int control) {
    const int panel = MainPanel();
    if (panel <= 0) return;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    SetCtrlVal(panel, control, on ? 0 : 1);
    Press(panel, control);
}

void TraceToReference() {
    if (data.shownCh1 || data.shownCh2) {
        if (!data.refWanted1 && !data.refWanted2) {
            data.refWanted1 = data.shownCh1 ? 1 : 0;
            data.refWanted2 = data.shownCh2 ? 1 : 0;
            data.refWanted3 = Setup.mathShown ? 1 : 0;
        } else {
            data.refWanted1 = data.refWanted2 = data.refWanted3 = 0;
            RazTableauPtRef(kRefClearAll);
        }
    }
    if (const int trace = FenPrinc[FenTrace].load(); trace > 0) {
        SetCtrlAttribute(trace, TRACE_REF1_LABEL, ATTR_VISIBLE, data.refWanted1 ? 1 : 0);
        SetCtrlAttribute(trace, TRACE_REF2_LABEL, ATTR_VISIBLE, data.refWanted2 ? 1 : 0);
    }
    if (const int fft = FenPrinc[FenTraceFFT].load(); fft > 0) {
        SetCtrlAttribute(fft, FFT_REF1_LABEL, ATTR_VISIBLE, data.refWanted1 && RefSpectrumFilled(0) ? 1 : 0);
        SetCtrlAttribute(fft, FFT_REF2_LABEL, ATTR_VISIBLE, data.refWanted2 && RefSpectrumFilled(1) ? 1 : 0);
    }
    if (const int xy = FenPrinc[FenXY].load(); xy > 0) {
        const bool both = RefSlotFilled(data.xySourceX) && RefSlotFilled(data.xySourceY);
        SetCtrlAttribute(xy, XY_REF_LABEL_A, ATTR_VISIBLE, both ? 1 : 0);
        SetCtrlAttribute(xy, XY_REF_LABEL_B, ATTR_VISIBLE, both ? 1 : 0);
    }
}

// The teaching edition is installed beside this program; it is started from
// there, never from the writable application folder.
void StartTeachingEdition() {
    // Without it there the program is not closed for nothing (the item is dimmed then).
    if (!TeachingEditionBeside()) return;
    SetWaitCursor(1);
    if (Hooks().closeProgram) Hooks().closeProgram(0);
    QuitUserInterface(0);
    Delay(1.0);
    const std::string program = "\"" + ExecutableFolder() + "/Marvilette\"";
    LaunchExecutable(program.c_str());
    SetWaitCursor(0);
}

}  // namespace

bool TeachingEditionBeside() {
    return FileExists((ExecutableFolder() + "/Marvilette").c_str(), nullptr) == 1;
}

const char* TexteRaccourcis() {
    static thread_local std::string text;
    text = std::string(RaccourciClavier1()) + RaccourciClavier2();
    return text.c_str();
}

int GestionTouche(int panel, int event, void*, int eventData1, int) {
    switch (event) {
    case EVENT_KEYPRESS: HandleKey(panel, eventData1); break;
    case EVENT_CLOSE: CloseMainPanel(); break;
    default: break;
    }
    return 0;
}

int HandleMainWindowClose() {
    return GestionTouche(MainPanel(), EVENT_CLOSE, nullptr, 0, 0);
}

int RefCallback(int, int item, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (item) {
    case TB_XY: ToggleAndPress(PANCTRL_XY); break;
    case TB_FFT: ToggleAndPress(PANCTRL_FFT); break;
    case TB_MEAS_REF: {
        int v = -1;
        if (gToolbar > 0 && GetToolbarItemVal(gToolbar, TB_MEAS_REF, &v) >= 0 && (v == 0 || v == 1))
            GestionMenuMesure(CtrlSMenuBar, 32 + v, nullptr, MainPanel());
        break;
    }
    case TB_SCREENSHOT: TraceToReference(); break;
    case TB_MARVILETTE: StartTeachingEdition(); break;
    default: break;
    }
    return 0;
}

int AstuceClavier(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (const int open = FenPrinc[FenAstuce].load(); open > 0) {
        PanelAstuce(open, EVENT_CLOSE, nullptr, 0, 0);
        return 0;
    }
    const int panel = LoadPanel(0, kFichierUIR, kAstucePanelResource);
    if (panel <= 0) return 0;
    FenPrinc[FenAstuce] = panel;
    SetPanelAttribute(panel, ATTR_TITLE, Raccourci());
    ResetTextBox(panel, kAstuceText, TexteRaccourcis());
    // It stays in front of the main window, which keeps the focus for the keys it lists, and
    // opens beside or under the windows shown.
    SetPanelAttribute(panel, ATTR_FLOATING, 1);
    PlacePanel(panel, PlaceFreedom::BuiltIn, FullProgramWindows({FenCtrl, FenTrace}));
    DisplayPanel(panel);
    if (MainPanel() > 0) SetActivePanel(MainPanel());
    return 0;
}

int PanelAstuce(int panel, int event, void*, int eventData1, int eventData2) {
    switch (event) {
    case EVENT_KEYPRESS:
        // The listed keys work from here as from the trace window.
        if (const int trace = FenPrinc[FenTrace].load(); trace > 0)
            AjustTrace(trace, EVENT_KEYPRESS, nullptr, eventData1, eventData2);
        break;
    case EVENT_CLOSE:
        HidePanel(panel);
        DiscardPanel(panel);
        if (FenPrinc[FenAstuce].load() == panel) FenPrinc[FenAstuce] = 0;
        break;
    default: break;
    }
    return 0;
}


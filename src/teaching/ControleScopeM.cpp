// The front panel of the teaching edition's main window: its paired controls,
// the File / Display / Help menus, the 13-item toolbar and the formats of its
// lists.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "teaching/LienM.h"
#include "link/InfoInstrument.h"
#include "teaching/Marvilette.h"
#include "windows/common/Aide.h"
#include "windows/views/TraceXY.h"
#include "windows/common/LangueToolkit.h"

namespace teaching {

namespace {

int gToolbar = 0;
constexpr int kReferenceRingWidth = 150;

// Handle of the main window, read from FenPrinc[FenCtrlM]; every caller takes a value of 0 or less
// to mean the window is not open and does nothing.
int MainPanel() {
    return FenPrinc[FenCtrlM].load();
}

// The sensitivity lists start at index 1 for model 40 and at index 3 for every other model, and
// always end at 14; CreateControleScope pairs this with the "5mV" or "25mV" minimum label.
int FirstSensitivityIndex() {
    return Setup.modelNumber == 40 ? 1 : 3;
}

// The measurement reference as the shown channels allow; with CH2 as reference
// and both channels off it stays CH2.
int MesureReferenceM() {
    // Traced: with ref 1, CH2 shown gives 1; CH2 hidden and CH1 shown gives 0; both hidden gives
    // 1. With any other ref, CH1 shown gives 0, else CH2 shown gives 1, else 0 (for example, ref 0
    // with only CH2 on gives 1).
    const int ref = data.measureReference;
    if (ref == 1) return data.shownCh2 ? 1 : (data.shownCh1 ? 0 : 1);
    if (data.shownCh1) return 0;
    return data.shownCh2 ? 1 : 0;
}

void SetTwin(int panel, int twin, double value) {
    SetCtrlVal(panel, twin, value);
}

// Maps each control of a pair (knob and list, value and twin) to the other one, and returns 0 for
// a control with no twin. ControleScope reads that 0 as "nothing to mirror".
int TwinOf(int control) {
    switch (control) {
    case M_SENS_KNOB_CH1: return M_SENS_LIST_CH1;
    case M_SENS_LIST_CH1: return M_SENS_KNOB_CH1;
    case M_SENS_KNOB_CH2: return M_SENS_LIST_CH2;
    case M_SENS_LIST_CH2: return M_SENS_KNOB_CH2;
    case M_TIMEBASE_LIST: return M_TIMEBASE_KNOB;
    case M_TIMEBASE_KNOB: return M_TIMEBASE_LIST;
    case M_OFFSET_CH1: return M_OFFSET_TWIN_CH1;
    case M_OFFSET_TWIN_CH1: return M_OFFSET_CH1;
    case M_OFFSET_CH2: return M_OFFSET_TWIN_CH2;
    case M_OFFSET_TWIN_CH2: return M_OFFSET_CH2;
    case M_POSITION: return M_POSITION_TWIN;
    case M_POSITION_TWIN: return M_POSITION;
    case M_TRIGGER_LEVEL: return M_TRIGGER_LEVEL_TWIN;
    case M_TRIGGER_LEVEL_TWIN: return M_TRIGGER_LEVEL;
    default: return 0;
    }
}

// Returns early when the shown channels still allow the current reference, so the instrument gets
// no command. Otherwise the stored reference, the toolbar ring, the instrument and the cursor
// display all follow the new value, in that order.
void ChooseReferenceAgain() {
    const int ref = MesureReferenceM();
    if (ref == data.measureReference) return;
    data.measureReference = static_cast<int16_t>(ref);
    if (gToolbar > 0) SetToolbarItemVal(gToolbar, TBM_MEAS_REF, ref);
    MesureReferenceChx(session, ref);
    AffichageCurseurs();
}

void PressOffsetBackInside(int panel, int c) {
    const int16_t counts = c == 0 ? data.offsetCh1 : data.offsetCh2;
    const double d = counts / 22.0;
    if (d > 4.0 || d < -4.0) {
        const double back = d > 0 ? 4.0 : -4.0;
        SetCtrlVal(panel, M_OFFSET_CH1 + c, back);
        SetCtrlVal(panel, M_OFFSET_TWIN_CH1 + c, back);
        teaching::ControleScope(panel, M_OFFSET_CH1 + c, EVENT_COMMIT, nullptr, 0, 0);
    }
}

// The channel is marked shown and its memory slot cleared before the autoset. The refresh runs
// inside the same guard. The offset clamp comes after the guarded block ends, because its commit
// reaches MajDecadrageVoie, which takes its own DialComGuard.
void VerticalAutoset(int panel, int c) {
    SetWaitCursor(1);
    (c == 0 ? data.shownCh1 : data.shownCh2) = 1;
    {
        DialComGuard token;
        ValidChx(session, c, 1);
        (c == 0 ? data.memorySlot1 : data.memorySlot2) = 0;
        // A zero from AutosetChx is handled as a failed autoset. The panel is still refreshed, and
        // the failure message then names the channel, for example "CH2 : ...".
        const int done = AutosetChx(session, c);
        MAJ_controleScope();
        if (!done) {
            char text[200];
            std::snprintf(text, sizeof text, "CH%i : %s", c + 1, MsgAutosetVertical());
            EchecEchange(MsgAttention(), text);
        }
    }
    PressOffsetBackInside(panel, c);
    SetWaitCursor(0);
}

// A zero from Autoset means failure and leaves the local state as it was. On success the local
// zoom state is reset to decimation 20 from the start, the run state is cleared, and the
// measurement reference is chosen again for the channels the autoset left shown.
void FullAutoset() {
    SetWaitCursor(1);
    {
        DialComGuard token;
        if (Autoset(session) == 0) {
            EchecEchange(MsgErreur(), MsgAutoset());
        } else {
            data.decimation = 20;
            data.zoomStart = 0;
            data.zoomMode = 0;
            AffichageZoomOff();
            SetInstrumentStopped(false);
            // The old reference is saved before ChooseReferenceAgain overwrites it. The
            // measurement panel is relabelled and recoloured only when the reference really
            // changed and free cursors are on.
            const int before = data.measureReference;
            ChooseReferenceAgain();
            if (before != data.measureReference && data.freeCursors == 1) {
                ChangeLanguePanelMeas(MainPanel(), data.measureReference);
                SelectionCouleurMesures(data.measureReference);
            }
            MAJ_controleScope();
            AffichageCurseurs();
        }
    }
    SetWaitCursor(0);
}

// Valid time-base indexes run from 6 to 30. A knob turned below its first item arrives as 30 while
// the requested index is 6. In that case both controls are put back on index 6 and nothing is
// sent.
void TimeBaseChosen(int panel, int control) {
    int value = 0;
    GetCtrlVal(panel, control, &value);
    if (value == 30 && data.requestedTimeBaseIndex == 6 && control == M_TIMEBASE_KNOB) {
        // The knob wrapped below its first item.
        SetCtrlVal(panel, M_TIMEBASE_KNOB, 6);
        SetCtrlVal(panel, M_TIMEBASE_LIST, static_cast<int>(data.requestedTimeBaseIndex));
        return;
    }
    // Any other index outside 6 to 30 is ignored, and the instrument keeps its time base.
    if (value < 6 || value > 30) return;
    // The zoom in force comes back on over the same part of the record.
    const bool zoomWasOn = DataTrace.zoomOn != 0;
    // The display ratio and the overview cursor are saved before the zoom is reset to 20. Without
    // this, the zoom could not come back over the same part of the record after the time base
    // changes.
    const float ratio = data.decimation;
    double cursorX = 0, cursorY = 0;
    if (zoomWasOn) GetGraphCursor(panel, M_OVERVIEW, 1, &cursorX, &cursorY);
    {
        DialComGuard token;
        // The instrument's horizontal zoom goes back to 20 before the new time base is sent, and
        // the local decimation, zoom start and zoom mode are made to match it.
        ZoomH(session, 0, 20.0f);
        data.decimation = 20;
        data.zoomStart = 0;
        data.zoomMode = 0;
        data.requestedTimeBaseIndex = static_cast<int16_t>(value);
        data.timeBaseIndex = static_cast<int16_t>(value < 6 ? 6 : value);
        TimeBase(session, value);
    }
    SetCtrlVal(panel, M_TIMEBASE_KNOB, value);
    SetCtrlVal(panel, M_TIMEBASE_LIST, value);
    AffichageZoomOff();
    MajPanelTrace();
    // The zoom is turned on again, then zoomed in until the decimation is no longer above the
    // saved ratio. Example: saved 5, current 20, so zoom-in steps repeat while 5 < decimation. The
    // loop stops after 32 steps, or as soon as a step does not lower the decimation.
    if (zoomWasOn) {
        teaching::ControleTrace(panel, M_ZOOM_ON, EVENT_COMMIT, nullptr, 0, 0);
        // Each zoom-in lowers the display ratio; stop as soon as one does not.
        for (int step = 0; step < 32 && ratio < data.decimation; ++step) {
            const float before = data.decimation;
            teaching::ControleTrace(panel, M_ZOOM_IN, EVENT_COMMIT, nullptr, 0, 0);
            if (!(data.decimation < before)) break;
        }
        // The overview cursor goes back to its saved place, and the overview commit moves the zoom
        // window there.
        SetGraphCursor(panel, M_OVERVIEW, 1, cursorX, cursorY);
        teaching::ReglageMem(panel, M_OVERVIEW, EVENT_COMMIT, nullptr, 0, 0);
    }
}

}  // namespace

int ToolbarM() {
    return gToolbar;
}

// Zeroing the handle makes every later "gToolbar > 0" test skip the toolbar, so a second call does
// nothing.
void DiscardToolbarM() {
    if (gToolbar > 0) DiscardToolbar(gToolbar);
    gToolbar = 0;
}

// Values of 1 V or more are shown in whole volts, except model 30 between 2.1 and 3.0 V, which
// keeps one decimal (2.5 gives "2.5V"). Smaller values are shown in millivolts (0.025 gives
// "25mV").
std::string FormatSensibilite(double v, int modelNumber) {
    char text[32];
    if (std::fabs(v) >= 1) {
        if (modelNumber == 30 && v > 2.1 && v < 3.0) std::snprintf(text, sizeof text, "%.1fV", v);
        else std::snprintf(text, sizeof text, "%.0fV", v);
    } else {
        std::snprintf(text, sizeof text, "%.0fmV", v * 1000);
    }
    return text;
}

// Passes the range 0 to 49999 to PositionCurseur and returns its result unchanged.
int DetectionCurseurs() {
    return PositionCurseur(session, 0, 49999);
}

// The offset is stored first in counts, then sent in the units of the channel's sensitivity.
// Example: 2 divisions with SensRangeAt(sens) of 0.5 sends 1.0. The guard is held until the
// function returns.
void MajDecadrageVoie(double value, int channel) {
    const int16_t counts = CountsFromDivisions(value);
    (channel == 0 ? data.offsetCh1 : data.offsetCh2) = counts;
    const int sens = channel == 0 ? data.sensitivityCh1 : data.sensitivityCh2;
    DialComGuard token;
    DecadChx(session, channel, value * SensRangeAt(sens));
}

// Converts the stored counts back to divisions for both twins. Example: -44 counts shows -2.0 on
// the value control and on its twin.
void MajValDecadrage(int panel, int channel) {
    const double d = (channel == 0 ? data.offsetCh1 : data.offsetCh2) / 22.0;
    SetCtrlVal(panel, channel == 0 ? M_OFFSET_CH1 : M_OFFSET_CH2, d);
    SetCtrlVal(panel, channel == 0 ? M_OFFSET_TWIN_CH1 : M_OFFSET_TWIN_CH2, d);
}

// Appends ": <sensitivity label>-<coupling label>" to the text already in out, which must hold a
// terminated string on entry. The result is cut to outSize. A label whose lookup fails stays
// empty, giving for example "CH1: -".
void GetInfosVoie(int panel, int c, char* out, size_t outSize) {
    std::string text = out;
    int index = 0, listIndex = -1, coupling = 0, couplingIndex = -1;
    char sens[64] = {}, coupl[64] = {};
    GetCtrlVal(panel, M_SENS_KNOB_CH1 + c, &index);
    if (GetIndexFromValue(panel, M_SENS_LIST_CH1 + c, &listIndex, index) >= 0 && listIndex >= 0)
        GetLabelFromIndex(panel, M_SENS_LIST_CH1 + c, listIndex, sens);
    GetCtrlVal(panel, M_COUPLING_CH1 + c, &coupling);
    if (GetIndexFromValue(panel, M_COUPLING_CH1 + c, &couplingIndex, coupling) >= 0 && couplingIndex >= 0)
        GetLabelFromIndex(panel, M_COUPLING_CH1 + c, couplingIndex, coupl);
    text += std::string(": ") + sens + "-" + coupl;
    std::snprintf(out, outSize, "%s", text.c_str());
}

// Copies each channel's settings from data into its dataTrace record (unit cut to three
// characters), undims the channel's controls, and puts the stored values back on them before the
// XY information is updated.
void MajParametresVoies() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    for (int c = 0; c < 2; ++c) {
        const int sens = c == 0 ? data.sensitivityCh1 : data.sensitivityCh2;
        dataTrace[c].sensitivityIndex = static_cast<uint16_t>(sens);
        dataTrace[c].coupling = c == 0 ? data.couplingCh1 : data.couplingCh2;
        dataTrace[c].timeBase = static_cast<uint16_t>(data.timeBaseIndex);
        dataTrace[c].probeCoefficient = c == 0 ? data.probeCh1 : data.probeCh2;
        dataTrace[c].bandwidth = c == 0 ? data.bandwidthCh1 : data.bandwidthCh2;
        std::snprintf(dataTrace[c].unitText, sizeof dataTrace[c].unitText, "%.3s",
                      c == 0 ? data.unitCh1 : data.unitCh2);
        for (int ctl : {M_SENS_KNOB_CH1 + c, M_SENS_LIST_CH1 + c, M_COUPLING_CH1 + c})
            SetCtrlAttribute(panel, ctl, ATTR_DIMMED, 0);
        SetCtrlVal(panel, M_SENS_KNOB_CH1 + c, sens);
        SetCtrlVal(panel, M_SENS_LIST_CH1 + c, sens);
        SetCtrlVal(panel, M_COUPLING_CH1 + c, static_cast<int>(c == 0 ? data.couplingCh1 : data.couplingCh2));
        MajValDecadrage(panel, c);
    }
    MajInfosXY();
}

// Rebuilds the whole front panel from data, and also sends the trigger delay. Position is
// -triggerDelay × 10 / 50000: a delay of -25000 shows 5.0. The RunAfterDelay value sent here
// equals -position × TbaseRangeAt(timeBaseIndex), the same value ControleScope sends when the
// position is moved.
void MAJ_controleScope() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    MajParametresVoies();
    SetCtrlVal(panel, M_TIMEBASE_LIST, static_cast<int>(data.requestedTimeBaseIndex));
    SetCtrlVal(panel, M_TIMEBASE_KNOB, static_cast<int>(data.requestedTimeBaseIndex));
    const double position = -static_cast<double>(data.triggerDelay) * 10.0 / 50000.0;
    SetCtrlVal(panel, M_POSITION, position);
    SetCtrlVal(panel, M_POSITION_TWIN, position);
    RunAfterDelay(session, TbaseRangeAt(data.timeBaseIndex) * data.triggerDelay * 10.0 / 50000.0);
    // Any trigger source other than 1 is shown as CH1. The level and its marker take the colour of
    // that source's trace.
    const int src = data.triggerSource == 1 ? 1 : 0;
    SetCtrlVal(panel, M_TRIGGER_SOURCE, src);
    const int colour = static_cast<int>(zrn::Edition().traceColour[src]);
    SetCtrlAttribute(panel, M_TRIGGER_LEVEL, ATTR_TEXT_COLOR, colour);
    SetCtrlAttribute(panel, M_TRIGGER_MARKER, ATTR_TEXT_COLOR, colour);
    const int slope = src == 0 ? data.triggerSlopeCh1 : data.triggerSlopeCh2;
    // Slope 0 is rising. The two buttons are set as a pair so exactly one of them is on.
    SetCtrlVal(panel, M_SLOPE_RISE, slope == 0 ? 1 : 0);
    SetCtrlVal(panel, M_SLOPE_FALL, slope == 0 ? 0 : 1);
    MajValTrigLevel(panel, src == 0 ? data.triggerLevelCh1 : data.triggerLevelCh2);
    SetCtrlVal(panel, M_RUN_STOP, data.stopped ? 0 : 1);
    const int bar = GetPanelMenuBar(panel);
    if (bar > 0) {
        SetMenuBarAttribute(bar, MI_PERSISTENCE, ATTR_CHECKED, Setup.persistence != 0);
        SetMenuBarAttribute(bar, MI_XY, ATTR_CHECKED, data.xyShown != 0);
        // Bit 0x10 of cursorMode marks automatic measurement. Whenever the bit is clear, the
        // reference ring is dimmed.
        SetMenuBarAttribute(bar, MI_MEAS_AUTO, ATTR_CHECKED, (data.cursorMode & 0x10) != 0);
        for (int l = 0; l < 5; ++l) SetMenuBarAttribute(bar, MI_LANGUAGE_FIRST + l, ATTR_CHECKED, l == LangueAppli);
    }
    // The ring is emptied and filled again on every refresh, so its labels follow the current
    // language.
    if (gToolbar > 0) {
        ClearToolbarRing(gToolbar, TBM_MEAS_REF);
        for (int c = 0; c < 2; ++c) {
            const std::string label = std::string(MeasTitle()) + " CH" + std::to_string(c + 1);
            InsertToolbarRingItem(gToolbar, TBM_MEAS_REF, -1, label.c_str(), c);
        }
        SetToolbarItemVal(gToolbar, TBM_MEAS_REF, data.measureReference);
        SetToolbarItemAttribute(gToolbar, TBM_MEAS_REF, ATTR_TOOLBAR_ITEM_DIMMED, (data.cursorMode & 0x10) == 0);
    }
}

// The menu bar is loaded only when the panel has none. The toolbar handle then replaces gToolbar,
// and the 13 items are added in a fixed order: menu items mirror their menu entries, and the ring
// and the screenshot button call RefCallback.
void CreateControleScope() {
    const int panel = MainPanel();
    if (panel <= 0) return;
    if (GetPanelMenuBar(panel) <= 0) {
        const int bar = LoadMenuBar(panel, kResourceFile, MENUBAR_M);
        if (bar > 0) SetPanelMenuBar(panel, bar);
    }
    const int bar = GetPanelMenuBar(panel);
    ChangeLangueMenuScope(bar);
    ChangeLanguePanelCTRL(panel);
    SetMenuBarAttribute(bar, MI_PRINT, ATTR_DIMMED, 0);

    gToolbar = NewToolbar(panel, bar, "Marvilette");
    AddToolbarMenuItem(gToolbar, "bitmap/remanence.bmp", itemMenuAffichModeAffRemanence(), MI_PERSISTENCE);
    AddToolbarMenuItem(gToolbar, "bitmap/xy.bmp", titreXY(), MI_XY);
    AddToolbarItem(gToolbar, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr);
    AddToolbarMenuItem(gToolbar, "bitmap/cursors.bmp", itemMenuMeasAuto(), MI_MEAS_AUTO);
    AddToolbarItem(gToolbar, TOOLBAR_RING, nullptr, itemMenuMeasRef(), &RefCallback, nullptr);
    // Wide enough for "%s CH1" of the longest language ("Autom. Mess. CH1").
    SetToolbarItemAttribute(gToolbar, TBM_MEAS_REF, ATTR_TOOLBAR_ITEM_WIDTH, kReferenceRingWidth);
    AddToolbarItem(gToolbar, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr);
    AddToolbarItem(gToolbar, TOOLBAR_BUTTON, "bitmap/screenshot.bmp", itemMenuScreenShot(), &RefCallback, nullptr);
    AddToolbarItem(gToolbar, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr);
    AddToolbarMenuItem(gToolbar, "bitmap/print.bmp", itemMenuFichierImpression(), MI_PRINT);
    AddToolbarItem(gToolbar, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr);
    AddToolbarItem(gToolbar, TOOLBAR_BUTTON, "bitmap/astuce.bmp", Raccourci(), &AstuceClavier, nullptr);
    AddToolbarItem(gToolbar, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr);
    AddToolbarMenuItem(gToolbar, "bitmap/help.bmp", itemMenuAide(), MI_HELP);
    DisplayToolbar(gToolbar);

    // Position runs from 0 to 10 in steps of 0.1. Through the conversion in ControleScope this is
    // a trigger delay from 0 down to -50000.
    SetCtrlAttribute(panel, M_POSITION, ATTR_MAX_VALUE, 10.0);
    SetCtrlAttribute(panel, M_POSITION, ATTR_MIN_VALUE, 0.0);
    SetCtrlAttribute(panel, M_POSITION, ATTR_INCR_VALUE, 0.1);
    SetCtrlAttribute(panel, M_POSITION_TWIN, ATTR_MAX_VALUE, 10.0);
    SetCtrlAttribute(panel, M_POSITION_TWIN, ATTR_MIN_VALUE, 0.0);
    SetCtrlAttribute(panel, M_POSITION_TWIN, ATTR_INCR_VALUE, 0.1);
    // A recalled memory trace does not survive the rebuild: the instrument
    // gets the setup back. Otherwise it already holds it.
    if (data.memorySlot1 || data.memorySlot2) {
        DialComGuard token;
        data.memorySlot1 = 0;
        data.memorySlot2 = 0;
        if (NetworkSettingsRead()) EnvoyerConfig();
    }
    const int first = FirstSensitivityIndex();
    const char* minText = Setup.modelNumber == 40 ? "5mV" : "25mV";
    SetCtrlVal(panel, M_MIN_SENS_CH1, minText);
    SetCtrlVal(panel, M_MIN_SENS_CH2, minText);
    // Both the list and the knob carry the item values first to 14, so a value read from either
    // control is a sensitivity index. Only the list shows text.
    for (int c = 0; c < 2; ++c) {
        ClearListCtrl(panel, M_SENS_LIST_CH1 + c);
        ClearListCtrl(panel, M_SENS_KNOB_CH1 + c);
        for (int i = first; i <= 14; ++i) {
            InsertListItem(panel, M_SENS_LIST_CH1 + c, -1, FormatSensibilite(SensRange[i], Setup.modelNumber).c_str(),
                           i);
            // The knob steps through the same indexes; the list beside it names them.
            InsertListItem(panel, M_SENS_KNOB_CH1 + c, -1, "", i);
        }
    }
    SetCtrlAttribute(panel, M_AUTOSET, ATTR_TOOLTIP_TEXT, AutosetComplet());
    SetCtrlAttribute(panel, M_AUTOSET_CH1, ATTR_TOOLTIP_TEXT, AutosetVertical());
    SetCtrlAttribute(panel, M_AUTOSET_CH2, ATTR_TOOLTIP_TEXT, AutosetVertical());
    // F3 starts the full autoset through the window's key table; F5 is the
    // CH1 sensitivity key there, so the button takes no shortcut of its own.
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    // An open shortcut-keys window is opened again in the window's language.
    if (FenPrinc[FenAstuceM].load() > 0) {
        teaching::AstuceClavier(panel, 0, EVENT_COMMIT, nullptr, 0, 0);  // closes it
        teaching::AstuceClavier(panel, 0, EVENT_COMMIT, nullptr, 0, 0);  // and opens it
    }
}

// On focus, the keyboard is moved to the sensitivity knob or to the time-base list. A value change
// only mirrors the twin on screen. Only a commit talks to the instrument, after the triggered
// indicator is cleared and drawn.
int ControleScope(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_GOT_FOCUS) {
        if (control == M_SENS_LIST_CH1) SetActiveCtrl(panel, M_SENS_KNOB_CH1);
        else if (control == M_SENS_LIST_CH2) SetActiveCtrl(panel, M_SENS_KNOB_CH2);
        else if (control == M_TIMEBASE_KNOB) SetActiveCtrl(panel, M_TIMEBASE_LIST);
        return 0;
    }
    if (event == EVENT_VAL_CHANGED) {
        const int twin = TwinOf(control);
        if (twin) {
            double v = 0;
            GetCtrlVal(panel, control, &v);
            SetTwin(panel, twin, v);
        }
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    SetCtrlVal(panel, M_TRIGGERED, 0);
    ProcessDrawEvents();
    switch (control) {
    case M_SENS_KNOB_CH1:
    case M_SENS_LIST_CH1:
    case M_SENS_KNOB_CH2:
    case M_SENS_LIST_CH2: {
        const int c = (control == M_SENS_KNOB_CH1 || control == M_SENS_LIST_CH1) ? 0 : 1;
        SetActiveCtrl(panel, M_SENS_KNOB_CH1 + c);
        int index = 0;
        GetCtrlVal(panel, control, &index);
        // An index rejected by IsValidSensIndex leaves data and the instrument unchanged.
        if (!IsValidSensIndex(index)) break;
        (c == 0 ? data.sensitivityCh1 : data.sensitivityCh2) = static_cast<int16_t>(index);
        {
            DialComGuard token;
            SensibAffVx(session, c, index);
            MAJ_controleScope();
        }
        ValeurCurseurs();
        ValeurCurseursXY();
        break;
    }
    case M_OFFSET_CH1:
    case M_OFFSET_CH2: {
        // c comes out 0 or 1 only because each CH2 control id follows its CH1 id by one. The same
        // rule holds for the twins, coupling and autoset pairs below.
        const int c = control - M_OFFSET_CH1;
        double value = 0;
        GetCtrlVal(panel, control, &value);
        MajDecadrageVoie(value, c);
        break;
    }
    case M_OFFSET_TWIN_CH1:
    case M_OFFSET_TWIN_CH2: {
        // The twin's value is copied to the main offset control and committed through it, so one
        // path stores and sends every offset.
        const int c = control - M_OFFSET_TWIN_CH1;
        double value = 0;
        GetCtrlVal(panel, control, &value);
        SetCtrlVal(panel, M_OFFSET_CH1 + c, value);
        teaching::ControleScope(panel, M_OFFSET_CH1 + c, EVENT_COMMIT, nullptr, 0, 0);
        break;
    }
    case M_COUPLING_CH1:
    case M_COUPLING_CH2: {
        const int c = control - M_COUPLING_CH1;
        int value = 0;
        GetCtrlVal(panel, control, &value);
        (c == 0 ? data.couplingCh1 : data.couplingCh2) = static_cast<int16_t>(value);
        DialComGuard token;
        CouplChx(session, c, value);
        MAJ_controleScope();
        break;
    }
    case M_AUTOSET_CH1:
    case M_AUTOSET_CH2: VerticalAutoset(panel, control - M_AUTOSET_CH1); break;
    // A new source also resets the trigger type and mode to 0. The mode, source and coupling 1 are
    // sent in that order, all under one guard.
    case M_TRIGGER_SOURCE: {
        int value = 0;
        GetCtrlVal(panel, control, &value);
        DialComGuard token;
        data.triggerSource = static_cast<int16_t>(value);
        data.triggerType = 0;
        data.triggerMode = 0;
        ModeTrig(session, 0, 0);
        TrigSource(session, value);
        TrigCoup(session, 1);
        MAJ_controleScope();
        break;
    }
    case M_SLOPE_RISE:
    case M_SLOPE_FALL: {
        // The pressed button decides the slope: rise is 0, fall is 1. The slope is stored for the
        // channel of the current source (CH2 when the source is 1, otherwise CH1).
        const int slope = control == M_SLOPE_RISE ? 0 : 1;
        SetCtrlVal(panel, M_SLOPE_RISE, slope == 0 ? 1 : 0);
        SetCtrlVal(panel, M_SLOPE_FALL, slope == 0 ? 0 : 1);
        (data.triggerSource == 1 ? data.triggerSlopeCh2 : data.triggerSlopeCh1) = static_cast<int16_t>(slope);
        DialComGuard token;
        TrigSlopeChx(session, slope);
        break;
    }
    case M_TRIGGER_LEVEL:
    case M_TRIGGER_LEVEL_TWIN: {
        double value = 0;
        GetCtrlVal(panel, control, &value);
        SetCtrlVal(panel, TwinOf(control), value);
        const int src = data.triggerSource;
        // Only sources 0 and 1 have a stored level; for any other source the twins are mirrored
        // but nothing is sent.
        if (src != 0 && src != 1) break;
        DialComGuard token;
        MajTrigLevelVoie(value, src == 0 ? &data.triggerLevelCh1 : &data.triggerLevelCh2, src, 1);
        break;
    }
    case M_TIMEBASE_LIST:
    case M_TIMEBASE_KNOB: TimeBaseChosen(panel, control); break;
    case M_POSITION:
    case M_POSITION_TWIN: {
        double value = 0;
        GetCtrlVal(panel, control, &value);
        SetCtrlVal(panel, TwinOf(control), value);
        // Inverse of the formula in MAJ_controleScope: a position of 2.5 stores -12500. The delay
        // sent uses the time base with its index raised to at least 6.
        data.triggerDelay = static_cast<int32_t>(std::trunc(-5000.0 * value));
        const int tb = data.timeBaseIndex < 6 ? 6 : data.timeBaseIndex;
        DialComGuard token;
        RunAfterDelay(session, -value * TbaseRangeAt(tb));
        break;
    }
    case M_AUTOSET: FullAutoset(); break;
    // A running instrument gets RunStop(1). A stopped one gets RunStop(0) and is marked running
    // through SetInstrumentStopped(false); data.stopped itself is not written here.
    case M_RUN_STOP: {
        DialComGuard token;
        if (data.stopped == 0) {
            RunStop(session, 1);
        } else {
            RunStop(session, 0);
            SetInstrumentStopped(false);
        }
        break;
    }
    default: break;
    }
    return 0;
}

// ---- Toolbar -------------------------------------------------------------------------

int RefCallback(int, int item, int event, void*, int, int) {
    // Handles the reference ring and the screenshot button; every other item and event is ignored.
    if (event != EVENT_COMMIT) return 0;
    const int panel = MainPanel();
    if (item == TBM_MEAS_REF) {
        int value = 0;
        // Nothing changes unless the toolbar exists, its value can be read, and that value is 0 or
        // 1.
        if (gToolbar <= 0 || GetToolbarItemVal(gToolbar, TBM_MEAS_REF, &value) < 0 || (value != 0 && value != 1))
            return 0;
        {
            DialComGuard token;
            MesureReferenceChx(session, value);
        }
        data.measureReference = static_cast<int16_t>(value);
        SelectionCouleurMesures(value);
        AffichageCurseurs();
        ValeurCurseursXY();
        char title[100];
        std::snprintf(title, sizeof title, "%s CH%i", MeasTitle(), value + 1);
        // The measurement title is shown as "<title> CH1" or "<title> CH2".
        SetCtrlVal(panel, M_MEAS_TITLE, title);
    } else if (item == TBM_SCREENSHOT) {
        // First press: the shown traces become the references; second press:
        // every reference is cleared (the third flag included).
        if (data.shownCh1 || data.shownCh2) {
            // A press while no channel is shown changes no flag. The labels below are still made
            // to match the current flags.
            if (!data.refWanted1 && !data.refWanted2) {
                data.refWanted1 = data.shownCh1 ? 1 : 0;
                data.refWanted2 = data.shownCh2 ? 1 : 0;
            } else {
                data.refWanted1 = 0;
                data.refWanted2 = 0;
                data.refWanted3 = 0;
                RazTableauPtRef(55);
            }
        }
        SetCtrlAttribute(panel, M_REF1_LABEL, ATTR_VISIBLE, data.refWanted1 != 0);
        SetCtrlAttribute(panel, M_REF2_LABEL, ATTR_VISIBLE, data.refWanted2 != 0);
        // An XY axis uses slot 1 when its source is 1, otherwise slot 0. The XY window's reference
        // labels are shown only when both of these slots are filled.
        const bool both = RefSlotFilledM(data.xySourceX == 1) && RefSlotFilledM(data.xySourceY == 1);
        XYReferenceLabelsShown(FenPrinc[FenXYM].load(), both);
    }
    return 0;
}

// Keys pressed in the shortcut window are handed to the main window's handler. Closing the window
// zeroes its FenPrinc entry, which AstuceClavier reads to know it is closed.
int PanelAstuceM(int panel, int event, void*, int eventData1, int eventData2) {
    switch (event) {
    case EVENT_KEYPRESS:
        // The listed keys work from here as from the main window.
        if (const int main = FenPrinc[FenCtrlM].load(); main > 0)
            teaching::AjustTrace(main, EVENT_KEYPRESS, nullptr, eventData1, eventData2);
        break;
    case EVENT_CLOSE:
        DiscardPanel(panel);
        FenPrinc[FenAstuceM] = 0;
        break;
    default: break;
    }
    return 0;
}

// Toggles the window: when one is open it is closed through PanelAstuceM, and nothing new opens.
int AstuceClavier(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (const int open = FenPrinc[FenAstuceM].load(); open > 0) {
        PanelAstuceM(open, EVENT_CLOSE, nullptr, 0, 0);
        return 0;
    }
    const int p = LoadPanel(0, kResourceFile, FenAstuceM);
    if (p <= 0) return 0;
    FenPrinc[FenAstuceM] = p;
    SetPanelAttribute(p, ATTR_TITLE, Raccourci());
    const std::string text = std::string(RaccourciClavier1()) + RaccourciClavier2();
    std::string shown;
    // Carriage returns become line feeds before the text goes into the text box.
    for (char ch : text) shown += ch == '\r' ? '\n' : ch;
    ResetTextBox(p, 2, shown.c_str());
    // It stays in front of the main window, which keeps the focus for the keys it lists, and
    // opens beside or under the windows shown.
    SetPanelAttribute(p, ATTR_FLOATING, 1);
    PlacePanel(p, PlaceFreedom::BuiltIn, {FenPrinc[FenCtrlM].load(), FenPrinc[FenXYM].load()});
    DisplayPanel(p);
    // Focus goes back to the main window so the listed keys keep working there.
    if (const int main = FenPrinc[FenCtrlM].load(); main > 0) SetActivePanel(main);
    return 0;
}

// ---- Menus ------------------------------------------------------------------------------

namespace {

// File menu, item 3: one channel's record exported as a text table, in the
// folder last used for it.
void SaveTraceText() {
    // A cancelled selection or an empty path ends here. Otherwise the folder up to the last '/' or
    // '\' is kept, or an empty folder when the path has none.
    char path[MAX_PATHNAME_LEN] = {};
    const int chosen =
        FileSelectPopup(Setup.traceFolder, "*.txt", "*.txt", BoutonEnregistrer(), VAL_SAVE_BUTTON, 0, 1, 1, 1, path);
    if (chosen == VAL_NO_FILE_SELECTED || path[0] == 0) return;
    // The folder is kept for the next time.
    std::string folder = path;
    const size_t cut = folder.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    CopierTexte(Setup.traceFolder, sizeof Setup.traceFolder, folder);
    const int answer = GenericMessagePopup(itemMenuFichierSaveTxt(), choixVoie(), "CH1", "CH2", nullptr, nullptr, 0, 0,
                                           VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_NO_CTRL);
    // Button 1 or 2 picks channel 0 or 1. Any other answer saves nothing.
    if (answer != 1 && answer != 2) return;
    DialComGuard token;
    SauvegardeTraceTXT(path, answer - 1);
}

}  // namespace

// The window copy puts the panel's bitmap on the clipboard, then discards it. Exit closes through
// the main window's own close event.
void GestionMenuFichier(int menuBar, int item, void*, int) {
    const int panel = MainPanel();
    switch (item) {
    case MI_SAVE_TXT: SaveTraceText(); break;
    case MI_COPY_WINDOW: {
        int bitmap = 0;
        if (GetPanelDisplayBitmap(panel, VAL_ENTIRE_OBJECT, 0, 0, 0, 0, &bitmap) >= 0 && bitmap > 0) {
            ClipboardPutBitmap(bitmap);
            DiscardBitmap(bitmap);
        }
        break;
    }
    case MI_PRINT: OuvrirImpression(); break;
    case MI_EXIT: teaching::AjustTrace(panel, EVENT_CLOSE, nullptr, 0, 0); break;
    default: break;
    }
}

void GestionMenuAffichage(int menuBar, int item, void*, int) {
    const int panel = MainPanel();
    // Five language items follow MI_LANGUAGE_FIRST. The old check mark is cleared before
    // LangueAppli changes, then the choice is saved and the help files and panel are renewed.
    if (item >= MI_LANGUAGE_FIRST && item < MI_LANGUAGE_FIRST + 5) {
        // The display goes on: the window is relabelled around it, and the
        // XY and shortcut-keys windows stay open. The rebuild takes the token
        // for its own exchanges.
        SetWaitCursor(1);
        SetMenuBarAttribute(menuBar, MI_LANGUAGE_FIRST + LangueAppli, ATTR_CHECKED, 0);
        LangueAppli = item - MI_LANGUAGE_FIRST;
        ApplyToolkitLanguage();
        SauveConfig();
        MAJ_FichierAide(ModeleScope);
        MajPanel();
        SetWaitCursor(0);
        return;
    }
    // One guard covers every exchange of the remaining items.
    DialComGuard token;
    switch (item) {
    case MI_PERSISTENCE:
        Setup.persistence = Setup.persistence ? 0 : 1;
        SetMenuBarAttribute(menuBar, MI_PERSISTENCE, ATTR_CHECKED, Setup.persistence);
        SetCtrlAttribute(panel, M_PERSISTENCE, ATTR_VISIBLE, Setup.persistence);
        break;
    case MI_XY:
        // Opening XY starts with source 0 on X and 1 on Y. An open XY window is closed through its
        // own close event. A flag that is set with no window open is simply cleared.
        if (data.xyShown == 0) {
            data.xyShown = 2;
            data.xySourceX = 0;
            data.xySourceY = 1;
            CreatePanelTraceXY();
        } else if (const int xy = FenPrinc[FenXYM].load(); xy > 0) {
            teaching::AjustTraceXY(xy, EVENT_CLOSE, nullptr, 0, 0);
        } else {
            data.xyShown = 0;
            SetMenuBarAttribute(menuBar, MI_XY, ATTR_CHECKED, 0);
        }
        break;
    case MI_MEAS_AUTO:
        // Turning it off clears bit 0x10 first, then bit 0x1 after the panel closes. Turning it on
        // sets bit 0x1, clears bits 0x2 and 0x8, fits the reference to the shown channels, and
        // sets bit 0x10 only once the panel and cursor detection are done.
        if (data.cursorMode & 0x10) {
            SetMenuBarAttribute(menuBar, MI_MEAS_AUTO, ATTR_CHECKED, 0);
            data.cursorMode = static_cast<int16_t>(data.cursorMode & ~0x10);
            ClosePanelMeas();
            data.freeCursors = 0;
            data.cursorMode = static_cast<int16_t>(data.cursorMode & ~0x1);
        } else {
            data.freeCursors = 1;
            data.cursorMode = static_cast<int16_t>((data.cursorMode | 0x1) & ~0x2 & ~0x8);
            const int ref = MesureReferenceM();
            if (ref != data.measureReference) {
                data.measureReference = static_cast<int16_t>(ref);
                if (gToolbar > 0) SetToolbarItemVal(gToolbar, TBM_MEAS_REF, ref);
                MesureReferenceChx(session, ref);
            }
            CreatePanelMeas();
            SetMenuBarAttribute(menuBar, MI_MEAS_AUTO, ATTR_CHECKED, 1);
            DetectionCurseurs();
            data.cursorMode = static_cast<int16_t>(data.cursorMode | 0x10);
        }
        if (gToolbar > 0)
            SetToolbarItemAttribute(gToolbar, TBM_MEAS_REF, ATTR_TOOLBAR_ITEM_DIMMED, (data.cursorMode & 0x10) == 0);
        AffichageCurseurs();
        // The size events make the main window, and the XY window when it is open, lay out again
        // around the measurement panel.
        teaching::AjustTrace(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
        if (const int xy = FenPrinc[FenXYM].load(); xy > 0) {
            AffichageCurseursXY();
            teaching::AjustTraceXY(xy, EVENT_PANEL_SIZE, nullptr, 0, 0);
        }
        break;
    default: break;
    }
}

void GestionMenuAide(int, int item, void*, int) {
    if (item == MI_HELP) {
        // The manual is "<program name>.pdf" in the program data folder.
        const std::string path = ProgramDataFolder() + "/" + kProgramName + ".pdf";
        OpenDocument(path.c_str());
    } else if (item == MI_ABOUT) {
        // An About window already open is removed and discarded before a fresh one is loaded, so
        // its FenPrinc entry holds only the new handle.
        if (const int open = FenPrinc[FenAProposM].load(); open > 0) {
            RemovePopup(open);
            DiscardPanel(open);
        }
        const int p = LoadPanel(0, kResourceFile, FenAProposM);
        if (p <= 0) return;
        FenPrinc[FenAProposM] = p;
        std::string identification;
        int got = 0;
        {
            DialComGuard token;
            // The identification is read under the token. Only a positive result replaces control
            // 7's text.
            got = LectureIdentification(session, &identification);
        }
        // Without a reply the resource file's text stays.
        if (got > 0) SetCtrlVal(p, 7, identification.c_str());
        char text[64];
        std::snprintf(text, sizeof text, "%s %s", kProgramName, kProgramVersion);
        SetCtrlVal(p, 5, text);
        SetCtrlAttribute(p, 8, ATTR_DIMMED, 0);
        SetCtrlAttribute(p, 9, ATTR_DIMMED, 0);
        for (int c : {9, 10, 11}) SetCtrlAttribute(p, c, ATTR_VISIBLE, ModeleScope != 10);
        SetCtrlAttribute(p, 6, ATTR_VISIBLE, 1);
        SetCtrlAttribute(p, 7, ATTR_VISIBLE, 1);
        const std::string date = DateProgramme(ExecutableFolder() + "/" + kProgramName, LangueAppli);
        SetCtrlVal(p, APROPOS_DATE_PROGRAMME, date.c_str());
        SetCtrlAttribute(p, APROPOS_DATE_PROGRAMME, ATTR_VISIBLE, 1);
        SetWaitCursor(0);
        InstallPopup(p);
    }
}

}  // namespace teaching

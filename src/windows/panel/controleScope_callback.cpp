// The main control panel's one control callback: each control's commit becomes
// an update of the instrument's setup database `data` (or of `Setup`), the
// instrument commands that carry it, and a refresh of the windows that show it.
//
// Every command goes out while this thread holds the link token DialCom; the
// token is never held across a nested press of another control of the panel
// unless the pressed action takes no token itself (auto-range 39).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/SettingsFile.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/common/DisplayState.h"
#include "windows/display/RefreshWorker.h"
#include "link/ProgramHooks.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "windows/common/Format.h"
#include "windows/panel/ParamTrig.h"
#include "windows/panel/Raccourcis.h"
#include "core/ScaleTables.h"
#include "windows/panel/controleScope.h"
#include "windows/common/EntryPoints.h"
#include "platform/ui/userint.h"

// The auto-range switches, copies of toggles 39 and 40, read by the auto-range.
namespace {
// Set only from the panel's auto-range toggles by AutoRangeSwitches, or cleared by ResetAutoRange;
// other modules read them through the const references below.
int gAutoRangeV = 0;
int gAutoRangeH = 0;
}  // namespace
const int& AutoRangeV = gAutoRangeV;
const int& AutoRangeH = gAutoRangeH;

// Clears the copies only; the toggles on the panel keep their values until the next press or
// refresh.
void ResetAutoRange() {
    gAutoRangeV = 0;
    gAutoRangeH = 0;
}
// Every CH1 control sets it to 0, every CH2 control to 1.
int VoieSelect = 0;

namespace {

// Trace window controls this callback touches besides the named ones.
constexpr int kTraceRef1Label = TRACE_REF1_LABEL;  // 12
// Trace-window labels of REF1 and REF2, hidden when their channel is switched.
constexpr int kTraceRef2Label = TRACE_REF2_LABEL;  // 11
// Spectrum and XY window reference labels of REF1 and REF2.
constexpr int kFftRefLabel[2] = {10, 9};
constexpr int kXyRefLabel[2] = {12, 21};
// Menu items of the menu bar.
constexpr int kMenuMeasureReference = 32;  // + channel
constexpr int kMenuEnvelope = 27;
constexpr int kMenuAttachedCursors = 36;

constexpr int kTriggerTypeLine = 5;
constexpr int kRollSource = 10;
// Roll needs at least this index; a faster time base is raised to it on entering roll, and
// choosing a faster one in roll leaves roll.
constexpr int kRollTimeBase = 25;  // 200 ms/div
constexpr int kLastTimeBase = 34;
constexpr int kFirstSpectrumTimeBase = kTbaseFFTFirstIndex;  // 6
// Display decimation of the whole record, restored and sent with ZoomH on every time-base change.
constexpr float kWholeRecordRatio = 20.0f;

int Panel() {
    return FenPrinc[FenCtrl].load();
}
int TracePanel() {
    return FenPrinc[FenTrace].load();
}

bool Model40() {
    return Setup.modelNumber == 40;
}
int FirstSensitivityIndex() {
    return Model40() ? 1 : 3;
}
int FirstTimeBaseIndex() {
    return Model40() ? 2 : 6;
}

int IntValue(int panel, int control) {
    int v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

double DoubleValue(int panel, int control) {
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

// The trigger channel (0 CH1, 1 CH2), or -1 for the line trigger or roll mode.
int TriggerChannel() {
    // The line trigger is stored with source 0, so it is tested before the source or it would be
    // taken for CH1.
    if (data.triggerType == kTriggerTypeLine) return -1;
    if (data.triggerSource == 0 || data.triggerSource == 1) return data.triggerSource;
    return -1;
}

int16_t* TriggerLevelOf(int channel) {
    // Any channel other than 0 yields CH2's level.
    return channel == 0 ? &data.triggerLevelCh1 : &data.triggerLevelCh2;
}

// Presses a control of the main panel, as a user's commit does.
int PressMain(int control) {
    // Re-enters the panel callback on the main panel, whatever panel the current event came from;
    // the pressed action must not need a token the caller already holds.
    return ControleScope(Panel(), control, EVENT_COMMIT, nullptr, 0, 0);
}

// Both auto-ranges off: toggles 39 and 40 to 0, then 39 pressed (which reads both).
void AutoRangesOff() {
    const int p = Panel();
    if (p <= 0) return;
    SetCtrlVal(p, PANCTRL_AUTORANGE_V, 0);
    SetCtrlVal(p, PANCTRL_AUTORANGE_H, 0);
    // One press suffices: the auto-range case reads both toggles.
    PressMain(PANCTRL_AUTORANGE_V);
}

void RefreshPanelHoldingToken() {
    DialComGuard token;
    // The refresh sends the horizontal position, so it needs the link token.
    MAJ_controleScope();
}

// Cursor readouts of every open view after a change of a channel's scale.
void CursorReadouts() {
    ValeurCurseurs();
    if (SpectrumViewOpen()) ValeurCurseursFFT();
    if (XYViewOpen()) ValeurCurseursXY();
}

// The display-zoom resets of a time-base change.
void ResetZoomFields() {
    // Together with ZoomH(session, 0, kWholeRecordRatio) this returns the trace and spectrum
    // displays to the whole record without zoom.
    data.decimation = kWholeRecordRatio;
    data.fftZoomPercent = 100.0f;
    data.fftFirstLine = 0;
    data.zoomStart = 0;
    data.fftZoom = 0;
    data.zoomMode = 0;
}

bool AskYesNo(const char* message) {
    // Yes is button 1; any other answer, including closing the popup, counts as no.
    const int answer = GenericMessagePopup(MsgInformation(), message, MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                           VAL_GENERIC_POPUP_NO_CTRL, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
    return answer == VAL_GENERIC_POPUP_BTN1;
}

// Chooses the measurement reference again; when it changed, moves the menu
// mark, stores it, sets the toolbar's ring and tells the instrument. Returns
// whether it changed.
bool UpdateMeasureReference() {
    const int previous = data.measureReference;
    const int chosen = GetMesureReference();
    if (chosen == previous) return false;
    if (CtrlSMenuBar > 0) {
        // The old mark is cleared only when the previous reference names a channel item; the new
        // one is checked as GetMesureReference returns it.
        if (previous == 0 || previous == 1)
            SetMenuBarAttribute(CtrlSMenuBar, kMenuMeasureReference + previous, ATTR_CHECKED, 0);
        SetMenuBarAttribute(CtrlSMenuBar, kMenuMeasureReference + chosen, ATTR_CHECKED, 1);
    }
    data.measureReference = static_cast<int16_t>(chosen);
    MajToolbarReference();
    // The token is taken only for the command, after the record and toolbar are updated, so the
    // caller must not already hold it.
    DialComGuard token;
    MesureReferenceChx(session, chosen);
    return true;
}

// ---- Channels -------------------------------------------------------------

void ChannelOnOff(int panel, int c) {
    // Reads the pressed control and writes the same state to the main panel's control, so the
    // panel shows it even when the press came from elsewhere.
    const int on = IntValue(panel, PANCTRL_CH1 + c) ? 1 : 0;
    int32_t& shown = c == 0 ? data.shownCh1 : data.shownCh2;
    int32_t& memorySlot = c == 0 ? data.memorySlot1 : data.memorySlot2;
    int32_t& refWanted = c == 0 ? data.refWanted1 : data.refWanted2;
    shown = on;
    if (Panel() > 0) SetCtrlVal(Panel(), PANCTRL_CH1 + c, on);
    {
        DialComGuard token;
        ValidChx(session, c, on);
        // Switching a channel off also drops its recalled trace; its reference is always dropped,
        // its labels hidden in every open view and its points emptied.
        if (!on && memorySlot) memorySlot = 0;
        refWanted = 0;
        if (TracePanel() > 0)
            SetCtrlAttribute(TracePanel(), c == 0 ? kTraceRef1Label : kTraceRef2Label, ATTR_VISIBLE, 0);
        if (SpectrumViewOpen() && FenPrinc[FenTraceFFT] > 0)
            SetCtrlAttribute(FenPrinc[FenTraceFFT], kFftRefLabel[c], ATTR_VISIBLE, 0);
        if (XYViewOpen() && FenPrinc[FenXY] > 0) SetCtrlAttribute(FenPrinc[FenXY], kXyRefLabel[c], ATTR_VISIBLE, 0);
        RazTableauPtRef(c);
        // Bit 0x100 belongs to CH1 and 0x200 to CH2.
        data.memoryFlags = static_cast<int16_t>(data.memoryFlags & ~(c == 0 ? 0x100 : 0x200));
        MAJ_controleScope();
    }
    // Turning a channel off may move the measurement reference to the other channel; the
    // measurement window's title follows only when it changed.
    if (UpdateMeasureReference() && FenPrinc[FenMeas] > 0) {
        SetNamedPanelTitle(FenPrinc[FenMeas], NomFichierScope, PanelMeasTitle(data.measureReference));
    }
    AffichageCurseurs();
    if (SpectrumViewOpen()) AffichageCurseursFFT();
    if (XYViewOpen()) ValeurCurseursXY();
    VoieSelect = c;
}

void Sensitivity(int panel, int control, int c) {
    VoieSelect = c;
    const int index = IntValue(panel, control);
    // A slot showing a recalled trace holds one item of value 0: not a setting.
    // Any index outside the model's list is refused likewise.
    if (index < FirstSensitivityIndex() || index >= kSensRangeCount) {
        RefreshPanelHoldingToken();
        return;
    }
    (c == 0 ? data.sensitivityCh1 : data.sensitivityCh2) = static_cast<int16_t>(index);
    {
        DialComGuard token;
        SensibAffVx(session, c, index);
        MAJ_controleScope();
    }
    CursorReadouts();
}

void Coupling(int panel, int control, int c) {
    VoieSelect = c;
    const int value = IntValue(panel, control);
    // Values outside 0 to 2 are ignored without a refresh, leaving the ring as the user set it.
    if (value < 0 || value > 2) return;
    (c == 0 ? data.couplingCh1 : data.couplingCh2) = static_cast<int16_t>(value);
    DialComGuard token;
    CouplChx(session, c, value);
    MAJ_controleScope();
}

void Bandwidth(int panel, int control, int c) {
    VoieSelect = c;
    const int value = IntValue(panel, control);
    // Only negative values are refused; model 10's "none" item carries 1 (see MajParametresVoies).
    if (value < 0) return;
    (c == 0 ? data.bandwidthCh1 : data.bandwidthCh2) = value;
    DialComGuard token;
    BwLimitChx(session, c, value);
    MAJ_controleScope();
}

void Probe(int panel, int control, int c) {
    VoieSelect = c;
    const double typed = DoubleValue(panel, control);
    // The record keeps a float; the check is made on that float, so a typed value too large for a
    // float becomes infinite and is refused.
    const float probe = static_cast<float>(typed);
    float& stored = c == 0 ? data.probeCh1 : data.probeCh2;
    // Every scale is probe x volts per division and divides by it: a probe that
    // is not a finite positive number is refused and the stored one shown again.
    if (std::isfinite(probe) && probe > 0.0f) {
        stored = probe;
        DialComGuard token;
        // The typed value, not its 32-bit copy: 0.001 goes out as 0.001.
        SondeVx(session, c, typed);
        MAJ_controleScope();
    }
    // Runs whether or not the value was accepted: the numeric always ends showing the stored probe
    // with its precision, e.g. 0.001 with 5 decimals.
    SetCtrlAttribute(panel, control, ATTR_PRECISION, ProbePrecision(stored));
    SetCtrlVal(panel, control, static_cast<double>(stored));
    CursorReadouts();
}

// Vertical autoset of channel c; true when it succeeded.
bool VerticalAutoset(int c) {
    SetWaitCursor(1);
    // The vertical auto-range is turned off through its toggle before the token is taken, since
    // that press passes through the panel callback.
    if (Panel() > 0) {
        SetCtrlVal(Panel(), PANCTRL_AUTORANGE_V, 0);
        PressMain(PANCTRL_AUTORANGE_V);
    }
    (c == 0 ? data.shownCh1 : data.shownCh2) = 1;
    int done = 0;
    {
        DialComGuard token;
        ValidChx(session, c, 1);
        (c == 0 ? data.memorySlot1 : data.memorySlot2) = 0;
        done = AutosetChx(session, c);
        MAJ_controleScope();
        if (SpectrumViewOpen()) AcquisitionMinMax(session, 1);
    }
    if (!done) {
        EchecEchange("", c == 0 ? MsgAutosetVerticalCH1() : MsgAutosetVerticalCH2());
    } else if (DataTrace.zoomOn && TracePanel() > 0) {
        ControleTrace(TracePanel(), TRACE_ZOOM_OFF, EVENT_COMMIT, nullptr, 0, 0);
    }
    MajPanelTrace();
    MajPanelTraceFFT();
    if (XYViewOpen()) ValeurCurseursXY();
    SetWaitCursor(0);
    VoieSelect = c;
    // The panel callback returns 1 for a failed autoset and 0 otherwise.
    return done != 0;
}

// ---- Trigger --------------------------------------------------------------

void TriggerMode(int panel) {
    const int value = IntValue(panel, PANCTRL_TRIG_MODE);
    // Items are 0 to 3, 3 being Roll; anything else only refreshes the panel.
    if (value < 0 || value > 3) {
        RefreshPanelHoldingToken();
        return;
    }
    {
        DialComGuard token;
        bool applied = true;
        if (value == 3) {
            // Entering roll from a time base faster than index 25 needs the user's consent; a
            // refusal sets the ring back to the current mode and nothing is sent.
            if (data.timeBaseIndex < kRollTimeBase && !AskYesNo(MessageRoll())) {
                SetCtrlVal(panel, PANCTRL_TRIG_MODE, ModeRoll ? 3 : static_cast<int>(data.triggerMode));
                applied = false;
            }
            if (applied) {
                // Roll forces coupling 1 on both channels, sending a command only for a channel
                // that differs; the refresh then makes the coupling rings indicators.
                if (data.couplingCh1 != 1) {
                    data.couplingCh1 = 1;
                    CouplChx(session, 0, 1);
                }
                if (data.couplingCh2 != 1) {
                    data.couplingCh2 = 1;
                    CouplChx(session, 1, 1);
                }
                if (data.timeBaseIndex < kRollTimeBase) {
                    AffichageZoomOff();
                    data.requestedTimeBaseIndex = data.timeBaseIndex = kRollTimeBase;
                    TimeBase(session, kRollTimeBase);
                    MajPanelTrace();
                    if (SpectrumViewOpen()) {
                        SetCtrlVal(Panel(), PANCTRL_FFT_HZDIV, kRollTimeBase);
                        AffichageZoomOffFFT();
                    }
                }
                // Roll is stored as trigger mode 2 with source 10 in the record.
                data.triggerMode = 2;
                ModeTrig(session, 2, 0);
                TrigSource(session, 2);
                // Roll chosen again keeps the source remembered at its entry.
                if (data.triggerSource != kRollSource) MemSrcTrig = data.triggerSource;
                data.triggerSource = kRollSource;
                ModeRoll = 1;
            }
        } else {
            data.triggerMode = static_cast<int16_t>(value);
            ModeTrig(session, value, data.triggerType);
            // Leaving roll restores the remembered channel source, falling back to CH1 when it is
            // not 0 or 1.
            if (MemSrcTrig != 0 && MemSrcTrig != 1) MemSrcTrig = 0;
            data.triggerSource = static_cast<int16_t>(MemSrcTrig);
            TrigSource(session, MemSrcTrig);
            ModeRoll = 0;
        }
        MAJ_controleScope();
    }
    AffichageCurseurs();
    // Mode 2 outside roll turns both auto-ranges off and warns the user; this happens after the
    // token is released, because it presses a panel control.
    if (data.triggerMode == 2 && !ModeRoll) {
        AutoRangesOff();
        MessagePopup(MsgAttention(), MessageModeMono());
    }
    SetInstrumentStopped(false);
}

void TriggerSource(int panel) {
    const int value = IntValue(panel, PANCTRL_TRIG_SOURCE);
    // Items 0 (CH1), 1 (CH2) and 4 (line) are the only sources; anything else only refreshes the
    // panel.
    if (value != 0 && value != 1 && value != 4) {
        RefreshPanelHoldingToken();
        return;
    }
    DialComGuard token;
    if (value == 4) {
        // The line trigger is stored as type 5 with source 0; MemSrcTrig then holds 0 for it.
        data.triggerType = kTriggerTypeLine;
        data.triggerSource = 0;
        TrigSource(session, 0);
        ModeTrig(session, data.triggerMode, kTriggerTypeLine);
    } else {
        data.triggerSource = static_cast<int16_t>(value);
        data.triggerType = 0;
        ModeTrig(session, data.triggerMode, 0);
        TrigSource(session, value);
    }
    MemSrcTrig = data.triggerSource;
    MAJ_controleScope();
}

void TriggerSlope(int panel, int control) {
    const int slope = control == PANCTRL_SLOPE_FALLING ? 1 : 0;
    // The two slope buttons are kept exclusive by hand: the pressed one decides the slope, 1 for
    // falling.
    SetCtrlVal(panel, PANCTRL_SLOPE_RISING, slope == 0 ? 1 : 0);
    SetCtrlVal(panel, PANCTRL_SLOPE_FALLING, slope);
    // The slope is stored for the line trigger or the channel source; in roll (source 10) it is
    // only sent.
    if (data.triggerType == kTriggerTypeLine) data.lineTriggerSlope = static_cast<int16_t>(slope);
    else if (data.triggerSource == 1) data.triggerSlopeCh2 = static_cast<int16_t>(slope);
    else if (data.triggerSource == 0) data.triggerSlopeCh1 = static_cast<int16_t>(slope);
    DialComGuard token;
    TrigSlopeChx(session, slope);
}

void TriggerFilter(int panel) {
    const int value = IntValue(panel, PANCTRL_TRIG_FILTER);
    if (value < 0 || value > 3) return;
    const int channel = TriggerChannel();
    // The filter is stored only for a channel trigger, but is sent to the instrument in every
    // case.
    if (channel == 0) data.triggerCouplingCh1 = static_cast<int16_t>(value);
    else if (channel == 1) data.triggerCouplingCh2 = static_cast<int16_t>(value);
    {
        DialComGuard token;
        TrigCoup(session, value);
    }
    if (TracePanel() > 0) SetCtrlVal(TracePanel(), TRACE_COUPLING, TriggerFilterText(value));
}

void TriggerLevel(int panel) {
    const int channel = TriggerChannel();
    // Line trigger and roll have no level, so nothing is stored or sent.
    if (channel < 0) return;
    const double value = DoubleValue(panel, PANCTRL_TRIG_LEVEL);
    DialComGuard token;
    MajTrigLevelVoie(value, TriggerLevelOf(channel), static_cast<uint16_t>(channel), 1);
}

void TriggerLevel50() {
    {
        DialComGuard token;
        TrigLevelAuto(session);
    }
    const int channel = TriggerChannel();
    // Shows the stored level of the trigger channel once the instrument has set the level
    // automatically.
    if (channel >= 0 && Panel() > 0)
        MajValTrigLevel(Panel(), PANCTRL_TRIG_LEVEL, *TriggerLevelOf(channel), static_cast<uint16_t>(channel));
}

// ---- Time base ------------------------------------------------------------

int TimeBaseChoice(int panel) {
    // Handles a time-base choice: validates it, may leave roll, sends it with the zoom reset, and
    // restores a zoom that was on. Always returns 0 to the callback.
    const int value = IntValue(panel, PANCTRL_TIMEBASE);
    // A choice of 34 from the first item (2) is the list wrapping below it.
    if (value == kLastTimeBase && data.requestedTimeBaseIndex == 2) {
        SetCtrlVal(panel, PANCTRL_TIMEBASE, 2);
        return 0;
    }
    // Indexes outside the model's list put the ring back on the requested index.
    if (value < FirstTimeBaseIndex() || value > kLastTimeBase) {
        SetCtrlVal(panel, PANCTRL_TIMEBASE, static_cast<int>(data.requestedTimeBaseIndex));
        return 0;
    }
    if (ModeRoll && value < kRollTimeBase) {
        if (!AskYesNo(MessageSortieRoll())) {
            SetCtrlVal(panel, PANCTRL_TIMEBASE, static_cast<int>(data.requestedTimeBaseIndex));
            return 0;
        }
        // Leaving roll goes through the trigger-mode handler with mode 0, before this function
        // takes the token; that handler's refresh puts the old time base back in the ring, so the
        // chosen one is written again.
        SetCtrlVal(Panel(), PANCTRL_TRIG_MODE, 0);
        PressMain(PANCTRL_TRIG_MODE);
        SetCtrlVal(Panel(), PANCTRL_TIMEBASE, value);
    }

    // The zoom state, display ratio and overview cursor are saved before the reset so the zoom can
    // be restored around the new time base.
    const bool zoomWasOn = DataTrace.zoomOn != 0;
    const float ratio = data.decimation;
    double cursorX = 0, cursorY = 0;
    if (zoomWasOn && TracePanel() > 0) GetGraphCursor(TracePanel(), TRACE_OVERVIEW, 1, &cursorX, &cursorY);

    {
        DialComGuard token;
        ZoomH(session, 0, kWholeRecordRatio);
        ResetZoomFields();
        data.requestedTimeBaseIndex = static_cast<int16_t>(value);
        // Example: choosing index 3 stores requested 3 and time base 6; choosing 20 stores 20 in
        // both.
        data.timeBaseIndex = static_cast<int16_t>(std::max(value, kFirstSpectrumTimeBase));
        // Indexes 2 to 5 go to the instrument as chosen: it acquires at 6 and the
        // display zoom shows the faster time base.
        TimeBase(session, value);
    }

    AffichageZoomOff();
    // A time base below index 6 is shown through the display zoom, turned on here.
    if (value < kFirstSpectrumTimeBase && TracePanel() > 0)
        ControleTrace(TracePanel(), TRACE_ZOOM_ON, EVENT_COMMIT, nullptr, 1, 0);
    MajPanelTrace();
    if (SpectrumViewOpen()) {
        SetCtrlVal(Panel(), PANCTRL_FFT_HZDIV, static_cast<int>(data.timeBaseIndex));
        AffichageZoomOffFFT();
    }

    if (zoomWasOn && TracePanel() > 0) {
        ControleTrace(TracePanel(), TRACE_ZOOM_ON, EVENT_COMMIT, nullptr, 0, 0);
        // Each zoom-in lowers the display ratio; stop as soon as one does not.
        for (int step = 0; step < 32 && ratio < data.decimation; ++step) {
            const float before = data.decimation;
            ControleTrace(TracePanel(), TRACE_ZOOM_IN, EVENT_COMMIT, nullptr, 0, 0);
            if (!(data.decimation < before)) break;
        }
        SetGraphCursor(TracePanel(), TRACE_OVERVIEW, 1, cursorX, cursorY);
        ReglageMem(TracePanel(), TRACE_OVERVIEW, EVENT_COMMIT, nullptr, 0, 0);
    }
    return 0;
}

void HorizontalPosition(int panel) {
    const double divisions = DoubleValue(panel, PANCTRL_POSITION);
    if (!std::isfinite(divisions)) return;
    data.triggerDelay = DelayFromPositionDivisions(divisions);
    // Example: at index 25 (200 ms/div), 2 divisions send -0.4 s.
    const int index = std::max(static_cast<int>(data.timeBaseIndex), kFirstSpectrumTimeBase);
    DialComGuard token;
    RunAfterDelay(session, -divisions * TbaseRangeAt(index));
}

void SpectrumTimeBase(int panel) {
    if (!SpectrumViewOpen()) return;
    const int value = IntValue(panel, PANCTRL_FFT_HZDIV);
    // The spectrum list holds only indexes 6 to 34; other values are ignored.
    if (value < kFirstSpectrumTimeBase || value > kLastTimeBase) return;
    {
        DialComGuard token;
        ZoomH(session, 0, kWholeRecordRatio);
        ResetZoomFields();
        AffichageZoomOff();
        // Unlike the time-base ring, the spectrum list sets requested and acquired index alike,
        // and the time-base ring is then moved to match.
        data.timeBaseIndex = data.requestedTimeBaseIndex = static_cast<int16_t>(value);
        TimeBase(session, value);
    }
    SetCtrlVal(Panel(), PANCTRL_TIMEBASE, static_cast<int>(data.timeBaseIndex));
    ValeurCurseursFFT();
    AffichageZoomOffFFT();
    MajPanelTrace();
}

// ---- Auto-range, autoset, run --------------------------------------------

void AutoRangeSwitches(int panel) {
    // Both toggles are read whichever one was pressed, which AutoRangesOff relies on; the copies
    // are updated even when the trace window is absent.
    gAutoRangeV = IntValue(panel, PANCTRL_AUTORANGE_V) ? 1 : 0;
    gAutoRangeH = IntValue(panel, PANCTRL_AUTORANGE_H) ? 1 : 0;
    const int trace = TracePanel();
    if (trace <= 0) return;
    // The trace text names the active auto-ranges and is hidden when both are off.
    const char* text = AutoRangeV && AutoRangeH ? "V.H-AutoRange"
                       : AutoRangeV             ? "V-AutoRange"
                       : AutoRangeH             ? "H-AutoRange"
                                                : "";
    SetCtrlVal(trace, TRACE_AUTORANGE, text);
    SetCtrlAttribute(trace, TRACE_AUTORANGE, ATTR_VISIBLE, (AutoRangeV || AutoRangeH) ? 1 : 0);
}

void FullAutoset() {
    SetWaitCursor(1);
    {
        DialComGuard token;
        // On failure only an error message is shown; the settings and displays are left as they
        // were.
        if (!Autoset(session)) {
            EchecEchange(MsgErreur(), MsgAutoset());
        } else {
            AutoRangesOff();
            ResetZoomFields();
            AffichageZoomOff();
            AffichageZoomOffFFT();
            ModeRoll = 0;
            SetInstrumentStopped(false);
            // The autoset may have chosen another trigger source: a later change of the
            // trigger mode restores this one, not the one from before the autoset.
            if (data.triggerSource == 0 || data.triggerSource == 1) MemSrcTrig = data.triggerSource;
            UpdateMeasureReference();
            MAJ_controleScope();
            AffichageCurseurs();
            // The trace window's labels (time per division) follow the new settings at once,
            // so a reference taken now is captioned with them.
            MajPanelTrace();
            MajPanelTraceFFT();
            if (MeasurementWindowOpen() && FenPrinc[FenMeas] > 0)
                ChangeLanguePanelMeas(FenPrinc[FenMeas], data.measureReference == 1 ? 1 : 0);
            if (XYViewOpen()) ValeurCurseursXY();
            if (SpectrumViewOpen()) AcquisitionMinMax(session, 1);
        }
    }
    SetWaitCursor(0);
}

void RunStopButton() {
    DialComGuard token;
    // A running instrument (stopped 0) gets RunStop 1; a stopped one gets RunStop 0 and is marked
    // running at once.
    if (data.stopped == 0) {
        RunStop(session, 1);
    } else {
        RunStop(session, 0);
        SetInstrumentStopped(false);
    }
}

// ---- Views ----------------------------------------------------------------

void XYView() {
    // Opening stores xyShown 2, the value the XY button reads as on, with CH1 as X and CH2 as Y.
    if (data.xyShown == 0) {
        data.xyShown = 2;
        data.xySourceX = 0;
        data.xySourceY = 1;
        CreatePanelTraceXY();
    } else if (FenPrinc[FenXY] > 0) {
        // Closing goes through the XY window's own close handler.
        AjustTraceXY(FenPrinc[FenXY], EVENT_CLOSE, nullptr, 0, 0);
    } else {
        // The window is already gone: only the record still says it is shown.
        data.xyShown = 0;
    }
}

void SpectrumView(int panel) {
    const int open = IntValue(panel, PANCTRL_FFT) ? 1 : 0;
    // The record follows the toggle, so a rebuild of the panel reopens the view when it was left
    // open.
    Setup.fftViewOpen = open;
    data.fftFirstLine = 0;
    data.fftZoom = 0;
    data.zoomMode = 0;
    DialComGuard token;
    if (open) {
        // Opening the spectrum raises a time base below index 6 to 6 in both fields and sends it.
        if (data.requestedTimeBaseIndex < kFirstSpectrumTimeBase) {
            data.requestedTimeBaseIndex = data.timeBaseIndex = kFirstSpectrumTimeBase;
            TimeBase(session, kFirstSpectrumTimeBase);
        }
        CreatePanelTraceFFT();
        if (CtrlSMenuBar > 0) {
            SetMenuBarAttribute(CtrlSMenuBar, kMenuEnvelope, ATTR_CHECKED, 0);
            // Envelope display is unchecked and dimmed while the spectrum is open, as in
            // RefreshMenus.
            SetMenuBarAttribute(CtrlSMenuBar, kMenuEnvelope, ATTR_DIMMED, 1);
        }
    } else {
        // Closing returns the panel to the height without spectrum controls and hides the spectrum
        // frame.
        SetPanelAttribute(Panel(), ATTR_HEIGHT, kCtrlPanelHeight);
        SetCtrlAttribute(Panel(), PANCTRL_FFT_FRAME, ATTR_VISIBLE, 0);
        ClosePanelTraceFFT();
        if (CtrlSMenuBar > 0) SetMenuBarAttribute(CtrlSMenuBar, kMenuEnvelope, ATTR_DIMMED, 0);
    }
    // Both rings show the requested index after either action, before the full refresh.
    SetCtrlVal(Panel(), PANCTRL_TIMEBASE, static_cast<int>(data.requestedTimeBaseIndex));
    SetCtrlVal(Panel(), PANCTRL_FFT_HZDIV, static_cast<int>(data.requestedTimeBaseIndex));
    MAJ_controleScope();
}

void SpectrumScale(int panel, int control) {
    // The two scale buttons are kept exclusive by hand.
    SetCtrlVal(panel, PANCTRL_FFT_LINEAR, 0);
    SetCtrlVal(panel, PANCTRL_FFT_LOG, 0);
    SetCtrlVal(panel, control, 1);
    // The pressed control's offset from PANCTRL_FFT_LINEAR: 0 for linear, any other value the log
    // scale.
    const int scale = control - PANCTRL_FFT_LINEAR;
    if (data.fftScale == scale) return;
    data.fftScale = static_cast<int16_t>(scale);
    // A scale change empties the first point of every spectrum reference slot, since references
    // were taken on the other scale.
    for (int slot = 0; slot < kRefSlots; ++slot) PtRefFFT[slot][0] = 0;
    RefreshPanelHoldingToken();
    ValeurCurseursFFT();
    AfficheRepereFFT();
}

void SpectrumOffset(int panel, int control) {
    // The channel index is the offset from PANCTRL_FFT_OFFSET_CH1 (2 for MATH); the last argument
    // 1 selects the spectrum offset, 0 the trace offset.
    MajDecadrageVoie(DoubleValue(panel, control), control - PANCTRL_FFT_OFFSET_CH1, 1);
    AfficheRepereFFT();
    if (SpectrumViewOpen()) ValeurCurseursFFT();
}

void MathPosition(int panel) {
    // 22 counts per unit, truncated toward zero: 1.5 gives 33 and -1.5 gives -33; the result is
    // clamped to the int16_t range.
    const double counts = std::trunc(22.0 * DoubleValue(panel, PANCTRL_OFFSET_MATH));
    if (!std::isfinite(counts)) return;
    DataTrace.positionMath = static_cast<int16_t>(
        std::clamp(counts, double(std::numeric_limits<int16_t>::min()), double(std::numeric_limits<int16_t>::max())));
    AfficheRepere();
}

void MathOnOrOperator(int panel) {
    Setup.mathShown = IntValue(panel, PANCTRL_MATH) ? 1 : 0;
    const int op = IntValue(panel, PANCTRL_MATH_OPERATOR);
    // Operator 0 and values from kExpressionMathCount up are refused, keeping the previous
    // operator; the on/off state is taken in every case.
    if (op >= 1 && op < kExpressionMathCount) Setup.mathOperator = op;
    MAJ_ParamMath();
}

}  // namespace

// Handles commits only; every commit first clears the triggered indicator. Returns 1 only for a
// failed per-channel autoset, 0 otherwise.
int ControleScope(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (Panel() > 0) SetCtrlVal(Panel(), PANCTRL_TRIGGERED, 0);

    switch (control) {
    case PANCTRL_CH1:
    // Paired controls give the channel as their offset from the CH1 control: 0 for CH1, 1 for CH2.
    case PANCTRL_CH2: ChannelOnOff(panel, control - PANCTRL_CH1); break;
    case PANCTRL_MATH:
    case PANCTRL_MATH_OPERATOR: MathOnOrOperator(panel); break;
    case PANCTRL_SENS_CH1:
    case PANCTRL_SENS_CH2: Sensitivity(panel, control, control - PANCTRL_SENS_CH1); break;
    case PANCTRL_COUPL_CH1:
    case PANCTRL_COUPL_CH2: Coupling(panel, control, control - PANCTRL_COUPL_CH1); break;
    case PANCTRL_OFFSET_CH1:
    case PANCTRL_OFFSET_CH2:
        // The last argument 0 selects the trace offset, as opposed to 1 for the spectrum.
        MajDecadrageVoie(DoubleValue(panel, control), control - PANCTRL_OFFSET_CH1, 0);
        VoieSelect = control - PANCTRL_OFFSET_CH1;
        break;
    case PANCTRL_OFFSET_MATH: MathPosition(panel); break;
    case PANCTRL_BWL_CH1:
    case PANCTRL_BWL_CH2: Bandwidth(panel, control, control - PANCTRL_BWL_CH1); break;
    case PANCTRL_AUTOSET_CH1:
    case PANCTRL_AUTOSET_CH2: return VerticalAutoset(control - PANCTRL_AUTOSET_CH1) ? 0 : 1;
    case PANCTRL_TRIG_MODE: TriggerMode(panel); break;
    case PANCTRL_TRIG_FILTER: TriggerFilter(panel); break;
    case PANCTRL_TRIG_SOURCE: TriggerSource(panel); break;
    case PANCTRL_SLOPE_RISING:
    case PANCTRL_SLOPE_FALLING: TriggerSlope(panel, control); break;
    case PANCTRL_TRIG_LEVEL: TriggerLevel(panel); break;
    case PANCTRL_LEVEL_50: TriggerLevel50(); break;
    case PANCTRL_TIMEBASE: return TimeBaseChoice(panel);
    case PANCTRL_POSITION: HorizontalPosition(panel); break;
    case PANCTRL_AUTORANGE_V:
    case PANCTRL_AUTORANGE_H: AutoRangeSwitches(panel); break;
    case PANCTRL_FFT_OFFSET_CH1:
    case PANCTRL_FFT_OFFSET_CH2:
    case PANCTRL_FFT_OFFSET_MATH: SpectrumOffset(panel, control); break;
    case PANCTRL_FFT_HZDIV: SpectrumTimeBase(panel); break;
    case PANCTRL_FFT_WINDOW: {
        const int window = IntValue(panel, control);
        // Windows 0 to 4 match the five items built at construction; other values leave the record
        // unchanged.
        if (window >= 0 && window <= 4) data.fftWindow = static_cast<int16_t>(window);
        break;
    }
    case PANCTRL_AUTOSET: FullAutoset(); break;
    case PANCTRL_XY: XYView(); break;
    case PANCTRL_RUNSTOP: RunStopButton(); break;
    case PANCTRL_FFT: SpectrumView(panel); break;
    // The cursor button acts as the menu's attached-cursors item.
    case PANCTRL_CURSORS: GestionMenuMesure(CtrlSMenuBar, kMenuAttachedCursors, nullptr, Panel()); break;
    case PANCTRL_CAPTURE: CaptureAcquisition(); break;
    case PANCTRL_FFT_LINEAR:
    case PANCTRL_FFT_LOG: SpectrumScale(panel, control); break;
    case PANCTRL_PROBE_CH1:
    case PANCTRL_PROBE_CH2: Probe(panel, control, control - PANCTRL_PROBE_CH1); break;
    default: break;
    }
    return 0;
}

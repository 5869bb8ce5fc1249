// Main control panel (panel 3 of the resource file, handle FenPrinc[FenCtrl]):
// the oscilloscope's front panel on the PC, its menu bar and toolbar, and the
// refresh that brings every control into line with the instrument's setup
// database `data` and the application record `Setup`.
#pragma once
#include <atomic>

#include "windows/common/EntryPoints.h"
#include "windows/common/PanelState.h"

// ---- Controls of the main control panel (panel 3) ---------------------------
// Every control's callback is ControleScope.
enum MainPanelControl {
    PANCTRL_CH1 = 4,          // toggle: CH1 on ("CH1" or "MEM1")
    PANCTRL_CH2 = 5,          // toggle: CH2 on ("CH2" or "MEM2")
    PANCTRL_MATH = 6,         // toggle: MATH trace on
    PANCTRL_PROBE_FRAME = 7,  // decoration of the probe numerics (dimmed on models 30, 10)
    PANCTRL_SENS_CH1 = 8,     // ring: volts/div index of CH1
    PANCTRL_SENS_CH2 = 9,     // ring: volts/div index of CH2
    PANCTRL_COUPL_CH1 = 11,   // ring: 0 AC, 1 DC, 2 ground
    PANCTRL_COUPL_CH2 = 12,
    PANCTRL_OFFSET_CH1 = 14,  // numeric: vertical offset, prefixed unit
    PANCTRL_OFFSET_CH2 = 15,
    PANCTRL_OFFSET_MATH = 16,  // numeric: MATH position in divisions
    PANCTRL_BWL_CH1 = 17,      // ring: bandwidth-limit index
    PANCTRL_BWL_CH2 = 18,
    PANCTRL_AUTOSET_CH1 = 19,  // button: vertical autoset CH1
    PANCTRL_AUTOSET_CH2 = 20,
    PANCTRL_MEM1_TIMEBASE = 24,  // text: seconds per division of MEM1
    PANCTRL_MEM2_TIMEBASE = 25,
    PANCTRL_TRIG_MODE = 26,      // ring: 0 Auto, 1 Trig, 2 Sgle, 3 Roll
    PANCTRL_TRIG_FILTER = 27,    // ring: 0 AC, 1 DC, 2 LF reject, 3 HF reject
    PANCTRL_TRIG_SOURCE = 28,    // ring: 0 CH1, 1 CH2, 4 line
    PANCTRL_SLOPE_RISING = 29,   // toggle
    PANCTRL_SLOPE_FALLING = 30,  // toggle
    PANCTRL_TRIG_FRAME = 31,     // unit of the trigger level (text beside 32)
    PANCTRL_TRIG_LEVEL = 32,     // numeric: trigger level
    PANCTRL_LEVEL_50 = 33,       // button: level to 50 %
    PANCTRL_TIMEBASE = 36,       // ring: time-base index
    PANCTRL_POSITION = 37,       // numeric: trigger point in divisions 0..10
    PANCTRL_AUTORANGE_V = 39,    // toggle
    PANCTRL_AUTORANGE_H = 40,    // toggle
    PANCTRL_MEM1_FILE = 41,      // text: file name of MEM1
    PANCTRL_FFT_SENS_CH1 = 44,   // ring (indicator): spectrum sensitivity label
    PANCTRL_FFT_SENS_CH2 = 45,
    PANCTRL_FFT_OFFSET_CH1 = 47,  // numerics: spectrum offsets
    PANCTRL_FFT_OFFSET_CH2 = 48,
    PANCTRL_FFT_OFFSET_MATH = 49,
    PANCTRL_FFT_HZDIV = 51,   // ring: spectrum hertz/div, value = time-base index 6..34
    PANCTRL_FFT_WINDOW = 53,  // ring: 0 Rectangular .. 4 Flattop
    PANCTRL_FFT_UNIT = 54,    // text: "Volt/div" or "dB/div"
    PANCTRL_FFT_FRAME = 56,   // decoration of the spectrum controls
    PANCTRL_AUTOSET = 57,     // button: full autoset (F5)
    PANCTRL_XY = 58,          // toggle: XY view
    PANCTRL_RUNSTOP = 59,     // button
    PANCTRL_FFT = 60,         // toggle: spectrum view
    PANCTRL_CURSORS = 61,     // button: attached cursors
    PANCTRL_CAPTURE = 62,     // button
    PANCTRL_MEM1_HZDIV = 63,  // text: hertz per division of MEM1
    PANCTRL_FFT_LINEAR = 64,  // toggle
    PANCTRL_FFT_LOG = 65,     // toggle
    PANCTRL_PROBE_CH1 = 67,   // numeric: probe coefficient
    PANCTRL_PROBE_CH2 = 68,
    PANCTRL_MATH_OPERATOR = 69,  // ring: 1..6
    PANCTRL_TRIG_DECO1 = 70,     // decorations shown with the trigger controls
    PANCTRL_TRIG_DECO2 = 71,
    PANCTRL_TRIGGERED = 72,  // indicator: triggered (set by the refresh, cleared at each commit)
    PANCTRL_ROLL_TEXT = 73,  // text: shown in roll mode only
    PANCTRL_MEM2_FILE = 74,
    PANCTRL_MATH_FRAME = 75,  // decoration of the MATH controls (dimmed while MATH is off)
    PANCTRL_MEM2_HZDIV = 76,
};

// Panel heights: spectrum controls hidden or shown.
inline constexpr int kCtrlPanelHeight = 353;
inline constexpr int kCtrlPanelHeightFFT = 485;

// Resource numbers.
inline constexpr int kCtrlPanelResource = 3;
inline constexpr int kCtrlMenuBarResource = 1;
inline constexpr int kAstucePanelResource = 1;
inline constexpr int kAstuceText = 2;  // text control of the shortcut-keys window

// ---- Toolbar items (numbered by position, separators included) --------------
enum MainToolbarItem {
    TB_GRID = 1,
    TB_INFOS_VOIES = 2,
    TB_PERSISTENCE = 3,
    TB_XY = 4,
    TB_FFT = 5,
    TB_MEAS_AUTO = 7,
    TB_MEAS_REF = 8,
    TB_CURSORS = 9,
    TB_SCREENSHOT = 11,
    TB_PRINT = 13,
    TB_EXCEL = 14,
    TB_ASTUCE = 16,
    TB_HELP = 17,
    TB_LINK_PICTURE = 19,
    TB_LINK_TEXT = 20,
    TB_MARVILETTE = 22,
    TB_ITEM_COUNT = 22,
};

// ---- Globals of the main control panel: windows/common/PanelState.h ----

// ---- Construction and refresh ------------------------------------------------
// Builds the menu bar, toolbar, lists and tool tips on the already loaded main
// panel (FenPrinc[FenCtrl]) and refreshes it. The panel's handle stays in
// FenPrinc[FenCtrl]. Does nothing when the panel is not loaded.
void CreateControleScope();
// Channel part of the refresh: channel controls of `panel` (the main panel),
// dataTrace[0] and [1], SensibFFT, and the channel texts of the trace, XY and
// spectrum windows.
void MajParametresVoies(int panel);
// Decimals of the probe numerics, counted on the probe's decimal value rather than on its
// float rounding: at construction and after typing 5 for a fraction 0 < f < 0.01, else 2;
// at a refresh 2 when the value has at most two decimals, else 5.
int ProbePrecision(float probe);
int ProbeRefreshPrecision(float probe);
// Full refresh of the main panel, its menus and the toolbar's reference list.
// The caller holds the link token DialCom.
void MAJ_controleScope();
// Applies the MATH trace's on/off state (Setup.mathShown).
void MAJ_ParamMath();
// The trace window's trigger-filter text: "AC", "LF", "HF" for filters 0, 2, 3, "" otherwise.
const char* TriggerFilterText(int filter);
// Discards the main window's toolbar if there is one.
void DiscardMainToolbar();
// Rebuilds the toolbar's measurement-reference ring from the channels shown.
void MajToolbarReference();

// ---- The panel's control callback (module controleScope_callback) -----------
// Returns 1 only after a failed vertical autoset (controls 19, 20).
int ControleScope(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Registers the callbacks of the main panel, its toolbar, its keys and the
// shortcut-keys window by name (before the first LoadPanel of panel 3).
void RegisterControlPanelCallbacks();

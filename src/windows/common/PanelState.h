// State of the main control panel that the trace window and the views read as
// well: its control numbers, the modes it switches and the channel its keys act on.
#pragma once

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

extern int CtrlSMenuBar;       // menu-bar handle of the main window (0: none)
extern int gToolbar;           // toolbar handle of the main window (0: none)
extern int ModeRoll;           // roll mode on
extern int MemSrcTrig;         // trigger source to restore when roll mode ends
extern const int& AutoRangeV;  // vertical auto-range switched on (set by its toggle)
extern const int& AutoRangeH;  // horizontal auto-range switched on (set by its toggle)
// A new connection starts with both auto-ranges off.
void ResetAutoRange();
extern int MemModeAff;         // display mode kept while persistence forces vector mode
extern char SensibFFT[2][20];  // spectrum sensitivity labels of CH1 and CH2
// Channel (0 CH1, 1 CH2) on which Page Up and Page Down act (F9 selects it).
extern int VoieSelect;

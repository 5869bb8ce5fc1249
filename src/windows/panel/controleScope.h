// Main control panel (panel 3 of the resource file, handle FenPrinc[FenCtrl]):
// the oscilloscope's front panel on the PC, its menu bar and toolbar, and the
// refresh that brings every control into line with the instrument's setup
// database `data` and the application record `Setup`.
#pragma once
#include <atomic>

#include "windows/common/EntryPoints.h"
#include "windows/common/PanelState.h"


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
// Applies the MATH trace's on/off state (Setup.mathShown).
void MAJ_ParamMath();
// The trace window's trigger-filter text: "AC", "LF", "HF" for filters 0, 2, 3, "" otherwise.
const char* TriggerFilterText(int filter);
// Discards the main window's toolbar if there is one.
void DiscardMainToolbar();
// Rebuilds the toolbar's measurement-reference ring from the channels shown.
void MajToolbarReference();

// ---- The panel's control callback (module controleScope_callback) -----------


// Entry points of the windows that other windows open, refresh or close: one
// window calls another only through these names, whichever module defines them.
// Every one of them runs on the window thread.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/CaptureRecord.h"
#include "core/TraceMath.h"
#include "core/TraceReply.h"
#include "windows/common/PanelState.h"

// ---- Trace window's zoom over the instrument record -------------------------
// Hides the overview band and shows the acquisition's time per division.
void AffichageZoomOff();
// Callback of controls 42 to 52 (commit): zoom out, in, off, on (eventData1 = 1:
// restore the zoom from the settings), trigger-cursor unlock and lock.
int ControleTrace(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- XY view (panel 20) -------------------------------------------------------
void CreatePanelTraceXY();
int AjustTraceXY(int panel, int event, void* callbackData, int eventData1, int eventData2);

// ---- Spectrum view (panel 19) -------------------------------------------------
int CreatePanelTraceFFT();
int ClosePanelTraceFFT();
int MajPanelTraceFFT();
void AffichageZoomOffFFT();
void ValeurCurseursFFT();
void AffichageCurseursFFT();

// ---- Capture window (panel 22) -----------------------------------------------
// Stops the instrument if it runs, downloads the records, opens or reloads the window.
void CaptureAcquisition();
void ClosePanelZoomS();
// What the spreadsheet export reads of the capture: the three records and the
// settings of the moment of capture.
struct CaptureExportee {
    const uint16_t* words[3] = {};    // CH1, CH2, MATH: kCaptureSamples words each
    bool shown[4] = {};               // the capture window's show flags of CH1, CH2, MATH and MEM1
    double voltsPerDivision[3] = {};  // volts per division of each trace, probe included
    int position[3] = {};             // each trace's position line, in counts of 1/22 division
    std::string caption[3];           // captions of the traces (empty: "CH1", "CH2", "CH3")
    std::string unit[3];              // unit texts
    double timePerDivision = 0;       // of the captured record
    int windowStart = 0, windowEnd = kCaptureSamples - 1;  // the zoom window, both ends included
};
// Fills `out` from the capture window's records and settings; false when `out` is null.
bool LireCaptureExport(CaptureExportee* out);

// ---- Spreadsheet export (windows/panel/excel.h) -----------------------------------
// Closes the spreadsheet application if this run started it and it still runs.
void FermerTableurSiLance();
// Loads the panel into FenExcel unless it is loaded (it stays loaded, hidden,
// between uses), puts the working folder into box 8 and relabels it. The caller
// shows it (DisplayPanel). Returns the panel or the loader's negative status.
int CreatePanelExcel();

// ---- About window (windows/common/Aide.h) and system information (InfoSyst.h) ---
// Callback of the About window's controls.
int Presentation(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Callback of the About window itself: its close box, Escape and Enter close it
// as a click on its texts does.
int PanelAPropos(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Loads the About window into FenAPropos and fills control 7 with the
// connected instrument's identification (under DialCom); the caller completes
// and shows it. Returns the panel, or the loader's negative status.
int CreatePanelAPropos();
// Loads, relabels and fills the window (FenSyst). When the instrument gives no
// readable answer the message "Read configuration is wrong." is shown and the
// window is discarded before it is ever shown (FenSyst back to 0). The caller
// shows it as a popup when FenSyst is set on return. Returns FenSyst.
int CreatePanelSyst();

// ---- Printing (windows/panel/Impression.h) --------------------------------------
// The print window is opened from the capture window (1) or from a menu (0).
void SetPrintFromCapture(int fromCapture);
// 1 while the print window was opened from the capture window.
int PrintFromCapture();
// Loads and fills the window into FenPrint; the caller shows it as a popup.
// Returns the panel or the loader's negative status.
int CreatePanelPrint();

// ---- Trace files (save, recall and text export of one channel) -------------
// Recalls the trace file at `path` into memory 0 (MEM1) or 1 (MEM2). The file
// is parsed into a temporary copy; the channel's slot, its record, its name
// and the setup flags change only once the instrument has loaded it. 0 done,
// 1 failed ("Error while loading file." shown).
int RappelTraceTRC(const char* path, int memory);
// Saves channel 0 (CH1) or 1 (CH2) at `path`. 0 done, 1 failed (reported).
int SauvegardeTraceTRC(const char* path, int channel);
// Exports channel 0 or 1 as a text file at `path`. 0 done, 1 failed (reported).
int SauvegardeTraceTXT(const char* path, int channel);

// ---- Cursors of the XY view and the capture window, after a change of mode ---
void AffichageCurseursXY();
void AffichageCurseursZS();
// The capture window's channel texts, after the vertical-scale setting changed.
void AffichInfosVoiesZS();
// Buttons 41 (print) and 42 (spreadsheet export) of the capture information panel.
int OptionsZoom(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- Maintenance windows (Tools menu) -----------------------------------------
// Loads and fills the window and shows it as a popup (the open one when it is
// already open). Returns the panel, or a negative status.
int CreatePanelNet();
// Reads the records and opens the window as a popup; returns the panel, or 0
// when the records could not be read (a message says so).
int CreatePanelWIFI();
// Loads and relabels the window and shows it as a popup (the open one when it
// is already open). Returns the panel, or a negative status.
int CreatePanelMAJ();

// ---- Trace window (panel 18) ------------------------------------------------------
// Refreshes the window from the settings (captions, scales, sizes).
void MajPanelTrace();
// The window's own callback (close, size, keys).
int AjustTrace(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Draws the graticule again after a change of the grid or of the graph's size.
void AffichageGraticule();
// Starts the live traces (opens the window and its refresh) and stops them.
void LancerAffichageTrace();
void FermerAffichageTrace();

// ---- Trace window: markers, trigger cursor, cursors, zoom ----------------------
void PositionTrigger();
void AfficheRepere();
// Re-places the zoom frame on the overview graph (control callback form).
int ReglageMem(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Restores the kept display zoom (the zoom-on control, committed).
void RestoreDisplayZoom();
void ValeurCurseurs();
void AffichageCurseurs();

// ---- Markers and readouts of the XY and spectrum views -------------------------
void AfficheRepereXY();
void ValeurCurseursXY();
void AfficheRepereFFT();
void TraceCourbesFFT();
// One drawing cycle with the trace window's order (order[0] drawn first).
void TraceCourbesFFT(const std::array<int, kTraceRows>& order);

// ---- Measurement window: reads the 96-byte block (big-endian, as received) ------
void LectureMesuresAutomatiques(const uint8_t* block96);

// ---- Main panel ------------------------------------------------------------------
// The panel's control callback; returns 1 only after a failed vertical autoset
// (controls 19, 20).
int ControleScope(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Full refresh of the main panel, its menus and the toolbar's reference list.
// The caller holds the link token DialCom.
void MAJ_controleScope();
// The Display menu's callback.
void GestionMenuAffichage(int menuBar, int menuItem, void* callbackData, int panel);
// Runs the panel's callback for `control` with the commit event, as a user's
// change does; returns the callback's result.
int CommitMainPanelControl(int control);
// The Display menu's vertical-scale item, run as the menu does.
void RunVerticalScaleMenuItem();
// The main window's close (asks the close question).
int HandleMainWindowClose();

// ---- Automatic-measurement window (panel 10) --------------------------------------
// Opens the window at its kept place and asks the instrument for the
// measurements (":MEAS:AUTO 1"); the caller holds DialCom. Returns the panel.
int CreatePanelMeas();
// Keeps the window's place, closes it and stops the measurements
// (":MEAS:AUTO 0"); the caller holds DialCom.
void ClosePanelMeas();

// ---- Open views, read by the refresh cycle ----------------------------------------
bool XYViewOpen();
bool SpectrumViewOpen();
bool MeasurementWindowOpen();
// Reopening and closing the dependent views with the display.
void ReopenDependentViews();
void CloseDependentViews();
// The spectrum rows (SignalFFT) and the spectrum view's captions for a
// reference capture; null while the spectrum view is closed.
const uint32_t (*SpectrumRowsForReference())[kTracePoints];
const char* SpectrumPerDivText();
const char* SpectrumSensLabel(int channel);

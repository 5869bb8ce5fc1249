// Entry points of the windows that other windows open, refresh or close: one
// window calls another only through these names, whichever module defines them.
#pragma once

// ---- Trace window's zoom over the instrument record -------------------------
void AffichageZoomOff();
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
// Base names of the trace files recalled into MEM1 and MEM2.
extern char FileNameMem[2][300];

// ---- Spreadsheet export (windows/panel/excel.h) -----------------------------------
// Closes the spreadsheet application if this run started it and it still runs.
void FermerTableurSiLance();
// Loads the export window (FenExcel) once, fills and relabels it; the opener
// (capture information panel, Tools menu after a capture) shows it with DisplayPanel.
int CreatePanelExcel();

// ---- About window (windows/common/Aide.h) and system information (InfoSyst.h) ---
int Presentation(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int PanelAPropos(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Loads the About window (FenAPropos) with the instrument's identification; the
// Help menu completes it and shows it as a popup. Returns the panel or < 0.
int CreatePanelAPropos();
// Loads and fills the system-information window; shown as a popup by the caller
// when FenSyst is still set on return.
int CreatePanelSyst();

// ---- Printing (windows/panel/Impression.h) --------------------------------------
// 1 while the print window was opened from the capture window.
extern int ImprimZoom;
// Loads and fills the print window (FenPrint); the opener sets ImprimZoom first
// and shows the window as a popup.
int CreatePanelPrint();

// ---- Trace files (save, recall and text export of one channel) -------------
int RappelTraceTRC(const char* path, int memory);
int SauvegardeTraceTRC(const char* path, int channel);
int SauvegardeTraceTXT(const char* path, int channel);

// ---- Cursors of the XY view and the capture window, after a change of mode ---
void AffichageCurseursXY();
void AffichageCurseursZS();
// The capture window's channel texts, after the vertical-scale setting changed.
void AffichInfosVoiesZS();
// Buttons 41 (print) and 42 (spreadsheet export) of the capture information panel.
int OptionsZoom(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- Windows the menus open (each returns its panel, or a negative status) ---
int CreatePanelPrint();    // print dialog; the caller shows it as a popup
int CreatePanelAPropos();  // About window; the caller completes and shows it
int CreatePanelSyst();     // system information; shown as a popup while FenSyst is set

// ---- Maintenance windows (Tools menu) -----------------------------------------
// Each shows its window as a popup and returns its panel (the open one when it
// is open already), or 0 / a negative status when it did not open.
int CreatePanelNet();   // instrument network settings (panel 12)
int CreatePanelWIFI();  // Wi-Fi module settings (panel 21): reads the module first
int CreatePanelMAJ();   // firmware update (panel 6)

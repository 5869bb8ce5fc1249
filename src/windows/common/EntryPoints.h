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

// ---- Spreadsheet export -------------------------------------------------------
// Closes the spreadsheet application if this run started it.
void FermerTableurSiLance();

// ---- About window -------------------------------------------------------------
int Presentation(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- Printing -----------------------------------------------------------------
// 1 while the print window was opened from the capture window.
extern int ImprimZoom;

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

// Routines of windows that other modules build, as the start-up, the
// instrument list and the close call them. PendingPanels.cpp gives each a
// stand-in until its module defines it.
#pragma once

// Main control panel (panel 3): menus, toolbar, lists and labels of the main window.
void CreateControleScope();
// Discards the main window's toolbar if there is one.
void DiscardMainToolbar();
// New-instrument window (panel 14), opened from the instrument list's New.
int CreatePanelNouveau();
// Capture window (panel 22).
void ClosePanelZoomS();
// Shortcut-help window's callback (panel 1).
int PanelAstuce(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Closes the spreadsheet application if this run started it.
void FermerTableurSiLance();
// Both automatic ranges off.
void RemiseAZeroAutoRange();
// The About window's control callback.
int Presentation(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

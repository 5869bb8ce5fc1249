// Routines of windows that other modules build, as the start-up, the
// instrument list and the close call them. PendingPanels.cpp gives each a
// stand-in until its module defines it.
#pragma once
#include "app/NouvelAppareil.h"
#include "panel/Raccourcis.h"
#include "panel/controleScope.h"

// Capture window (panel 22).
void ClosePanelZoomS();
// Closes the spreadsheet application if this run started it.
void FermerTableurSiLance();
// The About window's control callback.
int Presentation(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

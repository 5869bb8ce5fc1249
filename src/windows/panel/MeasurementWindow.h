// The automatic-measurement window (panel 10, FenPrinc[FenMeas]): the 19
// values of the measurement block that follows each trace reply while the
// automatic measurements are on, in the colour of the measured channel.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/MeasureTexts.h"

// 1 while the window is open.
extern std::atomic<int> MesuresAutoAffichees;
// The texts last shown (AffichageMesures).
extern MeasurementTexts AffichageMesures;

// Opens the window at its kept place and asks the instrument for the
// measurements (":MEAS:AUTO 1"); the caller holds DialCom. Returns the panel.
int CreatePanelMeas();
// Keeps the window's place, closes it and stops the measurements
// (":MEAS:AUTO 0"); the caller holds DialCom.
void ClosePanelMeas();
// The window's panel callback: its close box switches the measurements off.
int ClosePanelMeasCallback(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Shows ValMesures in the window.
void MAJ_panelMeas();
// Every label and value takes the colour of the measured channel.
void SelectionCouleurMesures(int source);

void RegisterMeasurementWindowCallbacks();

// The automatic-measurement window (panel 10, FenPrinc[FenMeas]): the 19
// values of the measurement block that follows each trace reply while the
// automatic measurements are on, in the colour of the measured channel.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/MeasureTexts.h"
#include "windows/common/EntryPoints.h"

// 1 while the window is open (the other windows ask MeasurementWindowOpen()).
extern std::atomic<int> MesuresAutoAffichees;
// The texts last shown (AffichageMesures).
extern MeasurementTexts AffichageMesures;

// The window's panel callback: its close box switches the measurements off.
int ClosePanelMeasCallback(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Shows ValMesures in the window.
void MAJ_panelMeas();
// Every label and value takes the colour of the measured channel.
void SelectionCouleurMesures(int source);

// Keys and close of the main control panel, the toolbar's own callbacks and
// the shortcut-keys window (panel 1).
#pragma once
#include "windows/common/EntryPoints.h"

// Panel callback of the main control panel: shortcut keys and the close question.
int GestionTouche(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Toolbar items 4 (XY), 5 (spectrum), 8 (reference ring), 11 (Trace -> Ref.), 22 (teaching edition).
int RefCallback(int panel, int item, int event, void* callbackData, int eventData1, int eventData2);
// Toolbar item 16: opens or closes the shortcut-keys window.
int AstuceClavier(int panel, int item, int event, void* callbackData, int eventData1, int eventData2);
// Panel callback of the shortcut-keys window.
int PanelAstuce(int panel, int event, void* callbackData, int eventData1, int eventData2);

// The shortcut-keys text of the current language.
const char* TexteRaccourcis();
// Whether the teaching edition is installed beside this program (its toolbar item works only then).
bool TeachingEditionBeside();

// Menu callbacks of the main window's menu bar (module of the menus).
void GestionMenuFichier(int menuBar, int menuItem, void* callbackData, int panel);
void GestionMenuHorizontal(int menuBar, int menuItem, void* callbackData, int panel);
void GestionMenuMesure(int menuBar, int menuItem, void* callbackData, int panel);
void GestionMenuUtilitaire(int menuBar, int menuItem, void* callbackData, int panel);
void GestionMenuAide(int menuBar, int menuItem, void* callbackData, int panel);
// Dims the menu items (and their toolbar buttons) that open a window this
// build does not have yet; the refresh of the main panel's menus calls it.
void DimWifiMenuItem();

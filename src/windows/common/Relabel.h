// Relabelling of the windows in the current language: captions, titles and
// menu names taken from the language tables.
#pragma once
#include <initializer_list>
#include <span>
#include <string>

#include "core/Langue.h"

// Applies a list of captions, in the current language, to a loaded panel.
void ApplyControlCaptions(int panel, std::span<const ControlCaption> captions);
// The items of each ring of `rings` in the program's language, by the resource-text table
// (each item is found in any of its languages); their values stay.
void ApplyRingItemsLanguage(int panel, std::initializer_list<int> rings);
// Applies a list of menu and item names, in the current language, to a menu bar.
void ApplyMenuCaptions(int menuBar, std::span<const MenuCaption> captions);
// Sets a panel title "- <name> - <title>".
void SetNamedPanelTitle(int panel, const char* name, const char* title);

// The relabelling functions, one per window; each takes the loaded panel
// (the menu function the menu bar).
void ChangeLangueMenuScope(int menuBar);
void ChangeLanguePanelCTRL(int panel);
void ChangeLanguePanelInfo_ZS(int panel);
void ChangeLanguePanelNet(int panel);
void ChangeLanguePanelSyst(int panel);
void ChangeLanguePanelPrint(int panel);
void ChangeLanguePanelExcel(int panel);
void ChangeLanguePanelTrace(int panel);
void ChangeLanguePanelTraceFFT(int panel);
void ChangeLanguePanelMeas(int panel, int row);
void ChangeLanguePanelZoomS(int panel);
void ChangeLanguePanelComm(int panel);
void ChangeLanguePanelNouveau(int panel);
void ChangeLanguePanelProg(int panel);
void ChangeLanguePanelMAJ(int panel);
void ChangeLanguePanelDriver(int panel);
void ChangeLanguePanelWifi(int panel);

// ---- The teaching edition's own relabelling and manual ---------------------

namespace teaching {
void ChangeLangueMenuScope(int menuBar);
void ChangeLanguePanelCTRL(int panel);
void ChangeLanguePanelPrint(int panel);
// The measurement area of the main window, for channel 0 or 1.
void ChangeLanguePanelMeas(int panel, int channel);
// Puts "Marvilette.pdf" in place: the model-10 manual for that model, otherwise
// the manual of the current language.
void MAJ_FichierAide(int modeleScope);
void MAJ_FichierAide(int modeleScope, const std::string& helpFolder, const std::string& appFolder);
}  // namespace teaching

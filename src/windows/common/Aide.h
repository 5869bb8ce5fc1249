// The About window (panel 15, the start-up panel loaded anew) and the web
// addresses it opens.
#pragma once
#include <string>

// Built-in settings: the maker's home page, and the host of the support site
// (the firmware update's setting, windows/maintenance/MAJSoft.cpp).
extern const char* const homePageAddress;
extern char supportSiteHost[100];

// The support page on supportSiteHost for a language (LANG_ENGLISH, ...): its
// query names English "uk", every other language "fr".
std::string AdressePageSupport(int langue);

// Loads the About window into FenAPropos and fills control 7 with the
// connected instrument's identification (under DialCom); the caller completes
// and shows it. Returns the panel, or the loader's negative status.
int CreatePanelAPropos();

// Callback of the About window's controls (declared in EntryPoints.h too).
int Presentation(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Registers the About and system-information callbacks by name.
void RegisterAideCallbacks();

// Controls of the About window.
enum {
    APROPOS_PANEL = 15,
    APROPOS_IDENTIFICATION = 7,
    APROPOS_LIEN_ACCUEIL = 8,
    APROPOS_LIEN_SUPPORT = 9,
};

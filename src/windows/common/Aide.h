// The About window (panel 15, the start-up panel loaded anew) and the web
// addresses it opens.
#pragma once
#include "windows/common/EntryPoints.h"
#include <string>

// Built-in settings: the maker's home page, and the host of the support site
// (the firmware update's setting, windows/maintenance/MAJSoft.cpp).
extern const char* const homePageAddress;
extern char supportSiteHost[100];

// The support page on supportSiteHost for a language (LANG_ENGLISH, ...): its
// query names English "uk", every other language "fr".
std::string AdressePageSupport(int langue);

// Registers the About and system-information callbacks by name.
void RegisterAideCallbacks();

// Controls of the About window.
enum {
    APROPOS_PANEL = 15,
    APROPOS_IDENTIFICATION = 7,
    APROPOS_LIEN_ACCUEIL = 8,
    APROPOS_LIEN_SUPPORT = 9,
};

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

// The date of a program file as the start-up panel and the About window show it:
// in English "09 FEB 2011", in every other language "09-02-2011".
std::string TexteDateProgramme(int day, int month, int year, int langue);
// The date of the program file at `path` (the running executable when that file
// cannot be read) in that form; empty when no date can be read.
std::string DateProgramme(const std::string& path, int langue);

// Controls of the About window.
enum {
    APROPOS_PANEL = 15,
    APROPOS_DATE_PROGRAMME = 3,
    APROPOS_MODELE = 12,
    APROPOS_IMAGE = 13,  // the instrument without a model name, for the start-up
    APROPOS_IDENTIFICATION = 7,
    APROPOS_LIEN_ACCUEIL = 8,
    APROPOS_LIEN_SUPPORT = 9,
};

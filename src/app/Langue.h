// Language tables: every translatable text in English, French, German,
// Spanish and Italian, read through LangueAppli; relabelling of the windows
// and the per-language help files.
#pragma once
#include <span>
#include <string>

enum { LANG_ENGLISH = 0, LANG_FRENCH, LANG_GERMAN, LANG_SPANISH, LANG_ITALIAN, LANG_COUNT };

extern int LangueAppli;

// Five texts, in the order English, French, German, Spanish, Italian.
struct LanguageTable {
    const char* text[LANG_COUNT];
    // The text of the current language; a language outside 0-4 reads English.
    const char* operator()() const;
    const char* in(int language) const;
};

// A table of several rows: row r in language l is entry r x 5 + l.
struct LanguageRowTable {
    int rows;
    const char* const* text;  // rows x 5 entries
    // Row `row` in the current language (English outside 0-4); "" for a row out of range.
    const char* operator()(int row) const;
    const char* in(int row, int language) const;
    // Entry r x 5 + l, as the tables are laid out.
    const char* entry(int index) const;
};

// The tables themselves are declared in LangueTables.h.
#include "app/LangueTables.h"

// ---- Relabelling ----------------------------------------------------------

// What a caption entry sets on its control.
enum class CaptionKind {
    Label,          // the control's label
    Value,          // the displayed text of a text control
    OnText,         // the "on" text of a binary switch
    OffText,        // the "off" text of a binary switch
    FirstRingItem,  // the label of the first item of a ring
};

struct ControlCaption {
    int control;
    CaptionKind kind;
    const LanguageTable* table;
};

struct MenuCaption {
    int item;
    bool isMenu;  // a pull-down's name rather than an item's
    const LanguageTable* table;
};

// Applies a list of captions, in the current language, to a loaded panel.
void ApplyControlCaptions(int panel, std::span<const ControlCaption> captions);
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

// ---- Help files ------------------------------------------------------------

// Puts the user manuals of the current language in place in the application
// folder ("Calvendor_VX-ZRN40.pdf", "Calvendor_VX-ZRN30.pdf").
void MAJ_FichierAide();
// The same with the folder of the per-language manuals and the application
// folder given.
void MAJ_FichierAide(const std::string& helpFolder, const std::string& appFolder);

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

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
#include "core/LangueTables.h"

// ---- Texts of the resource files --------------------------------------------

// A tool tip or a screen reader's name from a resource file in `language` (English
// outside 0-4): the text may be given in any of the five languages; null for a text
// without a translation.
const char* TraductionTexteRessource(const char* text, int language);
// The rows of that table, for checks: row r in language l.
int NombreTextesRessources();
const char* TexteRessource(int row, int language);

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

// Language tables: every translatable text in English, French, German,
// Spanish and Italian, read through LangueAppli.
#pragma once

enum { LANG_ENGLISH = 0, LANG_FRENCH, LANG_GERMAN, LANG_SPANISH, LANG_ITALIAN, LANG_COUNT };

extern int LangueAppli;

// Five texts, in the order English, French, German, Spanish, Italian.
struct LanguageTable {
    const char* text[LANG_COUNT];
    // The text of the current language; a language outside 0-4 reads English.
    const char* operator()() const;
    const char* in(int language) const;
};

// The tables themselves are declared in LangueTables.h.
#include "app/LangueTables.h"

/*
 * Resolves table texts: an out-of-range language reads English, a null entry falls back to English
 * and then to "", and the forms without a language read the global LangueAppli.
 */
#include "core/Langue.h"

int LangueAppli = LANG_ENGLISH;

const char* LanguageTable::in(int language) const {
    if (language < 0 || language >= LANG_COUNT) language = LANG_ENGLISH;
    const char* t = text[language];
    return t ? t : (text[LANG_ENGLISH] ? text[LANG_ENGLISH] : "");
}

const char* LanguageTable::operator()() const {
    return in(LangueAppli);
}

const char* LanguageRowTable::in(int row, int language) const {
    if (row < 0 || row >= rows) return "";
    if (language < 0 || language >= LANG_COUNT) language = LANG_ENGLISH;
    const char* t = text[row * LANG_COUNT + language];
    if (!t) t = text[row * LANG_COUNT + LANG_ENGLISH];
    return t ? t : "";
}

const char* LanguageRowTable::operator()(int row) const {
    return in(row, LangueAppli);
}

const char* LanguageRowTable::entry(int index) const {
    if (index < 0 || index >= rows * LANG_COUNT) return "";
    // For example, entry 7 reads row 1 in French.
    return in(index / LANG_COUNT, index % LANG_COUNT);
}

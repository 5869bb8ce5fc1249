/*
 * Looks up a language table's text, falling back to English and then to an empty string.
 */
#include "app/Langue.h"

int LangueAppli = LANG_ENGLISH;

const char* LanguageTable::in(int language) const {
    if (language < 0 || language >= LANG_COUNT) language = LANG_ENGLISH;
    const char* t = text[language];
    return t ? t : (text[LANG_ENGLISH] ? text[LANG_ENGLISH] : "");
}

const char* LanguageTable::operator()() const { return in(LangueAppli); }

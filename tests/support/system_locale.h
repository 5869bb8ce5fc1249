// The system locale a test program runs under (LC_ALL, set by the locale.* ctest entries).
#pragma once
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

// The locale asked for is installed here: a run under a locale the machine lacks would fall
// back to C and prove nothing.
inline void ExpectSystemLocaleInstalled() {
    const char* asked = std::getenv("LC_ALL");
    if (!asked || !*asked) return;
    locale_t l = newlocale(LC_ALL_MASK, asked, locale_t(nullptr));
    EXPECT_NE(l, locale_t(nullptr)) << asked << " is not installed here (scripts/install-deps.sh builds it)";
    if (l) freelocale(l);
}

namespace syslocale {

// How each system the tests run under writes its numbers: its decimal mark, and the mark it
// writes between thousands where that is a point or a comma (none where it groups with a
// space, an apostrophe or "٬"). No locale is the C library's own, which the toolkit writes as
// an English system does.
struct SystemWriting {
    const char* prefix;
    const char* decimal;
    char thousands;  // ',' or '.', or 0
};
inline const SystemWriting kWritings[] = {
    {"it_", ",", '.'},         {"de_DE", ",", '.'}, {"fr_", ",", 0},    {"de_CH", ".", 0},
    {"ar_EG", "\u066b", 0},    {"en_", ".", ','},   {"tr_", ",", '.'},  {"es_", ",", '.'},
    {"ru_", ",", 0},           {"fa_", "\u066b", 0}, {"ja_", ".", ','}, {"C", ".", ','},
    {"POSIX", ".", ','},
};

// The locale the test program runs under, as the system takes it from the environment.
inline std::string SystemLocaleName() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "C";
}

inline const SystemWriting* SystemWritingInUse() {
    const std::string name = SystemLocaleName();
    for (const SystemWriting& w : kWritings)
        if (name.rfind(w.prefix, 0) == 0) return &w;
    return nullptr;
}

// The mark the system writes between thousands where it is a point or a comma, else 0.
inline char SystemThousandsMark() {
    const SystemWriting* w = SystemWritingInUse();
    return w ? w->thousands : 0;
}

// A refusal word as a box shows it under this system: "%t" a thousand with the system's mark
// between thousands, "%d" a decimal number with the other mark.
inline std::string WithTheSystemsMarks(std::string word) {
    const char g = SystemThousandsMark();
    const std::string thousand = std::string("1") + g + "000", decimal = std::string("1") + (g == '.' ? ',' : '.') + "5";
    if (const size_t t = word.find("%t"); t != std::string::npos) word.replace(t, 2, thousand);
    if (const size_t d = word.find("%d"); d != std::string::npos) word.replace(d, 2, decimal);
    return word;
}

}  // namespace syslocale

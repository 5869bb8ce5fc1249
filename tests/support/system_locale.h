// The system locale a test program runs under (LC_ALL, set by the locale.* ctest entries).
#pragma once
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>

// The locale asked for is installed here: a run under a locale the machine lacks would fall
// back to C and prove nothing.
inline void ExpectSystemLocaleInstalled() {
    const char* asked = std::getenv("LC_ALL");
    if (!asked || !*asked) return;
    locale_t l = newlocale(LC_ALL_MASK, asked, locale_t(nullptr));
    EXPECT_NE(l, locale_t(nullptr)) << asked << " is not installed here (scripts/install-deps.sh builds it)";
    if (l) freelocale(l);
}

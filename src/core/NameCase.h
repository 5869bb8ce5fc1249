// Letter case in names and keywords, folded the same way under every system: only the
// letters A to Z and a to z change. The C library's case functions follow the system's
// locale, and under a Turkish one "I" is no lower-case "i", so that "Demo.INI" would not
// end in ".ini" there.
#pragma once
#include <string>
#include <string_view>

char AsciiLower(char c);
char AsciiUpper(char c);
std::string AsciiLowerText(std::string_view text);
std::string AsciiUpperText(std::string_view text);
// Equal, or equal but for the case of the letters A to Z.
bool SameIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);
// Where `needle` first stands in `text`, letter case ignored; npos when nowhere.
size_t FindIgnoringCase(std::string_view text, std::string_view needle);

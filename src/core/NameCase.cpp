/*
 * Case folding and case-blind comparison that touch only the ASCII letters, so every other byte,
 * UTF-8 bytes included, compares unchanged. SameIgnoringCase folds both sides with AsciiLower, and
 * the prefix, suffix and search helpers cut a slice of the text and hand it to SameIgnoringCase.
 */
#include "core/NameCase.h"

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLowerText(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = AsciiLower(c);
    return s;
}

std::string AsciiUpperText(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = AsciiUpper(c);
    return s;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Folding never changes a length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The size test must come first: without it text.size() - suffix.size() would wrap and substr
    // would throw std::out_of_range.
    return text.size() >= suffix.size() && SameIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// An empty needle is found at 0; the scan tries every start, comparing needle.size() characters at
// each.
size_t FindIgnoringCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (SameIgnoringCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

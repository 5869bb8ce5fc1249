/*
 * Turns the text of the settings file into an AppSettings and back, and defines the globals its
 * header declares. DecoderFichierReglages walks the text one line at a time with LigneSuivante. It
 * takes the leading number of the first line as the first-run flag, the one line that must be
 * there, then reads the language, two texts bounded by TexteBorne and an optional support host
 * checked by HoteSupportValide. EncoderFichierReglages writes the same lines in the same order, so
 * a bounded text it writes is read back unchanged.
 */
#include "core/SettingsFile.h"

#include <string>

#include "core/Langue.h"

// Empty and zero until something fills them; each text buffer holds at most SETTINGS_TEXT_SIZE - 1
// characters and its terminator.
char NomFichierScope[SETTINGS_TEXT_SIZE] = "";
char RepTravailTableur[SETTINGS_TEXT_SIZE] = "";
int PremConnect = 0;

namespace {

// Splits off the text before the next '\n' and moves `text` past it; a last line without '\n'
// takes the rest. For "1\r\n2", this returns "1" and leaves "2". `present` is false only when
// nothing was left, and then the line is empty.
std::string_view LigneSuivante(std::string_view& text, bool* present) {
    *present = !text.empty();
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// A decimal integer at the start of a line, after optional blanks; false without one.
bool EntierDebut(std::string_view line, int* value) {
    size_t pos = line.find_first_not_of(" \t");
    if (pos == std::string_view::npos) return false;
    bool neg = false;
    // A sign is consumed before the digits are looked for, so "-" alone or "+x" has no digit and
    // gives false.
    if (line[pos] == '-' || line[pos] == '+') neg = line[pos++] == '-';
    size_t start = pos;
    long long v = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        // Once v reaches 1000000000, later digits are consumed but no longer added, so the long
        // long cannot overflow on a long run of digits.
        if (v < 1000000000) v = v * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    *value = static_cast<int>(neg ? -v : v);
    return true;
}

std::string TexteBorne(std::string_view s) {
    // The three-character view includes the NUL, so a text is cut at its first CR, LF or NUL, then
    // held to 299 characters.
    size_t cut = s.find_first_of(std::string_view("\r\n\0", 3));
    if (cut != std::string_view::npos) s = s.substr(0, cut);
    if (s.size() > SETTINGS_TEXT_SIZE - 1) s = s.substr(0, SETTINGS_TEXT_SIZE - 1);
    return std::string(s);
}

}  // namespace

bool HoteSupportValide(std::string_view host) {
    if (host.empty() || host.size() >= SUPPORT_HOST_SIZE) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':';
        if (!ok) return false;
    }
    // Only the first character is tested here; dots, dashes and colons are accepted after it.
    return host.front() != '.' && host.front() != '-' && host.front() != ':';
}

int DecoderFichierReglages(std::string_view text, AppSettings* out) {
    *out = AppSettings{};
    if (text.size() > kMaxSettingsFile) return SETTINGS_GARBAGE;
    bool present;
    std::string_view l1 = LigneSuivante(text, &present);
    int flag = 0;
    if (!EntierDebut(l1, &flag)) return SETTINGS_GARBAGE;
    AppSettings s;
    s.firstRunDone = flag;
    int langue = 0;
    std::string_view l2 = LigneSuivante(text, &present);
    if (present && EntierDebut(l2, &langue)) s.langue = langue;
    // A missing or unreadable language line keeps 0, and any number outside the language table
    // falls back to English.
    if (s.langue < LANG_ENGLISH || s.langue >= LANG_COUNT) s.langue = LANG_ENGLISH;
    s.entryName = TexteBorne(LigneSuivante(text, &present));
    s.spreadsheetFolder = TexteBorne(LigneSuivante(text, &present));
    const std::string_view host = LigneSuivante(text, &present);
    // A host that fails the check leaves supportHost empty, which keeps the built-in site.
    if (HoteSupportValide(host)) s.supportHost = std::string(host);
    *out = std::move(s);
    return SETTINGS_OK;
}

std::string EncoderFichierReglages(const AppSettings& s) {
    // The first line is always 1, whatever firstRunDone holds: a file written by this function
    // marks the first run as done.
    std::string t = "1\n";
    t += std::to_string(s.langue);
    t += '\n';
    t += TexteBorne(s.entryName);
    t += '\n';
    t += TexteBorne(s.spreadsheetFolder);
    t += '\n';
    // An empty or invalid host writes no fifth line; the decoder then reads it as missing and
    // keeps supportHost empty.
    if (HoteSupportValide(s.supportHost)) {
        t += s.supportHost;
        t += '\n';
    }
    return t;
}

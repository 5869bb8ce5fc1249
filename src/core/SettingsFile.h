// The application settings file "setup.7up": its text, decoded and encoded,
// and the globals it keeps.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

enum { SETTINGS_TEXT_SIZE = 300 };

// The largest settings file accepted: four lines of at most 300 characters, with room to spare.
constexpr size_t kMaxSettingsFile = 16 * 1024;

// Globals kept in the settings file.
extern char NomFichierScope[SETTINGS_TEXT_SIZE];    // current or last instrument entry
extern char RepTravailTableur[SETTINGS_TEXT_SIZE];  // working folder of the spreadsheet export
extern int PremConnect;                             // 1 when this start performed the first run

// The four settings of the file.
struct AppSettings {
    int firstRunDone = 0;           // 0: the first run is still to be done
    int langue = 0;                 // 0 to 4
    std::string entryName;          // at most 299 characters
    std::string spreadsheetFolder;  // at most 299 characters
    // Host name of the maker's support site; empty keeps the built-in one.
    // Kept on a fifth line, written only when the user has set one.
    std::string supportHost;
};

// The largest support host kept (with its terminator).
enum { SUPPORT_HOST_SIZE = 100 };

// True for a host name (letters, digits, '.', '-', an optional ":port"),
// at most 99 characters: nothing that could change the page's path.
bool HoteSupportValide(std::string_view host);

enum SettingsStatus {
    SETTINGS_OK = 0,
    SETTINGS_MISSING = -1,     // no file
    SETTINGS_UNREADABLE = -2,  // present but not readable
    SETTINGS_GARBAGE = -3,     // not a settings file (too long, or no number on its first line)
};

// Decodes the text of a settings file: "<flag>\n<language>\n<entry>\n<folder>\n",
// with an optional fifth line naming the support host (ignored unless valid).
// Lines may end in "\r\n"; a missing line reads as 0 or empty; a text longer than
// 299 characters is cut; a language outside 0-4 becomes 0. On an error the
// result holds the values of a first run (nothing of the rejected text).
int DecoderFichierReglages(std::string_view text, AppSettings* out);
// The text written: "1\n<language>\n<entry>\n<folder>\n", then "<host>\n" when a
// valid support host is set. A line feed or carriage
// return inside a text would break its line, so the text is cut before it.
std::string EncoderFichierReglages(const AppSettings& settings);

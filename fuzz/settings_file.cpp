// The settings file decoder on any bytes: never a crash, always bounded texts,
// a language in 0-4, and what it decodes is written back the same way.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    AppSettings s;
    int rc = DecoderFichierReglages(std::string_view(reinterpret_cast<const char*>(bytes), size), &s);
    if (s.langue < 0 || s.langue > 4) std::abort();
    if (s.entryName.size() >= SETTINGS_TEXT_SIZE || s.spreadsheetFolder.size() >= SETTINGS_TEXT_SIZE) std::abort();
    if (rc == SETTINGS_OK) {
        AppSettings back;
        if (DecoderFichierReglages(EncoderFichierReglages(s), &back) != SETTINGS_OK) std::abort();
        if (back.langue != s.langue || back.entryName != s.entryName || back.spreadsheetFolder != s.spreadsheetFolder)
            std::abort();
    } else if (!s.entryName.empty() || !s.spreadsheetFolder.empty() || s.firstRunDone != 0) {
        std::abort();  // a rejected file leaves nothing of itself
    }
    return 0;
}

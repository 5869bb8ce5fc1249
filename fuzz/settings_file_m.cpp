// The teaching edition's settings file "setupM.7up" on any text: a language
// within 0 to 4 whatever the lines hold, and what is written reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/TeachingFiles.h"

using namespace teaching;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    SettingsM s;
    s.language = -99;
    const int rc = DecodeSettingsM(text, &s);
    if (rc != SETTINGS_M_OK && rc != SETTINGS_M_GARBAGE) std::abort();
    if (s.language < 0 || s.language > 4) std::abort();
    SettingsM back;
    if (DecodeSettingsM(EncodeSettingsM(s.language), &back) != SETTINGS_M_OK) std::abort();
    if (back.language != s.language || back.firstRunDone != 1) std::abort();
    return 0;
}

// Setup-database replies from the instrument: any bytes are accepted whole or
// refused without touching the output; an accepted block encodes back to the
// same payload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    InstrumentDatabase out;
    std::memset(&out, 0xA5, sizeof out);
    InstrumentDatabase untouched = out;
    std::string err;
    if (ParseDatabaseReply(bytes, size, &out, &err)) {
        const std::vector<uint8_t> again = EncodeDatabaseBlock(out);
        const size_t digits = size_t(bytes[1] - '0');
        if (std::memcmp(again.data(), bytes + 2 + digits, kDatabaseSize) != 0) std::abort();
        ClampDatabaseFields(&out);
    } else if (std::memcmp(&out, &untouched, sizeof out) != 0) {
        std::abort();
    }
    if (DecodeDatabaseBlock(bytes, size, &out, &err)) ClampDatabaseFields(&out);
    return 0;
}

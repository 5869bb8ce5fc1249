// ".cfg" file contents: any bytes are accepted whole or refused without
// touching the output; an accepted file saves back to the same 572 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    InstrumentDatabase out;
    std::memset(&out, 0x5A, sizeof out);
    const InstrumentDatabase untouched = out;
    std::string err;
    if (ParseCfgBytes(bytes, size, &out, &err)) {
        const std::vector<uint8_t> again = EncodeCfgBytes(out);
        if (std::memcmp(again.data(), bytes, kDatabaseSize) != 0) std::abort();
        ClampDatabaseFields(&out);
    } else if (std::memcmp(&out, &untouched, sizeof out) != 0) {
        std::abort();
    }
    return 0;
}

// The Wi-Fi record text reader on any bytes: never a write past the record's
// room, never a read past the text, and a record it accepts frames back to a
// text that decodes to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/WifiRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the text.
    std::vector<char> text(bytes, bytes + size);
    uint8_t record[kWifiRecordBuffer + 16];
    std::memset(record, 0xA5, sizeof record);
    int type = -7;
    const int n = ExtraireDataTrameMatchPort(text.data(), text.size(), record, kWifiRecordBytes, &type);
    for (size_t i = kWifiRecordBytes; i < sizeof record; ++i)
        if (record[i] != 0xA5) std::abort();
    if (n < kTrameTropLongue || n > kWifiRecordBytes) std::abort();
    if (n > 0) {
        if (type < 0 || type > 255) std::abort();
        char framed[kWifiTextBuffer] = {};
        const int length = ConstruireTrameMatchPort(record, n, type, framed, sizeof framed);
        if (length <= 0) std::abort();
        uint8_t back[kWifiRecordBuffer] = {};
        int backType = -1;
        if (ExtraireDataTrameMatchPort(framed, static_cast<size_t>(length), back, kWifiRecordBytes, &backType) != n)
            std::abort();
        if (std::memcmp(back, record, static_cast<size_t>(n)) != 0 || backType != type) std::abort();
    }
    (void)FinTrameMatchPort(text.data(), text.size());
    int best = 0;
    (void)MeilleurNiveauScan(text.data(), text.size(), &best);
    return 0;
}

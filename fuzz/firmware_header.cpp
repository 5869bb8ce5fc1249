// The firmware file check on any head bytes, size and model name: one of its
// four answers, never a read past the head, and the times it derives from the
// size stay within their ranges.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/FirmwareFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 9) return 0;
    // The first 8 bytes give the file's size, the next up to 10 the model name,
    // the rest the file's first bytes.
    long long fileSize = 0;
    std::memcpy(&fileSize, bytes, 8);
    const size_t nameLength = std::min<size_t>(bytes[8] % 11, size - 9);
    const std::string model(reinterpret_cast<const char*>(bytes + 9), nameLength);
    const char* head = reinterpret_cast<const char*>(bytes + 9 + nameLength);
    const size_t headLength = std::min(size - 9 - nameLength, kFirmwareHeadBytes);
    const FirmwareFileCheck c = VerifEnteteMAJ(head, headLength, fileSize, model.c_str());
    if (c != kFirmwareAccepted && c != kFirmwareNotFirmware && c != kFirmwareOtherModel && c != kFirmwareBadSize)
        std::abort();
    if (c == kFirmwareAccepted) {
        if (fileSize < kFirmwareMinBytes || fileSize > kFirmwareMaxBytes) std::abort();
        const int unit = DureeRAZ(fileSize);
        if (unit < 2) std::abort();
        const int minutes = MinutesEstimeesMAJ(unit);
        if (minutes < 0) std::abort();
        const int chrono = bytes[8];
        const int percent = PourcentMAJ(chrono, unit);
        if (percent < 0 || percent > 100) std::abort();
        if (ChronoMAJ(chrono).size() < 5) std::abort();
    }
    return 0;
}

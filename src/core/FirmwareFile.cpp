/*
 * Checks a firmware file's size, signature and target model against the connected instrument, and
 * turns the file size into the time unit behind the update's announced minutes, progress
 * percentage and elapsed-time text.
 */
#include "core/FirmwareFile.h"
#include "core/NameCase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

bool ModeleZRN40(const char* modelName) {
    if (!modelName) return false;
    // strnlen stops at 10 characters, so a name with no terminator in its first 10 bytes is cut
    // there.
    const size_t n = strnlen(modelName, 10);
    return FindIgnoringCase(std::string_view(modelName, n), "ZRN40") != std::string_view::npos;
}

FirmwareFileCheck VerifEnteteMAJ(const char* head, size_t headLength, long long size, const char* modelName) {
    if (size < kFirmwareMinBytes || size > kFirmwareMaxBytes) return kFirmwareBadSize;
    if (!head) return kFirmwareNotFirmware;
    headLength = std::min(headLength, kFirmwareHeadBytes);
    const bool file40 = StartsWithIgnoringCase(std::string_view(head, headLength), kFirmwareSignature40);
    if (!file40 && !StartsWithIgnoringCase(std::string_view(head, headLength), kFirmwareSignatureOthers)) return kFirmwareNotFirmware;
    // A file with the model 40 signature is accepted only for a ZRN40 name, and the other
    // signature only for other names.
    if (file40 != ModeleZRN40(modelName)) return kFirmwareOtherModel;
    return kFirmwareAccepted;
}

int DureeRAZ(long long size) {
    if (size < 0) size = 0;
    // For 200000 bytes: 200000 / 65536 = 3 whole, then 1.5 + 2 = 3.5, truncated to 3 seconds.
    return static_cast<int>(0.5 * static_cast<double>(size / 65536) + 2);
}

int MinutesEstimeesMAJ(int dureeRAZ) {
    return static_cast<int>(4.0 * dureeRAZ / 60.0 + 0.5);
}

int PourcentMAJ(int chrono, int dureeRAZ) {
    if (dureeRAZ <= 0 || chrono <= 0) return 0;
    const long long percent = 100ll * chrono / (4ll * dureeRAZ);
    return static_cast<int>(std::clamp(percent, 0ll, 100ll));
}

std::string ChronoMAJ(int chrono) {
    if (chrono < 0) chrono = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", chrono / 60, chrono % 60);
    return text;
}

// Firmware update files: which model a file is for, the size limits, and the
// time unit and progress that the update window derives from the size. Pure.
#pragma once
#include <cstddef>
#include <string>

constexpr size_t kFirmwareSkippedBytes = 16;         // the file's first bytes, never sent
constexpr size_t kFirmwareHeadBytes = 50;            // what the check reads of a file
constexpr long long kFirmwareMinBytes = 1024;        // anything shorter is no firmware image
constexpr long long kFirmwareMaxBytes = 32ll << 20;  // the instrument's program memory, with room
constexpr const char* kFirmwareSignature40 = "x03432";
constexpr const char* kFirmwareSignatureOthers = "x03711";

enum FirmwareFileCheck {
    kFirmwareAccepted = 0,
    kFirmwareNotFirmware = -1,  // neither signature (letter case ignored)
    kFirmwareOtherModel = -2,   // a model 40 file for another model, or the reverse
    kFirmwareBadSize = -3,      // shorter than kFirmwareMinBytes or longer than kFirmwareMaxBytes
};

// Checks a file from its size and its first bytes (at most kFirmwareHeadBytes)
// against the connected model's name (`modelName`, its first 10 characters).
FirmwareFileCheck VerifEnteteMAJ(const char* head, size_t headLength, long long size, const char* modelName);
// True when the model name holds "ZRN40" within its first 10 characters (any case).
bool ModeleZRN40(const char* modelName);
// The time unit in seconds: 0.5 x (size / 65536, whole) + 2, truncated.
int DureeRAZ(long long size);
// The minutes the update announces: 4 x dureeRAZ / 60 + 0.5, truncated.
int MinutesEstimeesMAJ(int dureeRAZ);
// The bar's percentage after `chrono` seconds: 100 x chrono / (4 x dureeRAZ),
// truncated and held within 0..100.
int PourcentMAJ(int chrono, int dureeRAZ);
// "mm:ss" of the elapsed seconds, each part two digits at least.
std::string ChronoMAJ(int chrono);

// Firmware files: the model check, the size limits, the time unit, the
// estimate and the progress figures of the update window.
#include <gtest/gtest.h>

#include <string>

#include "core/FirmwareFile.h"

namespace {

// The rows fit DureeRAZ being half the number of whole 65536-byte blocks plus two, truncated, and
// the minute estimate being four times DureeRAZ divided by 60, plus one half, truncated. For
// example, 131072 bytes is 2 blocks, so 1 + 2 = 3.
TEST(FirmwareFile, TimeUnitEstimateAndBar) {
    struct {
        long long size;
        int dureeRAZ, barMaximum, minutes;
    } rows[] = {
        {1000000, 9, 36, 1},    // 1000000 / 65536 = 15; 0.5 x 15 + 2 = 9.5 -> 9; 36 / 60 + 0.5 -> 1
        {65535, 2, 8, 0},       // 0 whole blocks
        {65536, 2, 8, 0},       // 0.5 + 2 = 2.5 -> 2
        {131072, 3, 12, 0},     // 1 + 2
        {4194304, 34, 136, 2},  // 64 blocks: 32 + 2; 136 / 60 = 2.27 + 0.5 -> 2
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DureeRAZ(r.size), r.dureeRAZ) << r.size;
        // No function gives the bar maximum. The test only requires it to equal four DureeRAZ
        // units, which is 36 for the 1000000-byte file.
        EXPECT_EQ(4 * DureeRAZ(r.size), r.barMaximum) << r.size;
        EXPECT_EQ(MinutesEstimeesMAJ(DureeRAZ(r.size)), r.minutes) << r.size;
    }
}

// With DureeRAZ 9 the bar runs to 36. The percentage is truncated: 1/36 gives 2 and 35/36 gives
// 97. It is also held at 0 below the start and at 100 past the end.
TEST(FirmwareFile, ProgressHeldWithin0To100) {
    const std::pair<int, int> rows[] = {{0, 0}, {1, 2}, {18, 50}, {35, 97}, {36, 100}, {37, 100}, {1000, 100}, {-5, 0}};
    for (const auto& [chrono, percent] : rows) EXPECT_EQ(PourcentMAJ(chrono, 9), percent) << chrono;
    // A zero duration gives 0 rather than a division by zero.
    EXPECT_EQ(PourcentMAJ(10, 0), 0);
}

// Seconds are written as minutes and seconds with at least two digits each. Minutes never roll
// into hours, so 6000 s reads 100:00.
TEST(FirmwareFile, ElapsedTime) {
    EXPECT_EQ(ChronoMAJ(14), "00:14");
    EXPECT_EQ(ChronoMAJ(0), "00:00");
    EXPECT_EQ(ChronoMAJ(61), "01:01");
    EXPECT_EQ(ChronoMAJ(6000), "100:00");
}

// The signature is matched regardless of case, and so is the model name. A model named only beyond
// the tenth character is not recognised. Sizes from 1024 bytes to 32 MiB inclusive pass.
TEST(FirmwareFile, SignatureModelAndSize) {
    const std::string head40 = "x03432 firmware", headOthers = "X03711 FIRMWARE", other = "MZ\x90 something";
    struct {
        const char* name;
        const std::string& head;
        long long size;
        const char* model;
        FirmwareFileCheck expected;
    } rows[] = {
        {"model 40 file for a ZRN40", head40, 100000, "ZRN40", kFirmwareAccepted},
        {"model 40 file for a zrn40wl", head40, 100000, "zrn40wl", kFirmwareAccepted},
        {"others file, upper case, for a ZRN40", headOthers, 100000, "ZRN40", kFirmwareOtherModel},
        {"others file for a ZRN30", headOthers, 100000, "ZRN30", kFirmwareAccepted},
        {"model 40 file for a ZRN10", head40, 100000, "ZRN10", kFirmwareOtherModel},
        {"no signature", other, 100000, "ZRN40", kFirmwareNotFirmware},
        {"too small", head40, 1023, "ZRN40", kFirmwareBadSize},
        {"smallest", head40, 1024, "ZRN40", kFirmwareAccepted},
        {"too large", head40, (32ll << 20) + 1, "ZRN40", kFirmwareBadSize},
        {"ZRN40 past the 10th character", head40, 100000, "ABCDEFGHIZRN40", kFirmwareOtherModel},
    };
    for (const auto& r : rows)
        EXPECT_EQ(VerifEnteteMAJ(r.head.data(), r.head.size(), r.size, r.model), r.expected) << r.name;
    // A head shorter than the signature is refused as not a firmware file.
    EXPECT_EQ(VerifEnteteMAJ("x0343", 5, 100000, "ZRN40"), kFirmwareNotFirmware);
}

}  // namespace

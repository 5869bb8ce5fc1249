// The program's own record of one instrument: the first block of its setup file.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
// One window's top, left, height and width; 16 bytes each, so the seven slots run from offset 1284
// to 1396.
struct GeometrySlot {
    int32_t top;
    int32_t left;
    int32_t height;
    int32_t width;
};

// 1416 bytes, numbers little-endian, texts NUL-terminated inside their fields.
struct SetupRecord {
    char modelName[10];        // 0
    char identityExtra[10];    // 10
    char serialNumber[20];     // 20
    char macAddress[18];       // 40
    uint8_t ipBytes[4];        // 58
    uint8_t reserved[6];       // 62
    // Each of the four folders is a NUL-terminated text of at most 299 characters, matching the
    // program's 300-character path texts.
    char setupFolder[300];     // 68
    char traceFolder[300];     // 368
    char fctFolder[300];       // 668
    char firmwareFolder[300];  // 968
    int32_t linkType;          // 1268: 0 network, 1 USB
    double firmwareVersion;    // 1272
    int32_t fftViewOpen;       // 1280
    GeometrySlot windowGeometry[7];  // 1284
    int32_t verticalScaleShown;      // 1396
    int32_t persistence;             // 1400
    int32_t mathShown;               // 1404
    int32_t mathOperator;            // 1408
    int32_t modelNumber;             // 1412
};
#pragma pack(pop)
// Fails the build if a field change moves the record away from the 1416 bytes of the setup file's
// first block.
static_assert(sizeof(SetupRecord) == 1416, "SetupRecord is 1416 bytes");

// Indices into windowGeometry; the seven values match its seven slots.
enum GeometrySlotIndex {
    GEOM_MAIN = 0, GEOM_TRACE = 1, GEOM_FFT = 2, GEOM_XY = 3, GEOM_CAPTURE = 4,
    GEOM_CAPTURE_INFO = 5, GEOM_MEASUREMENTS = 6,
};

extern SetupRecord Setup;

// The program's own record of one instrument: the first block of its setup file.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/WindowPlacement.h"

#pragma pack(push, 1)
struct GeometrySlot {
    int32_t top;
    int32_t left;
    int32_t height;
    int32_t width;
};

// 1416 bytes, numbers little-endian, texts NUL-terminated inside their fields.
// The record is stored byte for byte as the first block of the setup file.
struct SetupRecord {
    char modelName[10];              // 0: from the identification, e.g. "ZRN40"
    char identityExtra[10];          // 10: third '/'-separated part of the identification
    char serialNumber[20];           // 20
    char macAddress[18];             // 40: 17 characters and the terminator
    uint8_t ipBytes[4];              // 58: first byte first
    uint8_t reserved[6];             // 62: no meaning, written back as held
    char setupFolder[300];           // 68: last folder of setup-database files
    char traceFolder[300];           // 368: last folder of trace files
    char fctFolder[300];             // 668: application folder + "/FCT" in a new record
    char firmwareFolder[300];        // 968: last folder of firmware-update files
    int32_t linkType;                // 1268: 0 network, 1 USB
    double firmwareVersion;          // 1272
    int32_t fftViewOpen;             // 1280: spectrum window reopened at the next display start
    GeometrySlot windowGeometry[7];  // 1284: see GeometrySlotIndex
    int32_t verticalScaleShown;      // 1396
    int32_t persistence;             // 1400
    int32_t mathShown;               // 1404
    int32_t mathOperator;            // 1408: 1 to 6
    int32_t modelNumber;             // 1412: 40, 30 or 10
};
#pragma pack(pop)
static_assert(sizeof(SetupRecord) == 1416, "SetupRecord is 1416 bytes");
static_assert(offsetof(SetupRecord, identityExtra) == 10);
static_assert(offsetof(SetupRecord, serialNumber) == 20);
static_assert(offsetof(SetupRecord, macAddress) == 40);
static_assert(offsetof(SetupRecord, ipBytes) == 58);
static_assert(offsetof(SetupRecord, reserved) == 62);
static_assert(offsetof(SetupRecord, setupFolder) == 68);
static_assert(offsetof(SetupRecord, traceFolder) == 368);
static_assert(offsetof(SetupRecord, fctFolder) == 668);
static_assert(offsetof(SetupRecord, firmwareFolder) == 968);
static_assert(offsetof(SetupRecord, linkType) == 1268);
static_assert(offsetof(SetupRecord, firmwareVersion) == 1272);
static_assert(offsetof(SetupRecord, fftViewOpen) == 1280);
static_assert(offsetof(SetupRecord, windowGeometry) == 1284);
static_assert(offsetof(SetupRecord, verticalScaleShown) == 1396);
static_assert(offsetof(SetupRecord, persistence) == 1400);
static_assert(offsetof(SetupRecord, mathShown) == 1404);
static_assert(offsetof(SetupRecord, mathOperator) == 1408);
static_assert(offsetof(SetupRecord, modelNumber) == 1412);
// The record is copied to and from the file as it lies in memory.
static_assert(std::endian::native == std::endian::little, "the setup file is little-endian");

enum GeometrySlotIndex {
    GEOM_MAIN = 0,
    GEOM_TRACE = 1,
    GEOM_FFT = 2,
    GEOM_XY = 3,
    GEOM_CAPTURE = 4,
    GEOM_CAPTURE_INFO = 5,
    GEOM_MEASUREMENTS = 6,
    GEOM_COUNT = 7,
};

enum { LINK_NETWORK = 0, LINK_USB = 1 };

extern SetupRecord Setup;

// Copies text into a fixed field, cut to the field and always NUL-terminated.
void CopierTexte(char* field, size_t fieldSize, std::string_view text);
template <size_t N>
void CopierTexte(char (&field)[N], std::string_view text) {
    CopierTexte(field, N, text);
}

// Puts a terminator in the last byte of every text field, so that a record read
// from a file can never run past its fields.
void TerminerTextesSetup(SetupRecord& record);

// The defaults of a new record, applied to the fields they name; the others keep
// what the record held. appFolder is the application folder.
void DefautsSetup(SetupRecord& record, std::string_view appFolder);
// How a window opens from its slot: at its built-in place while the slot holds the built-in
// top and left of the defaults (the window was never moved; it then takes a place of its own
// beside the others), otherwise at the place the person left it.
PlaceFreedom PlaceFreedomOf(const GeometrySlot& slot, int index);

// Brings every window position inside the screen: a top below 20 becomes 20, then
// a top above the screen height becomes that height; a left below 0 becomes 0, then
// a left above the width - 20 becomes width - 20. A screen dimension of 0 or less
// (not measured) leaves that upper bound out. Sizes are held as BornerTailleFenetre does.
void BornerPositionsFenetres(SetupRecord& record, int hautMonitor, int largMonitor);

// The largest window side the toolkit is given when the screen was not measured.
constexpr int32_t kCoteFenetreMax = 8192;
// Holds a window size read from a file to what the screen can show and the
// toolkit can draw: a negative side becomes 0, a side beyond the screen's (or,
// not measured, beyond kCoteFenetreMax) becomes the screen's. Sizes on the
// screen are kept as they are.
void BornerTailleFenetre(int32_t& height, int32_t& width, int hautMonitor, int largMonitor);

// The automatic-measurement record that may follow the traces in a trace reply:
// 96 bytes, big-endian on the link, held in PC byte order in ValMesures.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MeasurementBlock {
    uint16_t source;          // 0: measured channel, 0 CH1, 1 CH2; 4 = no block
    uint16_t reserved1;       // 2: kept as received
    uint32_t validBits;       // 4: one bit per value (kMes... below)
    double vrms;              // 8   volts
    double vavg;              // 16  volts
    float vmin;               // 24
    float vmax;               // 28
    float vpp;                // 32
    float vlow;               // 36
    float vhigh;              // 40
    float vamp;               // 44
    float overshootPositive;  // 48  fraction
    float overshootNegative;  // 52  fraction
    float period;             // 56  seconds
    float widthPositive;      // 60  seconds
    float widthNegative;      // 64  seconds
    float dutyCycle;          // 68  fraction
    float riseTime;           // 72  seconds
    float fallTime;           // 76  seconds
    int32_t count;            // 80
    uint32_t reserved2;       // 84: kept as received
    double sum;               // 88  volt-seconds
};
#pragma pack(pop)
static_assert(sizeof(MeasurementBlock) == 96, "MeasurementBlock is 96 bytes");

// Validity bits of MeasurementBlock::validBits.
enum MeasurementValidBit : uint32_t {
    kMesVmin = 0x1,
    kMesVmax = 0x2,
    kMesVpp = 0x4,
    kMesVlow = 0x8,
    kMesVhigh = 0x10,
    kMesVamp = 0x20,
    kMesVrms = 0x40,
    kMesVavg = 0x80,
    kMesOvershootPos = 0x100,
    kMesOvershootNeg = 0x200,
    kMesRiseTime = 0x400,
    kMesFallTime = 0x800,
    kMesWidthPos = 0x1000,
    kMesWidthNeg = 0x2000,
    kMesPeriod = 0x4000,
    kMesDutyCycle = 0x8000,
    kMesCount = 0x10000,
    kMesSum = 0x20000,
    kMesAllValid = 0x3FFFF,
};

constexpr uint16_t kMeasurementNoSource = 4;

// The decoded copy of the last block (source 4 while there is none).
extern MeasurementBlock ValMesures;

// Converts a 96-byte big-endian block into PC byte order. The two reserved
// words are copied as they stand. Returns 0, or -1 when fewer than 96 bytes
// are given (out untouched).
int DecodeMeasurementBlock(const uint8_t* bytes, size_t len, MeasurementBlock& out);

// The inverse: writes the record as the instrument sends it (96 bytes).
void EncodeMeasurementBlock(const MeasurementBlock& in, uint8_t out[96]);

// The ValMesures part of reading a reply's measurements: with a block, its
// decoded copy; without one (null), source 4 and the other fields unchanged.
void StoreValMesures(const uint8_t* block96);

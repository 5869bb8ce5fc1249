// Byte-order conversion of the automatic-measurement record.
#include "core/MeasurementBlock.h"

#include <bit>
#include <cstring>

MeasurementBlock ValMesures = {
    kMeasurementNoSource, 0, 0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0};

namespace {

// Offsets and sizes of the numeric fields; the reserved words (2 and 84) are not listed.
struct FieldSpan {
    size_t offset;
    size_t size;
};
constexpr FieldSpan kNumericFields[] = {
    {0, 2},  {4, 4},  {8, 8},  {16, 8}, {24, 4}, {28, 4}, {32, 4}, {36, 4}, {40, 4}, {44, 4},
    {48, 4}, {52, 4}, {56, 4}, {60, 4}, {64, 4}, {68, 4}, {72, 4}, {76, 4}, {80, 4}, {88, 8},
};

// Reverses each numeric field between instrument order (big-endian) and host
// order.
void SwapFields(uint8_t* raw) {
    if constexpr (std::endian::native == std::endian::big) return;
    for (const FieldSpan& f : kNumericFields) {
        uint8_t* p = raw + f.offset;
        for (size_t i = 0; i < f.size / 2; ++i) {
            uint8_t t = p[i];
            p[i] = p[f.size - 1 - i];
            p[f.size - 1 - i] = t;
        }
    }
}

}  // namespace

int DecodeMeasurementBlock(const uint8_t* bytes, size_t len, MeasurementBlock& out) {
    if (!bytes || len < sizeof(MeasurementBlock)) return -1;
    uint8_t raw[sizeof(MeasurementBlock)];
    std::memcpy(raw, bytes, sizeof raw);
    SwapFields(raw);
    std::memcpy(&out, raw, sizeof raw);
    return 0;
}

void EncodeMeasurementBlock(const MeasurementBlock& in, uint8_t out[96]) {
    std::memcpy(out, &in, sizeof(MeasurementBlock));
    SwapFields(out);
}

void StoreValMesures(const uint8_t* block96) {
    if (!block96) {
        ValMesures.source = kMeasurementNoSource;
        return;
    }
    DecodeMeasurementBlock(block96, sizeof(MeasurementBlock), ValMesures);
}

// The 96-byte measurement record: byte order, reserved words, absent blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "core/MeasurementBlock.h"

namespace {

// Big-endian writers for building a block by hand, as the instrument lays it out.
void Put16(uint8_t* p, uint16_t v) {
    // Big-endian order: the most significant byte goes first.
    p[0] = v >> 8;
    p[1] = v & 0xFF;
}
void Put32(uint8_t* p, uint32_t v) {
    // Shifts of 24, 16, 8 and 0 place the bytes from high to low.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void PutF32(uint8_t* p, float f) {
    uint32_t v;
    // memcpy copies the float's bit pattern without aliasing it through a pointer cast.
    std::memcpy(&v, &f, 4);
    Put32(p, v);
}
void PutF64(uint8_t* p, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

}  // namespace

TEST(MeasurementBlock, DecodesEveryFieldFromBigEndian) {
    uint8_t b[96] = {};
    Put16(b + 0, 1);
    b[2] = 0xAB;  // reserved, kept as received
    b[3] = 0xCD;
    Put32(b + 4, 0x4040);
    PutF64(b + 8, 0.0123);
    PutF64(b + 16, -0.5);
    // Fourteen floats of four bytes each fill bytes 24 to 79, just ahead of the count at byte 80.
    const float floats[14] = {-1.f,  1.f,    2.f,    -0.9f,  0.9f, 1.8f,  0.0512f,
                              0.01f, 0.002f, 0.001f, 0.001f, 0.5f, 1e-4f, 2e-4f};
    for (int i = 0; i < 14; ++i) PutF32(b + 24 + 4 * i, floats[i]);
    // −3 is written as its 32-bit two's-complement pattern and must decode back as a signed count.
    Put32(b + 80, static_cast<uint32_t>(-3));
    // Bytes 84 to 87 are reserved, like bytes 2 and 3.
    b[84] = 1;
    b[85] = 2;
    b[86] = 3;
    b[87] = 4;
    PutF64(b + 88, 0.5);

    MeasurementBlock m{};
    ASSERT_EQ(DecodeMeasurementBlock(b, sizeof b, m), 0);
    EXPECT_EQ(m.source, 1);
    EXPECT_EQ(m.validBits, 0x4040u);
    EXPECT_DOUBLE_EQ(m.vrms, 0.0123);
    EXPECT_DOUBLE_EQ(m.vavg, -0.5);
    EXPECT_FLOAT_EQ(m.vmin, -1.f);
    EXPECT_FLOAT_EQ(m.vamp, 1.8f);
    EXPECT_FLOAT_EQ(m.overshootPositive, 0.0512f);
    EXPECT_FLOAT_EQ(m.period, 0.002f);
    EXPECT_FLOAT_EQ(m.dutyCycle, 0.5f);
    EXPECT_FLOAT_EQ(m.fallTime, 2e-4f);
    EXPECT_EQ(m.count, -3);
    EXPECT_DOUBLE_EQ(m.sum, 0.5);
    // Reserved words keep their bytes as they came.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&m);
    EXPECT_EQ(raw[2], 0xAB);
    EXPECT_EQ(raw[3], 0xCD);
    EXPECT_EQ(raw[84], 1);
    EXPECT_EQ(raw[87], 4);

    uint8_t again[96];
    // Encoding the decoded record must give back the exact 96 input bytes, reserved words
    // included.
    EncodeMeasurementBlock(m, again);
    EXPECT_EQ(0, std::memcmp(again, b, 96));
}

TEST(MeasurementBlock, ShortOrMissingBlocks) {
    uint8_t b[96] = {};
    MeasurementBlock m{};
    m.source = 1;
    // A block one byte short fails with −1 before anything is written to m.
    EXPECT_EQ(DecodeMeasurementBlock(b, 95, m), -1);
    EXPECT_EQ(m.source, 1);  // untouched
    EXPECT_EQ(DecodeMeasurementBlock(nullptr, 96, m), -1);

    Put16(b, 0);
    PutF64(b + 8, 1.25);
    // StoreValMesures decodes the block into the global ValMesures.
    StoreValMesures(b);
    EXPECT_EQ(ValMesures.source, 0);
    EXPECT_DOUBLE_EQ(ValMesures.vrms, 1.25);
    StoreValMesures(nullptr);  // no block: marked absent, values kept
    EXPECT_EQ(ValMesures.source, kMeasurementNoSource);
    EXPECT_DOUBLE_EQ(ValMesures.vrms, 1.25);
}

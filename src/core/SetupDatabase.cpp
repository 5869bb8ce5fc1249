// The setup database: field table, byte order, checksum and the pure codecs
// of the wire block and of ".cfg" files.
#include "core/SetupDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/ScaleTables.h"

namespace {

// Every integer the programs read is held to its range wherever a database comes in (a
// file, the instrument's reply): indexes into the programs' tables, on/off flags, offsets
// and trigger levels in counts of 1/22 division either side of the centre, positions in
// the record. The acquisition keeps the time base at index 6 at least (the user may
// choose from 2); the trigger's sample -triggerDelay lies in the 50000-point record; the
// zoom window of 2500 samples at least ends in the record; the first spectrum line shown
// is one of 1250. The fields the programs never read travel unchanged; `memoryFlags` and
// `cursorMode` are sets of bits.
const std::vector<DatabaseField> kFields = {
    {"checksum", 0, 4, DbType::UInt32, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"gridShown", 4, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 1, true, DbHeld::UpToMaximum},
    {"displayMode", 6, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 2, true, DbHeld::UpToMaximum, 1},
    {"stopped", 8, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 1, true, DbHeld::UpToMaximum},
    {"timeBaseIndex", 10, 2, DbType::Int16, DbReverse::Whole, 15, nullptr, 34, true, DbHeld::UpToMaximum, 6},
    {"triggerDelay", 12, 4, DbType::Int32, DbReverse::Whole, -25000, nullptr, 50000, true, DbHeld::BelowZero},
    {"reserved010", 16, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 1, true},
    {"triggerMode", 18, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"memoryFlags", 20, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"offsetCh1", 22, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true, DbHeld::EitherSideOfZero},
    {"offsetCh2", 24, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true, DbHeld::EitherSideOfZero},
    {"pad01A", 26, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"zoomStart", 28, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 50000, true, DbHeld::OwnRange, 0, 47500},
    {"reserved020", 32, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"pad022", 34, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"shownCh1", 36, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"couplingCh1", 40, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"pad02A", 42, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"shownCh2", 44, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"couplingCh2", 48, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"pad032", 50, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"reserved034", 52, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"measureReference", 56, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"pad03A", 58, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"reserved03C", 60, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 49999, true},
    {"reserved040", 64, 4, DbType::Int32, DbReverse::Whole, 49999, nullptr, 49999, true},
    {"reserved044", 68, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved048", 72, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved04A", 74, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved04C", 76, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 1, true},
    {"reserved04E", 78, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 4, true},
    {"reserved050", 80, 4, DbType::Int32, DbReverse::Whole, 4, nullptr, 1050000000, true},
    {"reserved054", 84, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved058", 88, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved05A", 90, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved05C", 92, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved05E", 94, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved060", 96, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"pad062", 98, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"decimation", 100, 4, DbType::Float32, DbReverse::Whole, 20, nullptr, 20, true},
    {"minMax", 104, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"reserved06A", 106, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true},
    {"averagingIndex", 108, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 4, true, DbHeld::UpToMaximum},
    {"unitCh1", 110, 4, DbType::Text, DbReverse::None, 0, "V", 0, false},
    {"unitCh2", 114, 4, DbType::Text, DbReverse::None, 0, "V", 0, false},
    {"pad076", 118, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"reserved078", 120, 4, DbType::Float32, DbReverse::Whole, 1, nullptr, 0, true},
    {"reserved07C", 124, 4, DbType::Float32, DbReverse::Whole, 1, nullptr, 0, true},
    {"probeCh1", 128, 4, DbType::Float32, DbReverse::Whole, 1, nullptr, 1000, true},
    {"probeCh2", 132, 4, DbType::Float32, DbReverse::Whole, 1, nullptr, 1000, true},
    {"reserved088", 136, 4, DbType::Text, DbReverse::None, 0, "s", 0, false},
    {"sensitivityCh1", 140, 2, DbType::Int16, DbReverse::Whole, 4, nullptr, 14, true, DbHeld::UpToMaximum},
    {"sensitivityCh2", 142, 2, DbType::Int16, DbReverse::Whole, 4, nullptr, 14, true, DbHeld::UpToMaximum},
    {"reserved090", 144, 2, DbType::Int16, DbReverse::Whole, 4, nullptr, 14, true},
    {"reserved092", 146, 2, DbType::Int16, DbReverse::Whole, 4, nullptr, 14, true},
    {"xySourceX", 148, 1, DbType::UInt8, DbReverse::None, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"xySourceY", 149, 1, DbType::UInt8, DbReverse::None, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"zoomMode", 150, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"reserved098", 152, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"pad09A", 154, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"fftZoomPercent", 156, 4, DbType::Float32, DbReverse::Whole, 20, nullptr, 20, true},
    {"fftFirstLine", 160, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 50000, true, DbHeld::OwnRange, 0, 1249},
    {"fftZoom", 164, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"xyShown", 166, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 3, true, DbHeld::UpToMaximum},
    {"freeCursors", 168, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"reserved0AC", 172, 2, DbType::Int16, DbReverse::Whole, -1, nullptr, 0, false},
    {"pad0AE", 174, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"reserved0B0", 176, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved0B4", 180, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved0B8", 184, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved0BC", 188, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved0C0", 192, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"pad0C2", 194, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"refWanted1", 196, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"refWanted2", 200, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"refWanted3", 204, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"phaseTrace", 208, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true, DbHeld::UpToMaximum},
    {"pad0D2", 210, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"reserved0D4", 212, 4, DbType::Int32, DbReverse::Whole, 524032, nullptr, 654848, true},
    {"reserved0D8", 216, 4, DbType::Int32, DbReverse::Whole, 524032, nullptr, 654848, true},
    {"reserved0DC", 220, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"reserved0DE", 222, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"reserved0E0", 224, 4, DbType::Int32, DbReverse::Whole, 25000, nullptr, 50000, true},
    {"reserved0E4", 228, 4, DbType::Int32, DbReverse::Whole, 524032, nullptr, 654848, true},
    {"cursorMode", 232, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"pad0EA", 234, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"reserved0EC", 236, 4, DbType::Float32, DbReverse::Whole, 1, nullptr, 10, true},
    {"reserved0F0", 240, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, false},
    {"fftScale", 244, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 1, true, DbHeld::UpToMaximum},
    {"fftWindow", 246, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 4, true, DbHeld::UpToMaximum},
    {"reserved0F8", 248, 4, DbType::Float32, DbReverse::Whole, 1, nullptr, 100, true},
    {"reserved0FC", 252, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved100", 256, 4, DbType::Int32, DbReverse::Whole, 0xDEADDEAD, nullptr, 0, false},
    {"reserved104", 260, 4, DbType::Int32, DbReverse::FirstTwoBytes, 0, nullptr, 1, true},
    {"reserved108", 264, 4, DbType::Float32, DbReverse::Whole, 0, nullptr, 1000, true},
    {"reserved10C", 268, 4, DbType::Float32, DbReverse::Whole, 0, nullptr, 1000, true},
    {"reserved110", 272, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved114", 276, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 0, true},
    {"triggerSource", 280, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"triggerLevelCh1", 282, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 176, true, DbHeld::EitherSideOfZero},
    {"triggerLevelCh2", 284, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 176, true, DbHeld::EitherSideOfZero},
    {"fftOffsetCh1", 286, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true, DbHeld::EitherSideOfZero},
    {"fftOffsetCh2", 288, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true, DbHeld::EitherSideOfZero},
    {"requestedTimeBaseIndex", 290, 2, DbType::Int16, DbReverse::Whole, 15, nullptr, 34, true, DbHeld::UpToMaximum, 2},
    {"reserved124", 292, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true},
    {"reserved126", 294, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true},
    {"reserved128", 296, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true},
    {"reserved12C", 300, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 14, true},
    {"reserved12E", 302, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"reserved130", 304, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"reserved132", 306, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, true},
    {"reserved134", 308, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"reserved136", 310, 40, DbType::Text, DbReverse::None, 0, "", 0, false},
    {"pad15E", 350, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"memorySlot1", 352, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"memorySlot2", 356, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"bandwidthCh1", 360, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 3, true, DbHeld::UpToMaximum},
    {"bandwidthCh2", 364, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 3, true, DbHeld::UpToMaximum},
    {"reserved170", 368, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"reserved172", 370, 40, DbType::Text, DbReverse::None, 0, "", 0, false},
    {"reserved19A", 410, 40, DbType::Text, DbReverse::None, 0, "", 0, false},
    {"reserved1C2", 450, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true},
    {"reserved1C4", 452, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 220, true},
    {"ipAddress", 454, 16, DbType::Text, DbReverse::None, 0, "192.168.000.100", 0, false},
    {"pad1D6", 470, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
    {"averagingAvailable", 472, 4, DbType::Int32, DbReverse::Whole, 1, nullptr, 1, true, DbHeld::UpToMaximum},
    {"networkFlag", 476, 4, DbType::Int32, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"reserved1E0", 480, 2, DbType::Int16, DbReverse::Whole, 0xDEAD, nullptr, 0, false},
    {"triggerType", 482, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 5, true, DbHeld::UpToMaximum},
    {"triggerCouplingCh1", 484, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 5, true, DbHeld::UpToMaximum},
    {"triggerCouplingCh2", 486, 2, DbType::Int16, DbReverse::Whole, 1, nullptr, 5, true, DbHeld::UpToMaximum},
    {"triggerSlopeCh1", 488, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"triggerSlopeCh2", 490, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"reserved1EC", 492, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true},
    {"reserved1EE", 494, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 2, true},
    {"reserved1F0", 496, 2, DbType::Int16, DbReverse::Whole, 0, nullptr, 0, false},
    {"lineTriggerSlope", 498, 2, DbType::Int16, DbReverse::None, 0, nullptr, 1, true, DbHeld::UpToMaximum},
    {"reserved1F4", 500, 2, DbType::Int16, DbReverse::None, 1, nullptr, 5, true},
    {"reserved1F6", 502, 2, DbType::Int16, DbReverse::None, 0, nullptr, 2, true},
    {"reserved1F8", 504, 2, DbType::Int16, DbReverse::None, 0, nullptr, 176, true},
    {"networkMask", 506, 16, DbType::Text, DbReverse::None, 0, "255.255.255.000", 0, false},
    {"gatewayAddress", 522, 16, DbType::Text, DbReverse::None, 0, "000.000.000.000", 0, false},
    {"reserved21A", 538, 32, DbType::Text, DbReverse::None, 0, "", 0, false},
    {"pad23A", 570, 2, DbType::Padding, DbReverse::None, 0, nullptr, 0, false},
};

// Writes one field's default into a zeroed image in PC order. Numbers go through int64_t before
// narrowing, so a default of 0xDEAD (57005) stores its 16-bit pattern, and -25000 stores its two's
// complement. Floats are stored as single precision.
void PutBits(uint8_t* image, const DatabaseField& f) {
    switch (f.type) {
    case DbType::Int16: {
        const auto v = static_cast<uint16_t>(static_cast<int64_t>(f.defaultValue));
        std::memcpy(image + f.offset, &v, 2);
        break;
    }
    case DbType::Int32:
    case DbType::UInt32: {
        // 0xDEADDEAD does not fit an int32_t, so the double goes to int64_t first; narrowing that
        // to uint32_t keeps the bit pattern.
        const auto v = static_cast<uint32_t>(static_cast<int64_t>(f.defaultValue));
        std::memcpy(image + f.offset, &v, 4);
        break;
    }
    case DbType::UInt8: image[f.offset] = static_cast<uint8_t>(static_cast<int64_t>(f.defaultValue)); break;
    case DbType::Float32: {
        const auto v = static_cast<float>(f.defaultValue);
        std::memcpy(image + f.offset, &v, 4);
        break;
    }
    case DbType::Text:
        if (f.defaultText) {
            const size_t n = std::min<size_t>(std::strlen(f.defaultText), f.width);
            std::memcpy(image + f.offset, f.defaultText, n);
        }
        break;
    case DbType::Padding: break;
    }
}

// Either output may be null, and each one given is written on its own.
void SetError(std::string* err, DatabaseError* why, DatabaseError reason, const char* text) {
    if (err) *err = text;
    if (why) *why = reason;
}

// Reads bytes 0 to 3 as an unsigned value in the order asked for. For bytes 00 00 DE AD,
// big-endian gives 0x0000DEAD and little-endian gives 0xADDE0000.
uint32_t ReadU32(const uint8_t* p, bool bigEndian) {
    if (bigEndian) return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

}  // namespace

// The table is built at static initialisation and is never changed; the reference stays valid for
// the life of the program.
const std::vector<DatabaseField>& DatabaseFields() {
    return kFields;
}

// Linear search by exact, case-sensitive name over the whole table; the first match is returned
// and nullptr when none matches.
const DatabaseField* FindDatabaseField(const char* name) {
    for (const auto& f : kFields)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

InstrumentDatabase MakeDefaultDatabase() {
    InstrumentDatabase db;
    // The whole block, padding included, is zeroed before the defaults go in. Fields with a
    // default of 0 and the text bytes past each default therefore read as zero.
    std::memset(&db, 0, sizeof db);
    auto* image = reinterpret_cast<uint8_t*>(&db);
    for (const auto& f : kFields) PutBits(image, f);
    return db;
}

// Both copies are built at static initialisation from kFields, which is defined earlier in this
// file and so is already built. init_par stays the reference for a reset, while data is the copy
// that changes.
const InstrumentDatabase init_par = MakeDefaultDatabase();
InstrumentDatabase data = MakeDefaultDatabase();

// Reverses the bytes in place. The pointer needs no alignment, because the bytes are swapped one
// by one.
void BigToLittleEndian(int type, void* value) {
    auto* p = static_cast<uint8_t*>(value);
    switch (type) {
    case 0: std::reverse(p, p + 2); break;
    case 1: std::reverse(p, p + 4); break;
    case 2: std::reverse(p, p + 8); break;
    default: break;
    }
}

// Visits each field once and reverses its bytes according to its row. Whole fields of 2 or 4 bytes
// are reversed, floats and the checksum included. FirstTwoBytes reverses only bytes 0 and 1 of its
// field and leaves bytes 2 and 3 where they are. Text, padding and single bytes stay as they are.
// Each step is its own inverse, so one pass converts either way.
void ConversionEndianDatabase(uint8_t* image) {
    for (const auto& f : kFields) {
        switch (f.reverse) {
        case DbReverse::None: break;
        case DbReverse::FirstTwoBytes: BigToLittleEndian(0, image + f.offset); break;
        case DbReverse::Whole:
            if (f.width == 2) BigToLittleEndian(0, image + f.offset);
            else if (f.width == 4) BigToLittleEndian(1, image + f.offset);
            break;
        }
    }
}

// The sum wraps modulo 2^32 before the NOT. For example, bytes {1, 2} sum to 3 and give
// 0xFFFFFFFC, and zero bytes give 0xFFFFFFFF.
uint32_t Checksum(const uint8_t* bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return ~sum;
}

// Bytes 0 to 3 hold the checksum itself and are left out. The sum of the bytes does not change
// when they are reordered, so the value is the same whether the image is in PC or instrument
// order.
uint32_t DatabaseChecksum(const uint8_t* image) {
    return Checksum(image + 4, kDatabaseSize - 4);
}

// Only the stored checksum depends on byte order; the computed sum is the same either way.
bool DatabaseChecksumMatches(const uint8_t* image, bool bigEndian) {
    return ReadU32(image, bigEndian) == DatabaseChecksum(image);
}

// The checks run in order: first the length, then the checksum on the raw big-endian bytes, and
// only then the conversion. A rejected block never reaches `out`.
bool DecodeDatabaseBlock(const uint8_t* bytes, size_t count, InstrumentDatabase* out, std::string* err,
                         DatabaseError* why) {
    if (!bytes || count != kDatabaseSize) {
        SetError(err, why, DatabaseError::Length, "setup block is not 572 bytes long");
        return false;
    }
    if (!DatabaseChecksumMatches(bytes, true)) {
        SetError(err, why, DatabaseError::Checksum, "setup block checksum differs");
        return false;
    }
    // Converting a local copy keeps the caller's bytes unchanged and writes `out` only once the
    // whole block is in PC order.
    uint8_t image[kDatabaseSize];
    std::memcpy(image, bytes, kDatabaseSize);
    ConversionEndianDatabase(image);
    // A null `out` still validates the block and reports success.
    if (out) std::memcpy(out, image, kDatabaseSize);
    // Success also clears any earlier message and sets the reason to None.
    SetError(err, why, DatabaseError::None, "");
    return true;
}

std::vector<uint8_t> EncodeDatabaseBlock(const InstrumentDatabase& db) {
    std::vector<uint8_t> image(kDatabaseSize);
    std::memcpy(image.data(), &db, kDatabaseSize);
    // Summing the PC-order image gives the same value as summing the sent bytes, because
    // reordering bytes leaves their sum unchanged.
    const uint32_t sum = DatabaseChecksum(image.data());
    std::memcpy(image.data(), &sum, 4);  // PC order; reversed with the rest below
    // The checksum field is a four-byte Whole field, so this pass also turns it into big-endian
    // along with the rest.
    ConversionEndianDatabase(image.data());
    return image;
}

// The second byte gives the number of length digits that follow. A full reply "#3572", then 572
// bytes and 2 terminator bytes, is 2 + 3 + 574 = 579 bytes long. The terminator bytes are counted
// but their values are not checked.
bool ParseDatabaseReply(const uint8_t* bytes, size_t count, InstrumentDatabase* out, std::string* err,
                        DatabaseError* why) {
    if (!bytes || count < 2 || bytes[0] != '#' || bytes[1] < '1' || bytes[1] > '9') {
        SetError(err, why, DatabaseError::Header, "setup block header is not '#' and a digit 1-9");
        return false;
    }
    // The digit is between 1 and 9 here, so at most nine length digits are read and the length
    // cannot overflow size_t.
    const size_t digits = size_t(bytes[1] - '0');
    if (count < 2 + digits) {
        SetError(err, why, DatabaseError::Length, "setup block length is cut short");
        return false;
    }
    size_t length = 0;
    for (size_t i = 0; i < digits; ++i) {
        const uint8_t c = bytes[2 + i];
        if (c < '0' || c > '9') {
            SetError(err, why, DatabaseError::Header, "setup block length is not a number");
            return false;
        }
        length = length * 10 + size_t(c - '0');
    }
    const size_t rest = count - 2 - digits;
    // Both the stated length and the bytes actually present must match. A reply with the right
    // length but a missing or extra trailing byte is rejected.
    if (length != kDatabaseSize || rest != kDatabaseSize + 2) {
        SetError(err, why, DatabaseError::Length, "setup block is not 572 bytes and its terminator");
        return false;
    }
    return DecodeDatabaseBlock(bytes + 2 + digits, kDatabaseSize, out, err, why);
}

// A file longer than 572 bytes is accepted and its extra bytes are ignored, terminator included.
// The bytes stay in PC order and are neither converted nor held to ranges here.
bool ParseCfgBytes(const uint8_t* bytes, size_t count, InstrumentDatabase* out, std::string* err, DatabaseError* why) {
    if (!bytes || count < kDatabaseSize) {
        SetError(err, why, DatabaseError::Length, "configuration file is shorter than 572 bytes");
        return false;
    }
    if (!DatabaseChecksumMatches(bytes, false)) {
        SetError(err, why, DatabaseError::Checksum, "configuration file checksum differs");
        return false;
    }
    if (out) std::memcpy(out, bytes, kDatabaseSize);
    SetError(err, why, DatabaseError::None, "");
    return true;
}

std::vector<uint8_t> EncodeCfgBytes(const InstrumentDatabase& db) {
    // The vector starts zeroed; the block, its checksum in PC order and then the two-byte end,
    // 0x0A then 0x0D, are written over it.
    std::vector<uint8_t> bytes(kCfgFileSize);
    std::memcpy(bytes.data(), &db, kDatabaseSize);
    const uint32_t sum = DatabaseChecksum(bytes.data());
    std::memcpy(bytes.data(), &sum, 4);
    bytes[572] = 0x0A;
    bytes[573] = 0x0D;
    return bytes;
}

// ---- Range checks ----------------------------------------------------------
namespace {
// A float field by name and the range it is held to, with `ifNotANumber` as the value used when
// the field is NaN or infinite.
struct RatioRange {
    const char* name;
    float low;
    float high;
    float ifNotANumber;
};
// Single-precision fields read as ratios: the display ratio over the record (20
// the whole record, down to 1) and the percentage of the spectrum shown (from one
// zoom step of about 1 % up to 100 %, all of it).
const RatioRange kRatioRanges[] = {
    {"decimation", 1.0f, 20.0f, 20.0f},
    {"fftZoomPercent", 1.0f, 100.0f, 100.0f},
};

// Signed fields are sign-extended to int64_t and unsigned fields are widened without sign. Floats,
// text and padding read as 0, and no held field in the table has one of these types.
int64_t ReadField(const uint8_t* image, const DatabaseField& f) {
    switch (f.type) {
    case DbType::Int16: {
        int16_t v;
        std::memcpy(&v, image + f.offset, 2);
        return v;
    }
    case DbType::Int32: {
        int32_t v;
        std::memcpy(&v, image + f.offset, 4);
        return v;
    }
    case DbType::UInt32: {
        uint32_t v;
        std::memcpy(&v, image + f.offset, 4);
        return v;
    }
    case DbType::UInt8: return image[f.offset];
    default: return 0;
    }
}

// Narrows by casting. The value comes from clamping to the field's own range, so nothing of it is
// lost here.
void WriteField(uint8_t* image, const DatabaseField& f, int64_t value) {
    switch (f.type) {
    case DbType::Int16: {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(image + f.offset, &v, 2);
        break;
    }
    case DbType::Int32: {
        const auto v = static_cast<int32_t>(value);
        std::memcpy(image + f.offset, &v, 4);
        break;
    }
    case DbType::UInt32: {
        const auto v = static_cast<uint32_t>(value);
        std::memcpy(image + f.offset, &v, 4);
        break;
    }
    case DbType::UInt8: image[f.offset] = static_cast<uint8_t>(value); break;
    default: break;
    }
}
}  // namespace

// Builds the range from the row. timeBaseIndex (UpToMaximum, low 6, maximum 34) gives [6, 34].
// offsetCh1 (EitherSideOfZero, 220) gives [-220, 220]. triggerDelay (BelowZero, 50000) gives
// [-50000, 0]. zoomStart (OwnRange) gives [0, 47500].
bool HeldRangeOf(const DatabaseField& f, HeldRange* range) {
    const auto maximum = static_cast<int64_t>(f.maximum);
    switch (f.held) {
    case DbHeld::UpToMaximum: *range = {f.low, maximum}; return true;
    case DbHeld::EitherSideOfZero: *range = {-maximum, maximum}; return true;
    case DbHeld::BelowZero: *range = {-maximum, 0}; return true;
    case DbHeld::OwnRange: *range = {f.low, f.high}; return true;
    case DbHeld::No: break;
    }
    return false;
}

// Works in four passes on the block in place, in PC order: the held integers, the two ratio
// floats, the unit texts and the probe coefficients. Each field changed adds its name once per
// pass, so a block already in range returns an empty list.
std::vector<std::string> ClampDatabaseFields(InstrumentDatabase* db) {
    std::vector<std::string> changed;
    auto* image = reinterpret_cast<uint8_t*>(db);
    for (const DatabaseField& f : kFields) {
        HeldRange range;
        if (!HeldRangeOf(f, &range)) continue;
        const int64_t v = ReadField(image, f);
        // For example, a triggerDelay of 100 becomes 0 and a timeBaseIndex of 3 becomes 6; a value
        // already in range is not rewritten.
        const int64_t c = std::clamp<int64_t>(v, range.low, range.high);
        if (c != v) {
            WriteField(image, f, c);
            changed.emplace_back(f.name);
        }
    }
    for (const auto& range : kRatioRanges) {
        // The fields are found by name; a name that is missing or not a float is skipped and not
        // reported.
        const DatabaseField* f = FindDatabaseField(range.name);
        if (!f || f->type != DbType::Float32) continue;
        float v;
        std::memcpy(&v, image + f->offset, sizeof v);
        // A NaN or infinite value is replaced outright, because it cannot be clamped; a decimation
        // of NaN becomes 20.
        const float c = std::isfinite(v) ? std::clamp(v, range.low, range.high) : range.ifNotANumber;
        // Bits are compared instead of values, so a NaN that was replaced still counts as a
        // change.
        if (std::memcmp(&c, &v, sizeof v) != 0) {
            std::memcpy(image + f->offset, &c, sizeof c);
            changed.emplace_back(range.name);
        }
    }
    // The unit letters are read as texts: at most three letters and their end.
    for (char* unit : {db->unitCh1, db->unitCh2}) {
        // Only the fourth byte is forced to NUL, so "VOLT" becomes "VOL"; a shorter unit already
        // ends inside the field.
        if (unit[3] != '\0') {
            unit[3] = '\0';
            changed.emplace_back(unit == db->unitCh1 ? "unitCh1" : "unitCh2");
        }
    }
    // Probe coefficients divide and multiply every reading: one that is not a
    // number becomes 1, one outside the range is held to it. A zero stays (a
    // ".cfg" with a zero probe is told apart by its loader).
    for (float* probe : {&db->probeCh1, &db->probeCh2}) {
        // The old value is kept so that, after the rules below, a change in its bits can be
        // reported.
        const float was = *probe;
        if (!std::isfinite(*probe)) *probe = 1.0f;
        else if (*probe != 0.0f && !ProbeInRange(*probe))
            *probe = static_cast<float>(std::clamp(double(*probe), kProbeMinimum, kProbeMaximum));
        if (std::memcmp(&was, probe, sizeof was) != 0)
            changed.emplace_back(probe == &db->probeCh1 ? "probeCh1" : "probeCh2");
    }
    return changed;
}

// The probes are tested first, so a block with a probe fault reports Probe even if other fields
// are also out of range. The other fields are judged by clamping a copy, which leaves `db`
// untouched; any name returned means Range.
DatabaseFault CheckDatabaseRanges(const InstrumentDatabase& db) {
    for (float probe : {db.probeCh1, db.probeCh2})
        if (!ProbeInRange(probe)) return DatabaseFault::Probe;
    InstrumentDatabase held = db;
    return ClampDatabaseFields(&held).empty() ? DatabaseFault::None : DatabaseFault::Range;
}

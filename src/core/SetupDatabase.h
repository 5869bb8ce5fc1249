// The instrument's setup database: the 572-byte block that holds the whole
// setup of the instrument, its field table, its byte order and checksum, and
// the PC's copy `data`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One block, fields in PC (little-endian) order in `data` and in ".cfg" files,
// in instrument (big-endian) order on the wire. Unnamed fields travel with the
// block and are sent back unchanged.
#pragma pack(push, 1)
struct InstrumentDatabase {
    uint32_t checksum;               // 0
    int16_t gridShown;               // 4
    int16_t displayMode;             // 6
    int16_t stopped;                 // 8
    int16_t timeBaseIndex;           // 10
    int32_t triggerDelay;            // 12
    int16_t reserved010;             // 16
    int16_t triggerMode;             // 18
    int16_t memoryFlags;             // 20
    int16_t offsetCh1;               // 22
    int16_t offsetCh2;               // 24
    uint8_t pad01A[2];               // 26
    int32_t zoomStart;               // 28
    int16_t reserved020;             // 32
    uint8_t pad022[2];               // 34
    int32_t shownCh1;                // 36
    int16_t couplingCh1;             // 40
    uint8_t pad02A[2];               // 42
    int32_t shownCh2;                // 44
    int16_t couplingCh2;             // 48
    uint8_t pad032[2];               // 50
    int32_t reserved034;             // 52
    int16_t measureReference;        // 56
    uint8_t pad03A[2];               // 58
    int32_t reserved03C;             // 60
    int32_t reserved040;             // 64
    int32_t reserved044;             // 68
    int16_t reserved048;             // 72
    int16_t reserved04A;             // 74
    int16_t reserved04C;             // 76
    int16_t reserved04E;             // 78
    int32_t reserved050;             // 80
    int32_t reserved054;             // 84
    int16_t reserved058;             // 88
    int16_t reserved05A;             // 90
    int16_t reserved05C;             // 92
    int16_t reserved05E;             // 94
    int16_t reserved060;             // 96
    uint8_t pad062[2];               // 98
    float decimation;                // 100
    int16_t minMax;                  // 104
    int16_t reserved06A;             // 106
    int16_t averagingIndex;          // 108
    char unitCh1[4];                 // 110
    char unitCh2[4];                 // 114
    uint8_t pad076[2];               // 118
    float reserved078;               // 120
    float reserved07C;               // 124
    float probeCh1;                  // 128
    float probeCh2;                  // 132
    char reserved088[4];             // 136
    int16_t sensitivityCh1;          // 140
    int16_t sensitivityCh2;          // 142
    int16_t reserved090;             // 144
    int16_t reserved092;             // 146
    uint8_t xySourceX;               // 148
    uint8_t xySourceY;               // 149
    int16_t zoomMode;                // 150
    int16_t reserved098;             // 152
    uint8_t pad09A[2];               // 154
    float fftZoomPercent;            // 156
    int32_t fftFirstLine;            // 160
    int16_t fftZoom;                 // 164
    int16_t xyShown;                 // 166
    int32_t freeCursors;             // 168
    int16_t reserved0AC;             // 172
    uint8_t pad0AE[2];               // 174
    int32_t reserved0B0;             // 176
    int32_t reserved0B4;             // 180
    int32_t reserved0B8;             // 184
    int32_t reserved0BC;             // 188
    int16_t reserved0C0;             // 192
    uint8_t pad0C2[2];               // 194
    int32_t refWanted1;              // 196
    int32_t refWanted2;              // 200
    int32_t refWanted3;              // 204
    int16_t phaseTrace;              // 208
    uint8_t pad0D2[2];               // 210
    int32_t reserved0D4;             // 212
    int32_t reserved0D8;             // 216
    int16_t reserved0DC;             // 220
    int16_t reserved0DE;             // 222
    int32_t reserved0E0;             // 224
    int32_t reserved0E4;             // 228
    int16_t cursorMode;              // 232
    uint8_t pad0EA[2];               // 234
    float reserved0EC;               // 236
    int32_t reserved0F0;             // 240
    int16_t fftScale;                // 244
    int16_t fftWindow;               // 246
    float reserved0F8;               // 248
    int32_t reserved0FC;             // 252
    int32_t reserved100;             // 256
    int32_t reserved104;             // 260
    float reserved108;               // 264
    float reserved10C;               // 268
    int32_t reserved110;             // 272
    int32_t reserved114;             // 276
    int16_t triggerSource;           // 280
    int16_t triggerLevelCh1;         // 282
    int16_t triggerLevelCh2;         // 284
    int16_t fftOffsetCh1;            // 286
    int16_t fftOffsetCh2;            // 288
    int16_t requestedTimeBaseIndex;  // 290
    int16_t reserved124;             // 292
    int16_t reserved126;             // 294
    int32_t reserved128;             // 296
    int16_t reserved12C;             // 300
    int16_t reserved12E;             // 302
    int16_t reserved130;             // 304
    int16_t reserved132;             // 306
    int16_t reserved134;             // 308
    char reserved136[40];            // 310
    uint8_t pad15E[2];               // 350
    int32_t memorySlot1;             // 352
    int32_t memorySlot2;             // 356
    int32_t bandwidthCh1;            // 360
    int32_t bandwidthCh2;            // 364
    int16_t reserved170;             // 368
    char reserved172[40];            // 370
    char reserved19A[40];            // 410
    int16_t reserved1C2;             // 450
    int16_t reserved1C4;             // 452
    char ipAddress[16];              // 454
    uint8_t pad1D6[2];               // 470
    int32_t averagingAvailable;      // 472
    int32_t networkFlag;             // 476
    int16_t reserved1E0;             // 480
    int16_t triggerType;             // 482
    int16_t triggerCouplingCh1;      // 484
    int16_t triggerCouplingCh2;      // 486
    int16_t triggerSlopeCh1;         // 488
    int16_t triggerSlopeCh2;         // 490
    int16_t reserved1EC;             // 492
    int16_t reserved1EE;             // 494
    int16_t reserved1F0;             // 496
    int16_t lineTriggerSlope;        // 498
    int16_t reserved1F4;             // 500
    int16_t reserved1F6;             // 502
    int16_t reserved1F8;             // 504
    char networkMask[16];            // 506
    char gatewayAddress[16];         // 522
    char reserved21A[32];            // 538
    uint8_t pad23A[2];               // 570
};
#pragma pack(pop)
static_assert(sizeof(InstrumentDatabase) == 572, "the setup database is 572 bytes");

constexpr size_t kDatabaseSize = 572;
// A ".cfg" file: the block in PC order followed by 0x0A 0x0D.
constexpr size_t kCfgFileSize = 574;

enum class DbType : uint8_t { UInt32, Int32, Int16, UInt8, Float32, Text, Padding };
// How a field's bytes are reversed between PC and instrument order.
enum class DbReverse : uint8_t { None, Whole, FirstTwoBytes };

// How an integer the programs read is held to its range wherever a database comes in:
// not at all (the fields they never read, sets of bits), from `low` up to the field's
// maximum, from minus its maximum up to it, from minus its maximum up to 0, or within a
// range of its own (`low` to `high`, where it positions in part of the record).
enum class DbHeld : uint8_t { No, UpToMaximum, EitherSideOfZero, BelowZero, OwnRange };

// One row of the field table. A default of 0xDEAD (0xDEADDEAD on four bytes)
// is stored as that bit pattern in the default image; `hasMaximum` is false
// where the instrument gives no maximum.
struct DatabaseField {
    const char* name;
    uint16_t offset;
    uint16_t width;
    DbType type;
    DbReverse reverse;
    double defaultValue;      // numeric fields
    const char* defaultText;  // text fields (nullptr for numbers)
    double maximum;
    bool hasMaximum;
    DbHeld held = DbHeld::No;
    int32_t low = 0;   // UpToMaximum and OwnRange
    int32_t high = 0;  // OwnRange
};

struct HeldRange {
    int64_t low;
    int64_t high;
};
// The range a field is held to, read from its row; false for a field not held.
bool HeldRangeOf(const DatabaseField& f, HeldRange* range);

// The whole table, in byte order, covering bytes 0 to 571 without a gap.
const std::vector<DatabaseField>& DatabaseFields();
// The row of a named field, or nullptr.
const DatabaseField* FindDatabaseField(const char* name);

// The built-in defaults, built from the table.
extern const InstrumentDatabase init_par;
InstrumentDatabase MakeDefaultDatabase();

// The PC's copy of the instrument's setup.
extern InstrumentDatabase data;

// Reverses a value in place: type 0 two bytes, 1 four bytes, 2 eight bytes;
// any other type leaves it.
void BigToLittleEndian(int type, void* value);

// Reverses the fields of a 572-byte image in place (the same call converts
// both ways).
void ConversionEndianDatabase(uint8_t* image);

// Bitwise NOT of the unsigned 32-bit sum of `count` bytes.
uint32_t Checksum(const uint8_t* bytes, size_t count);
// Checksum of bytes 4 to 571 of an image.
uint32_t DatabaseChecksum(const uint8_t* image);
// True when bytes 0 to 3, read little-endian (PC order) or big-endian
// (instrument order), hold the checksum of bytes 4 to 571.
bool DatabaseChecksumMatches(const uint8_t* image, bool bigEndian);

// Why a received or loaded block was not accepted.
enum class DatabaseError { None, Header, Length, Checksum };

// Decodes the payload of a received block (572 bytes in instrument order):
// wrong length or checksum gives false with a reason, leaving `out` untouched;
// otherwise `out` holds the block in PC order.
bool DecodeDatabaseBlock(const uint8_t* bytes, size_t count, InstrumentDatabase* out, std::string* err,
                         DatabaseError* why = nullptr);
// The 572 bytes to send, in instrument order, with a fresh checksum.
std::vector<uint8_t> EncodeDatabaseBlock(const InstrumentDatabase& db);

// Parses a whole definite-length reply "#<n><length digits><bytes><2 terminator
// bytes>" as the instrument sends it. The header must be "#" and a digit 1-9;
// the length must be 572 and exactly 574 bytes must follow the length digits.
bool ParseDatabaseReply(const uint8_t* bytes, size_t count, InstrumentDatabase* out, std::string* err,
                        DatabaseError* why = nullptr);

// Parses the bytes of a ".cfg" file (574 bytes, or at least the 572 bytes of
// the block): checksum little-endian in bytes 0 to 3. False with a reason
// when short or the checksum differs.
bool ParseCfgBytes(const uint8_t* bytes, size_t count, InstrumentDatabase* out, std::string* err,
                   DatabaseError* why = nullptr);
// The 574 bytes of a ".cfg" file for `db`, with a fresh checksum.
std::vector<uint8_t> EncodeCfgBytes(const InstrumentDatabase& db);

// Brings every field the programs read back into its range: indexes into the
// programs' tables, on/off flags, offsets and trigger levels, the trigger delay
// and zoom start in the record, the display ratio and spectrum percentage, the
// probe coefficients, the unit texts. Applied wherever a database comes in (a
// ".cfg" file, the instrument's reply). Returns the names of the fields changed.
std::vector<std::string> ClampDatabaseFields(InstrumentDatabase* db);

// Why a database that comes in to be applied whole (a recalled ".cfg") cannot be
// taken as it stands: Probe when a probe coefficient is 0, not a number or
// outside its range; Range when another field the programs read lies outside
// the range ClampDatabaseFields holds it to. None when it can be applied unchanged.
enum class DatabaseFault { None, Probe, Range };
DatabaseFault CheckDatabaseRanges(const InstrumentDatabase& db);

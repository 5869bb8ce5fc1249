// The setup database: field table, byte order, checksum, block and ".cfg"
// codecs, file load and save, defaults.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "link/GestionConfig.h"
#include "link/communication.h"
#include "link_messages.h"
#include "support/small_disk.h"

namespace {

// Copies the raw object representation, all sizeof bytes with any padding included, so two records
// can be compared byte for byte with a vector equality.
std::vector<uint8_t> Bytes(const InstrumentDatabase& db) {
    const auto* p = reinterpret_cast<const uint8_t*>(&db);
    return std::vector<uint8_t>(p, p + sizeof db);
}

// An image whose every byte differs, so that each reversal is visible.
InstrumentDatabase Patterned() {
    // Byte i gets (i*7+3) modulo 256, so bytes 0, 1 and 2 hold 3, 10 and 17. Because 7 is odd, no
    // two bytes within any 256-byte span are equal, so a swap inside a field always changes the
    // image.
    InstrumentDatabase db;
    auto* p = reinterpret_cast<uint8_t*>(&db);
    for (size_t i = 0; i < sizeof db; ++i) p[i] = static_cast<uint8_t>(i * 7 + 3);
    return db;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, because the
// stream iterator starts at its end.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Creates or truncates the file and writes exactly these bytes; the tests use it to plant damaged,
// short or empty ".cfg" contents.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

using linktest::MessageLog;

}  // namespace

// Walks the field table in its own order and checks that each field starts exactly where the
// previous one ended. The table therefore has no gaps, no overlaps and no out-of-order entries,
// and its last end must equal kDatabaseSize. The offsetof checks that follow tie the table to the
// C struct's real layout.
TEST(DatabaseTable, CoversEveryByteOnceWithTheStructOffsets) {
    const auto& fields = DatabaseFields();
    size_t next = 0;
    for (const auto& f : fields) {
        EXPECT_EQ(f.offset, next) << f.name;
        next = f.offset + f.width;
    }
    EXPECT_EQ(next, kDatabaseSize);
    EXPECT_EQ(offsetof(InstrumentDatabase, timeBaseIndex), FindDatabaseField("timeBaseIndex")->offset);
    EXPECT_EQ(offsetof(InstrumentDatabase, probeCh2), 132u);
    EXPECT_EQ(offsetof(InstrumentDatabase, triggerType), 482u);
    EXPECT_EQ(offsetof(InstrumentDatabase, gatewayAddress), 522u);
    // For reserved104, only bytes 0 and 1 trade places; its remaining bytes keep their order.
    EXPECT_EQ(FindDatabaseField("reserved104")->reverse, DbReverse::FirstTwoBytes);
}

TEST(DatabaseTable, DefaultsMatchTheBuiltInImage) {
    EXPECT_EQ(init_par.timeBaseIndex, 15);
    EXPECT_EQ(init_par.triggerDelay, -25000);
    EXPECT_FLOAT_EQ(init_par.decimation, 20.0f);
    EXPECT_FLOAT_EQ(init_par.probeCh1, 1.0f);
    EXPECT_EQ(init_par.sensitivityCh2, 4);
    EXPECT_STREQ(init_par.unitCh1, "V");
    EXPECT_STREQ(init_par.ipAddress, "192.168.000.100");
    EXPECT_STREQ(init_par.networkMask, "255.255.255.000");
    // The cast truncates 0xDEAD to a signed 16-bit value, so it compares equal to the field
    // however that field's sign comes out.
    EXPECT_EQ(init_par.reserved098, static_cast<int16_t>(0xDEAD));
    EXPECT_EQ(static_cast<uint32_t>(init_par.reserved100), 0xDEADDEADu);
    EXPECT_EQ(init_par.triggerCouplingCh1, 1);
}

// Every field, converted, holds its bytes reversed as the table says; a
// second conversion gives the image back.
TEST(DatabaseByteOrder, EachFieldReversedAsTheTableSays) {
    // `wire` is converted in place while `original` keeps the untouched pattern, so each converted
    // byte can be traced back to the byte it came from.
    const InstrumentDatabase pc = Patterned();
    std::vector<uint8_t> wire = Bytes(pc);
    ConversionEndianDatabase(wire.data());
    const std::vector<uint8_t> original = Bytes(pc);
    for (const auto& f : DatabaseFields()) {
        for (size_t i = 0; i < f.width; ++i) {
            size_t from = f.offset + i;
            // A whole reversal of a 2- or 4-byte field mirrors the index: byte 0 of a 4-byte field
            // comes from offset+3. Fields marked Whole with any other width, and fields not
            // reversed, keep their bytes where they are.
            if (f.reverse == DbReverse::Whole && (f.width == 2 || f.width == 4)) from = f.offset + (f.width - 1 - i);
            else if (f.reverse == DbReverse::FirstTwoBytes && i < 2) from = f.offset + (1 - i);
            EXPECT_EQ(wire[f.offset + i], original[from]) << f.name << " byte " << i;
        }
    }
    // The conversion is its own inverse, so applying it twice must restore the pattern exactly.
    ConversionEndianDatabase(wire.data());
    EXPECT_EQ(wire, original);
}

TEST(DatabaseByteOrder, BigToLittleEndianWidths) {
    uint8_t v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first argument selects the width: here 0 swaps two bytes, 1 reverses four and 2 reverses
    // eight, as the values that follow show.
    BigToLittleEndian(0, v);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 1);
    BigToLittleEndian(1, v);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[3], 2);
    uint8_t w[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BigToLittleEndian(2, w);
    EXPECT_EQ(w[0], 8);
    EXPECT_EQ(w[7], 1);
    // After code 3 the test only checks that byte 0 still holds 8.
    BigToLittleEndian(3, w);
    EXPECT_EQ(w[0], 8);
}

// The checksum is the bitwise complement of the plain byte sum: 1 + 2 + 0xFF = 0x102, so the
// result is ~0x102.
TEST(DatabaseChecksum, NotOfByteSumAndOrderIndependent) {
    std::vector<uint8_t> zero(kDatabaseSize, 0);
    EXPECT_EQ(DatabaseChecksum(zero.data()), 0xFFFFFFFFu);
    const uint8_t three[] = {1, 2, 0xFF};
    EXPECT_EQ(Checksum(three, 3), ~uint32_t(0x102));
    std::vector<uint8_t> image = Bytes(Patterned());
    const uint32_t before = DatabaseChecksum(image.data());
    // Reversing bytes only permutes them, so the sum, and with it the checksum, does not change
    // between host and wire order.
    ConversionEndianDatabase(image.data());
    EXPECT_EQ(DatabaseChecksum(image.data()), before);
}

TEST(DatabaseBlock, EncodeDecodeRoundTripFieldByField) {
    InstrumentDatabase db = init_par;
    db.triggerDelay = -12345;
    db.probeCh1 = 10.0f;
    db.offsetCh2 = -77;
    db.reserved104 = 0x01020304;
    const std::vector<uint8_t> wire = EncodeDatabaseBlock(db);
    ASSERT_EQ(wire.size(), kDatabaseSize);
    // The checksum travels big-endian.
    const uint32_t sum = DatabaseChecksum(wire.data());
    // The checksum occupies bytes 0 to 3 with its most significant byte first.
    EXPECT_EQ(wire[0], sum >> 24);
    EXPECT_EQ(wire[3], sum & 0xFF);
    // triggerDelay big-endian on the wire.
    EXPECT_EQ(wire[12], 0xFF);
    // -12345 is 0xFFFFCFC7 in 32 bits, so byte 12 on the wire is 0xFF and byte 15 is 0xC7.
    EXPECT_EQ(wire[15], static_cast<uint8_t>(-12345 & 0xFF));
    InstrumentDatabase back{};
    std::string err;
    ASSERT_TRUE(DecodeDatabaseBlock(wire.data(), wire.size(), &back, &err)) << err;
    // The decoded record carries the checksum that encoding computed, so the expected record takes
    // it before the byte comparison.
    db.checksum = sum;
    EXPECT_EQ(Bytes(back), Bytes(db));
}

TEST(DatabaseBlock, WrongLengthOrChecksumLeavesOutputUntouched) {
    std::vector<uint8_t> wire = EncodeDatabaseBlock(init_par);
    InstrumentDatabase out = Patterned();
    const auto before = Bytes(out);
    std::string err;
    DatabaseError why{};
    // 571 is one byte short of the block and is refused as Length before any byte is read into
    // `out`.
    EXPECT_FALSE(DecodeDatabaseBlock(wire.data(), 571, &out, &err, &why));
    EXPECT_EQ(why, DatabaseError::Length);
    // Flipping one bit changes the byte sum, so the block is refused as Checksum. `out` must still
    // hold the pattern it had before.
    wire[100] ^= 1;
    EXPECT_FALSE(DecodeDatabaseBlock(wire.data(), wire.size(), &out, &err, &why));
    EXPECT_EQ(why, DatabaseError::Checksum);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(Bytes(out), before);
}

TEST(DatabaseReply, HeaderAndLengthChecks) {
    const std::vector<uint8_t> block = EncodeDatabaseBlock(init_par);
    // Builds a reply as header, the first blockBytes bytes of a valid block, then a tail, so each
    // case damages exactly one part.
    auto reply = [&](const std::string& head, size_t blockBytes, const std::string& tail) {
        std::vector<uint8_t> r(head.begin(), head.end());
        r.insert(r.end(), block.begin(), block.begin() + long(blockBytes));
        r.insert(r.end(), tail.begin(), tail.end());
        return r;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        DatabaseError why;
    };
    // "#3572" declares three length digits, "572", and "#40572" declares four, "0572"; both give
    // 572. A zero digit count, a non-digit count, a wrong lead character or a non-digit inside the
    // length is a Header error. A declared length that is not 572, a short block or extra trailing
    // bytes is a Length error.
    const Case cases[] = {
        {reply("#3572", 572, "\n\r"), true, DatabaseError::None},
        {reply("#40572", 572, "\n\r"), true, DatabaseError::None},
        {reply("#0572", 572, "\n\r"), false, DatabaseError::Header},
        {reply("#:572", 572, "\n\r"), false, DatabaseError::Header},
        {reply("$3572", 572, "\n\r"), false, DatabaseError::Header},
        {reply("#3571", 571, "\n\r"), false, DatabaseError::Length},
        {reply("#3572", 500, ""), false, DatabaseError::Length},
        {reply("#3572", 572, "\n\rXX"), false, DatabaseError::Length},
        {reply("#35x2", 572, "\n\r"), false, DatabaseError::Header},
        {reply("#9", 0, ""), false, DatabaseError::Length},
    };
    for (const auto& c : cases) {
        InstrumentDatabase out{};
        DatabaseError why{};
        // A null error-text pointer is accepted; only the result and the reason code are checked.
        EXPECT_EQ(ParseDatabaseReply(c.bytes.data(), c.bytes.size(), &out, nullptr, &why), c.ok);
        EXPECT_EQ(why, c.why);
    }
}

TEST(DatabaseClamp, IndexesOutsideTheirTablesAreBroughtBack) {
    InstrumentDatabase db = init_par;
    db.sensitivityCh1 = 40;
    db.timeBaseIndex = -3;
    db.triggerType = 9;
    db.averagingIndex = 4;
    // Returns the fields it changed; averagingIndex 4 is within range, so three of the four edits
    // are reported.
    const auto changed = ClampDatabaseFields(&db);
    EXPECT_EQ(db.sensitivityCh1, 14);
    EXPECT_EQ(db.timeBaseIndex, 6);  // the acquisition never below 6
    EXPECT_EQ(db.triggerType, 5);
    EXPECT_EQ(db.averagingIndex, 4);
    EXPECT_EQ(changed.size(), 3u);
}

// Probes, offsets and trigger levels are held to their tables' ranges: probes
// 0.0001 to 1000 (a zero kept, a non-number made 1), offsets within 220 counts
// (ten divisions) and trigger levels within 176 (eight divisions) either way.
TEST(DatabaseClamp, ProbesOffsetsAndLevelsAreHeldToTheirRanges) {
    struct Case {
        float probe, wantProbe;
        int16_t offset, wantOffset;
        int16_t level, wantLevel;
    } cases[] = {
        {1e15f, 1000.0f, 300, 220, 200, 176},
        {3e38f, 1000.0f, -500, -220, -32768, -176},
        {-2.0f, 0.0001f, 220, 220, 176, 176},
        {1e-9f, 0.0001f, -220, -220, -176, -176},
        {0.0f, 0.0f, 0, 0, 0, 0},
        {10.0f, 10.0f, 5, 5, -5, -5},
        {std::nanf(""), 1.0f, 32767, 220, 32767, 176},
    };
    // Each value goes into both channels and into the FFT offsets, so a single case checks every
    // field that shares the same range.
    for (const Case& c : cases) {
        InstrumentDatabase db = init_par;
        db.probeCh1 = db.probeCh2 = c.probe;
        db.offsetCh1 = db.offsetCh2 = db.fftOffsetCh1 = db.fftOffsetCh2 = c.offset;
        db.triggerLevelCh1 = db.triggerLevelCh2 = c.level;
        ClampDatabaseFields(&db);
        EXPECT_EQ(db.probeCh1, c.wantProbe) << c.probe;
        EXPECT_EQ(db.probeCh2, c.wantProbe) << c.probe;
        for (int16_t offset : {db.offsetCh1, db.offsetCh2, db.fftOffsetCh1, db.fftOffsetCh2})
            EXPECT_EQ(offset, c.wantOffset) << c.offset;
        EXPECT_EQ(db.triggerLevelCh1, c.wantLevel) << c.level;
        EXPECT_EQ(db.triggerLevelCh2, c.wantLevel) << c.level;
    }
}

// Each test starts from the built-in defaults in the global `data` and gets it back afterwards, so
// no test sees another's edits. The temporary folder gives each test its own files.
class CfgFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = data;
        data = init_par;
    }
    void TearDown() override { data = saved; }
    std::string Path(const char* name) { return dir.filePath(name).toStdString(); }
    // Saves `data` as a ".cfg", puts `patch` at `offset` and mends the checksum.
    void SavePatched(const std::string& path, size_t offset, const std::vector<uint8_t>& patch) {
        SauveConfigScope(path.c_str());
        std::vector<uint8_t> bytes = ReadFile(path);
        // The file is the 572-byte block plus a two-byte terminator, as the round-trip test checks
        // at bytes 572 and 573.
        ASSERT_EQ(bytes.size(), kCfgFileSize);
        std::copy(patch.begin(), patch.end(), bytes.begin() + std::ptrdiff_t(offset));
        uint32_t sum = 0;
        // Sums bytes 4 to 571, leaving out the four checksum bytes that are then overwritten. The
        // result is stored in host order, the way the round-trip test reads the file's checksum
        // back.
        for (size_t i = 4; i < 572; ++i) sum += bytes[i];
        sum = ~sum;
        std::memcpy(bytes.data(), &sum, 4);
        WriteFile(path, bytes);
    }
    QTemporaryDir dir;
    InstrumentDatabase saved{};
    MessageLog messages;
};

TEST_F(CfgFiles, SaveAndLoadRoundTrip) {
    data.timeBaseIndex = 20;
    data.probeCh2 = 10.0f;
    std::strcpy(data.ipAddress, "010.001.002.003");
    const std::string path = Path("a.cfg");
    SauveConfigScope(path.c_str());
    const auto bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), kCfgFileSize);
    EXPECT_EQ(bytes[572], 0x0A);
    EXPECT_EQ(bytes[573], 0x0D);
    uint32_t sum = 0;
    std::memcpy(&sum, bytes.data(), 4);
    EXPECT_EQ(sum, DatabaseChecksum(bytes.data()));
    const InstrumentDatabase written = data;

    data = init_par;
    // With a second argument of 1, the file's network addresses and flag are taken as well; a
    // return of 1 means the load was accepted.
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 1);
    EXPECT_EQ(Bytes(data), Bytes(written));
    EXPECT_TRUE(messages.seen.empty());
    // No temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(CfgFiles, LoadWithoutNetworkKeepsThePcAddresses) {
    data.networkFlag = 1;
    std::strcpy(data.ipAddress, "192.168.001.050");
    const std::string path = Path("other.cfg");
    SauveConfigScope(path.c_str());
    data = init_par;
    std::strcpy(data.ipAddress, "010.000.000.007");
    std::strcpy(data.networkMask, "255.000.000.000");
    data.networkFlag = 0;
    // With 0, the PC's address, mask and network flag survive the load; the call with 1 that
    // follows takes the file's own values.
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 0), 1);
    EXPECT_STREQ(data.ipAddress, "010.000.000.007");
    EXPECT_STREQ(data.networkMask, "255.000.000.000");
    EXPECT_EQ(data.networkFlag, 0);
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 1);
    EXPECT_STREQ(data.ipAddress, "192.168.001.050");
    EXPECT_EQ(data.networkFlag, 1);
}

TEST_F(CfgFiles, RejectionsLeaveDataAsItWas) {
    const std::string good = Path("good.cfg");
    SauveConfigScope(good.c_str());
    const auto bytes = ReadFile(good);
    data.timeBaseIndex = 27;
    const auto before = Bytes(data);

    std::vector<uint8_t> flipped = bytes;
    flipped[300] ^= 0x40;
    std::vector<uint8_t> shortFile(bytes.begin(), bytes.begin() + 400);
    const std::vector<uint8_t> empty;
    // A flipped bit, a file cut to 400 bytes and an empty file are all refused with the same
    // checksum message and a return of 0.
    for (const auto& content : {flipped, shortFile, empty}) {
        const std::string path = Path("bad.cfg");
        WriteFile(path, content);
        messages.Expect();
        EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 0);
        EXPECT_EQ(Bytes(data), before);
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].first, "CHECKSUM ERROR");
        EXPECT_EQ(messages.seen[0].second, "Wrong configuration file");
    }
}

// A ".cfg" that is not there, or that is there but cannot be read, is refused with
// its own message and changes nothing of the setup held: a rejected file leaves the
// instrument and the panel as they were.
TEST_F(CfgFiles, MissingOrUnreadableFileLeavesTheSetupAsItWas) {
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the path, or "" where the case cannot be made here
        const char* message;
    };
    const Case cases[] = {
        {"missing", [&] { return Path("none.cfg"); }, "Configuration file not found."},
        {"in a missing folder", [&] { return Path("no/such/folder/x.cfg"); }, "Configuration file not found."},
        {"a folder", [&] {
             QDir(dir.path()).mkdir("folder.cfg");
             return Path("folder.cfg");
         },
         "Configuration file cannot be read."},
        {"a named pipe", [&] {
             const std::string p = Path("pipe.cfg");
             // A pipe that cannot be created here turns into the empty path, and that case is
             // skipped.
             return ::mkfifo(p.c_str(), 0644) == 0 ? p : std::string();
         },
         "Configuration file cannot be read."},
        {"no read permission", [&] {
             const std::string p = Path("locked.cfg");
             SauveConfigScope(p.c_str());
             ::chmod(p.c_str(), 0);
             // Where the permission does not hold (a privileged user) the case cannot be made.
             const int fd = ::open(p.c_str(), O_RDONLY);
             // The open is only a probe to see whether the mode holds; its descriptor is closed at
             // once.
             if (fd >= 0) ::close(fd);
             return fd < 0 ? p : std::string();
         },
         "Configuration file cannot be read."},
    };
    // Distinctive values are set before each case, so any field touched by a refused load shows up
    // in the byte comparison.
    for (const Case& c : cases) {
        data = init_par;
        data.sensitivityCh1 = data.sensitivityCh2 = 7;
        data.shownCh1 = data.shownCh2 = 1;
        data.stopped = 0;
        std::strcpy(data.ipAddress, "010.000.000.009");
        const std::string path = c.make();
        if (path.empty()) {
            std::cout << "[ NOTE ] case '" << c.what << "' cannot be made by this user\n";
            continue;
        }
        const auto before = Bytes(data);
        messages.Expect();
        EXPECT_EQ(ChargeConfigScope(path.c_str(), 0), 0) << c.what;
        EXPECT_EQ(Bytes(data), before) << c.what;
        ASSERT_EQ(messages.seen.size(), 1u) << c.what;
        EXPECT_EQ(messages.seen[0].first, "FILE ERROR") << c.what;
        EXPECT_EQ(messages.seen[0].second, c.message) << c.what;
    }
}

TEST_F(CfgFiles, ZeroProbeLoadsButReportsZero) {
    data.probeCh1 = 0.0f;
    const std::string path = Path("probe.cfg");
    SauveConfigScope(path.c_str());
    data = init_par;
    // The file loads and the zero probe is kept, but the call returns 0 and shows no message.
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 0);
    EXPECT_EQ(data.probeCh1, 0.0f);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(CfgFiles, OutOfTableIndexesAreClampedAtLoad) {
    data.sensitivityCh2 = 99;
    data.bandwidthCh1 = -4;
    const std::string path = Path("wild.cfg");
    SauveConfigScope(path.c_str());
    data = init_par;
    // Indexes beyond either end of their tables are brought back inside (99 to 14, -4 to 0), and
    // the load still counts as accepted.
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 1);
    EXPECT_EQ(data.sensitivityCh2, 14);
    EXPECT_EQ(data.bandwidthCh1, 0);
}

// A ".cfg" whose checksum is right but whose CH1 probe is 1e15 (bytes a9 5f 63 58
// at 128): loaded with the probe held to 1000.
TEST_F(CfgFiles, HugeProbeIsHeldToTheTableAtLoad) {
    const std::string path = Path("huge.cfg");
    // Offset 128 is probeCh1; probeCh2 at 132 stays at its default of 1.
    SavePatched(path, 128, {0xa9, 0x5f, 0x63, 0x58});
    data = init_par;
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 1);
    EXPECT_EQ(data.probeCh1, 1000.0f);
    EXPECT_EQ(data.probeCh2, 1.0f);
    EXPECT_TRUE(messages.seen.empty());
}

// The teaching edition's companion with a trigger delay of INT_MIN (bytes 00 00 00
// 80 at offset 12, checksum mended): loaded with the delay held to the record,
// -50000 samples (the trigger at the record's end).
TEST_F(CfgFiles, TriggerDelayOfIntMinIsHeldToTheRecordAtLoad) {
    // The upper-case ".CFG" name checks that the load does not depend on the extension's case.
    const std::string path = Path("Marvilette.mrv.CFG");
    // Offset 12 is triggerDelay, the same four bytes the block test reads big-endian on the wire.
    SavePatched(path, 12, {0x00, 0x00, 0x00, 0x80});
    data = init_par;
    EXPECT_EQ(ChargeConfigScope(path.c_str(), 1), 1);
    EXPECT_EQ(data.triggerDelay, -50000);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(CfgFiles, SaveIntoMissingFolderReportsAndWritesNothing) {
    const std::string path = Path("no/such/folder/x.cfg");
    messages.Expect();
    SauveConfigScope(path.c_str());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].first, "FILE ERROR");
    // The message ends with the full path that could not be created.
    EXPECT_EQ(messages.seen[0].second, "Cannot create configuration file '*.cfg'.\n" + path);
}

TEST_F(CfgFiles, FailedSaveKeepsThePreviousFile) {
    const std::string path = Path("keep.cfg");
    SauveConfigScope(path.c_str());
    const auto first = ReadFile(path);
    // A folder in the way of the temporary name's rename target: the rename fails.
    const std::string blocked = Path("blocked.cfg");
    // A non-empty folder stands at the target name, so the save cannot replace it. The earlier
    // keep.cfg must stay byte for byte, and QDir::Files does not count the folder.
    QDir(dir.path()).mkdir("blocked.cfg");
    QDir(dir.path()).mkpath("blocked.cfg/inside");
    messages.Expect();
    SauveConfigScope(blocked.c_str());
    ASSERT_EQ(messages.seen.size(), 1u);
    // The message names the file that could not be written.
    EXPECT_EQ(messages.seen[0].second, "Cannot create configuration file '*.cfg'.\n" + blocked);
    EXPECT_EQ(ReadFile(path), first);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A companion its owner made read-only: nothing is written over it, and the message
// names it. Root writes any file whatever its mode, so the save runs as a user.
TEST_F(CfgFiles, AReadOnlyFileIsNeverOverwrittenAndTheMessageNamesIt) {
    const std::string path = Path("kept.cfg");
    // Everything the test needs comes back as one string, which is compared whole at the end.
    const auto run = zrn::test::RunAsUnprivilegedUser(dir.path().toStdString(), [&] {
        std::vector<std::pair<std::string, std::string>> shown;
        // Messages are collected by a hook inside the run, and not through the fixture's log.
        Hooks().message = [&](const char* title, const char* text) { shown.emplace_back(title, text); };
        SauveConfigScope(path.c_str());
        const auto first = ReadFile(path);
        ::chmod(path.c_str(), 0444);
        data.timeBaseIndex = 27;
        SauveConfigScope(path.c_str());
        std::string out = ReadFile(path) == first ? "kept" : "changed";
        struct stat st{};
        ::stat(path.c_str(), &st);
        out += (st.st_mode & 0777) == 0444 ? " read-only" : " mode changed";
        // Hidden files are counted too, so anything the save left behind would show in the total.
        out += " files=" + std::to_string(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
        for (const auto& m : shown) out += "\n" + m.first + "|" + m.second;
        return out;
    });
    if (run.skipped) GTEST_SKIP() << run.reason;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.output,
              "kept read-only files=1\nFILE ERROR|Cannot create configuration file '*.cfg'.\n" + path);
}

// Not in the fixture, so the global record is saved and restored by hand.
TEST(DatabaseDefaults, InitDatabaseKeepsOnlyTheAddress) {
    const InstrumentDatabase saved = data;
    data = init_par;
    std::strcpy(data.ipAddress, "172.016.000.005");
    std::strcpy(data.networkMask, "255.255.000.000");
    std::strcpy(data.gatewayAddress, "172.016.000.001");
    data.stopped = 0;
    data.timeBaseIndex = 3;
    // Only the IP address survives: the mask and the gateway return to their defaults, stopped
    // becomes 1 and timeBaseIndex becomes 15.
    InitDatabase();
    EXPECT_STREQ(data.ipAddress, "172.016.000.005");
    EXPECT_STREQ(data.networkMask, "255.255.255.000");
    EXPECT_STREQ(data.gatewayAddress, "000.000.000.000");
    EXPECT_EQ(data.stopped, 1);
    EXPECT_EQ(data.timeBaseIndex, 15);
    data = saved;
}

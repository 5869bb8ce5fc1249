// The default setup database against its literal byte images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"
#include "default_database.h"

namespace {

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) {
    return std::vector<uint8_t>(p, p + n);
}

// The first byte where two images differ, for a readable failure.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "byte " + std::to_string(i);
    return a.size() == b.size() ? "none" : "length";
}

TEST(SetupDatabaseGolden, DefaultBlockOnTheWire) {
    const std::vector<uint8_t> wire = EncodeDatabaseBlock(init_par);
    const std::vector<uint8_t> expected = Bytes(golden::kDefaultWire, sizeof golden::kDefaultWire);
    EXPECT_EQ(wire, expected) << FirstDifference(wire, expected);
    EXPECT_EQ(Checksum(golden::kDefaultWire + 4, 568), golden::kDefaultChecksum);
}

TEST(SetupDatabaseGolden, DefaultCfgFile) {
    const std::vector<uint8_t> cfg = EncodeCfgBytes(init_par);
    const std::vector<uint8_t> expected = Bytes(golden::kDefaultCfg, sizeof golden::kDefaultCfg);
    EXPECT_EQ(cfg, expected) << FirstDifference(cfg, expected);
}

// The reply as the instrument sends it decodes to the defaults in PC order,
// the bytes of the ".cfg" image.
TEST(SetupDatabaseGolden, ReplyDecodesToThePcImage) {
    std::string reply = "#3572";
    reply.append(reinterpret_cast<const char*>(golden::kDefaultWire), 572);
    reply += "\n\r";
    InstrumentDatabase db{};
    std::string err;
    ASSERT_TRUE(ParseDatabaseReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), &db, &err)) << err;
    EXPECT_EQ(std::memcmp(&db, golden::kDefaultCfg, 572), 0);
    // Each byte-order rule seen in the decoded fields.
    EXPECT_EQ(db.timeBaseIndex, 15);
    EXPECT_EQ(db.triggerDelay, -25000);
    EXPECT_FLOAT_EQ(db.decimation, 20.0f);
    EXPECT_FLOAT_EQ(db.probeCh1, 1.0f);
    EXPECT_EQ(db.reserved1F4, 1);  // one of the unreversed 16-bit fields at 498 to 504
    EXPECT_STREQ(db.ipAddress, "192.168.000.100");
    EXPECT_STREQ(db.networkMask, "255.255.255.000");
    EXPECT_STREQ(db.gatewayAddress, "000.000.000.000");
    EXPECT_STREQ(db.unitCh1, "V");
}

// The checksum is the bitwise NOT of the sum of bytes 4 to 571, so that every one of them
// counts, the last included: each byte of the golden blocks moved by one, the decoder refuses
// the block under its old checksum and takes it under the checksum moved the other way by
// one (big-endian on the wire, little-endian in a ".cfg" file).
TEST(SetupDatabaseGolden, TheDecoderSumsEveryByteOfTheBlockTheLastIncluded) {
    auto withChecksum = [](std::vector<uint8_t> block, uint32_t sum, bool bigEndian) {
        for (int i = 0; i < 4; ++i) block[size_t(i)] = uint8_t(sum >> (8 * (bigEndian ? 3 - i : i)));
        return block;
    };
    auto reply = [](const std::vector<uint8_t>& block) {
        std::string r = "#3572";
        r.append(reinterpret_cast<const char*>(block.data()), block.size());
        r += "\n\r";
        return r;
    };
    auto parse = [](const std::string& r, InstrumentDatabase* db, DatabaseError* why) {
        return ParseDatabaseReply(reinterpret_cast<const uint8_t*>(r.data()), r.size(), db, nullptr, why);
    };
    const std::vector<uint8_t> wire = Bytes(golden::kDefaultWire, 572);
    const std::vector<uint8_t> cfg = Bytes(golden::kDefaultCfg, 574);
    // The golden blocks as they stand hold the golden checksum.
    ASSERT_EQ(withChecksum(wire, golden::kDefaultChecksum, true), wire);
    ASSERT_EQ(withChecksum(cfg, golden::kDefaultChecksum, false), cfg);
    for (size_t at = 4; at < 572; ++at) {
        SCOPED_TRACE(testing::Message() << "byte " << at);
        // One more in the byte is one less in the checksum, and the other way round.
        const bool up = wire[at] < 0xFF;
        std::vector<uint8_t> w = wire;
        w[at] = uint8_t(up ? w[at] + 1 : w[at] - 1);
        const uint32_t moved = up ? golden::kDefaultChecksum - 1 : golden::kDefaultChecksum + 1;
        InstrumentDatabase db{};
        DatabaseError why = DatabaseError::None;
        EXPECT_FALSE(parse(reply(w), &db, &why));
        EXPECT_EQ(why, DatabaseError::Checksum);
        EXPECT_TRUE(parse(reply(withChecksum(w, moved, true)), &db, &why));
        EXPECT_EQ(why, DatabaseError::None);

        const bool cfgUp = cfg[at] < 0xFF;
        std::vector<uint8_t> c = cfg;
        c[at] = uint8_t(cfgUp ? c[at] + 1 : c[at] - 1);
        const uint32_t cfgMoved = cfgUp ? golden::kDefaultChecksum - 1 : golden::kDefaultChecksum + 1;
        EXPECT_FALSE(ParseCfgBytes(c.data(), c.size(), &db, nullptr, &why));
        EXPECT_EQ(why, DatabaseError::Checksum);
        const std::vector<uint8_t> c2 = withChecksum(c, cfgMoved, false);
        EXPECT_TRUE(ParseCfgBytes(c2.data(), c2.size(), &db, nullptr, &why));
        EXPECT_EQ(why, DatabaseError::None);
    }
}

// Every single byte of a non-zero field changed on the wire shows in the decoded
// block at the place the field table gives: the byte order of the 4-byte field
// at 260 (reversed as 16 bits) and of a float.
TEST(SetupDatabaseGolden, ExceptionalFieldsByteForByte) {
    InstrumentDatabase db = init_par;
    uint8_t* p = reinterpret_cast<uint8_t*>(&db);
    const uint8_t field260[4] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(p + 260, field260, 4);
    const uint8_t field500[2] = {0x55, 0x66};
    std::memcpy(p + 500, field500, 2);
    db.probeCh2 = 10.0f;  // 0x41200000, little-endian 00 00 20 41
    const std::vector<uint8_t> wire = EncodeDatabaseBlock(db);
    ASSERT_EQ(wire.size(), 572u);
    EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 260, wire.begin() + 264),
              (std::vector<uint8_t>{0x22, 0x11, 0x33, 0x44}));
    EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 500, wire.begin() + 502), (std::vector<uint8_t>{0x55, 0x66}));
    EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 132, wire.begin() + 136),
              (std::vector<uint8_t>{0x41, 0x20, 0x00, 0x00}));
}

}  // namespace

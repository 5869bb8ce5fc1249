// Wi-Fi module records: the text framing both ways, the record fields, the
// cipher table, the key checks and the scan levels. Expected texts and bytes
// are written out by hand from the module's framing rules.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/WifiRecords.h"

namespace {

// A negative count from the encoder (a refusal) fails the test and yields an empty string instead
// of a bad length.
std::string Frame(const uint8_t* record, int length, int type = kWifiRecordType) {
    char text[kWifiTextBuffer] = {};
    const int n = ConstruireTrameMatchPort(record, length, type, text, sizeof text);
    EXPECT_GE(n, 0);
    return std::string(text, static_cast<size_t>(n < 0 ? 0 : n));
}

// The decoder returns the number of bytes decoded or a negative error code. The type stays -1 if
// the decoder never sets it.
int Decode(const std::string& text, std::array<uint8_t, kWifiRecordBuffer>& record, int* type = nullptr) {
    int t = -1;
    const int n = ExtraireDataTrameMatchPort(text.data(), text.size(), record.data(), kWifiRecordBytes, &t);
    if (type) *type = t;
    return n;
}

// Splits on carriage return and drops a line feed right after it. This way the bare "\r" ending
// and "\r\n" both give the same lines, and text with no final CR still forms a last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\r', pos);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return out;
}

// The zero record as the module's framing writes it, spelled out.
std::string ZeroRecordText() {
    const std::string z64(64, '0'), z60(60, '0');
    return ":20000010" + z64 + "D0\r\n" + ":20002010" + z64 + "B0\r\n" + ":20004010" + z64 + "90\r\n" + ":1E006010" +
           z60 + "72\r\n" + ":00000001FF\r";
}

TEST(WifiFraming, ZeroRecordGivesFourLinesAndTheEndLine) {
    uint8_t zero[kWifiRecordBuffer] = {};
    const std::string text = Frame(zero, kWifiRecordBytes);
    // Each 32-byte line is 1 + 8 + 64 + 2 + 2 = 77 characters and the 30-byte line is 73. Adding
    // the 12-character end line gives 3 x 77 + 73 + 12 = 316.
    EXPECT_EQ(text.size(), 316u);
    EXPECT_EQ(text, ZeroRecordText());
    EXPECT_EQ(text.substr(text.size() - 12), ":00000001FF\r");  // no line feed after the end line
}

TEST(WifiFraming, DefaultRecordText) {
    const std::string text = TexteDefautMatchPort();
    EXPECT_EQ(text.size(), 305u);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 5u);
    // Line 1: bytes 5 04, 7 2D, 16 4C, 17 02, 20 11, 21 27, 28 C0.
    EXPECT_EQ(lines[0],
              ":20000010"
              "000000000004002D"
              "0000000000000000"
              "4C02000011270000"
              "00000000C0000000"
              "59");
    // An all-zero line at address 0x20 has the same checksum as in the zero record.
    EXPECT_EQ(lines[1], ":20002010" + std::string(64, '0') + "B0");
    // Line 3: bytes 64 4C, 65 02, 68 12, 69 27, 76 C0.
    EXPECT_EQ(lines[2],
              ":20004010"
              "4C02000012270000"
              "00000000C0000000" +
                  std::string(32, '0') + "49");
    EXPECT_EQ(lines[3], ":18006010" + std::string(48, '0') + "78");
    EXPECT_EQ(lines[4], ":00000001FF");
    EXPECT_EQ(text.substr(text.size() - 13), ":00000001FF\r\n");
    std::array<uint8_t, kWifiRecordBuffer> back{};
    // The default text carries 3 x 32 + 0x18 = 120 bytes, not the full 126.
    EXPECT_EQ(Decode(text, back), 120);
    EXPECT_EQ(back[7], 0x2D);
    EXPECT_EQ(back[76], 0xC0);
}

// The type 0x10 is passed explicitly, and the byte 0x0A must come out as the two digits "0A".
TEST(WifiFraming, SingleDigitBytesArePadded) {
    const uint8_t bytes[1] = {0x0A};
    const std::string text = Frame(bytes, 1, 0x10);
    // 01 + 00 + 00 + 10 + 0A = 0x1B, checksum 0xE5.
    EXPECT_EQ(text, ":010000100AE5\r\n:00000001FF\r");
}

TEST(WifiFraming, EveryRecordComesBackUnchanged) {
    for (int seed : {1, 7, 255}) {
        uint8_t record[kWifiRecordBuffer] = {};
        // Seed 255 wraps modulo 256, so every byte value pattern differs per seed. The decoder
        // must report the framing type as 0x10.
        for (int i = 0; i < kWifiRecordBytes; ++i) record[i] = static_cast<uint8_t>(i * seed + seed);
        const std::string text = Frame(record, kWifiRecordBytes);
        ASSERT_EQ(text.size(), 316u);
        std::array<uint8_t, kWifiRecordBuffer> back{};
        int type = 0;
        EXPECT_EQ(Decode(text, back, &type), 126);
        EXPECT_EQ(type, 0x10);
        EXPECT_EQ(std::memcmp(back.data(), record, kWifiRecordBytes), 0);
    }
}

TEST(WifiFraming, TextTooSmallIsRefused) {
    uint8_t zero[kWifiRecordBuffer] = {};
    // The encoder must refuse the whole text and leave an empty string, not a truncated one.
    char text[316] = {'x'};  // one byte short of the text and its terminator
    EXPECT_EQ(ConstruireTrameMatchPort(zero, kWifiRecordBytes, 0x10, text, sizeof text), -1);
    EXPECT_EQ(text[0], 0);
}

TEST(WifiDecoding, RefusedTexts) {
    const std::string good = ZeroRecordText();
    std::string oneDigit = good;
    oneDigit[20] = '1';  // a data digit of line 1
    std::string swapped = good;
    {
        const size_t second = good.find(':', 1), third = good.find(':', second + 1);
        swapped = good.substr(second, third - second) + good.substr(0, second) + good.substr(third);
    }
    std::string badDigit = good;
    badDigit[20] = 'G';
    std::string shortCount = good;  // count 1F while the line carries 20 bytes; checksum kept right
    shortCount.replace(1, 2, "1F");
    // Lowering the count by one lowers the byte sum by one, so the checksum at index 73 (1 + 8 +
    // 64) rises from D0 to D1.
    shortCount.replace(73, 2, "D1");
    // Nine hexadecimal digits cannot form whole bytes.
    std::string oddDigits = ":0000001FF\r";
    struct Case {
        const char* name;
        std::string text;
        int expected;
    } cases[] = {
        {"one digit changed", oneDigit, kTrameSommeFausse},
        {"two lines swapped", swapped, kTrameAdresseFausse},
        {"not a hexadecimal digit", badDigit, kTrameMalFormee},
        {"count unlike the bytes on the line", shortCount, kTrameMalFormee},
        {"odd number of digits", oddDigits, kTrameMalFormee},
        {"fewer than five bytes", ":00FF\r", kTrameMalFormee},
        {"more than 63 bytes", ":" + std::string(128, '0') + "\r", kTrameMalFormee},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, kWifiRecordBuffer> back{};
        EXPECT_EQ(Decode(c.text, back), c.expected) << c.name;
    }
}

// The decoder accepts lower-case digits. It also accepts text with no end line, returning the
// bytes of the complete lines read so far.
TEST(WifiDecoding, LowerCaseDigitsAndTextWithoutEndLine) {
    uint8_t record[kWifiRecordBuffer] = {};
    for (int i = 0; i < kWifiRecordBytes; ++i) record[i] = static_cast<uint8_t>(0xA0 + i % 16);
    std::string text = Frame(record, kWifiRecordBytes);
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::array<uint8_t, kWifiRecordBuffer> back{};
    EXPECT_EQ(Decode(lower, back), 126);
    EXPECT_EQ(std::memcmp(back.data(), record, kWifiRecordBytes), 0);
    // The text cut after its second line: the bytes decoded so far.
    const size_t third = text.find(':', text.find(':', 1) + 1);
    back.fill(0);
    EXPECT_EQ(Decode(text.substr(0, third), back), 64);
    // Cut inside a line: that line is malformed.
    EXPECT_EQ(Decode(text.substr(0, third + 20), back), kTrameMalFormee);
}

// The decoder is given room for only kWifiRecordBytes. It must stop with kTrameTropLongue before
// the 0xEE sentinel past the record changes, and it accepts a null type pointer.
TEST(WifiDecoding, NeverWritesPastTheRecord) {
    // Five lines of 32 bytes: 160 bytes offered to a 126-byte record.
    std::vector<uint8_t> big(160, 0x55);
    char text[600] = {};
    ASSERT_GT(ConstruireTrameMatchPort(big.data(), 160, 0x10, text, sizeof text), 0);
    std::array<uint8_t, 200> back{};
    back.fill(0xEE);
    EXPECT_EQ(ExtraireDataTrameMatchPort(text, std::strlen(text), back.data(), kWifiRecordBytes, nullptr),
              kTrameTropLongue);
    for (size_t i = kWifiRecordBytes; i < back.size(); ++i) ASSERT_EQ(back[i], 0xEE) << i;
}

TEST(WifiDecoding, EndOfARecordText) {
    const std::string text = ZeroRecordText();
    EXPECT_EQ(FinTrameMatchPort(text.data(), text.size()), 316u);
    const std::string withTerminator = text + "\n\r";
    // The length counts the line feed that follows the end line's carriage return, but not the
    // carriage return after it.
    EXPECT_EQ(FinTrameMatchPort(withTerminator.data(), withTerminator.size()), 317u);
    // Without the end line's final carriage return the text has no complete end, so the result is
    // 0.
    EXPECT_EQ(FinTrameMatchPort(text.data(), 315), 0u);
}

// The checksum is the two's complement of the byte sum modulo 256, and no bytes give 0. The itoa
// calls require upper-case digits, a leading minus and correct INT_MIN handling. hextoi reads
// either case and gives 0 for any non-digit.
TEST(WifiHelpers, ChecksumItoaHextoi) {
    const uint8_t line[] = {0x20, 0x00, 0x00, 0x10};
    EXPECT_EQ(ChecksumRecord(line, 4), 0xD0);
    EXPECT_EQ(ChecksumRecord(line, 0), 0x00);
    char text[40];
    struct {
        int value, radix;
        const char* expected;
    } rows[] = {{255, 16, "FF"}, {10, 16, "A"}, {-26, 16, "-1A"},
                {0, 10, "0"},    {5, 2, "101"}, {-2147483647 - 1, 16, "-80000000"}};
    for (const auto& r : rows) EXPECT_STREQ(itoa(r.value, text, r.radix), r.expected) << r.value;
    const std::pair<char, int> digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'G', 0}, {':', 0}};
    for (const auto& [c, v] : digits) EXPECT_EQ(hextoi(c), v) << c;
}

// Values 5 to 7 pair a class of 3 or 4 with a sub-code naming the second cipher. The mapping must
// work in both directions for every list value.
TEST(WifiRecordFields, CipherTableBothWays) {
    struct {
        int value;
        const char* text;
        int cipherClass, subCode;
    } rows[] = {{1, "WEP64", 1, 1},    {2, "WEP128", 2, 2},   {3, "TKIP", 3, 3},     {4, "CCMP", 4, 4},
                {5, "CCMP+WEP", 4, 1}, {6, "TKIP+WEP", 3, 1}, {7, "CCMP+TKIP", 4, 3}};
    for (const auto& r : rows) {
        int c = 0, s = 0;
        ASSERT_TRUE(WifiCipherCodes(r.value, &c, &s));
        EXPECT_STREQ(WifiCipherText(r.value), r.text);
        EXPECT_EQ(c, r.cipherClass) << r.text;
        EXPECT_EQ(s, r.subCode) << r.text;
        EXPECT_EQ(WifiCipherFromCodes(r.cipherClass, r.subCode), r.value) << r.text;
    }
    // Values outside 1 to 7 are refused before the output pointers are used, so null pointers are
    // accepted here.
    EXPECT_FALSE(WifiCipherCodes(0, nullptr, nullptr));
    EXPECT_FALSE(WifiCipherCodes(8, nullptr, nullptr));
    EXPECT_EQ(WifiCipherFromCodes(7, 6), 0);  // 13 is no list value
}

TEST(WifiRecordFields, Record8WriteKeepsWhatTravelsBack) {
    uint8_t r[kWifiRecordBuffer];
    // Filling with 0xFF shows which bits the writer clears and which it keeps.
    std::memset(r, 0xFF, sizeof r);
    r[1] = 0x0A;  // bits 1-3 as read: 101
    r[2] = 0x18;  // bits 3-4 as read
    r[73] = 0x40;
    WifiSettings s;
    s.ssid = "Lab";
    s.networkType = 1;
    s.security = kSecuriteWpa2;
    s.option = true;
    s.cipher = kCipherCcmpTkip;
    s.keyIndex = 3;
    ASSERT_TRUE(EcrireRecord8(s, r));
    EXPECT_EQ(r[0], 0x1F);
    EXPECT_EQ(r[1], 0xBB);                     // B, bits 1-3 kept, type 1
    // Byte 2 packs the class into bits 5 to 7, keeps bits 3 and 4, puts the option in bit 2 and
    // the security value 3 in bits 0 and 1.
    EXPECT_EQ(r[2], (4 << 5) | 0x18 | 4 | 3);  // class 4, kept bits, option, WPA2
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r + 3)), "Lab");
    // The name field is zeroed through byte 35, and byte 36 is outside it.
    for (int i = 6; i <= 35; ++i) EXPECT_EQ(r[i], 0) << i;
    EXPECT_EQ(r[36], 0xFF);
    EXPECT_EQ(r[69], 3);
    EXPECT_EQ(r[71], 1);
    // Key index 3 is stored as 2.
    EXPECT_EQ(r[72], 2);
    // Bit 0 is set and the other bits of byte 73 are kept.
    EXPECT_EQ(r[73], 0x41);
    const WifiSettings back = LireRecord8(r);
    EXPECT_EQ(back.ssid, "Lab");
    EXPECT_EQ(back.networkType, 1);
    EXPECT_EQ(back.security, 3);
    EXPECT_TRUE(back.option);
    EXPECT_EQ(back.cipher, kCipherCcmpTkip);
    EXPECT_EQ(back.keyIndex, 3);
    // Sub-code 1: byte 71 is 0.
    s.cipher = kCipherTkipWep;
    ASSERT_TRUE(EcrireRecord8(s, r));
    EXPECT_EQ(r[69], 1);
    EXPECT_EQ(r[71], 0);
    // Refused values leave the record as it was.
    uint8_t before[kWifiRecordBuffer];
    std::memcpy(before, r, sizeof r);
    WifiSettings bad = s;
    bad.ssid = std::string(33, 'x');
    // A 33-character name, cipher 9 and key index 5 are each refused, and the record must match
    // its copy byte for byte. The checks therefore come before any write.
    EXPECT_FALSE(EcrireRecord8(bad, r));
    bad = s;
    bad.cipher = 9;
    EXPECT_FALSE(EcrireRecord8(bad, r));
    bad = s;
    bad.keyIndex = 5;
    EXPECT_FALSE(EcrireRecord8(bad, r));
    EXPECT_EQ(std::memcmp(before, r, sizeof r), 0);
}

TEST(WifiRecordFields, Wpa2WithClass3SubCode1ReadsTkipWep) {
    uint8_t r[kWifiRecordBuffer] = {};
    r[2] = static_cast<uint8_t>(3 << 5 | 3);
    r[69] = 1;
    // Reading combines class 3 with sub-code 1 through the cipher table, giving TKIP+WEP.
    EXPECT_EQ(LireRecord8(r).cipher, kCipherTkipWep);
    EXPECT_STREQ(WifiCipherText(LireRecord8(r).cipher), "TKIP+WEP");
}

TEST(WifiRecordFields, MacAddressAndKey) {
    uint8_t r3[kWifiRecordBuffer] = {};
    // The MAC address must be six hexadecimal pairs joined by '-', in either case, and it lands in
    // bytes 82 to 87. Five pairs, a non-hex digit, missing separators and an empty string are
    // refused.
    ASSERT_TRUE(EcrireMacRecord3("00-50-c2-5A-40-01", r3));
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x5A, 0x40, 0x01};
    EXPECT_EQ(std::memcmp(r3 + 82, mac, 6), 0);
    for (const char* bad : {"00-50-c2-5a-40", "00-50-c2-5a-40-0g", "0050c25a4001xxxxx", ""})
        EXPECT_FALSE(EcrireMacRecord3(bad, r3)) << bad;

    uint8_t r9[kWifiRecordBuffer];
    std::memset(r9, 0x77, sizeof r9);  // a longer key written before
    uint8_t key[13];
    size_t n = 0;
    // For WEP128, 26 hex digits become 13 bytes. Writing them to record 9 places the key at byte 7
    // and zeroes every other byte, including the 0x77 left from before.
    ASSERT_TRUE(CleWepValide(kCipherWep128, "0123456789abcdef0123456789", key, &n));
    ASSERT_EQ(n, 13u);
    ASSERT_TRUE(EcrireCleRecord9(key, n, r9));
    const uint8_t expected[13] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
    EXPECT_EQ(std::memcmp(r9 + 7, expected, 13), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r9[i], 0);
    for (int i = 20; i < kWifiRecordBuffer; ++i) EXPECT_EQ(r9[i], 0) << i;
}

TEST(WifiKeys, LengthsAndPassPhrases) {
    uint8_t key[13];
    struct {
        int cipher;
        const char* hex;
        bool ok;
    } keys[] = {{kCipherWep64, "0123456789", true},
                {kCipherWep64, "012345678", false},
                {kCipherWep64, "0123456789ABCDEF0123456789", false},
                {kCipherWep128, "0123456789", false},
                {kCipherWep128, "0123456789ABCDEF012345678Z", false},
                {kCipherTkip, "0123456789", false}};
    // WEP64 needs exactly 10 hex digits and WEP128 needs exactly 26, all valid. A non-WEP cipher
    // refuses any key, and a null length pointer is accepted.
    for (const auto& k : keys) EXPECT_EQ(CleWepValide(k.cipher, k.hex, key, nullptr), k.ok) << k.hex;
    struct {
        std::string phrase;
        bool ok;
    } phrases[] = {
        {"1234567", false},  {"12345678", true},    {std::string(63, 'a'), true}, {std::string(64, 'a'), false},
        {"pass word", true}, {"pass\tword", false}, {"pass\x80word", false}};
    // Pass phrases need 8 to 63 characters. A space is allowed, but a tab or a byte above 0x7F is
    // refused.
    for (const auto& p : phrases) EXPECT_EQ(PhraseSecreteValide(p.phrase), p.ok) << p.phrase;
}

TEST(WifiScan, BestLevelAndBars) {
    const std::string reply =
        "Lab,00:11:22:33:44:55,-75dBm,WPA2\r\nShop,00:11:22:33:44:66,-45dBm,WPA\r\n"
        "Home,00:11:22:33:44:77,-62dBm,WEP\r\n";
    int best = 0;
    // The highest level among the entries wins, here -45 from the second line.
    ASSERT_TRUE(MeilleurNiveauScan(reply.data(), reply.size(), &best));
    EXPECT_EQ(best, -45);
    EXPECT_EQ(BarresNiveauWifi(best), 4);  // bars 4 to 7
    // The bars step at -79 (1), -69 (2) and -39 (5), and -40 still gives 4.
    const std::pair<int, int> bars[] = {{-80, 0}, {-79, 1}, {-70, 1}, {-69, 2}, {-41, 4}, {-40, 4}, {-39, 5}};
    for (const auto& [dbm, n] : bars) EXPECT_EQ(BarresNiveauWifi(dbm), n) << dbm;
    // "dBm" at the very start, and no readable level: nothing read before the reply.
    EXPECT_FALSE(MeilleurNiveauScan("dBm", 3, &best));
    EXPECT_FALSE(MeilleurNiveauScan("", 0, &best));
    // Levels read from the first entry's third field without "dBm".
    EXPECT_FALSE(MeilleurNiveauScan("Lab,WPA2,x\r\n", 12, &best));  // third field unreadable, no "dBm"
    EXPECT_EQ(best, -45);                                           // unchanged
    // Without "dBm" the level is read from the third comma-separated field. A failed read leaves
    // the previous result in place.
    ASSERT_TRUE(MeilleurNiveauScan("Lab,00:11,-48,WPA2\r\n", 20, &best));
    EXPECT_EQ(best, -48);
}

TEST(WifiScan, NetworkNamesSafeToQuote) {
    // A name passes only if it is non-empty, has no double quote or carriage return, and is at
    // most 32 characters long.
    EXPECT_TRUE(NomReseauSur("ZRN40WL"));
    EXPECT_TRUE(NomReseauSur("My Lab 5"));
    EXPECT_FALSE(NomReseauSur(""));
    EXPECT_FALSE(NomReseauSur("a\"b"));
    EXPECT_FALSE(NomReseauSur("a\rb"));
    EXPECT_FALSE(NomReseauSur(std::string(33, 'n')));
}

}  // namespace

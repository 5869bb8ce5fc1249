// The teaching edition's data file and settings file, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/TeachingFiles.h"

using namespace teaching;

namespace {

// Reads a T by memcpy, which needs no alignment at the offset. The value comes out in the host's
// byte order.
template <typename T>
T At(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Markers sit at the first and last byte of reserved and at the first and last value of each
// reference. A misplaced boundary therefore shows up as a wrong offset.
DataFileM Sample() {
    DataFileM f{};
    std::strcpy(f.setup.modelName, "ZRN30");
    std::strcpy(f.setup.identityExtra, "HW1");
    std::strcpy(f.setup.serialNumber, "ZR30002");
    std::strcpy(f.setup.traceFolder, "/home/teacher/traces");
    f.setup.reserved[0] = 0xAB;
    f.setup.reserved[299] = 0xCD;
    f.setup.firmwareVersion = 2.31;
    f.setup.windowGeometry[0] = {30, 5, 580, 720};
    f.setup.windowGeometry[1] = {520, 25, 360, 440};
    f.setup.windowGeometry[2] = {7, 8, 9, 10};
    f.setup.persistence = 1;
    f.setup.modelNumber = 30;
    f.ptRef[0][0] = 0x11223344;
    f.ptRef[0][2499] = 77;
    f.ptRef[1][0] = 128;
    f.ptRef[1][2499] = -5;
    std::strcpy(f.unitRef[0], "REF1: 1ms, 2.5V");
    std::strcpy(f.unitRef[1], "REF2: 1ms, 250mV");
    return f;
}

}  // namespace

// The file is a 23-byte title, a 704-byte record, two references of 2500 four-byte values (20000),
// two 30-byte captions, and the 6-byte end line: 20793 bytes.
TEST(TeachingDataFile, LayoutByteForByte) {
    const std::string bytes = EncodeDataFileM(Sample());
    ASSERT_EQ(bytes.size(), 20793u);
    EXPECT_EQ(bytes.substr(0, 23), std::string("Calvendor SETUP\n#BEGIN\n"));
    const size_t r = 23;  // the record follows the title
    EXPECT_EQ(std::string(bytes.data() + r, 5), "ZRN30");
    EXPECT_EQ(bytes[r + 5], '\0');
    EXPECT_EQ(std::string(bytes.data() + r + 10, 3), "HW1");
    EXPECT_EQ(std::string(bytes.data() + r + 20, 7), "ZR30002");
    EXPECT_EQ(std::string(bytes.data() + r + 40), "/home/teacher/traces");
    // reserved[0] at r+340 and reserved[299] at r+639 place the 300 reserved bytes between the
    // folder and the version double at r+640.
    EXPECT_EQ(static_cast<uint8_t>(bytes[r + 340]), 0xAB);
    EXPECT_EQ(static_cast<uint8_t>(bytes[r + 639]), 0xCD);
    EXPECT_DOUBLE_EQ(At<double>(bytes, r + 640), 2.31);
    // There are three windows of four int32 each (top, left, height, width), 48 bytes from r+648
    // up to the persistence field at r+696.
    const int32_t geometry[12] = {30, 5, 580, 720, 520, 25, 360, 440, 7, 8, 9, 10};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(At<int32_t>(bytes, r + 648 + 4 * i), geometry[i]) << i;
    EXPECT_EQ(At<int32_t>(bytes, r + 696), 1);
    EXPECT_EQ(At<int32_t>(bytes, r + 700), 30);
    const size_t refs = r + 704;
    // 0x11223344 is stored least significant byte first: 0x44 at the first byte, 0x11 at the
    // fourth.
    EXPECT_EQ(static_cast<uint8_t>(bytes[refs]), 0x44);  // little-endian
    EXPECT_EQ(static_cast<uint8_t>(bytes[refs + 3]), 0x11);
    EXPECT_EQ(At<int32_t>(bytes, refs + 4 * 2499), 77);
    // The second reference starts 2500 × 4 = 10000 bytes after the first.
    EXPECT_EQ(At<int32_t>(bytes, refs + 10000), 128);
    EXPECT_EQ(At<int32_t>(bytes, refs + 10000 + 4 * 2499), -5);
    const size_t captions = refs + 20000;
    EXPECT_EQ(std::string(bytes.data() + captions), "REF1: 1ms, 2.5V");
    EXPECT_EQ(std::string(bytes.data() + captions + 30), "REF2: 1ms, 250mV");
    EXPECT_EQ(bytes.substr(captions + 60), std::string("\n#END\n"));
}

// The data file of Sample(), written byte by byte from the file's layout: the
// title, the 704-byte record (PC byte order), the two references of 2500
// 32-bit values, the two captions of 30 characters, the end line.
std::string GoldenDataFile() {
    // The buffer starts all zero, so every byte not written here must be zero in the encoded file
    // as well. The end line is appended below, giving 20793.
    std::string b(23 + 704 + 20000 + 60, '\0');
    auto text = [&b](size_t at, const char* t) { std::memcpy(&b[at], t, std::strlen(t)); };
    // Shifts write each value little-endian whatever the host order; -5 becomes FB FF FF FF.
    auto int32 = [&b](size_t at, int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    };
    text(0, "Calvendor SETUP\n#BEGIN\n");
    const size_t r = 23;
    text(r + 0, "ZRN30");
    text(r + 10, "HW1");
    text(r + 20, "ZR30002");
    text(r + 40, "/home/teacher/traces");
    b[r + 340] = static_cast<char>(0xAB);
    b[r + 639] = static_cast<char>(0xCD);
    const uint8_t version[8] = {0x7B, 0x14, 0xAE, 0x47, 0xE1, 0x7A, 0x02, 0x40};  // 2.31
    std::memcpy(&b[r + 640], version, 8);
    const int32_t geometry[12] = {30, 5, 580, 720, 520, 25, 360, 440, 7, 8, 9, 10};
    for (int i = 0; i < 12; ++i) int32(r + 648 + 4 * i, geometry[i]);
    int32(r + 696, 1);
    int32(r + 700, 30);
    const size_t refs = r + 704;
    int32(refs, 0x11223344);
    int32(refs + 4 * 2499, 77);
    int32(refs + 10000, 128);
    int32(refs + 10000 + 4 * 2499, -5);
    const size_t captions = refs + 20000;
    text(captions, "REF1: 1ms, 2.5V");
    text(captions + 30, "REF2: 1ms, 250mV");
    b += "\n#END\n";
    return b;
}

// The image is decoded and then encoded twice, from the decoded record and from Sample(). Both
// must equal the image, so encoding writes zeros wherever no field is set (ptRef[0][1] reads back
// 0).
TEST(TeachingDataFile, ReadsAndWritesTheGoldenImage) {
    const std::string golden = GoldenDataFile();
    ASSERT_EQ(golden.size(), 20793u);
    DataFileM out{};
    ASSERT_EQ(DecodeDataFileM(reinterpret_cast<const uint8_t*>(golden.data()), golden.size(), &out), DATA_M_OK);
    EXPECT_STREQ(out.setup.modelName, "ZRN30");
    EXPECT_STREQ(out.setup.identityExtra, "HW1");
    EXPECT_STREQ(out.setup.serialNumber, "ZR30002");
    EXPECT_STREQ(out.setup.traceFolder, "/home/teacher/traces");
    EXPECT_EQ(out.setup.reserved[0], 0xAB);
    EXPECT_EQ(out.setup.reserved[299], 0xCD);
    EXPECT_DOUBLE_EQ(out.setup.firmwareVersion, 2.31);
    const int32_t geometry[3][4] = {{30, 5, 580, 720}, {520, 25, 360, 440}, {7, 8, 9, 10}};
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(out.setup.windowGeometry[w].top, geometry[w][0]) << w;
        EXPECT_EQ(out.setup.windowGeometry[w].left, geometry[w][1]) << w;
        EXPECT_EQ(out.setup.windowGeometry[w].height, geometry[w][2]) << w;
        EXPECT_EQ(out.setup.windowGeometry[w].width, geometry[w][3]) << w;
    }
    EXPECT_EQ(out.setup.persistence, 1);
    EXPECT_EQ(out.setup.modelNumber, 30);
    EXPECT_EQ(out.ptRef[0][0], 0x11223344);
    EXPECT_EQ(out.ptRef[0][1], 0);
    EXPECT_EQ(out.ptRef[0][2499], 77);
    EXPECT_EQ(out.ptRef[1][0], 128);
    EXPECT_EQ(out.ptRef[1][2499], -5);
    EXPECT_STREQ(out.unitRef[0], "REF1: 1ms, 2.5V");
    EXPECT_STREQ(out.unitRef[1], "REF2: 1ms, 250mV");
    // Written again, and written from the same values set field by field, it is
    // the image byte for byte.
    EXPECT_EQ(EncodeDataFileM(out), golden);
    EXPECT_EQ(EncodeDataFileM(Sample()), golden);
}

// Each refused input must leave the output record as it was; the "KEEP" model name checks this. A
// 50-byte prefix puts the title's marker out of reach of the search. Cutting a single byte before
// the captions end is enough to make the file truncated.
TEST(TeachingDataFile, RejectsWhatIsNotADataFile) {
    const std::string good = EncodeDataFileM(Sample());
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"empty", "", DATA_M_NO_MARKER},
        {"no marker", std::string(20793, 'x'), DATA_M_NO_MARKER},
        {"marker past byte 49", std::string(50, ' ') + good, DATA_M_NO_MARKER},
        {"cut in the references", good.substr(0, 23 + 704 + 100), DATA_M_TRUNCATED},
        {"cut before the captions end", good.substr(0, 23 + 704 + 20000 + 59), DATA_M_TRUNCATED},
    };
    for (const Case& c : cases) {
        DataFileM out = Sample();
        std::strcpy(out.setup.modelName, "KEEP");
        EXPECT_EQ(DecodeDataFileM(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &out), c.expected)
            << c.what;
        EXPECT_STREQ(out.setup.modelName, "KEEP") << c.what;
    }
}

// 340 bytes of 'A' overrun all four record texts, and 60 bytes of 'B' overrun both captions. Each
// decoded text ends one byte short of its field: 10, 20, 300 and 30 bytes give lengths 9, 19, 299
// and 29.
TEST(TeachingDataFile, TextsNeverRunPastTheirFields) {
    std::string bytes = EncodeDataFileM(Sample());
    std::memset(bytes.data() + 23, 'A', 340);  // model, extra, serial, folder without terminators
    std::memset(bytes.data() + 23 + 20704, 'B', 60);
    DataFileM out{};
    ASSERT_EQ(DecodeDataFileM(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &out), DATA_M_OK);
    EXPECT_EQ(std::strlen(out.setup.modelName), 9u);
    EXPECT_EQ(std::strlen(out.setup.serialNumber), 19u);
    EXPECT_EQ(std::strlen(out.setup.traceFolder), 299u);
    EXPECT_EQ(std::strlen(out.unitRef[1]), 29u);
}

// Top is held between 20 and the screen height, and left between 0 and the width minus 20 (1920 -
// 20 = 1900). A window already on screen, such as the third, is left as it is.
TEST(TeachingDataFile, WindowPositionsComeBackOnScreen) {
    SetupRecordM r{};
    r.windowGeometry[0] = {-40, -10, 580, 720};
    r.windowGeometry[1] = {5000, 3000, 360, 440};
    r.windowGeometry[2] = {100, 100, 1, 1};
    ClampGeometryM(r, 1080, 1920);
    EXPECT_EQ(r.windowGeometry[0].top, 20);
    EXPECT_EQ(r.windowGeometry[0].left, 0);
    EXPECT_EQ(r.windowGeometry[1].top, 1080);
    EXPECT_EQ(r.windowGeometry[1].left, 1900);
    EXPECT_EQ(r.windowGeometry[1].height, 360);
    EXPECT_EQ(r.windowGeometry[2].top, 100);
    // Sizes beyond the screen are held to it; a negative one becomes 0.
    r.windowGeometry[0] = {30, 5, 100000, 100000};
    // INT_MAX height is held to the screen's 1080, and the negative width becomes 0.
    r.windowGeometry[1] = {30, 5, 2147483647, -5};
    ClampGeometryM(r, 1080, 1920);
    EXPECT_EQ(r.windowGeometry[0].height, 1080);
    EXPECT_EQ(r.windowGeometry[0].width, 1920);
    EXPECT_EQ(r.windowGeometry[1].height, 1080);
    EXPECT_EQ(r.windowGeometry[1].width, 0);
}

// The file holds two lines: the first-run flag, then the language. Encoding always writes 1 first.
// Decoding accepts CRLF endings. A language of 9 or a missing second line gives language 0, while
// empty or non-numeric text is refused.
TEST(TeachingSettingsFile, TwoLines) {
    EXPECT_EQ(EncodeSettingsM(3), "1\n3\n");
    struct Case {
        const char* text;
        int status, firstRun, language;
    } cases[] = {
        {"1\n2\n", SETTINGS_M_OK, 1, 2},
        {"1\r\n4\r\n", SETTINGS_M_OK, 1, 4},
        {"1\n9\n", SETTINGS_M_OK, 1, 0},
        {"0\n1\n", SETTINGS_M_OK, 0, 1},
        {"1\n", SETTINGS_M_OK, 1, 0},
        {"", SETTINGS_M_GARBAGE, 0, 0},
        {"garbage\n1\n", SETTINGS_M_GARBAGE, 0, 0},
    };
    for (const Case& c : cases) {
        // Both fields start at 7, so every case, refused ones included, shows that decoding writes
        // both fields (to 0 on garbage).
        SettingsM s{7, 7};
        EXPECT_EQ(DecodeSettingsM(c.text, &s), c.status) << c.text;
        EXPECT_EQ(s.firstRunDone, c.firstRun) << c.text;
        EXPECT_EQ(s.language, c.language) << c.text;
    }
}

// The teaching edition's data file and settings file, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/TeachingFiles.h"

using namespace teaching;

namespace {

template <typename T>
T At(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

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
    EXPECT_EQ(static_cast<uint8_t>(bytes[r + 340]), 0xAB);
    EXPECT_EQ(static_cast<uint8_t>(bytes[r + 639]), 0xCD);
    EXPECT_DOUBLE_EQ(At<double>(bytes, r + 640), 2.31);
    const int32_t geometry[12] = {30, 5, 580, 720, 520, 25, 360, 440, 7, 8, 9, 10};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(At<int32_t>(bytes, r + 648 + 4 * i), geometry[i]) << i;
    EXPECT_EQ(At<int32_t>(bytes, r + 696), 1);
    EXPECT_EQ(At<int32_t>(bytes, r + 700), 30);
    const size_t refs = r + 704;
    EXPECT_EQ(static_cast<uint8_t>(bytes[refs]), 0x44);  // little-endian
    EXPECT_EQ(static_cast<uint8_t>(bytes[refs + 3]), 0x11);
    EXPECT_EQ(At<int32_t>(bytes, refs + 4 * 2499), 77);
    EXPECT_EQ(At<int32_t>(bytes, refs + 10000), 128);
    EXPECT_EQ(At<int32_t>(bytes, refs + 10000 + 4 * 2499), -5);
    const size_t captions = refs + 20000;
    EXPECT_EQ(std::string(bytes.data() + captions), "REF1: 1ms, 2.5V");
    EXPECT_EQ(std::string(bytes.data() + captions + 30), "REF2: 1ms, 250mV");
    EXPECT_EQ(bytes.substr(captions + 60), std::string("\n#END\n"));
}

TEST(TeachingDataFile, ReadsBackWhatItWrote) {
    const DataFileM in = Sample();
    const std::string bytes = EncodeDataFileM(in);
    DataFileM out{};
    ASSERT_EQ(DecodeDataFileM(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &out), DATA_M_OK);
    EXPECT_EQ(std::memcmp(&out.setup, &in.setup, sizeof in.setup), 0);
    EXPECT_EQ(std::memcmp(out.ptRef, in.ptRef, sizeof in.ptRef), 0);
    EXPECT_EQ(std::memcmp(out.unitRef, in.unitRef, sizeof in.unitRef), 0);
}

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
    r.windowGeometry[1] = {30, 5, 2147483647, -5};
    ClampGeometryM(r, 1080, 1920);
    EXPECT_EQ(r.windowGeometry[0].height, 1080);
    EXPECT_EQ(r.windowGeometry[0].width, 1920);
    EXPECT_EQ(r.windowGeometry[1].height, 1080);
    EXPECT_EQ(r.windowGeometry[1].width, 0);
}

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
        SettingsM s{7, 7};
        EXPECT_EQ(DecodeSettingsM(c.text, &s), c.status) << c.text;
        EXPECT_EQ(s.firstRunDone, c.firstRun) << c.text;
        EXPECT_EQ(s.language, c.language) << c.text;
    }
}

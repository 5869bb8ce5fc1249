// Trace files (".TRC"): the header field by field, the samples, the size
// check, the index checks, and the text export.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/ScaleTables.h"
#include "core/TraceFile.h"

namespace {

// A trace file written byte by byte, big-endian, as the instrument makes it.
struct TrcImage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(100034, 0);
    void put(size_t at, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[at + i] = uint8_t(value >> (8 * (width - 1 - i)));
    }
    void putFloat(size_t at, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put(at, u, 4);
    }
    void putDouble(size_t at, double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        put(at, u, 8);
    }
    void sample(size_t i, uint16_t raw) { put(34 + 2 * i, raw, 2); }
};

TrcImage Example() {
    TrcImage t;
    t.put(0, 0x1234, 2);
    t.put(2, 15, 2);       // 0.1 ms/div
    t.putFloat(4, 10.0f);  // probe x10
    t.put(8, 0xCAFEBABE, 4);
    t.putDouble(12, -33.5);  // position, 1/22 division
    t.put(20, 0x7FFF, 2);
    t.put(22, 8, 2);  // 1 V/div
    t.put(24, 1, 2);  // DC
    t.put(26, 2, 4);  // bandwidth index 2
    t.bytes[30] = 'm';
    t.bytes[31] = 'V';
    for (size_t i = 0; i < 50000; ++i) t.sample(i, 0x0800);
    t.sample(1, 0x0840);
    t.sample(2, 0x0820);
    t.sample(3, 0x0FFF);
    t.sample(4, 0xF001);  // only the low 12 bits count
    t.sample(5, 0x0000);
    return t;
}

}  // namespace

TEST(TraceFile, HeaderFieldByFieldAndSamples) {
    const TrcImage t = Example();
    TraceScale h{};
    std::vector<uint16_t> s(50000, 0xAAAA);
    ASSERT_EQ(ParseTraceFile(t.bytes.data(), t.bytes.size(), &h, s.data()), TraceFileError::None);
    EXPECT_EQ(h.reserved1, 0x1234);
    EXPECT_EQ(h.timeBase, 15);
    EXPECT_FLOAT_EQ(h.probeCoefficient, 10.0f);
    EXPECT_EQ(uint32_t(h.reserved2), 0xCAFEBABEu);
    EXPECT_DOUBLE_EQ(h.position, -33.5);
    EXPECT_EQ(h.reserved3, 0x7FFF);
    EXPECT_EQ(h.sensitivityIndex, 8);
    EXPECT_EQ(h.coupling, 1);
    EXPECT_EQ(h.bandwidth, 2);
    EXPECT_STREQ(h.unitText, "mV");
    EXPECT_EQ(s[0], 2048);
    EXPECT_EQ(s[1], 4096 - 0x840);
    EXPECT_EQ(s[2], 4096 - 0x820);
    EXPECT_EQ(s[3], 1);
    EXPECT_EQ(s[4], 4095);
    EXPECT_EQ(s[5], 4096);  // an empty code: low 12 bits 0, a gap for the capture window
}

TEST(TraceFile, SizeMustBeExact) {
    const TrcImage t = Example();
    for (size_t size : {size_t(0), size_t(34), size_t(100033), size_t(100035), size_t(200040)}) {
        std::vector<uint8_t> b = t.bytes;
        b.resize(size, 0);
        TraceScale h{};
        h.timeBase = 77;
        EXPECT_EQ(ParseTraceFile(b.data(), b.size(), &h, nullptr), TraceFileError::Size) << size;
        EXPECT_EQ(h.timeBase, 77) << "a refused file leaves the record untouched";
    }
}

TEST(TraceFile, IndexesCheckedAgainstTheTables) {
    struct Case {
        size_t at;
        int width;
        uint64_t value;
        TraceFileError error;
    };
    const Case cases[] = {
        {2, 2, 35, TraceFileError::TimeBase},
        {2, 2, 0xFFFF, TraceFileError::TimeBase},
        {22, 2, 15, TraceFileError::Sensitivity},
        {22, 2, 0x8000, TraceFileError::Sensitivity},
        {24, 2, 3, TraceFileError::Coupling},
        {26, 4, 4, TraceFileError::Bandwidth},
        {26, 4, 0xFFFFFFFF, TraceFileError::Bandwidth},
        {4, 4, 0x7FC00000, TraceFileError::Probe},  // NaN
        {4, 4, 0, TraceFileError::Probe},
        {4, 4, 0x7F61B1E6, TraceFileError::Probe},  // 3e38
        {4, 4, 0x447A4000, TraceFileError::Probe},  // 1001
        {4, 4, 0xBF800000, TraceFileError::Probe},  // -1
        {4, 4, 0x38D1B716, TraceFileError::Probe},  // the float just below 0.0001
        {12, 8, 0x7FF0000000000000ull, TraceFileError::Position},  // infinity
        {2, 2, 0x0100 | 15, TraceFileError::TimeBase},             // the whole field counts
        {22, 2, 0x0200 | 8, TraceFileError::Sensitivity},
        {4, 4, 0xBF800000, TraceFileError::Probe},  // -1.0
    };
    SelectSensRange(40);
    for (const Case& c : cases) {
        TrcImage t = Example();
        t.put(c.at, c.value, c.width);
        TraceScale h{};
        EXPECT_EQ(ParseTraceFile(t.bytes.data(), t.bytes.size(), &h, nullptr), c.error) << c.at << " " << c.value;
        // The export refuses the same file with the same error.
        TraceFileError why = TraceFileError::None;
        EXPECT_TRUE(TraceFileToText(t.bytes.data(), t.bytes.size(), &why).empty()) << c.at << " " << c.value;
        EXPECT_EQ(why, c.error) << c.at << " " << c.value;
    }
    // The ends of the probe range are taken.
    for (float probe : {1000.0f, 0.0001f}) {
        TrcImage t = Example();
        t.putFloat(4, probe);
        TraceScale h{};
        EXPECT_EQ(ParseTraceFile(t.bytes.data(), t.bytes.size(), &h, nullptr), TraceFileError::None) << probe;
        EXPECT_EQ(h.probeCoefficient, probe);
    }
    // A position far off screen is held to the channel offset's range (ten
    // divisions either way, 220 counts) rather than refused.
    const double positions[][2] = {{1e9, 220.0},     {1e300, 220.0},    {2147483648.0, 220.0},
                                   {-1e300, -220.0}, {-220.5, -220.0}, {219.5, 219.5}};
    for (const auto& p : positions) {
        TrcImage t = Example();
        t.putDouble(12, p[0]);
        TraceScale h{};
        ASSERT_EQ(ParseTraceFile(t.bytes.data(), t.bytes.size(), &h, nullptr), TraceFileError::None) << p[0];
        EXPECT_DOUBLE_EQ(h.position, p[1]) << p[0];
    }
}

// The four unit letters come back as they stand ("VOLT", not "VOL"); the
// export's header line shows them all.
TEST(TraceFile, FourUnitLettersAreKept) {
    SelectSensRange(40);
    TrcImage t = Example();
    std::memcpy(&t.bytes[30], "VOLT", 4);
    TraceScale h{};
    ASSERT_EQ(ParseTraceFile(t.bytes.data(), t.bytes.size(), &h, nullptr), TraceFileError::None);
    EXPECT_EQ(std::string(h.unitText, 4), "VOLT");
    const std::string text = TraceFileToText(t.bytes.data(), t.bytes.size());
    EXPECT_EQ(text.substr(0, text.find('\n')), "t (s)     \tVOLT");
}

TEST(TraceFileText, HeaderLinesAndValues) {
    SelectSensRange(40);
    TrcImage t = Example();
    t.putFloat(4, 1.0f);
    t.putDouble(12, 0.0);
    const std::string text = TraceFileToText(t.bytes.data(), t.bytes.size());
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 50001u);
    EXPECT_EQ(lines[0], "t (s)     \tmV");
    EXPECT_EQ(lines[1], "   0.000000e+00\t0.000000");
    EXPECT_EQ(lines[2], "   2.000000e-08\t1.000000");    // 0x0840, one division up at 1 V/div
    EXPECT_EQ(lines[3], "   4.000000e-08\t0.500000");    // 0x0820
    EXPECT_EQ(lines[4], "   6.000000e-08\t31.984375");   // 0x0FFF
    EXPECT_EQ(lines[5], "   8.000000e-08\t928.015625");  // 0xF001 read whole: (61441 - 2048) / 64
    EXPECT_EQ(lines[6], "   1.000000e-07\t-32.000000");  // 0x0000
    EXPECT_EQ(lines[50000], "   9.999800e-04\t0.000000");
}

TEST(TraceFileText, ProbeAndPosition) {
    SelectSensRange(40);
    TrcImage t = Example();  // probe 10, position -33.5 (= -1.5227 div)
    t.putDouble(12, -22.0);  // one division down
    const std::string text = TraceFileToText(t.bytes.data(), t.bytes.size());
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_EQ(line, "   0.000000e+00\t10.000000");  // 10 x 1 V x (0 - (-1))
    std::getline(in, line);
    EXPECT_EQ(line, "   2.000000e-08\t20.000000");
}

// The export refuses a file of the wrong size as the recall does, and takes a
// good one.
TEST(TraceFileText, SizeRefusedAsByTheRecall) {
    SelectSensRange(40);
    TrcImage t = Example();
    TraceFileError why = TraceFileError::None;
    EXPECT_TRUE(TraceFileToText(t.bytes.data(), 100033, &why).empty());
    EXPECT_EQ(why, TraceFileError::Size);
    EXPECT_FALSE(TraceFileToText(t.bytes.data(), t.bytes.size(), &why).empty());
    EXPECT_EQ(why, TraceFileError::None);
}

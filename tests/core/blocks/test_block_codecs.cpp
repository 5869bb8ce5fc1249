// Definite-length blocks, capture words, error-queue checks and the small
// texts of the block transfers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DefiniteBlock.h"

namespace {
// Views the string's bytes as uint8_t without copying; the pointer holds only while the string
// lives unchanged.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
}  // namespace

TEST(DefiniteBlock, HeaderTable) {
    struct Case {
        std::string bytes;
        bool ok;
        size_t offset, length;
    };
    // The cases fit a header of '#', one digit d giving the count of length digits, d length
    // digits, the data, then two terminator bytes. The offset is 2 + d: "#210" gives offset 4 and
    // length 10.
    const std::vector<Case> cases = {
        {std::string("#15abcde\n\n"), true, 3, 5},
        {std::string("#210") + std::string(10, 'x') + "\r\n", true, 4, 10},
        {std::string("#3572") + std::string(572, '\0') + "\n\n", true, 5, 572},
        {std::string("#10\n\n"), true, 3, 0},
        {std::string("#15abcde\n"), false, 0, 0},     // one terminator byte short
        {std::string("#15abcd"), false, 0, 0},        // data short
        {std::string("#05abcde\n\n"), false, 0, 0},   // no length digits
        {std::string("#A5abcde\n\n"), false, 0, 0},   // d not a digit
        {std::string("15abcde\n\n"), false, 0, 0},    // no "#"
        {std::string("#2x5abcde\n\n"), false, 0, 0},  // a length digit that is not one
        {std::string("#2-5abcde\n\n"), false, 0, 0},
        {std::string("#9"), false, 0, 0},  // digits missing
        {std::string("#"), false, 0, 0},
        {std::string(""), false, 0, 0},
        {std::string("#9999999999"), false, 0, 0},  // nine digits claim far more than came
    };
    for (const Case& c : cases) {
        // Preset to 99 so that a parse reporting success without writing its results fails the
        // comparison; the results are checked only when success is expected.
        size_t offset = 99, length = 99;
        EXPECT_EQ(ParseDefiniteBlock(Bytes(c.bytes), c.bytes.size(), &offset, &length), c.ok) << c.bytes;
        if (c.ok) {
            EXPECT_EQ(offset, c.offset) << c.bytes;
            EXPECT_EQ(length, c.length) << c.bytes;
        }
    }
}

TEST(DefiniteBlock, SentHeaders) {
    // The header is '#', the digit count from DecimalDigits, then the length: 100000 has six
    // digits, giving "#6100000". Zero still takes one digit, so "#10".
    EXPECT_EQ(BlockHeader(100000), "#6100000");
    EXPECT_EQ(BlockHeader(572), "#3572");
    EXPECT_EQ(BlockHeader(0), "#10");
    EXPECT_EQ(BlockHeader(319), "#3319");
    EXPECT_EQ(DecimalDigits(9), 1);
    EXPECT_EQ(DecimalDigits(10), 2);
    EXPECT_EQ(DecimalDigits(100034), 6);
}

TEST(CaptureWords, Conversion) {
    struct Case {
        uint8_t high, low;
        uint16_t fill, stored;
    };
    // The cases fit one rule: the two bytes form a word, and the word's low 12 bits are taken from
    // 4096. So 0x08,0x40 gives 0x840 = 2112 and 4096 − 2112 = 1984. When the low 12 bits are 0, as
    // in 0x10,0x00, the fill is stored instead.
    const Case cases[] = {
        {0x08, 0x00, 0, 2048}, {0x0F, 0xFF, 0, 1}, {0x10, 0x00, 0, 0},       {0x00, 0x00, 0, 0},
        {0xF0, 0x01, 0, 4095}, {0x10, 0x00, 7, 7}, {0x00, 0x00, 2048, 2048}, {0x08, 0x40, 0, 1984},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureWordFromInstrument(c.high, c.low, c.fill), c.stored) << int(c.high) << " " << int(c.low);
}

TEST(CaptureWords, MissingWordsBecomeTheFill) {
    std::vector<uint8_t> bytes = {0x08, 0x00, 0x0F, 0xFF, 0x08};  // two whole words and half a third
    std::vector<uint16_t> words(kCaptureWords, 1234);
    // Five bytes make two whole words. The odd fifth byte and every word after it take the fill 9,
    // replacing the 1234 preset.
    DecodeCaptureWords(bytes.data(), bytes.size(), words.data(), 9);
    EXPECT_EQ(words[0], 2048);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], 9);
    EXPECT_EQ(words[49999], 9);
}

TEST(ErrorChecks, LetterCase) {
    struct Case {
        const char* reply;
        bool file, anyCase, failure;
    };
    // File holds only for the exact unquoted "0,No error"; anyCase also accepts quotes and any
    // letter case. Failure needs a nonzero code followed by a comma, as in -256 and +12, so
    // "000,Nothing" and a bare "-300" do not count.
    const Case cases[] = {
        {"0,No error\n\n", true, true, false},
        {"0,\"No error\"\n\n", false, true, false},
        {"0,no error\n\n", false, true, false},
        {"0,NO ERROR", false, true, false},
        {"-256,\"File name not found\"\n\n", false, false, true},
        {"-300,\"Device-specific error; memory erase failed\"\n\r", false, false, true},
        {"+12,\"Instrument busy\"", false, false, true},
        {"000,Nothing", false, false, false},
        {"-300", false, false, false},
        {"", false, false, false},
        {"No erro", false, false, false},
        {"ERASED", false, false, false},
    };
    for (const Case& c : cases) {
        const std::string r = c.reply;
        EXPECT_EQ(ReplyHoldsFileNoError(r.data(), r.size()), c.file) << c.reply;
        EXPECT_EQ(ReplyHoldsNoErrorAnyCase(r.data(), r.size()), c.anyCase) << c.reply;
        EXPECT_EQ(ReplyReportsError(r.data(), r.size()), c.failure) << c.reply;
    }
    // A text ends at its first NUL: bytes after it are not searched.
    const std::string hidden(
        "x\0"
        "0,No error",
        12);
    EXPECT_FALSE(ReplyHoldsFileNoError(hidden.data(), hidden.size()));
}

TEST(FileNames, TemporaryNameAndFileNamePart) {
    // Only the last path component's extension is kept, taken from its last dot: "run.1.trc" keeps
    // ".trc". The dot in "dir.d" is ignored, so "/tmp/dir.d/noext" gets no extension.
    EXPECT_EQ(TemporaryInstrumentFileName("/home/u/traces/run.1.trc"), "TEMP_FILE.trc");
    EXPECT_EQ(TemporaryInstrumentFileName("C:\\data\\A.TRC"), "TEMP_FILE.TRC");
    EXPECT_EQ(TemporaryInstrumentFileName("/tmp/noext"), "TEMP_FILE");
    EXPECT_EQ(TemporaryInstrumentFileName("/tmp/dir.d/noext"), "TEMP_FILE");
    EXPECT_EQ(FileNamePart("C:\\data\\A.TRC"), "A.TRC");
    EXPECT_EQ(FileNamePart("/home/u/B.cfg"), "B.cfg");
    EXPECT_TRUE(SafeInstrumentFileName("TEMP_FILE.TRC"));
    // Names holding a quote or a carriage return are refused, and so is the empty name.
    EXPECT_FALSE(SafeInstrumentFileName("A.TRC\"\r*RST"));
    EXPECT_FALSE(SafeInstrumentFileName("A\rB"));
    EXPECT_FALSE(SafeInstrumentFileName(""));
}

TEST(Firmware, HeaderAndUsbPieces) {
    // A 100016-byte file: 100000 bytes after its first 16.
    const std::string header = LoadFlashHeader(100000);
    EXPECT_EQ(header, "*CLS\rZC:LOADS #6100000");
    // The header is 22 bytes, so the total is 22 + 100000 + 1 = 100023: five chunks of 20000 and a
    // last one of 23. A size below the chunk size gives one chunk, and zero gives none.
    const size_t total = header.size() + 100000 + 1;
    EXPECT_EQ(UploadChunkSizes(total, 20000), (std::vector<size_t>{20000, 20000, 20000, 20000, 20000, 23}));
    EXPECT_EQ(UploadChunkSizes(19999, 20000), (std::vector<size_t>{19999}));
    EXPECT_EQ(UploadChunkSizes(0, 20000), (std::vector<size_t>{}));
}

TEST(WifiRecords, SetCommandLength) {
    const std::string value(316, 'A');
    // The record is "S3\n" plus the 316-byte value, 319 bytes, hence "#3319". The prefix with that
    // header is 30 bytes, followed by the record and a closing '\r': 350 bytes in all.
    const std::string command = WifiSetCommand(WifiRecordText("S3", value.data(), value.size()));
    EXPECT_EQ(command.substr(0, 30), "*CLS\r:SYST:COMM:WIFI:SET #3319");
    EXPECT_EQ(command.substr(30, 3), "S3\n");
    EXPECT_EQ(command.back(), '\r');
    EXPECT_EQ(command.size(), 30 + 319 + 1u);
}

// Identification replies and number formatting for commands.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "link/ProgAveugle.h"
#include "link/communication.h"

// The reply is split at ", " into model, version part and serial. The number after "v", up to the
// first slash, gives 2.31, and the text after the second slash gives "HW1". The model number is
// the digits that follow "ZRN".
TEST(Identification, PartsOfAWellFormedReply) {
    const std::string reply = "ZRN40, v2.31/2311/HW1, ZR40001\n\r";
    Identification id;
    EXPECT_TRUE(ParseIdentification(reply.data(), reply.size(), &id));
    EXPECT_STREQ(id.modelName, "ZRN40");
    EXPECT_DOUBLE_EQ(id.firmwareVersion, 2.31);
    EXPECT_STREQ(id.identityExtra, "HW1");
    EXPECT_STREQ(id.serialNumber, "ZR40001");
    EXPECT_EQ(id.modelNumber, 40);
}

TEST(Identification, VersionReadWhateverTheLocale) {
    // Querying with nullptr changes nothing. The result is copied into a string because a later
    // setlocale call may overwrite the text the returned pointer shows.
    const std::string keep = std::setlocale(LC_NUMERIC, nullptr) ? std::setlocale(LC_NUMERIC, nullptr) : "C";
    // Where that locale is missing, setlocale fails, the locale stays as it was, and the check
    // below still holds.
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");  // a decimal comma where installed
    const std::string reply = "ZRN30, v1.75/x/E, S\n\r";
    Identification id;
    EXPECT_TRUE(ParseIdentification(reply.data(), reply.size(), &id));
    EXPECT_DOUBLE_EQ(id.firmwareVersion, 1.75);
    // Putting the starting locale back keeps the decimal comma from reaching later tests in the
    // same process.
    std::setlocale(LC_NUMERIC, keep.c_str());
}

TEST(Identification, LongPartsAreCutToTheirFields) {
    // The model part is 15 characters, the extra part 15 and the serial 28. They are kept as 9, 9
    // and 19. The model number is still 30, read from the "ZRN30" at the start despite the letters
    // after it.
    const std::string reply = "ZRN30ABCDEFGHIJ, v1.5/x/EXTRAEXTRAEXTRA, SERIAL-0123456789-0123456789\n\r";
    Identification id;
    EXPECT_TRUE(ParseIdentification(reply.data(), reply.size(), &id));
    EXPECT_EQ(std::strlen(id.modelName), 9u);
    EXPECT_EQ(std::strlen(id.identityExtra), 9u);
    EXPECT_EQ(std::strlen(id.serialNumber), 19u);
    EXPECT_EQ(id.modelNumber, 30);
}

TEST(Identification, IncompleteRepliesKeepWhatWasFound) {
    struct Case {
        const char* reply;
        const char* model;
        int number;
    } cases[] = {
        {"ZRN10\n\r", "ZRN10", 10},       {"ZRN10, 2.0/a/b, c", "ZRN10", 10}, {"", "", 0},
        {"HELLO, v1/a/b, c", "HELLO", 0}, {"ZRN, v1/a/b, c", "ZRN", 0},
    };
    // The return value is ignored: each case checks only what the parser stored. This covers a
    // bare model, a version without "v", an empty reply, a name without "ZRN" and a "ZRN" with no
    // digits.
    for (const auto& c : cases) {
        Identification id;
        ParseIdentification(c.reply, std::strlen(c.reply), &id);
        EXPECT_STREQ(id.modelName, c.model) << c.reply;
        EXPECT_EQ(id.modelNumber, c.number) << c.reply;
    }
    Identification id;
    // A null reply of length zero is refused outright.
    EXPECT_FALSE(ParseIdentification(nullptr, 0, &id));
}

TEST(Identification, OnlyTheFamilysModelsAreKnown) {
    struct Case {
        const char* reply;
        bool known;
    } cases[] = {
        {"ZRN40, v1.06/a/b, SN1", true},  {"ZRN30, v1/a/b, c", true},     {"ZRN10, v1/a/b, c", true},
        {"ZRN40WL, v1/a/b, c", true},     {"ZRN20, v1/a/b, c", false},    {"ZRN, v1/a/b, c", false},
        {"\x7f\x01?garbage", false},     {"HELLO, v1/a/b, c", false},    {"", false},
    };
    // Only models 40, 30, 10 and 40WL are known. A ZRN20, a bare "ZRN", bytes that are not text
    // and an empty reply all give false.
    for (const auto& c : cases) {
        Identification id;
        ParseIdentification(c.reply, std::strlen(c.reply), &id);
        EXPECT_EQ(IdentifiesKnownModel(id), c.known) << c.reply;
    }
}

TEST(InstrumentNumbers, PlainDecimalWithEnoughDigits) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {1e-9, "0.000000001"},
        {2.5e-7, "0.00000025"},
        {3e-6, "0.000003"},
        {-0.000001, "-0.000001"},
        {0.1 + 0.2, "0.3"},
        {1234.5678, "1234.5678"},
        {-0.0, "0"},
    };
    // Numbers are written without exponents, even 1e-9. 0.1 + 0.2 comes out as "0.3", so the digit
    // count hides the binary rounding. -0.0 gives "0", with no sign.
    for (const auto& c : cases) EXPECT_EQ(FormatInstrumentNumber(c.value), c.text) << c.value;
}

TEST(InstrumentNumbers, IndependentOfTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string keep = previous ? previous : "C";
    // Each locale uses a decimal comma. If neither is installed, the check is skipped rather than
    // failed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(FormatInstrumentNumber(1.5), "1.5");
    }
    std::setlocale(LC_NUMERIC, keep.c_str());
}

TEST(ReplyTexts, CutAndDottedChecks) {
    // The reply's "\n\r" ending is removed: 13 bytes give the 11-character address. A 1-byte reply
    // leaves nothing.
    EXPECT_EQ(CutReply("192.168.1.2\n\r", 13), "192.168.1.2");
    EXPECT_EQ(CutReply("x", 1), "");
    // Four groups of up to three digits are accepted, with leading zeros allowed. Three groups, or
    // four-digit groups, are refused.
    EXPECT_TRUE(AcceptDottedText("192.168.001.100"));
    EXPECT_FALSE(AcceptDottedText("192.168.1"));
    EXPECT_FALSE(AcceptDottedText("1234.1234.1234.1234"));
    int v = 0;
    // The answer is read as hex, giving 0x3337. ~0x3337 & 0x333F keeps the bits of 0x333F that are
    // missing from it: 0x0008, so 8.
    EXPECT_TRUE(ParseSelfTestAnswer("3337", &v));
    EXPECT_EQ(~v & 0x333F, 8);
    EXPECT_FALSE(ParseSelfTestAnswer("zz", &v));
}

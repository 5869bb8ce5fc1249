// Letter case in names, folded alike under every system locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/FirmwareFile.h"
#include "core/NameCase.h"

namespace {

// Runs each test once per listed locale, switching the whole process locale while the test runs.
class NameCase : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The string setlocale returns may be overwritten by later calls, so it is copied before
        // switching.
        before_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, before_.c_str()); }
    std::string before_;
};

TEST_P(NameCase, TheLettersAToZOnly) {
    EXPECT_TRUE(EndsWithIgnoringCase("Demo.INI", ".ini"));
    EXPECT_TRUE(EndsWithIgnoringCase("Lab.ini", ".INI"));
    EXPECT_TRUE(SameIgnoringCase("PDF PRINTER", "pdf printer"));
    EXPECT_TRUE(StartsWithIgnoringCase("-CONFIG", "-conf"));
    // ".Ini" starts at offset 5 in "Bench.Ini.old".
    EXPECT_EQ(FindIgnoringCase("Bench.Ini.old", ".ini"), 5u);
    EXPECT_EQ(AsciiUpperText("tcpip0::instr"), "TCPIP0::INSTR");
    EXPECT_EQ(AsciiLowerText("IIİı"), "iiİı");  // other letters stay as they are
    EXPECT_FALSE(SameIgnoringCase("I", "ı"));
    EXPECT_FALSE(EndsWithIgnoringCase("ini", ".ini"));
}

TEST_P(NameCase, FirmwareModelInAnyCase) {
    // The model check accepts a lower-case prefix followed by more letters.
    EXPECT_TRUE(ModeleZRN40("zrn40WL"));
    EXPECT_FALSE(ModeleZRN40("ZRN30"));
}

INSTANTIATE_TEST_SUITE_P(Systems, NameCase, ::testing::Values("C", "tr_TR.UTF-8", "en_US.UTF-8", "fa_IR.UTF-8"));

}  // namespace

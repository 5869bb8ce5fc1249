// The per-instrument record: text copies, defaults and window clamping.
#include <gtest/gtest.h>

#include <cstring>

#include "core/SetupRecord.h"

// A ten-byte field pre-filled with 'x' shows every byte CopierTexte leaves behind. A short text is
// copied and the rest of the field is zeroed. A longer text keeps nine characters plus the
// terminator. A copy stops at an embedded NUL.
TEST(SetupRecordText, CopiesAreCutAndTerminated) {
    char field[10];
    std::memset(field, 'x', sizeof field);
    CopierTexte(field, "ZRN40");
    EXPECT_STREQ(field, "ZRN40");
    EXPECT_EQ(field[9], 0);  // the rest is cleared, nothing stale after the text
    // Thirteen characters go into ten bytes: only "012345678" stays, and the last byte holds the
    // terminator.
    CopierTexte(field, "0123456789ABC");
    EXPECT_STREQ(field, "012345678");
    // The view holds five bytes with a NUL at index 2, so the copy ends there and byte 3 is zero,
    // not 'c'.
    CopierTexte(field, std::string_view("ab\0cd", 5));
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(field[3], 0);
}

// DefautsSetup fills the placeholder identity texts, the folders from the given path, and the
// window geometry. The fct folder is the path plus "/FCT". Fields set beforehand (serial, model
// number, operator) must survive the call.
TEST(SetupRecordDefaults, NewRecordFieldsAndOthersKept) {
    SetupRecord r{};
    CopierTexte(r.serialNumber, "SN1");
    r.modelNumber = 30;
    r.mathOperator = 3;
    DefautsSetup(r, "/data/Calvendor_VX");
    EXPECT_STREQ(r.modelName, "NONAME");
    EXPECT_STREQ(r.identityExtra, "xxx");
    EXPECT_STREQ(r.macAddress, "xx-xx-xx-xx-xx-xx");
    EXPECT_STREQ(r.setupFolder, "/data/Calvendor_VX");
    EXPECT_STREQ(r.traceFolder, "/data/Calvendor_VX");
    EXPECT_STREQ(r.firmwareFolder, "/data/Calvendor_VX");
    EXPECT_STREQ(r.fctFolder, "/data/Calvendor_VX/FCT");
    // Each row is top, left, height, width, one per window index read by the loop.
    const int expected[7][4] = {{30, 5, 0, 0},      {30, 516, 380, 600}, {445, 516, 380, 600}, {520, 25, 360, 440},
                                {390, 5, 464, 440}, {440, 450, 0, 0},    {440, 40, 0, 0}};
    for (int k = 0; k < GEOM_COUNT; ++k) {
        EXPECT_EQ(r.windowGeometry[k].top, expected[k][0]) << k;
        EXPECT_EQ(r.windowGeometry[k].left, expected[k][1]) << k;
        EXPECT_EQ(r.windowGeometry[k].height, expected[k][2]) << k;
        EXPECT_EQ(r.windowGeometry[k].width, expected[k][3]) << k;
    }
    EXPECT_STREQ(r.serialNumber, "SN1");
    EXPECT_EQ(r.modelNumber, 30);
    EXPECT_EQ(r.mathOperator, 3);
    // A folder longer than its field is cut, never left unterminated.
    DefautsSetup(r, std::string(400, 'd'));
    // A 400-character path fills a 300-byte field to 299 characters. The fct folder stops at 299
    // too, so the "/FCT" suffix is cut along with it.
    EXPECT_EQ(strlen(r.setupFolder), 299u);
    EXPECT_EQ(strlen(r.fctFolder), 299u);
}

// The cases show the rule: top is held to at least 20 and at most the screen height, and left to 0
// up to the screen width minus 20 (1280 - 20 = 1260). Height and width are never touched.
TEST(SetupRecordClamp, PositionsWithinTheScreen) {
    struct Case {
        int top, left, height, width;
        int screenH, screenW;
        int wantTop, wantLeft;
    };
    const Case cases[] = {
        {5, 10, 1, 2, 1024, 1280, 20, 10},
        {30, 3000, 1, 2, 1024, 1280, 30, 1260},
        {30, -4, 1, 2, 1024, 1280, 30, 0},
        {5000, 1260, 1, 2, 1024, 1280, 1024, 1260},
        {-100, 1261, 1, 2, 1024, 1280, 20, 1260},
        {5000, 5000, 1, 2, 0, 0, 5000, 5000},  // screen not measured: no upper bound
    };
    for (const Case& c : cases) {
        SetupRecord r{};
        // Every window gets the same geometry, so each entry of the array is checked against one
        // expectation.
        for (auto& g : r.windowGeometry) g = {c.top, c.left, c.height, c.width};
        BornerPositionsFenetres(r, c.screenH, c.screenW);
        for (const auto& g : r.windowGeometry) {
            EXPECT_EQ(g.top, c.wantTop);
            EXPECT_EQ(g.left, c.wantLeft);
            EXPECT_EQ(g.height, c.height);
            EXPECT_EQ(g.width, c.width);
        }
    }
}

// The automatic-measurement window against a simulated instrument: opening
// and closing with ":MEAS:AUTO", the 19 texts of a block, the colour of the
// measured channel, faulty blocks, and its place on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include "core/MeasurementBlock.h"
#include "core/TraceMath.h"
#include "platform/ui/uitest.h"
#include "windows/common/EntryPoints.h"
#include "windows/panel/MeasurementWindow.h"
#include "support/panel_fixture.h"
#include "support/patience.h"

namespace {

// Writes the high byte first, so the block's big-endian order holds: a source of 1 becomes the
// bytes 00 01.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
// Shifts by 24, 16, 8 and then 0, so the most significant byte lands first: the mask 0x4040
// becomes 00 00 40 40.
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// The float's bit pattern is copied with memcpy rather than cast, then written big-endian like any
// 32-bit word, so the reader must reassemble the bytes before taking them as a float.
void PutF32(uint8_t* p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(p, v);
}
// Same as PutF32 for eight bytes, shifting from 56 down to 0.
void PutF64(uint8_t* p, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

// A block as the instrument sends it: big-endian, 96 bytes.
struct Block {
    // Zero-initialised, so every field a test leaves alone reads as 0. The layout these tests rely
    // on is the source at 0, the validity mask at 4, doubles at 8 and 16, fourteen floats from 24
    // to 76, a 32-bit word at 80 and a double at 88.
    uint8_t bytes[96] = {};
    // Only the source and the validity mask are set here. Each test writes its values at their
    // offsets afterwards.
    explicit Block(uint16_t source, uint32_t valid) {
        Put16(bytes, source);
        Put32(bytes + 4, valid);
    }
};

class MeasurementWindow : public ctrltest::CtrlPanelAtSim {
protected:
    // A test that leaves the window open has it closed under the DialCom token before the base
    // teardown runs, so the next test starts with FenPrinc[FenMeas] at 0.
    void TearDown() override {
        if (FenPrinc[FenMeas].load() > 0) {
            DialComGuard token;
            ClosePanelMeas();
        }
        CtrlPanelAtSim::TearDown();
    }
    // Returns the panel handle from CreatePanelMeas, and the tests treat any value above 0 as
    // opened. The token is held only for the creation.
    int Open() {
        DialComGuard token;
        return CreatePanelMeas();
    }
    // Stays -1 if the attribute cannot be read, so a missing control never matches a trace colour.
    int Colour(int panel, int control) const {
        int c = -1;
        GetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, &c);
        return c;
    }
};

TEST_F(MeasurementWindow, OpensAsksTheInstrumentAndShowsABlock) {
    Build(SimModel::ZRN40);
    ClearLog();
    const int meas = Open();
    ASSERT_GT(meas, 0);
    EXPECT_EQ(FenPrinc[FenMeas].load(), meas);
    EXPECT_EQ(MesuresAutoAffichees.load(), 1);
    // Opening sends ":MEAS:AUTO 1" exactly once, and the window flags itself shown in
    // MesuresAutoAffichees.
    EXPECT_EQ(Sent(":MEAS:AUTO"), (std::vector<std::string>{":MEAS:AUTO 1"}));
    EXPECT_EQ(uitest::Text(meas, 29), "Vmin =");

    // The mask has two bits set, for the two values written below. Only period is written, yet F
    // is shown: 1 / 0.002 s gives 500 Hz, so the frequency is derived from the period. 0.0123 V is
    // scaled to " 12.300 mV".
    Block b(0, 0x4040);
    PutF64(b.bytes + 8, 0.0123);   // vrms
    PutF32(b.bytes + 56, 0.002f);  // period
    LectureMesuresAutomatiques(b.bytes);
    EXPECT_EQ(uitest::Text(meas, 26), " 12.300 mV");  // Vrms
    EXPECT_EQ(uitest::Text(meas, 6), " 2.0000 ms");   // T
    EXPECT_EQ(uitest::Text(meas, 7), " 500.00 Hz");   // F
    // Every control whose value has no valid bit shows "----".
    for (int c : {20, 21, 22, 23, 24, 25, 27, 28, 39, 2, 3, 4, 5, 8, 9, 10})
        EXPECT_EQ(uitest::Text(meas, c), "----") << c;
    // Only the low 24 bits are compared, so any bits above the RGB value do not count. Source 0
    // gives these controls CouleurTrace[0].
    for (int c : {29, 20, 11, 2}) EXPECT_EQ(Colour(meas, c) & 0xFFFFFF, CouleurTrace[0]) << c;
}

TEST_F(MeasurementWindow, SourceChangeRecoloursOnceAndFaultyBlocksKeepTheTexts) {
    Build(SimModel::ZRN40);
    const int meas = Open();
    ASSERT_GT(meas, 0);
    // The source at byte 0 picks the channel: 0 paints in CouleurTrace[0] and 1 in
    // CouleurTrace[1]. Only the first change is checked against the colour table.
    Block ch1(0, 0x1);
    PutF32(ch1.bytes + 24, -0.25f);  // vmin
    LectureMesuresAutomatiques(ch1.bytes);
    EXPECT_EQ(uitest::Text(meas, 20), "-250.00 mV");
    Block ch2(1, 0x1);
    PutF32(ch2.bytes + 24, 1.5f);
    LectureMesuresAutomatiques(ch2.bytes);
    EXPECT_EQ(uitest::Text(meas, 20), " 1.5000 V");
    for (int c : {29, 20, 38, 39, 19, 10}) EXPECT_EQ(Colour(meas, c), CouleurTrace[1]) << c;
    // A reply without a block keeps the texts and their colour.
    LectureMesuresAutomatiques(nullptr);
    EXPECT_EQ(uitest::Text(meas, 20), " 1.5000 V");
    EXPECT_EQ(Colour(meas, 20), CouleurTrace[1]);
    // A source past the colour table: texts shown, colours left alone.
    Block odd(0xFFFF, 0x1);
    PutF32(odd.bytes + 24, 2.5f);
    LectureMesuresAutomatiques(odd.bytes);
    EXPECT_EQ(uitest::Text(meas, 20), " 2.5000 V");
    EXPECT_EQ(Colour(meas, 20), CouleurTrace[1]);
    // Values that are not finite show "----".
    Block inf(1, 0x1 | 0x4000);
    PutF32(inf.bytes + 24, std::numeric_limits<float>::infinity());
    PutF32(inf.bytes + 56, 0.0f);
    LectureMesuresAutomatiques(inf.bytes);
    EXPECT_EQ(uitest::Text(meas, 20), "----");
    EXPECT_EQ(uitest::Text(meas, 7), "----");
}

TEST_F(MeasurementWindow, CursorNoteFollowsTheCursorMode) {
    Build(SimModel::ZRN40);
    const int meas = Open();
    // With cursorMode 0x10 the note at control 40 is hidden. With 0x11, bit 0x1 set as well, it is
    // shown after the next block.
    data.cursorMode = 0x10;
    LectureMesuresAutomatiques(Block(0, 0).bytes);
    EXPECT_FALSE(uitest::WidgetVisible(meas, 40));
    data.cursorMode = 0x11;
    LectureMesuresAutomatiques(Block(0, 0).bytes);
    EXPECT_TRUE(uitest::WidgetVisible(meas, 40));
}

TEST_F(MeasurementWindow, KeptPlaceIsBroughtBackOntoTheScreen) {
    Build(SimModel::ZRN40);
    ::Setup.windowGeometry[GEOM_MEASUREMENTS].top = 50000;
    ::Setup.windowGeometry[GEOM_MEASUREMENTS].left = -300;
    const int meas = Open();
    int top = 0, left = 0, screenW = 0, screenH = 0, monitor = 0, h = 0, w = 0;
    GetPanelAttribute(meas, ATTR_TOP, &top);
    GetPanelAttribute(meas, ATTR_LEFT, &left);
    GetPanelAttribute(meas, ATTR_HEIGHT, &h);
    GetPanelAttribute(meas, ATTR_WIDTH, &w);
    GetPrimaryMonitor(&monitor);
    GetMonitorAttribute(monitor, ATTR_WIDTH_MONITOR, &screenW);
    GetMonitorAttribute(monitor, ATTR_HEIGHT_MONITOR, &screenH);
    ASSERT_GT(screenH, 0);
    EXPECT_GE(left, 0);
    EXPECT_LE(top + h, screenH);
    EXPECT_GE(top, 0);
    // Closing keeps the place.
    {
        DialComGuard token;
        ClosePanelMeas();
    }
    // Closing writes the corrected top and left back into Setup, not the off-screen values it
    // started from.
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MEASUREMENTS].top, top);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MEASUREMENTS].left, left);
}

TEST_F(MeasurementWindow, CloseBoxSwitchesTheMeasurementsOff) {
    Build(SimModel::ZRN40);
    // Bit 0x10 stands for the automatic measurements. Closing with the close box must clear only
    // it, turning 0x11 into 0x1, and also uncheck menu item 35.
    data.cursorMode = 0x11;
    const int meas = Open();
    SetMenuBarAttribute(CtrlSMenuBar, 35, ATTR_CHECKED, 1);
    ClearLog();
    uitest::ClosePanel(meas);
    // The close box is delivered as an event, so the queue is run before the results are checked.
    uitest::ProcessEvents(10);
    EXPECT_EQ(FenPrinc[FenMeas].load(), 0);
    EXPECT_EQ(MesuresAutoAffichees.load(), 0);
    EXPECT_EQ(data.cursorMode, 0x1);
    int checked = -1;
    GetMenuBarAttribute(CtrlSMenuBar, 35, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(Sent(":MEAS:AUTO"), (std::vector<std::string>{":MEAS:AUTO 0"}));
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(MeasurementWindow, DisplayStartReopensItAndTheRepliesFillIt) {
    // The prepare step sets bit 0x10 before the build, which makes LancerAffichageTrace open the
    // measurement window by itself.
    Build(SimModel::ZRN40, [] { data.cursorMode = 0x10; });
    ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 440, 640};
    ClearLog();
    LancerAffichageTrace();
    const int meas = FenPrinc[FenMeas].load();
    ASSERT_GT(meas, 0);
    EXPECT_EQ(Sent(":MEAS:AUTO"), (std::vector<std::string>{":MEAS:AUTO 1"}));
    // The instrument's blocks now follow the traces and reach the window.
    testsupport::Eventually([&] { return uitest::Text(meas, 26) != "----"; }, [] { uitest::ProcessEvents(10); });
    const std::string vrms = uitest::Text(meas, 26);
    EXPECT_TRUE(vrms.size() > 2 && vrms.back() == 'V') << vrms;
    ClearLog();
    FermerAffichageTrace();
    EXPECT_EQ(FenPrinc[FenMeas].load(), 0);
    EXPECT_EQ(Sent(":MEAS:AUTO"), (std::vector<std::string>{":MEAS:AUTO 0"}));
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(MeasurementWindow, PicturesInTwoLanguages) {
    Build(SimModel::ZRN40);
    // Mask 0x3FFFF marks every value valid, so every control holds real text for the picture and
    // the fit check.
    Block b(1, 0x3FFFF);
    const float floats[14] = {-1.02f, 1.01f,  2.03f,   -0.98f,  0.99f, 1.97f,   0.0512f,
                              0.031f, 0.001f, 0.0005f, 0.0005f, 0.5f,  2.1e-6f, 2.3e-6f};
    PutF64(b.bytes + 8, 0.7031);
    PutF64(b.bytes + 16, -0.0123);
    for (int i = 0; i < 14; ++i) PutF32(b.bytes + 24 + 4 * i, floats[i]);
    Put32(b.bytes + 80, 12);
    PutF64(b.bytes + 88, 0.00042);
    // Each pass opens the window in its language, feeds the same block, grabs it and closes it
    // again, so the two pictures differ only in language.
    for (int language : {LANG_ENGLISH, LANG_FRENCH}) {
        LangueAppli = language;
        const int meas = Open();
        LectureMesuresAutomatiques(b.bytes);
        uitest::ProcessEvents(10);
        const QImage img = uitest::GrabPanel(meas);
        EXPECT_FALSE(img.isNull());
        const char* dir = std::getenv("ZRN_PICTURE_DIR");
        if (dir != nullptr)
            img.save(QString::fromUtf8(dir) +
                     (language == LANG_ENGLISH ? "/measurements-en.png" : "/measurements-fr.png"));
        // Every value fits its control: the widget shows the whole text.
        for (int c : {20, 21, 22, 26, 27, 39, 2, 3, 6, 7, 8})
            EXPECT_EQ(uitest::WidgetText(meas, c), uitest::Text(meas, c)) << c;
        DialComGuard token;
        ClosePanelMeas();
    }
}

}  // namespace

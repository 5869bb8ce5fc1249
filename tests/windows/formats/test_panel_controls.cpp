// The offset, trigger-level, duration and information operations on real
// panels under the offscreen platform, and what they send to the simulated
// instrument.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "windows/display/Trace.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/sim_fixture.h"
#include "windows/common/Format.h"
#include "windows/panel/ParamTrig.h"
#include "core/ScaleTables.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

namespace {

// The main panel's channel, offset and trigger controls, a duration numeric,
// and the trace window's information texts and graph.
const char kTestResource[] = R"({
  "panels": [
    { "id": 3, "title": "main", "width": 600, "height": 400, "controls": [
        { "id": 4, "kind": "toggle", "label": "CH1" },
        { "id": 5, "kind": "toggle", "label": "MEM2" },
        { "id": 8, "kind": "ring", "valueType": "int", "items": [["500mV", 7], ["1.00V", 8]] },
        { "id": 9, "kind": "ring", "valueType": "int", "items": [["500mV", 7], ["1.00V", 8]] },
        { "id": 11, "kind": "ring", "valueType": "int", "items": [["AC", 0], ["DC", 1], ["GND", 2]] },
        { "id": 12, "kind": "ring", "valueType": "int", "items": [["AC", 0], ["DC", 1], ["GND", 2]] },
        { "id": 14, "kind": "numeric", "valueType": "double", "min": -1, "max": 1, "precision": 3 },
        { "id": 15, "kind": "numeric", "valueType": "double", "min": -1, "max": 1, "precision": 3 },
        { "id": 17, "kind": "ring", "valueType": "int", "items": [["None", 0], ["20MHz", 1], ["1.5MHz", 2]] },
        { "id": 18, "kind": "ring", "valueType": "int", "items": [["None", 0], ["20MHz", 1], ["1.5MHz", 2]] },
        { "id": 31, "kind": "textmsg", "default": "" },
        { "id": 32, "kind": "numeric", "valueType": "double", "min": -1, "max": 1, "precision": 3 },
        { "id": 44, "kind": "ring", "valueType": "int", "items": [["10 dB", 0]] },
        { "id": 45, "kind": "ring", "valueType": "int", "items": [["200mV", 0]] },
        { "id": 47, "kind": "numeric", "valueType": "double", "min": -1, "max": 1, "precision": 3 },
        { "id": 48, "kind": "numeric", "valueType": "double", "min": -1, "max": 1, "precision": 3 },
        { "id": 49, "kind": "numeric", "valueType": "double", "min": -1, "max": 1, "precision": 3 },
        { "id": 60, "kind": "numeric", "label": "ns", "valueType": "double", "min": 10, "max": 20000,
          "increment": 10, "precision": 2 } ] },
    { "id": 18, "title": "trace", "width": 600, "height": 400, "controls": [
        { "id": 41, "kind": "graph", "width": 500, "height": 300, "xmin": 0, "xmax": 2500,
          "ymin": 0, "ymax": 255, "cursors": 3 },
        { "id": 53, "kind": "textmsg", "default": "ch1" },
        { "id": 54, "kind": "textmsg", "default": "math" },
        { "id": 55, "kind": "textmsg", "default": "ch2" } ] }
  ]
})";

// Starts at NaN, so a read that leaves the value unwritten gives NaN and fails any
// EXPECT_DOUBLE_EQ or EXPECT_NEAR on it instead of passing on a leftover number.
double Attr(int panel, int control, int attribute) {
    double v = std::nan("");
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
}

// Reads the label into a zeroed 512-byte buffer; the offset and duration code writes its unit
// there, such as "mV", " V", "div" or "ns".
std::string Label(int panel, int control) {
    char text[512] = "";
    GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text);
    return text;
}

// Any nonzero result counts as visible, including the starting -1 if the attribute is not written.
bool Visible(int panel, int control) {
    int v = -1;
    GetCtrlAttribute(panel, control, ATTR_VISIBLE, &v);
    return v != 0;
}

// Live CH1 at 0.5 V/div and CH2 at probe 10 x 1 V/div, both in volts.
void LiveChannels() {
    // Starts from init_par, so every field not set below keeps its default. In the model 40 table
    // chosen by SelectSensRange(40), index 7 is 0.5 V/div and index 8 is 1 V/div, so CH2 with
    // probe 10 reads 10 V/div. Memory slots of 0 keep both channels live, and the cleared
    // dataTrace holds no recalled scale.
    data = init_par;
    data.probeCh1 = 1.0f;
    data.sensitivityCh1 = 7;
    data.probeCh2 = 10.0f;
    data.sensitivityCh2 = 8;
    // Copies four bytes, so the bytes after the unit letter are zeroed along with the terminator.
    std::memcpy(data.unitCh1, "V\0\0", 4);
    std::memcpy(data.unitCh2, "V\0\0", 4);
    data.memorySlot1 = 0;
    data.memorySlot2 = 0;
    std::memset(dataTrace, 0, sizeof dataTrace);
    SelectSensRange(40);
}

class PanelTest : public linktest::LinkAtSim {
protected:
    // Saves the global Setup and DataTrace first, because the tests write to them and TearDown
    // copies them back. The resource is written to panel.uir, and panels 3 and 18 are loaded from
    // it. FenPrinc then points the panel code at these two windows, because that code looks its
    // windows up there.
    void SetUp() override {
        LinkAtSim::SetUp();
        savedSetup_ = ::Setup;
        savedDisplay_ = DataTrace;
        ASSERT_TRUE(dir_.isValid());
        const std::string path = dir_.filePath("panel.uir").toStdString();
        std::ofstream(path) << kTestResource;
        uitest::EnableScriptedPopups(true);
        main_ = LoadPanel(0, path.c_str(), 3);
        trace_ = LoadPanel(0, path.c_str(), 18);
        ASSERT_GT(main_, 0);
        ASSERT_GT(trace_, 0);
        FenPrinc[FenCtrl] = main_;
        FenPrinc[FenTrace] = trace_;
        LiveChannels();
        ::Setup.fftViewOpen = 0;
    }
    void TearDown() override {
        // Clears the window table entries so that no later test finds these panel handles.
        FenPrinc[FenCtrl] = 0;
        FenPrinc[FenTrace] = 0;
        uitest::Reset();
        ::Setup = savedSetup_;
        DataTrace = savedDisplay_;
        LinkAtSim::TearDown();
    }
    // Connects to a model 40 and clears its log.
    void Instrument() {
        StartInstrument(linktest::Model(SimModel::ZRN40));
        ASSERT_GE(Connect(), 0);
        // The log is cleared after connecting, so only the commands caused by the test body are
        // compared.
        scope->clearLog();
    }
    // Sends a marker command and checks that only `expected` came before it.
    void ExpectOnly(const std::vector<std::string>& expected) {
        // ConfigUsine sends *RST as a marker. Waiting for it means every command sent before it
        // has arrived, so the comparison does not race the link. An empty `expected` therefore
        // checks that nothing at all was sent.
        ConfigUsine(session);
        ASSERT_TRUE(scope->waitForCommand("*RST", testsupport::kMustCome));
        std::vector<std::string> all = expected;
        all.push_back("*RST");
        EXPECT_EQ(Received(), all);
    }

    // Owns panel.uir; QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir dir_;
    SetupRecord savedSetup_{};
    DisplayState savedDisplay_{};
    int main_ = 0;
    int trace_ = 0;
};

TEST_F(PanelTest, TriggerLevelNumericFollowsTheChannelScale) {
    // CH1 at 0.5 V/div with a level of 4 counts. One division is 22 counts, so the increment is
    // 500/22 = 22.727 mV and 4 counts show as 90.909 mV. The range is eight divisions, 176 counts
    // or ±4000 mV.
    MajValTrigLevel(main_, 32, 4, 0);
    EXPECT_EQ(uitest::Text(main_, 31), "mV");
    EXPECT_DOUBLE_EQ(Attr(main_, 32, ATTR_MIN_VALUE), -4000);
    EXPECT_DOUBLE_EQ(Attr(main_, 32, ATTR_MAX_VALUE), 4000);
    EXPECT_NEAR(Attr(main_, 32, ATTR_INCR_VALUE), 22.7272727, 1e-6);
    EXPECT_NEAR(uitest::Value(main_, 32), 90.909, 1e-3);

    // CH2: probe 10 x 1 V/div gives plain volts.
    MajValTrigLevel(main_, 32, -22, 1);
    // At 10 V/div, -22 counts is one division down, -10 V, and eight divisions give the 80 V
    // maximum.
    EXPECT_EQ(uitest::Text(main_, 31), " V");
    EXPECT_DOUBLE_EQ(Attr(main_, 32, ATTR_MAX_VALUE), 80);
    EXPECT_NEAR(uitest::Value(main_, 32), -10, 1e-9);

    // A slot showing MEM1 uses the recalled trace's scale.
    data.memorySlot1 = 1;
    // With memorySlot1 set, the scale comes from dataTrace[0] instead of the live CH1 fields. At 5
    // mA/div, 22 counts show as 5 mA and the maximum is 8 x 5 = 40 mA.
    dataTrace[0].probeCoefficient = 1.0f;
    dataTrace[0].sensitivityIndex = 1;  // 5 mV/div
    std::memcpy(dataTrace[0].unitText, "A", 2);
    MajValTrigLevel(main_, 32, 22, 0);
    EXPECT_EQ(uitest::Text(main_, 31), "mA");
    EXPECT_DOUBLE_EQ(Attr(main_, 32, ATTR_MAX_VALUE), 40);
    EXPECT_NEAR(uitest::Value(main_, 32), 5, 1e-9);
}

TEST_F(PanelTest, OffsetNumericsOfEachChannel) {
    // An offset of 11 counts is half a division, 250 mV at 0.5 V/div. The offset numeric spans ten
    // divisions each way, ±5000 mV, where the trigger level spans eight.
    data.offsetCh1 = 11;
    data.offsetCh2 = -22;
    MajValDecadrage(main_, 0);
    EXPECT_EQ(Label(main_, 14), "mV");
    EXPECT_DOUBLE_EQ(Attr(main_, 14, ATTR_MIN_VALUE), -5000);
    EXPECT_DOUBLE_EQ(Attr(main_, 14, ATTR_MAX_VALUE), 5000);
    EXPECT_NEAR(uitest::Value(main_, 14), 250, 1e-9);
    // CH2 at 10 V/div: -22 counts is -10 V, and ten divisions give the 100 V maximum.
    MajValDecadrage(main_, 1);
    EXPECT_EQ(Label(main_, 15), " V");
    EXPECT_DOUBLE_EQ(Attr(main_, 15, ATTR_MAX_VALUE), 100);
    EXPECT_NEAR(uitest::Value(main_, 15), -10, 1e-9);

    // Spectrum numerics only while the spectrum view is open.
    data.fftOffsetCh1 = -220;
    // With the spectrum view closed nothing is laid out, so control 49 keeps the resource maximum
    // of 1.
    MajValDecadrage(main_, 2);
    EXPECT_DOUBLE_EQ(Attr(main_, 49, ATTR_MAX_VALUE), 1);  // untouched
    ::Setup.fftViewOpen = 1;
    data.fftScale = 1;
    // On the logarithmic spectrum scale, -220 counts shows as -140 dB, the bottom of the -140 to
    // 60 dB range.
    MajValDecadrage(main_, 0);
    EXPECT_EQ(Label(main_, 47), "dB");
    EXPECT_DOUBLE_EQ(Attr(main_, 47, ATTR_MIN_VALUE), -140);
    EXPECT_DOUBLE_EQ(Attr(main_, 47, ATTR_MAX_VALUE), 60);
    EXPECT_NEAR(uitest::Value(main_, 47), -140, 1e-9);
    data.fftScale = 0;
    *MathSpectrumPosition() = 11;
    // The MATH spectrum position is counted in divisions: 11 counts is 0.5 division, inside the -1
    // to 6 range.
    MajValDecadrage(main_, 2);
    EXPECT_EQ(Label(main_, 49), "div");
    EXPECT_DOUBLE_EQ(Attr(main_, 49, ATTR_MIN_VALUE), -1);
    EXPECT_DOUBLE_EQ(Attr(main_, 49, ATTR_MAX_VALUE), 6);
    EXPECT_NEAR(uitest::Value(main_, 49), 0.5, 1e-9);

    // A probe of 0 from a file: the numeric counts divisions, nothing divides by zero.
    data.probeCh1 = 0.0f;
    // With probe 0 the offset is shown in divisions instead: 44 counts / 22 = 2.
    data.offsetCh1 = 44;
    MajValDecadrage(main_, 0);
    EXPECT_EQ(Label(main_, 14), "div");
    EXPECT_NEAR(uitest::Value(main_, 14), 2, 1e-9);
}

TEST_F(PanelTest, SpectrumOffsetsAreStoredOnly) {
    Instrument();
    ::Setup.fftViewOpen = 1;
    data.fftScale = 1;
    // -140 dB typed on the logarithmic scale stores -220 counts, the reverse of the layout in the
    // previous test.
    MajDecadrageVoie(-140, 0, 1);
    EXPECT_EQ(data.fftOffsetCh1, -220);
    data.fftScale = 0;
    MajDecadrageVoie(10, 1, 1);  // one division at 10 V/div, typed in volts
    EXPECT_EQ(data.fftOffsetCh2, 22);
    // 1.5 divisions for MATH is 33 counts. It is written both to the spectrum position and to
    // DataTrace's copy of it.
    MajDecadrageVoie(1.5, 2, 1);
    EXPECT_EQ(*MathSpectrumPosition(), 33);
    EXPECT_EQ(DataTrace.fftPosition[2], 33);
    MajDecadrageVoie(1.5, 2, 0);  // MATH has no channel offset
    EXPECT_EQ(data.offsetCh1, 0);
    // None of these spectrum changes sends a command.
    ExpectOnly({});
}

TEST_F(PanelTest, ChannelOffsetIsStoredAndSentInVolts) {
    Instrument();
    // 250 mV at 0.5 V/div is half a division, stored as 11 counts and sent in volts as 0.25. The
    // -5 V on CH2 at 10 V/div is -11 counts, sent as -5.
    MajDecadrageVoie(250, 0, 0);
    EXPECT_EQ(data.offsetCh1, 11);
    MajDecadrageVoie(-5, 1, 0);  // CH2 in volts
    EXPECT_EQ(data.offsetCh2, -11);
    ExpectOnly({":VOLT1:RANG:OFFS 0.25", ":VOLT2:RANG:OFFS -5"});
    // DialCom back at 0 shows that the link was released after sending.
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(PanelTest, UnusableScaleStoresAndSendsNothing) {
    Instrument();
    data.offsetCh1 = 7;
    data.probeCh1 = 0.0f;
    // A probe of 0, like the sensitivity index outside the table below, leaves the stored values
    // at 7 and 9 and sends nothing.
    MajDecadrageVoie(250, 0, 0);
    data.sensitivityCh2 = 40;  // index from a damaged file
    data.triggerLevelCh2 = 9;
    MajTrigLevelVoie(100, &data.triggerLevelCh2, 1, 1);
    EXPECT_EQ(data.offsetCh1, 7);
    EXPECT_EQ(data.triggerLevelCh2, 9);
    ExpectOnly({});
}

TEST_F(PanelTest, TriggerLevelIsStoredAndSent) {
    Instrument();
    // The last argument chooses whether the level is sent. 100 mV at 0.5 V/div is stored as 4
    // counts, yet the command carries the typed 0.1 V, not 4 x 500/22 mV.
    MajTrigLevelVoie(100, &data.triggerLevelCh1, 0, 1);
    EXPECT_EQ(data.triggerLevelCh1, 4);
    MajTrigLevelVoie(-100, &data.triggerLevelCh1, 0, 0);  // stored, not sent
    EXPECT_EQ(data.triggerLevelCh1, -4);
    MajTrigLevelVoie(0, &data.triggerLevelCh1, 0, 1);
    EXPECT_EQ(data.triggerLevelCh1, 0);
    ExpectOnly({":TRIG:LEV 0.1", ":TRIG:LEV 0"});
}

TEST_F(PanelTest, CursorPositionsSentToTheInstrument) {
    Instrument();
    // Cursors 2 and 3 of graph 41, whose x axis runs over 2500 display points.
    const int c1 = 2, c2 = 3;
    SetGraphCursor(trace_, 41, c1, 0, 128);
    SetGraphCursor(trace_, 41, c2, 2500, 128);
    DetectionCurseursOn(trace_, -2, c1, c2);   // readout column hidden: whole record
    // The cursor at x = 2500 is reported as 49999, so it does not pass the end of the record.
    DetectionCurseursOn(trace_, 128, c1, c2);  // the last point stays inside the record
    // With decimation 2 and zoom start 1000, the expected positions match the display point,
    // fraction dropped, times the decimation plus the zoom start: 100 x 2 + 1000 = 1200 and 2500 x
    // 2 + 1000 = 6000.
    data.decimation = 2.0f;
    data.zoomStart = 1000;
    SetGraphCursor(trace_, 41, c1, 100.6, 128);
    DetectionCurseursOn(trace_, 128, c1, c2);
    // From the display state of the trace window.
    DataTrace.graphLeft = 128;
    // The cursors are swapped here, so TIME1 gets 6000 and TIME2 gets 1200. The order follows
    // DataTrace, not the x positions.
    DataTrace.cursor1 = c2;
    DataTrace.cursor2 = c1;
    DetectionCurseurs();
    ExpectOnly({":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999", ":DISP:CURS:TIME1:POS 0",
                ":DISP:CURS:TIME2:POS 49999", ":DISP:CURS:TIME1:POS 1200", ":DISP:CURS:TIME2:POS 6000",
                ":DISP:CURS:TIME1:POS 6000", ":DISP:CURS:TIME2:POS 1200"});
}

TEST_F(PanelTest, ChannelInformationTexts) {
    // Rings 8, 11 and 17 set CH1 to 500mV, DC and 20MHz. CH2 gets 1.00V, AC and bandwidth None,
    // and None adds no bwl part to the text.
    SetCtrlVal(main_, 8, 7);
    SetCtrlVal(main_, 11, 1);
    SetCtrlVal(main_, 17, 1);
    SetCtrlVal(main_, 9, 8);
    SetCtrlVal(main_, 12, 0);
    SetCtrlVal(main_, 18, 0);
    char text[kInfosVoieSize];
    // The channel name comes from the label of toggle 4 or 5, so CH2 reads MEM2 here.
    GetInfosVoie(main_, 0, text);
    EXPECT_STREQ(text, "CH1: 500mV-DC-bwl 20MHz");
    GetInfosVoie(main_, 1, text);
    EXPECT_STREQ(text, "MEM2: 1.00V-AC");
    // The spectrum texts take their sensitivity from rings 44 and 45 but keep the channel's
    // coupling and bandwidth.
    GetInfosVoieFFT(0, text);
    EXPECT_STREQ(text, "CH1: 10 dB-DC-bwl 20MHz");
    GetInfosVoieFFT(1, text);
    EXPECT_STREQ(text, "MEM2: 200mV-AC");
    char small[8];
    // An 8-byte buffer holds the first seven characters and the terminator.
    GetInfosVoie(main_, 0, small);
    EXPECT_STREQ(small, "CH1: 50");
    // Channel 2 has no text and gives an empty string.
    GetInfosVoie(main_, 2, text);
    EXPECT_STREQ(text, "");
}

TEST_F(PanelTest, InformationTextsShownWithTheirTraces) {
    struct Case {
        int ch1, ch2, math, scale;
        bool v1, v2, vm;
    };
    const Case cases[] = {
        {1, 1, 1, 1, true, true, true},
        {0, 1, 0, 1, false, true, false},
        {1, 0, 1, 0, false, false, false},
    };
    // Each channel's text is shown only when its trace is shown and the vertical scale is on. With
    // the scale off, all three texts are hidden.
    for (const auto& c : cases) {
        data.shownCh1 = c.ch1;
        data.shownCh2 = c.ch2;
        ::Setup.mathShown = c.math;
        ::Setup.verticalScaleShown = c.scale;
        AffichInfosVoies();
        EXPECT_EQ(Visible(trace_, 53), c.v1);
        EXPECT_EQ(Visible(trace_, 55), c.v2);
        EXPECT_EQ(Visible(trace_, 54), c.vm);
    }
}

TEST_F(PanelTest, DurationNumericRescales) {
    // 1500 ns is 150 counts of 10 ns. At 100 counts or more the numeric switches to µs, and its
    // resource range of 10 to 20000 ns is rescaled to 0.01 to 20 µs, in steps of 0.1.
    SetCtrlVal(main_, 60, 1500.0);
    EXPECT_EQ(AffichageEtCalculDuree(main_, 60), 150);
    EXPECT_EQ(Label(main_, 60), "\xC2\xB5s");
    EXPECT_NEAR(uitest::Value(main_, 60), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(Attr(main_, 60, ATTR_INCR_VALUE), 0.1);
    EXPECT_NEAR(Attr(main_, 60, ATTR_MIN_VALUE), 0.01, 1e-12);
    EXPECT_NEAR(Attr(main_, 60, ATTR_MAX_VALUE), 20, 1e-12);
    // Read again in µs: the same count.
    EXPECT_EQ(AffichageEtCalculDuree(main_, 60), 150);

    // 99 counts, with a minimum of 1 and a maximum of 2000, is under 1 µs, so the numeric goes
    // back to ns and shows 990.
    MajCtrlDuree(main_, 60, 99, 1, 2000);
    EXPECT_EQ(Label(main_, 60), "ns");
    EXPECT_NEAR(uitest::Value(main_, 60), 990, 1e-9);
    EXPECT_DOUBLE_EQ(Attr(main_, 60, ATTR_INCR_VALUE), 10);
    EXPECT_EQ(AffichageEtCalculDuree(main_, 60), 99);
}

}  // namespace

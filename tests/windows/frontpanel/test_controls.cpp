// Each control of the main control panel driven as a user drives it: the
// commands the simulated instrument receives, what is stored, and what the
// panel shows afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "link/ProgramHooks.h"
#include "support/panel_fixture.h"

namespace {

using fronttest::FrontPanel;
using Strings = std::vector<std::string>;

// One row per control: the model and data the panel is built from, the user action, the commands
// expected, and a check of stored and shown state that runs after the commands are compared.
struct ControlCase {
    const char* name;
    SimModel model;
    std::function<void()> prepare;  // adjusts data before the panel is built
    int control;
    double value;      // NaN: a button press
    Strings expected;  // commands, trigger delay left out
    std::function<void(FrontPanel&)> check;
};

// NaN marks a button press, since no control value is NaN.
const double kPress = std::nan("");

// GoogleTest prints a failing parameter with this function, so a failure names the case instead of
// dumping its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class ControlTable : public FrontPanel, public ::testing::WithParamInterface<ControlCase> {
public:
    // Builds a fresh instrument and panel for each case, acts once as a user would, then compares
    // the commands through Settings, which drops the resent trigger delay and waits for the
    // marker.
    void Run(const ControlCase& c) {
        Build(c.model, c.prepare);
        if (std::isnan(c.value)) EXPECT_EQ(uitest::Press(panel, c.control), 0);
        else EXPECT_GE(uitest::SetValueAsUser(panel, c.control, c.value), 0);
        EXPECT_EQ(Settings(), c.expected);
        if (c.check) c.check(*this);
        // Every case must leave PANCTRL_TRIGGERED at 0 and the link released by the callback.
        EXPECT_EQ(Int(PANCTRL_TRIGGERED), 0);
        EXPECT_FALSE(DialComHeldByMe());
    }
};

// Built once in a function-level static; ValuesIn copies the rows when the suite is instantiated.
const std::vector<ControlCase>& Cases() {
    static const std::vector<ControlCase> cases = {
        {"CH2 sensitivity 2 V/div",
         SimModel::ZRN40,
         {},
         PANCTRL_SENS_CH2,
         9,
         {":ZC:VOLT2:RANG:PTP 9"},
         [](FrontPanel&) {
             // A CH2 control also selects channel 1 in VoieSelect, and a CH1 control selects 0.
             EXPECT_EQ(data.sensitivityCh2, 9);
             EXPECT_EQ(VoieSelect, 1);
         }},
        {"CH1 coupling AC",
         SimModel::ZRN40,
         {},
         PANCTRL_COUPL_CH1,
         0,
         {":INP1:COUP AC"},
         [](FrontPanel&) {
             EXPECT_EQ(data.couplingCh1, 0);
             EXPECT_EQ(VoieSelect, 0);
         }},
        {"CH2 coupling ground",
         SimModel::ZRN30,
         {},
         PANCTRL_COUPL_CH2,
         2,
         {":INP2:COUP GROUND"},
         [](FrontPanel&) { EXPECT_EQ(data.couplingCh2, 2); }},
        {"CH1 bandwidth 1.5 MHz",
         SimModel::ZRN40,
         {},
         PANCTRL_BWL_CH1,
         2,
         {":BAND1 1.5Mhz"},
         [](FrontPanel&) { EXPECT_EQ(data.bandwidthCh1, 2); }},
        {"model 10: bandwidth None is limit 1",
         SimModel::ZRN10,
         {},
         PANCTRL_BWL_CH2,
         1,
         {":BAND2 15MHz"},
         [](FrontPanel&) { EXPECT_EQ(data.bandwidthCh2, 1); }},
        {"CH1 offset 250 mV at 0.5 V/div",
         SimModel::ZRN40,
         [] { data.sensitivityCh1 = 7; },
         PANCTRL_OFFSET_CH1,
         250,
         {":VOLT1:RANG:OFFS 0.25"},
         [](FrontPanel&) { EXPECT_EQ(data.offsetCh1, 11); }},
        {"MATH position 1.5 div",
         SimModel::ZRN40,
         [] { ::Setup.mathShown = 1; },
         PANCTRL_OFFSET_MATH,
         1.5,
         {},
         [](FrontPanel&) { EXPECT_EQ(DataTrace.positionMath, 33); }},
        {"CH1 probe 10",
         SimModel::ZRN40,
         {},
         PANCTRL_PROBE_CH1,
         10,
         {":DISP:TRAC:Y:PDIV1 10"},
         [](FrontPanel& f) {
             // Probe 10 shows two decimals, while probe 0.001 in the next case needs five.
             EXPECT_FLOAT_EQ(data.probeCh1, 10.0f);
             int precision = 0;
             GetCtrlAttribute(f.panel, PANCTRL_PROBE_CH1, ATTR_PRECISION, &precision);
             EXPECT_EQ(precision, 2);
         }},
        {"CH2 probe 0.001 shows 5 decimals",
         SimModel::ZRN40,
         {},
         PANCTRL_PROBE_CH2,
         0.001,
         {":DISP:TRAC:Y:PDIV2 0.001"},
         [](FrontPanel& f) {
             int precision = 0;
             GetCtrlAttribute(f.panel, PANCTRL_PROBE_CH2, ATTR_PRECISION, &precision);
             EXPECT_EQ(precision, 5);
         }},
        {"trigger filter HF reject",
         SimModel::ZRN40,
         {},
         PANCTRL_TRIG_FILTER,
         3,
         {":TRIG:FILT:LPAS ON"},
         [](FrontPanel& f) {
             // The filter is stored in triggerCouplingCh1, and the trace window shows it as "HF".
             EXPECT_EQ(data.triggerCouplingCh1, 3);
             EXPECT_EQ(uitest::Text(f.trace, TRACE_COUPLING), "HF");
         }},
        {"trigger source CH2",
         SimModel::ZRN40,
         {},
         PANCTRL_TRIG_SOURCE,
         1,
         {":INIT:CONT:NAME EDGE,ON", ":TRIG:ATRIG ON", ":TRIG:SOUR INT2"},
         [](FrontPanel&) {
             // Choosing CH2 sends the edge mode commands before the source, and MemSrcTrig
             // remembers source 1.
             EXPECT_EQ(data.triggerSource, 1);
             EXPECT_EQ(data.triggerType, 0);
             EXPECT_EQ(MemSrcTrig, 1);
         }},
        {"trigger source line",
         SimModel::ZRN40,
         {},
         PANCTRL_TRIG_SOURCE,
         4,
         {":TRIG:SOUR INT1", ":INIT:CONT:NAME LINE,ON", ":TRIG:ATRIG ON"},
         [](FrontPanel& f) {
             // The line trigger is trigger type 5. The source goes back to 0, which is why INT1 is
             // sent first; the ring keeps 4 and the level numeric is hidden.
             EXPECT_EQ(data.triggerType, 5);
             EXPECT_EQ(data.triggerSource, 0);
             EXPECT_EQ(uitest::Value(f.panel, PANCTRL_TRIG_SOURCE), 4);
             EXPECT_FALSE(f.Visible(f.panel, PANCTRL_TRIG_LEVEL));
         }},
        {"falling slope on CH2",
         SimModel::ZRN40,
         [] { data.triggerSource = 1; },
         PANCTRL_SLOPE_FALLING,
         1,
         {":TRIG:SLOP NEG"},
         [](FrontPanel& f) {
             // The slope is stored for CH2, the current source, and the rising button is cleared.
             EXPECT_EQ(data.triggerSlopeCh2, 1);
             EXPECT_EQ(uitest::Value(f.panel, PANCTRL_SLOPE_RISING), 0);
         }},
        {"rising slope of the line trigger",
         SimModel::ZRN40,
         [] {
             // With the line trigger, the slope goes to lineTriggerSlope, which rising sets to 0.
             data.triggerType = 5;
             data.lineTriggerSlope = 1;
         },
         PANCTRL_SLOPE_RISING,
         1,
         {":TRIG:SLOP POS"},
         [](FrontPanel&) { EXPECT_EQ(data.lineTriggerSlope, 0); }},
        {"trigger level 100 mV at 0.5 V/div",
         SimModel::ZRN40,
         [] { data.sensitivityCh1 = 7; },
         PANCTRL_TRIG_LEVEL,
         100,
         {":TRIG:LEV 0.1"},
         [](FrontPanel&) { EXPECT_EQ(data.triggerLevelCh1, 4); }},
        {"trigger level -100 mV on CH2",
         SimModel::ZRN40,
         [] {
             data.triggerSource = 1;
             data.sensitivityCh2 = 7;
         },
         PANCTRL_TRIG_LEVEL,
         -100,
         {":TRIG:LEV -0.1"},
         [](FrontPanel&) { EXPECT_EQ(data.triggerLevelCh2, -4); }},
        {"level 50 %", SimModel::ZRN40, {}, PANCTRL_LEVEL_50, kPress, {":TRIG:LEVEL:AUTO", "*OPC?", ":SYST:SET?"}, {}},
        {"time base 100 ns on a model 40",
         SimModel::ZRN40,
         {},
         PANCTRL_TIMEBASE,
         6,
         {":DISP:TRAC:ZOOM:H 0,20", ":DISP:TRAC:X:PDIV 0.1E-6"},
         [](FrontPanel&) {
             // 100 ns/div is index 6 on a model 40, and it is both acquired and requested.
             EXPECT_EQ(data.timeBaseIndex, 6);
             EXPECT_EQ(data.requestedTimeBaseIndex, 6);
         }},
        {"time base 10 ns keeps acquiring at 100 ns",
         SimModel::ZRN40,
         {},
         PANCTRL_TIMEBASE,
         3,
         // The display zoom shows 10 ns/div over the 100 ns/div record (ratio 2
         // around the trigger sample); the cursor set then sends the cursor window.
         {":DISP:TRAC:ZOOM:H 0,20", ":DISP:TRAC:X:PDIV 10E-9", ":DISP:TRAC:ZOOM:H 22500,2", ":DISP:CURS:TIME1:POS 0",
          ":DISP:CURS:TIME2:POS 49999"},
         [](FrontPanel&) {
             // Index 3 (10 ns/div) is only requested; acquisition stays at index 6, and the
             // display zoom makes up the difference.
             EXPECT_EQ(data.timeBaseIndex, 6);
             EXPECT_EQ(data.requestedTimeBaseIndex, 3);
         }},
        {"time base list wrapping below 2 ns",
         SimModel::ZRN40,
         [] { data.requestedTimeBaseIndex = 2; },
         PANCTRL_TIMEBASE,
         34,
         {},
         [](FrontPanel& f) {
             // On a model 40 with 2 stored, 34 is taken as a step below the bottom of the list.
             // The control goes back to 2 and nothing is sent, while a model 30 accepts 34 as 200
             // s.
             EXPECT_EQ(f.Int(PANCTRL_TIMEBASE), 2);
             EXPECT_EQ(data.requestedTimeBaseIndex, 2);
         }},
        {"time base 200 s on a model 30",
         SimModel::ZRN30,
         {},
         PANCTRL_TIMEBASE,
         34,
         {":DISP:TRAC:ZOOM:H 0,20", ":DISP:TRAC:X:PDIV 200"},
         [](FrontPanel&) { EXPECT_EQ(data.timeBaseIndex, 34); }},
        {"horizontal position 2.5 div at 1 ms/div",
         SimModel::ZRN40,
         {},
         PANCTRL_POSITION,
         2.5,
         {},
         [](FrontPanel& f) {
             // 2.5 div at 1 ms/div is 2.5 ms, stored as -12500. Settings drops this command, so
             // the raw log is read; it is second from last because the *RST marker comes last.
             EXPECT_EQ(data.triggerDelay, -12500);
             const Strings all = f.AllReceived();
             ASSERT_GE(all.size(), 2u);
             EXPECT_EQ(all[all.size() - 2], ":SWE:OFFS:TIME -0.0025");
         }},
        {"vertical auto-range on",
         SimModel::ZRN40,
         {},
         PANCTRL_AUTORANGE_V,
         1,
         {},
         [](FrontPanel& f) {
             // Vertical auto-range sends nothing; it only sets AutoRangeV and shows its text on
             // the trace window.
             EXPECT_EQ(AutoRangeV, 1);
             EXPECT_EQ(AutoRangeH, 0);
             EXPECT_EQ(uitest::Text(f.trace, TRACE_AUTORANGE), "V-AutoRange");
             EXPECT_TRUE(f.Visible(f.trace, TRACE_AUTORANGE));
         }},
        {"horizontal auto-range with the vertical one",
         SimModel::ZRN40,
         {},
         PANCTRL_AUTORANGE_H,
         1,
         {},
         [](FrontPanel& f) {
             EXPECT_EQ(AutoRangeH, 1);
             EXPECT_EQ(uitest::Text(f.trace, TRACE_AUTORANGE), "H-AutoRange");
         }},
        {"run/stop on a running instrument stops it",
         SimModel::ZRN40,
         [] { data.stopped = 0; },
         PANCTRL_RUNSTOP,
         kPress,
         {":TRIG:RUN:STAT 0"},
         {}},
        {"run/stop on a stopped instrument runs it",
         SimModel::ZRN40,
         [] {
             // The simulator is put in the stopped state too, so that the stored flag and the
             // instrument agree before the press.
             data.stopped = 1;
             SetInstrumentStopped(true);
         },
         PANCTRL_RUNSTOP,
         kPress,
         {":TRIG:RUN:STAT 1"},
         [](FrontPanel&) { EXPECT_EQ(StopRefresh.load(), 0); }},
        {"MATH on", SimModel::ZRN40, {}, PANCTRL_MATH, 1, {}, [](FrontPanel&) { EXPECT_EQ(::Setup.mathShown, 1); }},
        {"MATH operator CH1 x CH2",
         SimModel::ZRN40,
         [] { ::Setup.mathShown = 1; },
         PANCTRL_MATH_OPERATOR,
         3,
         {},
         [](FrontPanel&) { EXPECT_EQ(::Setup.mathOperator, 3); }},
        {"spectrum window Hanning",
         SimModel::ZRN40,
         {},
         PANCTRL_FFT_WINDOW,
         2,
         {},
         [](FrontPanel&) { EXPECT_EQ(data.fftWindow, 2); }},
        {"spectrum logarithmic scale empties the reference spectra",
         SimModel::ZRN40,
         [] {
             // Nonzero first points make the emptying of all three reference spectra visible.
             data.fftScale = 0;
             PtRefFFT[0][0] = PtRefFFT[1][0] = PtRefFFT[2][0] = 7;
         },
         PANCTRL_FFT_LOG,
         1,
         {},
         [](FrontPanel& f) {
             // The log button clears the linear one.
             EXPECT_EQ(data.fftScale, 1);
             EXPECT_EQ(f.Int(PANCTRL_FFT_LINEAR), 0);
             for (int k = 0; k < 3; ++k) EXPECT_EQ(PtRefFFT[k][0], 0u);
         }},
        {"spectrum view from 10 ns/div moves to 100 ns/div",
         SimModel::ZRN40,
         [] {
             // The spectrum view cannot show 10 ns/div. Opening it moves the requested index to
             // the acquired 6 and sets the time base control to match.
             data.requestedTimeBaseIndex = 3;
             data.timeBaseIndex = 6;
         },
         PANCTRL_FFT,
         1,
         // The view asks for the spectrum sample stream and the envelope acquisition.
         {":DISP:TRAC:X:PDIV 0.1E-6", ":ZC:FFT 1", ":AVER:TYPE ENV"},
         [](FrontPanel& f) {
             EXPECT_EQ(::Setup.fftViewOpen, 1);
             EXPECT_EQ(data.requestedTimeBaseIndex, 6);
             EXPECT_EQ(f.Int(PANCTRL_TIMEBASE), 6);
         }},
        {"XY view on",
         SimModel::ZRN40,
         [] { data.xyShown = 0; },
         PANCTRL_XY,
         1,
         {},
         [](FrontPanel&) {
             // The XY view stores xyShown as 2, with CH1 on X and CH2 on Y.
             EXPECT_EQ(data.xyShown, 2);
             EXPECT_EQ(data.xySourceX, 0);
             EXPECT_EQ(data.xySourceY, 1);
         }},
        {"CH1 on",
         SimModel::ZRN40,
         [] { data.shownCh1 = 0; },
         PANCTRL_CH1,
         1,
         {":DISP:TRAC:STAT1 1", ":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999"},
         [](FrontPanel& f) {
             // Showing a channel also resends the cursor window over the whole record, 0 to 49999.
             EXPECT_EQ(data.shownCh1, 1);
             EXPECT_EQ(f.Int(PANCTRL_CH1), 1);
             EXPECT_EQ(VoieSelect, 0);
         }},
        {"CH2 offset -1 V at 1 V/div",
         SimModel::ZRN30,
         {},
         PANCTRL_OFFSET_CH2,
         -1,
         {":VOLT2:RANG:OFFS -1"},
         [](FrontPanel&) {
             // -1 V at 1 V/div is one division down, -22 counts, on a model 30.
             EXPECT_EQ(data.offsetCh2, -22);
             EXPECT_EQ(VoieSelect, 1);
         }},
        {"CH1 spectrum offset is only stored",
         SimModel::ZRN40,
         [] { data.fftScale = 0; },
         PANCTRL_FFT_OFFSET_CH1,
         0.5,
         {},
         [](FrontPanel&) { EXPECT_EQ(data.fftOffsetCh1, 11); }},
        {"spectrum hertz per division ignored while the view is closed",
         SimModel::ZRN40,
         {},
         PANCTRL_FFT_HZDIV,
         20,
         {},
         [](FrontPanel&) { EXPECT_EQ(data.timeBaseIndex, 18); }},
        {"spectrum view closed",
         SimModel::ZRN40,
         [] { ::Setup.fftViewOpen = 0; },
         PANCTRL_FFT,
         0,
         // Closing ends the spectrum sample stream and the envelope acquisition.
         {":ZC:FFT 0", ":AVER:TYPE NORM"},
         [](FrontPanel& f) {
             // Closing the view restores the panel height from the resource and hides the spectrum
             // frame.
             int height = 0;
             GetPanelAttribute(f.panel, ATTR_HEIGHT, &height);
             EXPECT_EQ(height, kCtrlPanelHeight);
             EXPECT_EQ(::Setup.fftViewOpen, 0);
             EXPECT_FALSE(f.Visible(f.panel, PANCTRL_FFT_FRAME));
         }},
        // Capturing changes no setting of the instrument.
        {"capture", SimModel::ZRN40, {}, PANCTRL_CAPTURE, kPress, {}, {}},
        // Cursors 1 and 2 at their first places, display points 250 and 2250.
        {"attached cursors",
         SimModel::ZRN40,
         {},
         PANCTRL_CURSORS,
         kPress,
         {":DISP:CURS:TIME1:POS 5000", ":DISP:CURS:TIME2:POS 45000"},
         {}},
        {"CH2 off",
         SimModel::ZRN40,
         [] {
             // Turning CH2 off clears refWanted2 and the 0x200 bit of memoryFlags, leaving 0x100.
             data.refWanted2 = 1;
             data.memoryFlags = 0x300;
         },
         PANCTRL_CH2,
         0,
         {":DISP:TRAC:STAT2 0", ":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999"},
         [](FrontPanel&) {
             EXPECT_EQ(data.shownCh2, 0);
             EXPECT_EQ(data.refWanted2, 0);
             EXPECT_EQ(data.memoryFlags, 0x100);
         }},
    };
    return cases;
}

TEST_P(ControlTable, SendsStoresAndShows) {
    Run(GetParam());
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// The cast to unsigned char keeps isalnum defined for bytes above 127.
std::string CaseName(const ::testing::TestParamInfo<ControlCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Each row of Cases() becomes one test, MainPanel/ControlTable.SendsStoresAndShows/<name>.
INSTANTIATE_TEST_SUITE_P(MainPanel, ControlTable, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace

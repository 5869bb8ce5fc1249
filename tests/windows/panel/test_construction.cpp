// Construction and refresh of the main control panel against the simulated
// instrument: the model's lists, the menu bar and toolbar, and the refresh of
// the controls from the setup database.
#include <cmath>

#include "support/panel_fixture.h"
#include "core/References.h"
#include "windows/common/Format.h"

namespace {

using ctrltest::CtrlPanelAtSim;

// Returns every integer from `from` to `to`, both included, counting down when from > to and up
// otherwise; Range(34, 30) gives {34, 33, 32, 31, 30}, and equal ends give one element.
std::vector<int> Range(int from, int to)  // from down or up to `to`, inclusive
{
    std::vector<int> v;
    for (int i = from; from > to ? i >= to : i <= to; from > to ? --i : ++i) v.push_back(i);
    return v;
}

// Expected values per model: the rings run from 34 or 14 down to firstTimeBase or firstSens,
// bandwidth is the exact bandwidth ring, and networkMenus says whether the probe controls are
// enabled and menu items 43 and 44 exist.
struct ModelCase {
    SimModel model;
    int firstTimeBase;
    int firstSens;
    std::vector<int> bandwidth;
    bool networkMenus;
};

class ConstructionPerModel : public CtrlPanelAtSim, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ConstructionPerModel, ListsMenusAndToolbarFollowTheModel) {
    const ModelCase& m = GetParam();
    Build(m.model);
    // Range(34, 2) gives 33 time-base items for a ZRN40 and Range(34, 6) gives 29 for the other
    // two models, the same 29 the rebuild test checks.
    EXPECT_EQ(RingValues(PANCTRL_TIMEBASE), Range(34, m.firstTimeBase));  // 200 s at the top
    EXPECT_EQ(RingValues(PANCTRL_SENS_CH1), Range(14, m.firstSens));
    EXPECT_EQ(RingValues(PANCTRL_SENS_CH2), Range(14, m.firstSens));
    EXPECT_EQ(RingValues(PANCTRL_BWL_CH1), m.bandwidth);
    EXPECT_EQ(RingValues(PANCTRL_BWL_CH2), m.bandwidth);
    EXPECT_EQ(ItemLabel(PANCTRL_BWL_CH1, 0), "None");
    EXPECT_EQ(RingValues(PANCTRL_FFT_HZDIV), Range(6, 34));  // starts with 125 MHz
    EXPECT_EQ(ItemLabel(PANCTRL_FFT_HZDIV, 0), std::string("125MHz"));
    EXPECT_EQ(RingValues(PANCTRL_TRIG_MODE), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ItemLabel(PANCTRL_TRIG_MODE, 3), "Roll");
    EXPECT_EQ(RingValues(PANCTRL_FFT_WINDOW), Range(0, 4));
    const bool dimmed = !m.networkMenus;
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_DIMMED), dimmed);
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH2, ATTR_DIMMED), dimmed);
    EXPECT_EQ(Attr(PANCTRL_PROBE_FRAME, ATTR_DIMMED), dimmed);
    int checked = 0;
    // The call's return value is the check: it succeeds (zero or more) for items 43 and 44 only on
    // a model with networkMenus, while item 45 must exist on every model.
    EXPECT_EQ(GetMenuBarAttribute(CtrlSMenuBar, 43, ATTR_CHECKED, &checked) >= 0, m.networkMenus);
    EXPECT_EQ(GetMenuBarAttribute(CtrlSMenuBar, 44, ATTR_CHECKED, &checked) >= 0, m.networkMenus);
    EXPECT_GE(GetMenuBarAttribute(CtrlSMenuBar, 45, ATTR_CHECKED, &checked), 0);
    int items = 0;
    GetNumToolbarItems(gToolbar, &items);
    EXPECT_EQ(items, TB_ITEM_COUNT);
    double step = 0;
    GetCtrlAttribute(panel, PANCTRL_POSITION, ATTR_INCR_VALUE, &step);
    EXPECT_DOUBLE_EQ(step, 0.01);
    EXPECT_EQ(Label(PANCTRL_CH1), "CH1");
    // The spectrum table is filled for the whole time-base range.
    EXPECT_DOUBLE_EQ(TbaseRangeFFT[0], 12.5 / TbaseRange[6]);
    // The spectrum table is offset by six from the time-base table, so its index 28 is time base
    // 34, the last one.
    EXPECT_DOUBLE_EQ(TbaseRangeFFT[28], 12.5 / TbaseRange[34]);
}

// ZRN40 reaches time base 2 and sensitivity 1 with four bandwidth values; ZRN30 lacks value 1 and
// ZRN10 lacks value 0, both stopping at time base 6 and sensitivity 3.
INSTANTIATE_TEST_SUITE_P(Models, ConstructionPerModel,
                         ::testing::Values(ModelCase{SimModel::ZRN40, 2, 1, {0, 1, 2, 3}, true},
                                           ModelCase{SimModel::ZRN30, 6, 3, {0, 2, 3}, false},
                                           ModelCase{SimModel::ZRN10, 6, 3, {1, 2, 3}, false}));

// A second CreateControleScope on the same model must leave only the ZRN30 lists: bandwidth {0, 2,
// 3} and 29 time bases.
TEST_F(CtrlPanelAtSim, RebuildKeepsTheBandwidthItems) {
    Build(SimModel::ZRN30);
    CreateControleScope();  // a language change rebuilds the same panel
    EXPECT_EQ(RingValues(PANCTRL_BWL_CH1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(RingValues(PANCTRL_TIMEBASE).size(), 29u);
}

// With probe 10 the indexes still run 14 down to 3, twelve items, as in the ZRN30 case above, but
// the labels are scaled by the probe, from 1.00kV to 250mV.
TEST_F(CtrlPanelAtSim, ProbeTenOnAModel30ListsOneKilovoltDownTo250Millivolts) {
    Build(SimModel::ZRN30, [] { data.probeCh1 = 10.0f; });
    const std::vector<int> values = RingValues(PANCTRL_SENS_CH1);
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(values.front(), 14);
    EXPECT_EQ(values.back(), 3);
    EXPECT_EQ(ItemLabel(PANCTRL_SENS_CH1, 0), std::string("1.00kV"));
    EXPECT_EQ(ItemLabel(PANCTRL_SENS_CH1, 11), "250mV");
}

// The probe boxes take their precision from the probe's fraction: 0.001 shows five decimals and
// 1.5 two, both after construction and after a refresh.
TEST_F(CtrlPanelAtSim, ProbePrecisionFollowsTheFraction) {
    Build(SimModel::ZRN40, [] {
        data.probeCh1 = 0.001f;
        data.probeCh2 = 1.5f;
    });
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_PRECISION), 5);
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH2, ATTR_PRECISION), 2);
    DialComGuard token;
    MAJ_controleScope();
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH1, ATTR_PRECISION), 5);
    EXPECT_EQ(Attr(PANCTRL_PROBE_CH2, ATTR_PRECISION), 2);
}

// Construction with a trace recalled in slot 2 clears both slot flags, sends the setup database
// with exactly one SYST:SET command, restores the CH2 label and leaves DialCom at zero.
TEST_F(CtrlPanelAtSim, RecalledTraceFlagsAreClearedAndTheDatabaseSent) {
    Build(SimModel::ZRN40, [] { data.memorySlot2 = 1; });
    EXPECT_EQ(data.memorySlot1, 0);
    EXPECT_EQ(data.memorySlot2, 0);
    EXPECT_EQ(Sent("SYST:SET").size(), 1u);
    EXPECT_EQ(Label(PANCTRL_CH2), "CH2");
    EXPECT_EQ(DialCom.load(), 0);
}

// Trigger source 10 puts the panel in roll mode: ModeRoll becomes 1, MemSrcTrig 0, the mode ring
// shows its item 3 labelled Roll, the trigger and position controls are hidden, the roll text
// shown and the CH1 coupling made an indicator.
TEST_F(CtrlPanelAtSim, RollModeHidesTheTriggerControls) {
    Build(SimModel::ZRN40, [] {
        data.triggerSource = 10;
        data.triggerMode = 2;
    });
    EXPECT_EQ(ModeRoll, 1);
    EXPECT_EQ(MemSrcTrig, 0);
    EXPECT_EQ(Int(PANCTRL_TRIG_MODE), 3);
    EXPECT_EQ(uitest::Text(panel, PANCTRL_TRIG_MODE), "Roll");
    for (int hidden : {PANCTRL_TRIG_LEVEL, PANCTRL_TRIG_SOURCE, PANCTRL_LEVEL_50, PANCTRL_AUTORANGE_V,
                       PANCTRL_AUTORANGE_H, PANCTRL_POSITION})
        EXPECT_EQ(Attr(hidden, ATTR_VISIBLE), 0) << hidden;
    EXPECT_EQ(Attr(PANCTRL_ROLL_TEXT, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(PANCTRL_COUPL_CH1, ATTR_CTRL_MODE), VAL_INDICATOR);
}

TEST_F(CtrlPanelAtSim, RefreshShowsTheTriggerOfTheDatabase) {
    Build(SimModel::ZRN40);
    struct Case {
        int type, source, slopeCh2, lineSlope;
        int sourceItem, colour;
        bool levelShown;
        int falling;
    };
    // Each row gives the database fields, then the expected source item, text colour, level
    // visibility and falling state; the falling state follows lineTriggerSlope in the mains row
    // (type 5) and triggerSlopeCh2 in the CH2 row.
    const Case cases[] = {
        {5, 0, 0, 1, 4, 0xCC6600, false, 1},  // mains line
        {0, 1, 1, 0, 1, 0x00A000, true, 1},   // CH2, falling edge
        {0, 0, 0, 0, 0, 0xFF0000, true, 0},   // CH1, rising edge
    };
    for (const Case& c : cases) {
        data.triggerType = int16_t(c.type);
        data.triggerSource = int16_t(c.source);
        data.triggerSlopeCh2 = int16_t(c.slopeCh2);
        data.lineTriggerSlope = int16_t(c.lineSlope);
        DialComGuard token;
        MAJ_controleScope();
        EXPECT_EQ(Int(PANCTRL_TRIG_SOURCE), c.sourceItem);
        EXPECT_EQ(Attr(PANCTRL_TRIG_SOURCE, ATTR_TEXT_COLOR), c.colour);
        EXPECT_EQ(Attr(PANCTRL_TRIG_LEVEL, ATTR_VISIBLE), c.levelShown ? 1 : 0);
        EXPECT_EQ(Attr(PANCTRL_LEVEL_50, ATTR_VISIBLE), c.levelShown ? 1 : 0);
        EXPECT_EQ(Attr(PANCTRL_TRIG_FILTER, ATTR_VISIBLE), c.levelShown ? 1 : 0);
        EXPECT_EQ(Int(PANCTRL_SLOPE_FALLING), c.falling);
        EXPECT_EQ(Int(PANCTRL_SLOPE_RISING), 1 - c.falling);
    }
}

TEST_F(CtrlPanelAtSim, RefreshShowsPositionMenusAndReferenceAndResendsThePosition) {
    Build(SimModel::ZRN40);
    // -25000 is read as five divisions, so the box must show 5.0 and the resent offset must be -5
    // times time base 20.
    data.triggerDelay = -25000;  // 5 divisions
    data.timeBaseIndex = 20;
    data.requestedTimeBaseIndex = 20;
    data.averagingIndex = 2;
    data.averagingAvailable = 1;
    data.measureReference = 1;
    data.shownCh1 = 0;
    data.sensitivityCh2 = 9;
    data.couplingCh2 = 0;
    ClearLog();
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    double pos = 0;
    GetCtrlVal(panel, PANCTRL_POSITION, &pos);
    EXPECT_DOUBLE_EQ(pos, 5.0);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 20);
    EXPECT_EQ(Int(PANCTRL_SENS_CH2), 9);
    EXPECT_EQ(Int(PANCTRL_COUPL_CH2), 0);
    EXPECT_EQ(Int(PANCTRL_CH1), 0);
    const auto sent = Sent(":SWE:OFFS:TIME");
    ASSERT_EQ(sent.size(), 1u);
    // substr(15) skips the 14 characters of :SWE:OFFS:TIME and the space after them, leaving the
    // number.
    EXPECT_NEAR(std::stod(sent[0].substr(15)), -5 * TbaseRange[20], 1e-12);
    int on = -1;
    // Averaging index 2 checks menu item 19 and not 17; reference 1 checks item 33, and item 32 is
    // dimmed because CH1 is hidden.
    GetMenuBarAttribute(CtrlSMenuBar, 19, ATTR_CHECKED, &on);
    EXPECT_EQ(on, 1);
    GetMenuBarAttribute(CtrlSMenuBar, 17, ATTR_CHECKED, &on);
    EXPECT_EQ(on, 0);
    GetMenuBarAttribute(CtrlSMenuBar, 33, ATTR_CHECKED, &on);
    EXPECT_EQ(on, 1);
    GetMenuBarAttribute(CtrlSMenuBar, 32, ATTR_DIMMED, &on);
    EXPECT_EQ(on, 1);  // CH1 off
    EXPECT_EQ(dataTrace[1].sensitivityIndex, 9);
    // The toolbar's reference ring offers only the channels shown.
    int value = -1;
    EXPECT_GE(GetToolbarItemVal(gToolbar, TB_MEAS_REF, &value), 0);
    EXPECT_EQ(value, 1);
    // With CH1 hidden the ring has no item for 0, so setting it returns a negative status.
    EXPECT_LT(SetToolbarItemVal(gToolbar, TB_MEAS_REF, 0), 0);
}

// A plain refresh leaves REF3's stored points alone; only MAJ_ParamMath, with the MATH trace
// hidden, empties PtRef[2], clears refWanted3 and dims the operator control.
TEST_F(CtrlPanelAtSim, RefreshKeepsReference3) {
    Build(SimModel::ZRN40);
    PtRef[2][0] = 77;
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    EXPECT_EQ(PtRef[2][0], 77);
    ::Setup.mathShown = 0;
    data.refWanted3 = 1;
    MAJ_ParamMath();  // a change of the MATH trace itself empties REF3
    EXPECT_EQ(PtRef[2][0], 0);
    EXPECT_EQ(data.refWanted3, 0);
    EXPECT_EQ(Attr(PANCTRL_MATH_OPERATOR, ATTR_DIMMED), 1);
}

// A recalled slot shows its header's own scale: an out-of-range header falls back to a single item
// of value 0 labelled ---, while a valid one gives 1.00V for sensitivity 8 and 5.00ms/div for time
// base 20.
TEST_F(CtrlPanelAtSim, RecalledSlotShowsItsOwnScaleAndCheckedIndexes) {
    Build(SimModel::ZRN40);
    // A trace-file header with indexes outside the tables.
    dataTrace[0].sensitivityIndex = 200;
    dataTrace[0].timeBase = 999;
    dataTrace[0].probeCoefficient = 1.0f;
    std::memcpy(dataTrace[0].unitText, "VVVV", 4);  // no terminator
    data.memorySlot1 = 1;
    MajParametresVoies(panel);
    EXPECT_EQ(Label(PANCTRL_CH1), "MEM1");
    EXPECT_EQ(RingValues(PANCTRL_SENS_CH1), (std::vector<int>{0}));
    EXPECT_EQ(ItemLabel(PANCTRL_SENS_CH1, 0), "---");
    EXPECT_EQ(uitest::Text(panel, PANCTRL_MEM1_TIMEBASE), "---");
    EXPECT_EQ(Attr(PANCTRL_SENS_CH1, ATTR_CTRL_MODE), VAL_INDICATOR);
    EXPECT_EQ(Attr(PANCTRL_AUTOSET_CH1, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(PANCTRL_MEM1_FILE, ATTR_VISIBLE), 1);
    // A valid header.
    dataTrace[0].sensitivityIndex = 8;
    dataTrace[0].timeBase = 20;
    // The literal V, two NULs and its own terminator make four bytes, so the four-byte copy stays
    // inside it and ends the unit after V.
    std::memcpy(dataTrace[0].unitText, "V\0\0", 4);
    MajParametresVoies(panel);
    EXPECT_EQ(ItemLabel(PANCTRL_SENS_CH1, 0), std::string("1.00V"));
    EXPECT_EQ(uitest::Text(panel, PANCTRL_MEM1_TIMEBASE), std::string("5.00ms/div"));
    data.memorySlot1 = 0;
}

}  // namespace

namespace {

using ctrltest::CtrlPanelAtSim;

// With the spectrum view open, a requested time base below 6, the spectrum ring's first index, is
// raised to 6 in both data fields and both rings, and only the position is sent.
TEST_F(CtrlPanelAtSim, SpectrumOpenMovesASlowTimeBaseRequestTo6WithoutACommand) {
    Build(SimModel::ZRN40);
    // Any loaded window stands for the spectrum view: the refresh only asks whether it is open.
    const int spectrum = LoadPanel(0, kFichierUIR, 11);
    ASSERT_GT(spectrum, 0);
    FenPrinc[FenTraceFFT] = spectrum;
    data.requestedTimeBaseIndex = 3;
    data.timeBaseIndex = 3;
    data.fftScale = 1;
    ClearLog();
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    // The registration is cleared before any assertion, so an ASSERT returning early cannot leave
    // it set.
    FenPrinc[FenTraceFFT] = 0;
    EXPECT_EQ(data.requestedTimeBaseIndex, 6);
    EXPECT_EQ(data.timeBaseIndex, 6);
    EXPECT_EQ(Int(PANCTRL_FFT_HZDIV), 6);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 6);
    // fftScale 1 selects the logarithmic scale: the FFT and log controls on, the unit dB/div, and
    // a first sensitivity label of 10 dB, the same text as SensibFFT[1].
    EXPECT_EQ(Int(PANCTRL_FFT), 1);
    EXPECT_EQ(Int(PANCTRL_FFT_LOG), 1);
    EXPECT_EQ(uitest::Text(panel, PANCTRL_FFT_UNIT), "dB/div");
    EXPECT_EQ(ItemLabel(PANCTRL_FFT_SENS_CH1, 0), "10 dB");
    EXPECT_EQ(std::string(SensibFFT[1]), "10 dB");
    int dimmed = 0;
    GetMenuBarAttribute(CtrlSMenuBar, 27, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    std::vector<std::string> commands;
    for (const std::string& t : Sent(""))
        if (t != "*OPC?") commands.push_back(t);  // leave out the test's own sync
    ASSERT_EQ(commands.size(), 1u);               // the position only
    // rfind with a start of 0 can only match at the beginning, so this checks that the command
    // starts with :SWE:OFFS:TIME.
    EXPECT_EQ(commands[0].rfind(":SWE:OFFS:TIME", 0), 0u) << commands[0];
}

}  // namespace

namespace {

// Out-of-range indexes give no position command for time base 200, an empty MATH readout for
// operator 42 and no checked averaging or reference item, while the CH1 sensitivity stays 99 as
// the instrument reports it.
TEST_F(CtrlPanelAtSim, IndexesOutsideTheTablesAreShownAsNothingAndNotSent) {
    Build(SimModel::ZRN40);
    data.timeBaseIndex = 200;
    data.requestedTimeBaseIndex = 200;
    data.sensitivityCh1 = 99;
    data.triggerSource = 7;
    data.averagingIndex = 9;
    data.measureReference = 5;
    ::Setup.mathOperator = 42;
    // Resource 18 is registered as the trace window so the refresh has somewhere to write the MATH
    // readout.
    const int trace = LoadPanel(0, kFichierUIR, 18);
    ASSERT_GT(trace, 0);
    FenPrinc[FenTrace] = trace;
    ClearLog();
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    FenPrinc[FenTrace] = 0;
    EXPECT_TRUE(Sent(":SWE:OFFS:TIME").empty());
    EXPECT_EQ(uitest::Text(trace, TRACE_INFO_MATH), "MATH: ");
    for (int item : {17, 18, 19, 20, 21, 32, 33}) {
        int on = -1;
        GetMenuBarAttribute(CtrlSMenuBar, item, ATTR_CHECKED, &on);
        EXPECT_EQ(on, 0) << item;
    }
    EXPECT_EQ(dataTrace[0].sensitivityIndex, 99);  // kept as the instrument reports it
}

}  // namespace

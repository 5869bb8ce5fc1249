// Sequences of the main control panel: roll mode with its questions, single
// mode's advice, the vertical and full autosets, and the inputs the callback
// refuses, against the simulated instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/panel_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Answers queued for the next popup. In these tests, 1 accepts roll mode or leaving it, and 2
// declines.
constexpr int kYes = 1;
constexpr int kNo = 2;

// Adds two things to the panel fixture: a search over everything the simulated instrument
// received, and a step that puts the panel in roll mode.
class Modes : public fronttest::FrontPanel {
protected:
    // Looks through every received command, not only the settings, so position and repeats do not
    // matter. It is true when at least one command matches exactly.
    bool Sent(const std::string& command) const {
        const Strings all = AllReceived();
        return std::find(all.begin(), all.end(), command) != all.end();
    }
    // Roll mode entered from 1 ms/div with the question answered Yes.
    void EnterRoll() {
        // The answer is queued before the ring is set because the question pops up inside the
        // callback that the set triggers.
        uitest::AnswerNextPopup(kYes);
        ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 3), 0);
        ASSERT_EQ(ModeRoll, 1);
        // Reading the settings and clearing the log leaves later checks with only what is sent
        // after roll is entered.
        Settings();
        scope->clearLog();
        uitest::ClearPopupLog();
    }
};

// Declining keeps the entry state: time base index 18, source 0 and CH1 coupling 0. The ring falls
// back to 0.
TEST_F(Modes, RollAnsweredNoChangesNothing) {
    Build(SimModel::ZRN40, [] { data.couplingCh1 = 0; });
    uitest::AnswerNextPopup(kNo);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 3), 0);
    // Only the cursor set is rebuilt, which sends the cursor window again.
    EXPECT_EQ(Settings(), (Strings{":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999"}));
    ASSERT_EQ(PopupMessages().size(), 1u);
    EXPECT_EQ(PopupMessages()[0], MessageRoll());
    EXPECT_EQ(uitest::PopupLog()[0].title, MsgInformation());
    EXPECT_EQ(Int(PANCTRL_TRIG_MODE), 0);
    EXPECT_EQ(data.timeBaseIndex, 18);
    EXPECT_EQ(data.triggerSource, 0);
    EXPECT_EQ(data.couplingCh1, 0);
    EXPECT_EQ(ModeRoll, 0);
}

// CH1 (coupling 0) and CH2 (coupling 2) both end at 1, sent as DC. Index 25 goes out as 200E-3
// s/div. Trigger mode 2 is single, and source 10 goes out as NONE. MemSrcTrig keeps the source of
// entry, 0.
TEST_F(Modes, RollAnsweredYesForcesDcAnd200msAndSingleWithoutSource) {
    Build(SimModel::ZRN40, [] {
        data.couplingCh1 = 0;
        data.couplingCh2 = 2;
    });
    uitest::AnswerNextPopup(kYes);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 3), 0);
    // The order is the couplings, then the time base, then the single edge start, then the source,
    // and last the cursor window.
    EXPECT_EQ(Settings(), (Strings{":INP1:COUP DC", ":INP2:COUP DC", ":DISP:TRAC:X:PDIV 200E-3", ":INIT:NAME EDGE",
                                   ":TRIG:SOUR NONE", ":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999"}));
    EXPECT_EQ(data.couplingCh1, 1);
    EXPECT_EQ(data.couplingCh2, 1);
    EXPECT_EQ(data.timeBaseIndex, 25);
    EXPECT_EQ(data.requestedTimeBaseIndex, 25);
    EXPECT_EQ(data.triggerMode, 2);
    EXPECT_EQ(data.triggerSource, 10);
    EXPECT_EQ(MemSrcTrig, 0);
    EXPECT_EQ(ModeRoll, 1);
    // Roll shows as such; single mode's advice is not given for it.
    EXPECT_EQ(Int(PANCTRL_TRIG_MODE), 3);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 25);
    EXPECT_EQ(PopupMessages(), Strings{MessageRoll()});
    // In roll the trigger level is hidden and the roll text is shown.
    EXPECT_FALSE(Visible(panel, PANCTRL_TRIG_LEVEL));
    EXPECT_TRUE(Visible(panel, PANCTRL_ROLL_TEXT));
}

// MemSrcTrig is 1 after the first entry, and choosing roll again at 200 ms/div leaves it at 1.
// Returning to mode 0 therefore sends source INT2 and puts triggerSource back to 1.
TEST_F(Modes, RollChosenTwiceStillRestoresTheSourceOfItsEntry) {
    Build(SimModel::ZRN40, [] { data.triggerSource = 1; });
    EnterRoll();
    EXPECT_EQ(MemSrcTrig, 1);
    // Already at 200 ms/div: no question this time.
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 3), 0);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(MemSrcTrig, 1);
    // The second choice's commands are discarded so that the next check sees only what leaving
    // roll sends.
    Settings();
    scope->clearLog();
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 0), 0);
    EXPECT_EQ(Settings(), (Strings{":INIT:CONT:NAME EDGE,ON", ":TRIG:ATRIG ON", ":TRIG:SOUR INT2",
                                   ":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999"}));
    EXPECT_EQ(data.triggerSource, 1);
    EXPECT_EQ(data.triggerMode, 0);
    EXPECT_EQ(ModeRoll, 0);
}

// Index 23 is faster than roll's 25, so roll asks before leaving. With Yes, continuous auto
// triggering and the remembered source are restored first. Then the horizontal zoom is reset to
// 0,20 and 50E-3 is sent. The message shown is the one for leaving roll.
TEST_F(Modes, FasterTimeBaseInRollAnsweredYesLeavesRollThenApplies) {
    Build(SimModel::ZRN40, [] { data.triggerSource = 1; });
    EnterRoll();
    uitest::AnswerNextPopup(kYes);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TIMEBASE, 23), 0);  // 50 ms/div
    EXPECT_EQ(Settings(),
              (Strings{":INIT:CONT:NAME EDGE,ON", ":TRIG:ATRIG ON", ":TRIG:SOUR INT2", ":DISP:CURS:TIME1:POS 0",
                       ":DISP:CURS:TIME2:POS 49999", ":DISP:TRAC:ZOOM:H 0,20", ":DISP:TRAC:X:PDIV 50E-3"}));
    EXPECT_EQ(PopupMessages(), Strings{MessageSortieRoll()});
    EXPECT_EQ(ModeRoll, 0);
    EXPECT_EQ(data.triggerMode, 0);
    EXPECT_EQ(data.triggerSource, 1);
    EXPECT_EQ(data.timeBaseIndex, 23);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 23);
    EXPECT_EQ(Int(PANCTRL_TRIG_MODE), 0);
}

// Declining sends nothing, and both the stored index and the ring stay at 25.
TEST_F(Modes, FasterTimeBaseInRollAnsweredNoStaysInRoll) {
    Build(SimModel::ZRN40);
    EnterRoll();
    uitest::AnswerNextPopup(kNo);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TIMEBASE, 23), 0);
    EXPECT_EQ(Settings(), Strings{});
    EXPECT_EQ(ModeRoll, 1);
    EXPECT_EQ(data.timeBaseIndex, 25);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 25);
}

// Both auto-ranges are on and the instrument is marked stopped. Choosing single mode (2) shows an
// advice popup titled Attention. It then turns both auto-ranges off, leaves StopRefresh at 0 and
// hides the trace window's auto-range mark.
TEST_F(Modes, SingleModeSwitchesAutoRangesOffWithAdvice) {
    Build(SimModel::ZRN40);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_AUTORANGE_V, 1), 0);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_AUTORANGE_H, 1), 0);
    ASSERT_EQ(AutoRangeV + AutoRangeH, 2);
    SetInstrumentStopped(true);
    uitest::AnswerNextPopup(1);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TRIG_MODE, 2), 0);
    EXPECT_EQ(Settings(),
              (Strings{":INIT:NAME EDGE", ":TRIG:SOUR INT1", ":DISP:CURS:TIME1:POS 0", ":DISP:CURS:TIME2:POS 49999"}));
    EXPECT_EQ(PopupMessages(), Strings{MessageModeMono()});
    EXPECT_EQ(uitest::PopupLog()[0].title, MsgAttention());
    EXPECT_EQ(AutoRangeV, 0);
    EXPECT_EQ(AutoRangeH, 0);
    EXPECT_EQ(Int(PANCTRL_AUTORANGE_H), 0);
    EXPECT_EQ(StopRefresh.load(), 0);
    EXPECT_FALSE(Visible(trace, TRACE_AUTORANGE));
}

// CH2 starts hidden. Its autoset first shows the trace (STAT2 1) and then sends a vertical autoset
// on INT2. CH2 becomes the selected channel (VoieSelect 1), and the vertical auto-range is
// switched off.
TEST_F(Modes, VerticalAutosetSucceeds) {
    Build(SimModel::ZRN40, [] { data.shownCh2 = 0; });
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_AUTORANGE_V, 1), 0);
    EXPECT_EQ(uitest::FireEvent(panel, PANCTRL_AUTOSET_CH2, EVENT_COMMIT), 0);
    const Strings sent = Settings();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], ":DISP:TRAC:STAT2 1");
    EXPECT_TRUE(Sent(":AUTOS:VERT INT2"));
    EXPECT_TRUE(PopupMessages().empty());
    EXPECT_EQ(data.shownCh2, 1);
    EXPECT_EQ(AutoRangeV, 0);
    EXPECT_EQ(Int(PANCTRL_CH2), 1);
    EXPECT_EQ(VoieSelect, 1);
}

// When the simulated autoset fails, the callback returns 1 and reports with an untitled popup. The
// last setting sent restores CH1's per-division value to 1.
TEST_F(Modes, VerticalAutosetWithoutSignalReportsAndReturnsOne) {
    SimConfig config = linktest::Model(SimModel::ZRN40);
    config.autosetSucceeds = false;
    Build(config);
    uitest::AnswerNextPopup(1);
    EXPECT_EQ(uitest::FireEvent(panel, PANCTRL_AUTOSET_CH1, EVENT_COMMIT), 1);
    EXPECT_TRUE(Sent(":AUTOS:VERT INT1"));
    // The probe coefficient the autoset borrowed as its marker is put back.
    EXPECT_EQ(Settings().back(), ":DISP:TRAC:Y:PDIV1 1");
    EXPECT_EQ(PopupMessages(), Strings{MsgAutosetVerticalCH1()});
    EXPECT_EQ(uitest::PopupLog()[0].title, "");
}

TEST_F(Modes, FullAutosetSucceeds) {
    Build(SimModel::ZRN40);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_AUTORANGE_H, 1), 0);
    // Roll and decimation 5 are set directly, not through the panel, so the test shows that the
    // autoset itself resets roll to 0 and decimation to 20.
    ModeRoll = 1;
    data.decimation = 5.0f;
    EXPECT_EQ(uitest::Press(panel, PANCTRL_AUTOSET), 0);
    EXPECT_TRUE(Sent(":AUTOS:EXE"));
    EXPECT_TRUE(PopupMessages().empty());
    EXPECT_EQ(AutoRangeH, 0);
    EXPECT_EQ(ModeRoll, 0);
    EXPECT_FLOAT_EQ(data.decimation, 20.0f);
    // After the autoset the instrument link is no longer held by this side, whether the autoset
    // succeeds or not.
    EXPECT_FALSE(DialComHeldByMe());
}

// On a ZRN30 a failed full autoset still returns 0. It reports in a popup titled Error.
TEST_F(Modes, FullAutosetWithoutSignalReports) {
    SimConfig config = linktest::Model(SimModel::ZRN30);
    config.autosetSucceeds = false;
    Build(config);
    uitest::AnswerNextPopup(1);
    EXPECT_EQ(uitest::Press(panel, PANCTRL_AUTOSET), 0);
    EXPECT_TRUE(Sent(":AUTOS:EXE"));
    EXPECT_EQ(PopupMessages(), Strings{MsgAutoset()});
    EXPECT_EQ(uitest::PopupLog()[0].title, MsgErreur());
    EXPECT_FALSE(DialComHeldByMe());
}

// A successful autoset keeps each shown channel's reference wanted when its
// slot holds a trace: stored references stay on the trace window.
TEST_F(Modes, FullAutosetKeepsTheStoredReferences) {
    Build(SimModel::ZRN40);
    // Slots 0 and 1 are filled with 100 and 101 so each holds a trace and the two can be told
    // apart after the autoset.
    for (int slot : {0, 1}) std::fill(PtRef[slot], PtRef[slot] + kTracePoints, 100 + slot);
    data.refWanted1 = data.refWanted2 = 1;
    EXPECT_EQ(uitest::Press(panel, PANCTRL_AUTOSET), 0);
    EXPECT_TRUE(PopupMessages().empty());
    ASSERT_EQ(data.shownCh1, 1);
    ASSERT_EQ(data.shownCh2, 1);
    EXPECT_EQ(data.refWanted1, 1);
    EXPECT_EQ(data.refWanted2, 1);
    EXPECT_EQ(PtRef[0][0], 100);
    EXPECT_EQ(PtRef[1][0], 101);
    // The references are cleared so that the filled slots do not carry over into other tests.
    RazTableauPtRef(kRefClearAll);
}

// With memory slot 1 recalled, CH1's sensitivity ring shows 0 after the channel update. Committing
// it sends nothing and keeps sensitivityCh1 at 8.
TEST_F(Modes, RecalledTraceSlotSendsNoSensitivity) {
    Build(SimModel::ZRN40);
    data.memorySlot1 = 1;
    dataTrace[0].probeCoefficient = 1.0f;
    dataTrace[0].sensitivityIndex = 7;
    dataTrace[0].timeBase = 18;
    // Four bytes are copied: the letter, two explicit nulls and the literal's terminating null.
    std::memcpy(dataTrace[0].unitText, "V\0\0", 4);
    MajParametresVoies(panel);
    ASSERT_EQ(Int(PANCTRL_SENS_CH1), 0);
    // A key or the auto-range presses the ring as it stands.
    uitest::FireEvent(panel, PANCTRL_SENS_CH1, EVENT_COMMIT);
    EXPECT_EQ(Settings(), Strings{});
    EXPECT_EQ(data.sensitivityCh1, 8);
}

TEST_F(Modes, ZeroProbeIsRefused) {
    Build(SimModel::ZRN40);
    // The minimum is lowered to -1 so that 0 can be put in the control at all. The callback still
    // refuses it, sends nothing, and writes 1 back to both the data and the control.
    SetCtrlAttribute(panel, PANCTRL_PROBE_CH1, ATTR_MIN_VALUE, -1.0);
    SetCtrlVal(panel, PANCTRL_PROBE_CH1, 0.0);
    uitest::FireEvent(panel, PANCTRL_PROBE_CH1, EVENT_COMMIT);
    EXPECT_EQ(Settings(), Strings{});
    EXPECT_FLOAT_EQ(data.probeCh1, 1.0f);
    EXPECT_DOUBLE_EQ(uitest::Value(panel, PANCTRL_PROBE_CH1), 1.0);
}

TEST_F(Modes, LevelAndFilterOfTheLineTriggerStoreNoChannelLevel) {
    Build(SimModel::ZRN40, [] {
        // Under trigger type 5, committing a level sends nothing and leaves CH1's stored level at
        // 7. Filter 2 sends only the high-pass command and leaves CH1's coupling at 1.
        data.triggerType = 5;
        data.triggerLevelCh1 = 7;
        data.triggerCouplingCh1 = 1;
    });
    SetCtrlVal(panel, PANCTRL_TRIG_LEVEL, 0.5);
    uitest::FireEvent(panel, PANCTRL_TRIG_LEVEL, EVENT_COMMIT);
    SetCtrlVal(panel, PANCTRL_TRIG_FILTER, 2);
    uitest::FireEvent(panel, PANCTRL_TRIG_FILTER, EVENT_COMMIT);
    EXPECT_EQ(Settings(), Strings{":TRIG:FILT:HPAS ON"});
    EXPECT_EQ(data.triggerLevelCh1, 7);
    EXPECT_EQ(data.triggerCouplingCh1, 1);
}

TEST_F(Modes, TimeBaseWithTheDisplayZoomOnStartsFromTheWholeRecord) {
    Build(SimModel::ZRN40);
    // With the display zoom on, the time base change first resets the horizontal zoom to 0,20 and
    // then sends 2E-3. It ends with zoomMode 2.
    DataTrace.zoomOn = 1;
    data.decimation = 5.0f;
    data.zoomStart = 1000;
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TIMEBASE, 19), 0);  // 2 ms/div
    const Strings sent = Settings();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], ":DISP:TRAC:ZOOM:H 0,20");
    EXPECT_EQ(sent[1], ":DISP:TRAC:X:PDIV 2E-3");
    EXPECT_EQ(data.timeBaseIndex, 19);
    // The display zoom is then entered again at the new time base.
    EXPECT_EQ(data.zoomMode, 2);
}

TEST_F(Modes, Ch2OffEndsMem2AndMovesTheMeasurementReference) {
    // CH2 is turned off while memory slot 2 and reference 2 are in use and the measurement
    // reference is 1. This hides trace 2 and moves the cursor reference to INT1 (measureReference
    // 0). It also ends the slot, drops the wanted reference, zeroes its points and hides its
    // label.
    Build(SimModel::ZRN40, [] { data.measureReference = 1; });
    data.memorySlot2 = 1;
    data.refWanted2 = 1;
    PtRef[1][0] = 5;
    SetCtrlAttribute(trace, TRACE_REF2_LABEL, ATTR_VISIBLE, 1);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_CH2, 0), 0);
    EXPECT_EQ(Settings(), (Strings{":DISP:TRAC:STAT2 0", ":DISP:CURS:REF INT1", ":DISP:CURS:TIME1:POS 0",
                                   ":DISP:CURS:TIME2:POS 49999"}));
    EXPECT_EQ(data.memorySlot2, 0);
    EXPECT_EQ(data.refWanted2, 0);
    EXPECT_EQ(PtRef[1][0], 0);
    EXPECT_FALSE(Visible(trace, TRACE_REF2_LABEL));
    EXPECT_EQ(data.measureReference, 0);
    // The value starts at -1 so a read that writes nothing cannot pass either check.
    int checked = -1;
    // Menu items 32 and 33 hold the measurement reference: the first is checked and the second is
    // cleared.
    GetMenuBarAttribute(CtrlSMenuBar, 32, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    GetMenuBarAttribute(CtrlSMenuBar, 33, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 0);
    char label[64] = "";
    GetCtrlAttribute(panel, PANCTRL_CH2, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "CH2");
}

// On a ZRN30, time base index 3 and sensitivity index 1 are refused (a negative return). Nothing
// is sent, and the values stay at 18 and 8. Sensitivity index 3 is accepted and sent as a range of
// 3.
TEST_F(Modes, ModelsOfferTheirOwnRanges) {
    Build(SimModel::ZRN30);
    // Neither 10 ns/div nor 5 mV/div exists on a model 30.
    EXPECT_LT(uitest::SetValueAsUser(panel, PANCTRL_TIMEBASE, 3), 0);
    EXPECT_LT(uitest::SetValueAsUser(panel, PANCTRL_SENS_CH1, 1), 0);
    EXPECT_EQ(Settings(), Strings{});
    EXPECT_EQ(data.requestedTimeBaseIndex, 18);
    EXPECT_EQ(data.sensitivityCh1, 8);
    ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_SENS_CH1, 3), 0);  // 25 mV/div
    EXPECT_EQ(Settings(), Strings{":ZC:VOLT1:RANG:PTP 3"});
}

}  // namespace

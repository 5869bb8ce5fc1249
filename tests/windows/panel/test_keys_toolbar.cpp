// Keys of the main control panel, its close question, the toolbar items that
// act now and the shortcut-keys window, against the simulated instrument.
#include "link/ProgramHooks.h"
#include "support/panel_fixture.h"
#include "core/References.h"

namespace {

using ctrltest::CtrlPanelAtSim;

class Keys : public CtrlPanelAtSim {};

// Each case sits at a ring's end and presses the key that would step past it, and the value stays
// put; at index 14 Page Down still sends the current setting, and F12 at time base 2, the fastest
// of a ZRN40, stays at 2.
TEST_F(Keys, RingsDoNotWrapAtTheirEnds) {
    Build(SimModel::ZRN40, [] {
        data.sensitivityCh1 = 14;
        data.sensitivityCh2 = 1;
        data.timeBaseIndex = 34;
        data.requestedTimeBaseIndex = 34;
    });
    struct Case {
        int channel, key, ring, expected;
    };
    const Case cases[] = {
        {0, VAL_PAGE_DOWN_VKEY, PANCTRL_SENS_CH1, 14},  // already at 100 V/div
        {1, VAL_PAGE_UP_VKEY, PANCTRL_SENS_CH2, 1},     // already at 5 mV/div
        {0, VAL_F11_VKEY, PANCTRL_TIMEBASE, 34},        // already at 200 s/div
    };
    for (const Case& c : cases) {
        // VoieSelect chooses which channel's ring the page keys step: 0 for CH1, 1 for CH2.
        VoieSelect = c.channel;
        ClearLog();
        uitest::PressKey(panel, 0, c.key);
        EXPECT_EQ(Int(c.ring), c.expected) << c.key;
    }
    // The press repeats the current setting.
    VoieSelect = 0;
    ClearLog();
    uitest::PressKey(panel, 0, VAL_PAGE_DOWN_VKEY);
    EXPECT_EQ(Sent(":ZC:VOLT"), (std::vector<std::string>{":ZC:VOLT1:RANG:PTP 14"}));
    EXPECT_EQ(data.sensitivityCh1, 14);

    // Fastest time base of a model 40.
    data.timeBaseIndex = 2;
    data.requestedTimeBaseIndex = 2;
    SetCtrlVal(panel, PANCTRL_TIMEBASE, 2);
    uitest::PressKey(panel, 0, VAL_F12_VKEY);
    EXPECT_EQ(Int(PANCTRL_TIMEBASE), 2);
}

// F9 flips VoieSelect between 0 and 1; Page Up lowers the selected channel's index by one, 8 to 7,
// and leaves the other channel at 8.
TEST_F(Keys, PageKeysStepTheSelectedChannelAndF9Alternates) {
    Build(SimModel::ZRN40, [] {
        data.sensitivityCh1 = 8;
        data.sensitivityCh2 = 8;
    });
    VoieSelect = 0;
    uitest::PressKey(panel, 0, VAL_F9_VKEY);
    EXPECT_EQ(VoieSelect, 1);
    uitest::PressKey(panel, 0, VAL_F9_VKEY);
    EXPECT_EQ(VoieSelect, 0);
    ClearLog();
    uitest::PressKey(panel, 0, VAL_PAGE_UP_VKEY);  // more sensitive
    EXPECT_EQ(Int(PANCTRL_SENS_CH1), 7);
    EXPECT_EQ(Int(PANCTRL_SENS_CH2), 8);
    EXPECT_EQ(Sent(":ZC:VOLT"), (std::vector<std::string>{":ZC:VOLT1:RANG:PTP 7"}));
}

// Keys pressed in the trace window, resource 18 registered as FenTrace, step the main panel's
// rings; unlike the main panel at its end, Page Down at index 14 here sends nothing.
TEST_F(Keys, PageKeysOfTheTraceWindowStepBySensitivity) {
    Build(SimModel::ZRN40, [] {
        data.sensitivityCh1 = 8;
        data.sensitivityCh2 = 8;
    });
    const int trace = LoadPanel(0, kFichierUIR, 18);
    ASSERT_GT(trace, 0);
    FenPrinc[FenTrace] = trace;
    VoieSelect = 0;
    ClearLog();
    uitest::PressKey(trace, 0, VAL_PAGE_UP_VKEY);  // more sensitive: the next smaller volts per division
    EXPECT_EQ(Int(PANCTRL_SENS_CH1), 7);
    EXPECT_EQ(Sent(":ZC:VOLT"), (std::vector<std::string>{":ZC:VOLT1:RANG:PTP 7"}));
    uitest::PressKey(trace, 0, VAL_PAGE_DOWN_VKEY);
    uitest::PressKey(trace, 0, VAL_PAGE_DOWN_VKEY);
    EXPECT_EQ(Int(PANCTRL_SENS_CH1), 9);
    // At the end of the ring nothing changes and nothing is sent.
    SetCtrlVal(panel, PANCTRL_SENS_CH1, 14);
    ClearLog();
    uitest::PressKey(trace, 0, VAL_PAGE_DOWN_VKEY);
    EXPECT_EQ(Int(PANCTRL_SENS_CH1), 14);
    EXPECT_TRUE(Sent(":ZC:VOLT").empty());
    // Unregisters the window before discarding it.
    FenPrinc[FenTrace] = 0;
    DiscardPanel(trace);
}

// With slot 1 recalled the page keys neither send a sensitivity command nor move
// data.sensitivityCh1 from its init_par value.
TEST_F(Keys, PageKeysOnARecalledTraceSendNothing) {
    Build(SimModel::ZRN40);
    dataTrace[0].sensitivityIndex = 8;
    dataTrace[0].probeCoefficient = 1.0f;
    dataTrace[0].timeBase = 20;
    data.memorySlot1 = 1;
    MajParametresVoies(panel);
    VoieSelect = 0;
    ClearLog();
    uitest::PressKey(panel, 0, VAL_PAGE_UP_VKEY);
    uitest::PressKey(panel, 0, VAL_PAGE_DOWN_VKEY);
    EXPECT_TRUE(Sent(":ZC:VOLT").empty());
    EXPECT_EQ(data.sensitivityCh1, init_par.sensitivityCh1);
    data.memorySlot1 = 0;
}

// F8 raises the CH1 trigger level by one count and F7 lowers it by one: 10, then 11, then 9.
TEST_F(Keys, F7AndF8StepTheTriggerLevelByOneCount) {
    Build(SimModel::ZRN40, [] {
        data.triggerSource = 0;
        data.triggerType = 0;
        data.triggerLevelCh1 = 10;
    });
    uitest::PressKey(panel, 0, VAL_F8_VKEY);
    EXPECT_EQ(data.triggerLevelCh1, 11);
    uitest::PressKey(panel, 0, VAL_F7_VKEY);
    uitest::PressKey(panel, 0, VAL_F7_VKEY);
    EXPECT_EQ(data.triggerLevelCh1, 9);
}

class CloseQuestion : public CtrlPanelAtSim {};

// Escape cancels the three-button WARNING ! question: the session stays open, the panel stays
// registered, and RunUserInterface returns the 7 posted afterwards, so the cancel queued no quit.
TEST_F(CloseQuestion, CancelLeavesEverythingAsItWas) {
    Build(SimModel::ZRN40);
    uitest::ClearPopupLog();
    uitest::AnswerNextPopupWithKey(Qt::Key_Escape);
    uitest::ClosePanel(panel);
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "WARNING !");
    EXPECT_EQ(log[0].buttons.size(), 3u);
    EXPECT_NE(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenCtrl].load(), panel);
    // No quit is pending: the event loop runs until asked to stop.
    PostDeferredCall([] { QuitUserInterface(7); });
    EXPECT_EQ(RunUserInterface(), 7);
}

// Return picks Exit: the session is closed, the panel unregistered and no resource 2 window
// loaded, and RunUserInterface returns 0 from the quit the close queued, ahead of the posted 7.
TEST_F(CloseQuestion, ExitClosesTheInstrumentAndLeavesTheEventLoop) {
    Build(SimModel::ZRN40);
    uitest::AnswerNextPopupWithKey(Qt::Key_Return);  // Enter is Exit
    uitest::ClosePanel(panel);
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenCtrl].load(), 0);
    EXPECT_EQ(uitest::PanelOfResource(2), 0);
    PostDeferredCall([] { QuitUserInterface(7); });
    EXPECT_EQ(RunUserInterface(), 0);  // the quit asked by the close
}

// Answer 3 is a new connection: HandleMainWindowClose closes the session and loads the resource 2
// window, and queues no quit, so the loop returns the posted 7.
TEST_F(CloseQuestion, NewConnectionShowsTheInstrumentList) {
    Build(SimModel::ZRN40);
    uitest::AnswerNextPopup(3);
    HandleMainWindowClose();  // as the trace window's close hands it over
    EXPECT_EQ(session, VI_NULL);
    EXPECT_GT(uitest::PanelOfResource(2), 0);
    PostDeferredCall([] { QuitUserInterface(7); });
    EXPECT_EQ(RunUserInterface(), 7);
}

// Once CloseComm has ended the session, closing the panel asks nothing, unregisters it and queues
// a quit, so RunUserInterface returns 0 with nothing posted.
TEST_F(CloseQuestion, WithoutSessionNothingIsAsked) {
    Build(SimModel::ZRN40);
    CloseComm(&session, 0);
    uitest::ClearPopupLog();
    uitest::ClosePanel(panel);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(FenPrinc[FenCtrl].load(), 0);
    EXPECT_EQ(RunUserInterface(), 0);
}

class ToolbarItems : public CtrlPanelAtSim {};

// TB_SCREENSHOT toggles the reference flags: with MATH shown the first press wants all three
// references, and the second clears the flags and the stored points, REF3 included.
TEST_F(ToolbarItems, TraceToRefSetsThenClearsEveryReference) {
    Build(SimModel::ZRN40);
    ::Setup.mathShown = 1;
    uitest::PressToolbarItem(gToolbar, TB_SCREENSHOT);
    EXPECT_EQ(data.refWanted1, 1);
    EXPECT_EQ(data.refWanted2, 1);
    EXPECT_EQ(data.refWanted3, 1);
    PtRef[0][0] = 5;
    PtRef[2][0] = 9;
    uitest::PressToolbarItem(gToolbar, TB_SCREENSHOT);
    EXPECT_EQ(data.refWanted1, 0);
    EXPECT_EQ(data.refWanted3, 0);
    EXPECT_EQ(PtRef[0][0], 0);
    EXPECT_EQ(PtRef[2][0], 0);  // REF3 too
    // Both channels off: the flags stay as they are.
    data.shownCh1 = data.shownCh2 = 0;
    uitest::PressToolbarItem(gToolbar, TB_SCREENSHOT);
    EXPECT_EQ(data.refWanted1, 0);
    EXPECT_EQ(data.refWanted2, 0);
}

// The XY item acts like the panel's XY toggle: the control turns to 1 and data.xyShown becomes 2.
TEST_F(ToolbarItems, XYButtonPressesTheXYToggle) {
    Build(SimModel::ZRN40);
    data.xyShown = 0;
    uitest::PressToolbarItem(gToolbar, TB_XY);
    EXPECT_EQ(Int(PANCTRL_XY), 1);
    EXPECT_EQ(data.xyShown, 2);
}

// GetToolbarItemVal succeeds with 0, and the reference ring starts on value 0, the first channel.
TEST_F(ToolbarItems, AllItemsBuiltAndTheReferenceRingStartsOnTheFirstChannel) {
    Build(SimModel::ZRN40);
    int items = 0;
    GetNumToolbarItems(gToolbar, &items);
    ASSERT_EQ(items, TB_ITEM_COUNT);
    int value = -1;
    EXPECT_EQ(GetToolbarItemVal(gToolbar, TB_MEAS_REF, &value), 0);
    EXPECT_EQ(value, 0);
}

// TB_ASTUCE toggles the shortcut-keys window kept in FenPrinc[FenAstuce]: it opens with the F1 and
// F12 lines, stays registered across CreateControleScope and closes on the next press, and closing
// it as a window also clears the registration.
TEST_F(ToolbarItems, ShortcutKeysWindowOpensClosesAndFollowsARebuild) {
    Build(SimModel::ZRN40);
    uitest::PressToolbarItem(gToolbar, TB_ASTUCE);
    const int astuce = FenPrinc[FenAstuce].load();
    ASSERT_GT(astuce, 0);
    EXPECT_EQ(uitest::WindowTitle(astuce), "Shortcut Keys");
    const std::string text = uitest::Text(astuce, kAstuceText);
    EXPECT_NE(text.find("F1 : Autoset CH1"), std::string::npos) << text;
    EXPECT_NE(text.find("F12 : Faster time base"), std::string::npos) << text;
    CreateControleScope();
    EXPECT_GT(FenPrinc[FenAstuce].load(), 0);
    uitest::PressToolbarItem(gToolbar, TB_ASTUCE);
    EXPECT_EQ(FenPrinc[FenAstuce].load(), 0);
    uitest::PressToolbarItem(gToolbar, TB_ASTUCE);
    const int again = FenPrinc[FenAstuce].load();
    ASSERT_GT(again, 0);
    uitest::ClosePanel(again);
    EXPECT_EQ(FenPrinc[FenAstuce].load(), 0);
}

}  // namespace

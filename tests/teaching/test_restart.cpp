// The teaching edition when its instrument is switched off and on while the
// display runs: one box that takes no input while it is away, then the
// instrument claimed again and its own settings on the front panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/link_restore_check.h"
#include "support/program_fixture.h"
#include "windows/display/TraceTimings.h"

using teachingtest::TeachingAtSim;
using namespace teaching;

namespace {

class TeachingRestart : public TeachingAtSim {
protected:
    void SetUp() override {
        TeachingAtSim::SetUp();
        saved_ = GetRefreshTimings();
        RefreshTimings t = saved_;
        t.usbReopenPauseMs = 100;
        t.usbRecoveryPauseMs = 100;
        SetRefreshTimings(t);
    }
    void TearDown() override {
        TeachingAtSim::TearDown();
        SetRefreshTimings(saved_);
    }
    bool Until(const std::function<bool()>& done, int ms = testsupport::kMustComeMs) {
        for (int t = 0; t < ms; t += 10) {
            if (done()) return true;
            uitest::ProcessEvents(10);
        }
        return done();
    }
    // Every link of the instrument drops; nothing answers.
    void SwitchOff() {
        server.reset();
        scope.reset();
    }
    // A fresh instrument (no claim, its own settings) on the same USB bus.
    void SwitchOn() { StartInstrument(); }
    RefreshTimings saved_;
};

TEST_F(TeachingRestart, OneBoxWhileAwayThenTheInstrumentsOwnSettings) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    // A time base chosen on the front panel before the restart.
    ASSERT_EQ(uitest::SetValueAsUser(main, M_TIMEBASE_LIST, 20), 0);
    ASSERT_TRUE(Until([&] { return scope->database().timeBaseIndex == 20; }));
    ASSERT_EQ(data.requestedTimeBaseIndex, 20);

    SwitchOff();
    ASSERT_TRUE(Until([] { return FenPrinc[FenMessageM].load() > 0; }));
    const int box = FenPrinc[FenMessageM].load();
    // The box takes no input: it is no popup.
    EXPECT_TRUE(uitest::Popups().empty());
    char title[256] = {};
    GetPanelAttribute(box, ATTR_TITLE, title);
    EXPECT_STREQ(title, "COMMUNICATION ERROR");
    // Several recoveries later it is still the one box, shown once.
    const uint64_t recoveries = GetRefreshCountersM().recoveries;
    ASSERT_TRUE(Until([&] { return GetRefreshCountersM().recoveries >= recoveries + 2; }));
    EXPECT_EQ(FenPrinc[FenMessageM].load(), box);
    EXPECT_TRUE(uitest::Popups().empty());

    SwitchOn();
    const int restarted = scope->database().timeBaseIndex;
    ASSERT_NE(restarted, 20);
    ASSERT_TRUE(Until([] { return FenPrinc[FenMessageM].load() == 0 && LiaisonPerdue.load() == 0; }));
    // Claimed again and read back: the panel shows what the instrument has.
    EXPECT_TRUE(Until([&] { return scope->inUse(); }));
    EXPECT_TRUE(Until([&] { return data.timeBaseIndex == restarted; }));
    int shown = -1;
    GetCtrlVal(main, M_TIMEBASE_LIST, &shown);
    EXPECT_EQ(shown, restarted);
    EXPECT_TRUE(WaitProcessed(2));
    EXPECT_TRUE(uitest::PopupLog().empty());
}

}  // namespace

// Switched off and on with the display zoom on: the restarted instrument sends
// the whole record again until it is asked for the zoom window shown.
TEST_F(TeachingRestart, TheZoomShownIsAskedForAgain) {
    ASSERT_TRUE(StartWith(AtTimeBase(20)));  // 5 ms/div
    // Nothing kept: one step in from the whole record, ratio 8 (2 ms/div)
    // around the record's centre.
    uitest::Press(main, M_ZOOM_ON);
    const char* zoom = ":DISP:TRAC:ZOOM:H 15000,8";
    ASSERT_TRUE(scope->waitForCommand(zoom, testsupport::kMustCome));
    ASSERT_EQ(DataTrace.zoomOn, 1);

    SwitchOff();
    ASSERT_TRUE(Until([] { return LiaisonPerdue.load() == 1; }));
    SwitchOn();
    ASSERT_TRUE(Until([] { return FenPrinc[FenMessageM].load() == 0 && LiaisonPerdue.load() == 0; }));
    EXPECT_TRUE(Until([&] {
        for (const auto& entry : scope->log())
            if (entry.text == zoom) return true;
        return false;
    }));
    EXPECT_EQ(DataTrace.zoomOn, 1);
    EXPECT_TRUE(WaitProcessed(2));
    EXPECT_TRUE(uitest::PopupLog().empty());
}

// The restore of the link reads the instrument's settings again: the run state
// the display keeps and the traces' time per division follow them at once,
// before any reply tells the refresh.
TEST_F(TeachingRestart, TheRestoreReadsTheRunStateAgainAndRedrawsTheTraces) {
    ASSERT_TRUE(StartWith(AtTimeBase(18)));  // 1 ms/div
    ASSERT_TRUE(WaitProcessed(1));
    ASSERT_EQ(DataTrace.zoomOn, 0);
    ASSERT_EQ(uitest::Text(main, M_TIME_PER_DIV), "1.00ms/div");
    zrn::test::ExpectRestoreReadsRunStateAndRedraws(*scope, main, M_TIME_PER_DIV);
}

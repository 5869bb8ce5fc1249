// The auto-range with the refresh running against the simulated instrument:
// volts per division stepping until the trace fits, both channels in one
// cycle with one wait, and a stop that does not wait for the auto-range.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/uitest.h"
#include "windows/display/Trace.h"
#include "support/panel_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done, int ms = testsupport::kMustComeMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end) return false;
        uitest::ProcessEvents(5);
    }
    return true;
}

class AutoRange : public ctrltest::CtrlPanelAtSim {
protected:
    void TearDown() override {
        FermerAffichageTrace();
        uitest::ProcessEvents(10);
        ResetAutoRange();
        CtrlPanelAtSim::TearDown();
    }
    // Main panel at the instrument, both channels set to `sensitivity`, the
    // vertical auto-range on, then the display started.
    void Start(int sensitivity, int timeBase = 18) {
        Build(SimModel::ZRN40,
              [&] { data.timeBaseIndex = data.requestedTimeBaseIndex = static_cast<int16_t>(timeBase); });
        ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 440, 640};
        for (int ring : {PANCTRL_SENS_CH1, PANCTRL_SENS_CH2})
            ASSERT_GE(uitest::SetValueAsUser(panel, ring, sensitivity), 0);
        ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_TIMEBASE, timeBase), 0);
        ASSERT_GE(uitest::SetValueAsUser(panel, PANCTRL_AUTORANGE_V, 1), 0);
        ASSERT_EQ(AutoRangeV, 1);
        ClearLog();
        from = scope->logSize();
        LancerAffichageTrace();
        ASSERT_GT(FenPrinc[FenTrace].load(), 0);
    }
    // The sensitivity commands of a channel, in order.
    std::vector<int> Steps(int channel) const {
        std::vector<int> out;
        const std::string prefix = ":ZC:VOLT" + std::to_string(channel) + ":RANG:PTP ";
        for (const SimLogEntry& e : scope->logSince(from))
            if (e.text.rfind(prefix, 0) == 0) out.push_back(std::stoi(e.text.substr(prefix.size())));
        return out;
    }
    // Waits until a channel's sensitivity has stepped and then stays through
    // `quietFrames` processed frames: the auto-range decides at each frame, so
    // frames, not time, tell a settled range on a loaded machine.
    bool Settles(int channel, uint64_t quietFrames) {
        size_t count = Steps(channel).size();
        uint64_t since = GetRefreshCounters().processed;
        return WaitFor([&] {
            const size_t now = Steps(channel).size();
            const uint64_t processed = GetRefreshCounters().processed;
            if (now != count) {
                count = now;
                since = processed;
            }
            return count > 0 && processed >= since + quietFrames;
        });
    }
    size_t from = 0;
};

// The simulated CH1 is a 1 V sine: it clips up to 0.2 V/div (5 divisions of
// peak), and at 0.5 V/div (2 divisions) one step more sensitive would not fit
// with the margin (1 V / 0.5 V/div x 32 codes x 2.9 > 128 codes).
TEST_F(AutoRange, ClippedTraceStepsUpUntilItFits) {
    Start(1);  // 5 mV/div
    ASSERT_TRUE(Settles(1, 8));
    EXPECT_EQ(Steps(1), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(data.sensitivityCh1, 7);
    EXPECT_TRUE(scope->unknownCommands().empty());
}

TEST_F(AutoRange, SmallTraceStepsDownWithAMargin) {
    Start(12);  // 20 V/div
    ASSERT_TRUE(Settles(1, 8));
    EXPECT_EQ(Steps(1), (std::vector<int>{11, 10, 9, 8, 7}));
    EXPECT_EQ(data.sensitivityCh1, 7);
}

TEST_F(AutoRange, BothChannelsStepInOneCycleWithOneWait) {
    Start(1);
    ASSERT_TRUE(WaitFor([&] { return Steps(1).size() >= 2 && Steps(2).size() >= 2; }));
    // The first steps of both channels come between two trace requests, and
    // the next ones only after the pause.
    std::vector<SimLogEntry> log = scope->logSince(from);
    int firstStep = -1, secondStep = -1, request = -1;
    for (int i = 0; i < static_cast<int>(log.size()); ++i) {
        const std::string& t = log[size_t(i)].text;
        const bool step = t.rfind(":ZC:VOLT", 0) == 0;
        if (step && firstStep < 0) firstStep = i;
        else if (step && firstStep >= 0 && request < 0 && secondStep < 0) secondStep = i;
        else if (firstStep >= 0 && secondStep >= 0 && request < 0 && t.rfind("GET /courbe", 0) == 0) request = i;
    }
    ASSERT_GE(firstStep, 0);
    ASSERT_GE(secondStep, 0);
    EXPECT_NE(log[size_t(firstStep)].text.substr(0, 9), log[size_t(secondStep)].text.substr(0, 9));
    for (int i = firstStep; i < secondStep; ++i) EXPECT_NE(log[size_t(i)].text.rfind("GET /courbe", 0), 0u);
    ASSERT_GE(request, 0);
    EXPECT_GE(log[size_t(request)].time - log[size_t(secondStep)].time, std::chrono::milliseconds(190));
}

TEST_F(AutoRange, StopDoesNotWaitForTheAutoRangesPause) {
    // 5 s/div: 55 s after each step. The limit leaves room for a sanitizer build on a
    // loaded machine and still tells a stop that served the pause out.
    Start(1, 29);
    ASSERT_TRUE(WaitFor([&] { return !Steps(1).empty(); }));
    const auto before = Clock::now();
    FermerAffichageTrace();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0);
    // The window thread was never held up by the pause.
    EXPECT_FALSE(DialComHeldByMe());
}

}  // namespace

// The full program's autoset with the display running: the references it keeps
// stay drawn on the trace window.
#include <gtest/gtest.h>

#include "app/CallbackTable.h"
#include "core/References.h"
#include "link/ProgAveugle.h"
#include "trace_fixture.h"

using tracetest::TraceAtSim;
using tracetest::WaitFor;

namespace {

class AutosetWithDisplay : public TraceAtSim {
protected:
    void SetUp() override {
        TraceAtSim::SetUp();
        RegisterAllCallbacks();
    }
};

TEST_F(AutosetWithDisplay, ReferencesInSlotsOneAndTwoStayDrawn) {
    Start(false);
    Launch();
    ASSERT_TRUE(WaitProcessed(2));
    // Both channels captured as references, as the REF buttons do.
    data.refWanted1 = data.refWanted2 = 1;
    ASSERT_TRUE(WaitFor([] { return RefSlotFilled(0) && RefSlotFilled(1); }));
    ASSERT_TRUE(WaitProcessed(2));
    ASSERT_TRUE(GetTracePlots(0).reference);
    ASSERT_TRUE(GetTracePlots(1).reference);
    int done = 0;
    {
        DialComGuard token;
        done = Autoset(session);
    }
    ASSERT_EQ(done, 1);
    ASSERT_EQ(data.shownCh1, 1);
    ASSERT_EQ(data.shownCh2, 1);
    EXPECT_EQ(data.refWanted1, 1);
    EXPECT_EQ(data.refWanted2, 1);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_TRUE(GetTracePlots(0).reference);
    EXPECT_TRUE(GetTracePlots(1).reference);
    EXPECT_TRUE(uitest::WidgetVisible(TracePanel(), TRACE_REF1_LABEL));
    EXPECT_TRUE(uitest::WidgetVisible(TracePanel(), TRACE_REF2_LABEL));
}

}  // namespace

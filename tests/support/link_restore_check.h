// The link restore as each program wires it: the instrument comes back with
// other settings while the refresh is held off (the test holds the link token
// on USB), so that only the restore can bring the display's run state and the
// trace window's time per division into line with them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "link/GestionConfig.h"
#include "link/ProgramHooks.h"
#include "link/communication.h"
#include "platform/ui/uitest.h"
#include "sim/SimInstrument.h"
#include "windows/display/RefreshWorker.h"

namespace zrn::test {

// `panel` shows the time per division in `timePerDivControl`, not 5 ms/div yet.
inline void ExpectRestoreReadsRunStateAndRedraws(SimInstrument& sim, int panel, int timePerDivControl) {
    ASSERT_TRUE(TakeDialCom(DialComWait::UiThread));
    uitest::ProcessEvents(100);  // a reply already handed over is drawn now
    const int stoppedBefore = StopRefresh.load();
    ASSERT_NE(uitest::Text(panel, timePerDivControl), "5.00ms/div");
    // The other run state, 5 ms/div.
    InstrumentDatabase db = sim.database();
    db.stopped = static_cast<int16_t>(stoppedBefore ? 0 : 1);
    db.timeBaseIndex = db.requestedTimeBaseIndex = 20;
    sim.setDatabase(db);
    ASSERT_TRUE(static_cast<bool>(Hooks().linkRestored));
    Hooks().linkRestored();
    EXPECT_EQ(data.stopped, db.stopped);
    EXPECT_EQ(StopRefresh.load(), stoppedBefore ? 0 : 1);
    EXPECT_EQ(uitest::Text(panel, timePerDivControl), "5.00ms/div");
    EXPECT_TRUE(ReleaseDialCom());
    EXPECT_TRUE(uitest::PopupLog().empty());
}

}  // namespace zrn::test

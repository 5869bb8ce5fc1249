// The auto-range of the refresh cycle: steps a channel's volts per division
// or the time base through the main panel's controls, as a user's change
// would, and runs the trigger auto-level. It runs on the window thread with
// each processed frame; its pauses are handed back to the refresh worker,
// which waits them out (ending at once on a stop) before the next step, so
// that the window thread never waits.
#include <algorithm>
#include <cmath>

#include "core/AutoRangeRules.h"
#include "core/ScaleTables.h"
#include "core/TraceMath.h"
#include "link/GestionConfig.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/TraceCycle.h"

namespace {

uint32_t Milliseconds(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    return static_cast<uint32_t>(std::min(seconds * 1000.0, 3600.0 * 1000.0));
}

// Sets a main-panel control and runs the panel's callback for it; false when
// the control refused the value.
bool Press(int control, int value) {
    const int main = FenPrinc[FenCtrl].load();
    if (main <= 0) return false;
    if (SetCtrlVal(main, control, value) < 0) return false;
    CommitMainPanelControl(control);
    return true;
}

AutoRangeFollowUp HorizontalPart(const AutoRangeCycle& c) {
    if (AutoRangeH == 0) return {};
    const int index = data.timeBaseIndex;
    const int step = DecideHorizontalRange(c.status, c.signalRate, c.previousRate, index, TbaseRangeAt(index));
    if (step == 0) return {};
    Press(PANCTRL_TIMEBASE, index + step);
    AutoRangeFollowUp f;
    f.pauseMs = Milliseconds(kAutoRangeShortWait);
    return f;
}

}  // namespace

AutoRangeFollowUp AutoRange(const AutoRangeCycle& c) {
    if (AutoRangeV == 0 && AutoRangeH == 0) return {};
    ProcessDrawEvents();
    if (AutoRangeV != 0) {
        if (c.status == kAutoRangeStatusRun) {
            AutoRangeChannel ch[2];
            ch[0] = {Pt[0], data.shownCh1 != 0, data.offsetCh1, data.sensitivityCh1};
            ch[1] = {Pt[1], data.shownCh2 != 0, data.offsetCh2, data.sensitivityCh2};
            const VerticalRange v = DecideVerticalRange(ch, SensRange, c.lowestSensitivity, c.highestSensitivity,
                                                        data.timeBaseIndex, TbaseRangeAt(data.timeBaseIndex));
            for (int k = 0; k < 2; ++k)
                if (v.step[k] != 0) Press(PANCTRL_SENS_CH1 + k, ch[k].sensitivityIndex + v.step[k]);
            if (v.waitSeconds > 0) {
                AutoRangeFollowUp f;
                f.pauseMs = Milliseconds(v.waitSeconds);
                f.next = [c] { return HorizontalPart(c); };
                return f;
            }
        } else if (AutoLevelWanted(c.status, data.triggerMode, c.signalRate, data.triggerSource)) {
            // A vertical autoset of the trigger channel; it switches the
            // vertical auto-range off, and a success switches it on again.
            if (CommitMainPanelControl(PANCTRL_AUTOSET_CH1 + data.triggerSource) == 0) {
                AutoRangeFollowUp f;
                f.pauseMs = Milliseconds(kAutoRangeShortWait);
                f.next = [c] {
                    Press(PANCTRL_AUTORANGE_V, 1);
                    return HorizontalPart(c);
                };
                return f;
            }
        }
    }
    return HorizontalPart(c);
}

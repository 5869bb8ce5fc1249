// Trigger-level numeric and duration numeric on their panels.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "windows/panel/ParamTrig.h"
#include "core/ScaleTables.h"
#include "platform/ui/userint.h"

namespace {
constexpr int kTrigLevelUnitLabel = 31;  // unit text beside the level numeric
}

void MajTrigLevelVoie(double value, int16_t* level, uint16_t channel, int send) {
    // A null level pointer or a channel above 1 is ignored, so nothing is stored or sent.
    if (level == nullptr || channel > 1) return;
    const auto conv = TrigLevelFromTyped(value, ChannelScaleOf(data, dataTrace, channel));
    if (!conv) return;  // no usable scale: nothing stored, nothing sent
    *level = conv->counts;
    // The level is stored in counts even when send is zero; only the volts go to the instrument.
    if (send) TrigLevelChx(session, conv->volts);
}

void MajValTrigLevel(int panel, int control, int16_t level, uint16_t channel) {
    if (channel > 1) return;
    // Uses the same channel scale as MajTrigLevelVoie, so a stored level shows as a multiple of
    // the step; for example, level 11 is half a division.
    const NumericLayout l = TrigLevelLayout(ChannelScaleOf(data, dataTrace, channel), level);
    SetCtrlVal(panel, kTrigLevelUnitLabel, l.label.c_str());
    ApplyNumericLayout(panel, control, l);
}

// Converts the value and its limits to 10 ns counts with the label's unit factor, then re-scales
// the control; for example, 1500 µs gives 150000 counts and is shown as 1.5 ms.
int AffichageEtCalculDuree(int panel, int control) {
    double value = 0, minimum = 0, maximum = 0;
    char unit[512] = "";
    GetCtrlVal(panel, control, &value);
    GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, unit);
    GetCtrlAttribute(panel, control, ATTR_MIN_VALUE, &minimum);
    GetCtrlAttribute(panel, control, ATTR_MAX_VALUE, &maximum);
    const double factor = DureeUnitFactor(unit);
    const uint32_t duration = DureeCounts(value, factor);
    MajCtrlDuree(panel, control, duration, DureeCounts(minimum, factor), DureeCounts(maximum, factor));
    // Counts can reach 4294967295, so the returned int is capped at INT_MAX.
    return static_cast<int>(std::min<uint32_t>(duration, INT_MAX));
}

void MajCtrlDuree(int panel, int control, uint32_t duration, uint32_t minimum, uint32_t maximum) {
    const DureeLayout d = DureeLayoutFor(duration, minimum, maximum);
    SetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, d.unit);
    NumericLayout l;
    l.minimum = d.minimum;
    l.maximum = d.maximum;
    l.increment = d.increment;
    l.value = d.value;
    ApplyNumericLayout(panel, control, l);
    // Draws the new unit and value without waiting for the event loop.
    ProcessDrawEvents();
}

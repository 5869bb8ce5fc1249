// Trigger-level entry on the main panel (numeric 32 with its unit label 31):
// levels in counts of 1/22 division of the trigger channel, shown in the
// prefixed unit of that channel's volts per division. Also the duration
// numeric that counts in steps of 10 ns and re-scales itself between ns, µs, ms and s.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "windows/common/Format.h"

struct TrigLevelConversion {
    int16_t counts;  // stored into the channel's level
    double volts;    // sent to the instrument
};
// A level typed in displayed units -> counts and volts. nullopt when the value
// or the channel's scale is unusable (nothing is then stored or sent).
std::optional<TrigLevelConversion> TrigLevelFromTyped(double value, const ChannelScale& s);
// Numeric 32 and label 31 for a level in counts: +-8 divisions, one count per
// step, label prefix and unit ("mV", " V"); "div" when the scale is unusable.
NumericLayout TrigLevelLayout(const ChannelScale& s, int16_t level);

// Duration numeric: counts of 10 ns.
// Counts per displayed unit from the unit text's first character: "m" 100000,
// "µ" 100, "s" 1e8, anything else (ns) 0.1.
double DureeUnitFactor(const char* unitText);
// trunc(factor x value) as an unsigned count, limited to 0..4294967295.
uint32_t DureeCounts(double value, double factor);
struct DureeLayout {
    const char* unit;  // "ns", "µs", "ms", "s"
    double increment;
    double minimum;
    double maximum;
    double value;
};
// Unit, step, range and value for a duration and its limits in 10 ns counts.
DureeLayout DureeLayoutFor(uint32_t duration, uint32_t minimum, uint32_t maximum);

// Panel operations.
// level: the channel's level field of data; channel 0 or 1; send non-zero
// sends the level. The caller holds the link token.
void MajTrigLevelVoie(double value, int16_t* level, uint16_t channel, int send);
void MajValTrigLevel(int panel, int control, int16_t level, uint16_t channel);
int AffichageEtCalculDuree(int panel, int control);
void MajCtrlDuree(int panel, int control, uint32_t duration, uint32_t minimum, uint32_t maximum);

#include "windows/panel/ParamTrig.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double kLevelDivisions = 8.0;  // eight divisions each way
constexpr double kCountsPerDivision = 22.0;
}  // namespace

std::optional<TrigLevelConversion> TrigLevelFromTyped(double value, const ChannelScale& s) {
    if (!s.valid || !std::isfinite(value)) return std::nullopt;
    const double volts = ToBaseUnits(value, PrefixForScale(s.voltsPerDivision));
    const auto counts = CountsFromAmount(volts, s.voltsPerDivision);
    if (!counts) return std::nullopt;
    return TrigLevelConversion{*counts, volts};
}

NumericLayout TrigLevelLayout(const ChannelScale& s, int16_t level) {
    NumericLayout l;
    l.label = OffsetLabel(s);
    const double u = s.valid ? PrefixForScale(s.voltsPerDivision).toDisplayed * s.voltsPerDivision : 1.0;
    l.minimum = -kLevelDivisions * u;
    l.maximum = kLevelDivisions * u;
    l.increment = u / kCountsPerDivision;
    l.value = l.increment * level;
    return l;
}

double DureeUnitFactor(const char* unitText) {
    if (unitText == nullptr) return 0.1;
    const auto* u = reinterpret_cast<const unsigned char*>(unitText);
    if (u[0] == 'm') return 100000;
    // The micro sign: UTF-8 C2 B5, or the single byte B5.
    if ((u[0] == 0xC2 && u[1] == 0xB5) || u[0] == 0xB5) return 100;
    if (u[0] == 's') return 1e8;
    return 0.1;
}

uint32_t DureeCounts(double value, double factor) {
    // A shown value such as 999.99 µs is 99998.9999... in binary: a relative
    // nudge keeps it at 99999 counts instead of losing a count per read.
    const double x = factor * value;
    const double c = std::trunc(x + std::fabs(x) * 1e-12);
    if (!(c > 0))  // negative, zero or NaN
        return 0;
    if (c >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(c);
}

DureeLayout DureeLayoutFor(uint32_t duration, uint32_t minimum, uint32_t maximum) {
    // Nanoseconds, in floating point: 1500 ns is 1.5 µs, not 1 µs.
    const double d = 10.0 * duration;
    const double lo = 10.0 * minimum;
    const double hi = 10.0 * maximum;
    if (d < 1000) return {"ns", 10, lo, hi, d};
    if (d < 1e6) return {"\xC2\xB5s", 0.1, lo / 1e3, hi / 1e3, d / 1e3};
    if (d < 1e9) return {"ms", 0.1, lo / 1e6, hi / 1e6, d / 1e6};
    return {"s", 0.1, lo / 1e9, hi / 1e9, d / 1e9};
}

/*
 * Turns a decoded measurement block into the bounded texts of the measurement window, then pairs
 * each text with its value control. FormatMeasurementTexts tests each value's validity bit and
 * sends volts, seconds, hertz and fractions to their formatters. Those pick a unit by the value's
 * size, scale the value and pass it to Write, which also picks the decimals, drops a sign that
 * would show only as zeros, and writes "----" when the text does not fit. MeasurementTextFields
 * stores pointers into the MeasurementTexts it is given, so that object must outlive the fields.
 */
#include "core/MeasureTexts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// With a null or zero-size buffer nothing is written; a buffer under 5 bytes gets "----" cut by
// snprintf, still terminated.
void Invalid(char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    std::snprintf(out, outSize, "%s", kMeasureInvalid);
}

// Decimals of a scaled value: 4 below 10, 3 below 100, else 2.
int Decimals(double scaled) {
    const double a = std::fabs(scaled);
    // The size counts either sign: -9.9 gets 4 decimals like 9.9.
    return a < 10 ? 4 : (a < 100 ? 3 : 2);
}

// "%7.<d>f <unit>" of the scaled value, or "----" when it does not fit.
void Write(double scaled, int decimals, const char* unit, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    if (!std::isfinite(scaled)) return Invalid(out, outSize);
    // Done before printing so that, with 4 decimals, -0.00001 reads "0.0000" rather than
    // "-0.0000".
    scaled = ShownSign(scaled, decimals);
    char text[64];
    // The width 7 pads short numbers on the left: 12.3 with 3 decimals gives " 12.300" followed by
    // the unit.
    const int n = std::snprintf(text, sizeof text, "%7.*f %s", decimals, scaled, unit);
    // n excludes the terminator, so it must stay below outSize to fit with its zero; n at or above
    // sizeof text means snprintf cut the text.
    if (n < 0 || static_cast<size_t>(n) >= outSize || static_cast<size_t>(n) >= sizeof text)
        return Invalid(out, outSize);
    // n + 1 bytes so the terminator is copied too.
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
}

void WriteAuto(double scaled, const char* unit, char* out, size_t outSize) {
    Write(scaled, Decimals(scaled), unit, out, outSize);
}

}  // namespace

// Prints the value exactly as the display will. A '-' with no digit 1 to 9 would read as a signed
// zero: -0.00004 at 4 decimals prints "-0.0000" and gives 0, while -0.0002 is kept.
double ShownSign(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::strchr(text, '-') == nullptr) return value;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c >= '1' && *c <= '9') return value;
    return 0.0;
}

// Units step by magnitude: 0.0123 V is below 1 V, so it becomes 12.3 mV, shown with 3 decimals as
// " 12.300 mV".
void FormatVolt(int valid, double v, char* out, size_t outSize) {
    if (!valid || !std::isfinite(v)) return Invalid(out, outSize);
    const double a = std::fabs(v);
    if (a < 1e-3) return WriteAuto(v * 1e6, "\xC2\xB5V", out, outSize);
    if (a < 1) return WriteAuto(v * 1e3, "mV", out, outSize);
    if (a < 1000) return WriteAuto(v, "V", out, outSize);
    // 1000 V and up always get 4 decimals: 12345 V gives "12.3450 kV". A value too large for the
    // field becomes "----".
    Write(v * 1e-3, 4, "kV", out, outSize);
}

// The tests use v >= threshold from the largest unit down, so a negative time passes every test
// and ends in the picosecond branch.
void FormatSeconde(int valid, double v, char* out, size_t outSize) {
    if (!valid || !std::isfinite(v)) return Invalid(out, outSize);
    if (v >= 1) return WriteAuto(v, "s", out, outSize);
    if (v >= 1e-3) return WriteAuto(v * 1e3, "ms", out, outSize);
    if (v >= 1e-6) return WriteAuto(v * 1e6, "\xC2\xB5s", out, outSize);
    const double n = v * 1e9;
    // Exactly zero shows as " 0.0000 s" rather than in nanoseconds or picoseconds.
    if (n == 0) return Write(0.0, 4, "s", out, outSize);
    if (n >= 1) return WriteAuto(n, "ns", out, outSize);
    // Below 1 ns, 2 decimals: 0.5 ns gives n = 0.5 and "500.00 ps".
    Write(n * 1000, 2, "ps", out, outSize);
}

void FormatHertz(int valid, double v, char* out, size_t outSize) {
    if (!valid || !std::isfinite(v)) return Invalid(out, outSize);
    // Below 1 Hz, including zero and negative values, one decimal of millihertz: 0.25 Hz gives "
    // 250.0 mHz".
    if (v < 1) return Write(v * 1000, 1, "mHz", out, outSize);
    if (v < 1e3) return WriteAuto(v, "Hz", out, outSize);
    if (v < 1e6) return WriteAuto(v * 1e-3, "kHz", out, outSize);
    if (v < 1e9) return WriteAuto(v * 1e-6, "MHz", out, outSize);
    WriteAuto(v * 1e-9, "GHz", out, outSize);
}

// Unlike Write there is no field width: 0.0512 gives 5.12, printed as "5.12 %".
void FormatPercent(int valid, double fraction, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    double p = fraction * 100;
    // The product is tested, so a NaN or infinite fraction gives "----".
    if (!valid || !std::isfinite(p)) return Invalid(out, outSize);
    p = ShownSign(p, 2);
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.2f %%", p);
    if (n < 0 || static_cast<size_t>(n) >= outSize || static_cast<size_t>(n) >= sizeof text)
        return Invalid(out, outSize);
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
}

void FormatMeasurementTexts(const MeasurementBlock& m, MeasurementTexts& t) {
    const uint32_t b = m.validBits;
    // Turns a bit test into the 0 or 1 the formatters take as valid.
    auto ok = [b](uint32_t bit) { return (b & bit) != 0 ? 1 : 0; };
    t.source = m.source;
    FormatVolt(ok(kMesVmin), m.vmin, t.vmin);
    FormatVolt(ok(kMesVmax), m.vmax, t.vmax);
    FormatVolt(ok(kMesVpp), m.vpp, t.vpp);
    FormatVolt(ok(kMesVlow), m.vlow, t.vlow);
    FormatVolt(ok(kMesVhigh), m.vhigh, t.vhigh);
    FormatVolt(ok(kMesVamp), m.vamp, t.vamp);
    FormatVolt(ok(kMesVrms), m.vrms, t.vrms);
    FormatVolt(ok(kMesVavg), m.vavg, t.vavg);
    // FormatPercent has no array overload, so each field's size is passed explicitly.
    FormatPercent(ok(kMesOvershootPos), m.overshootPositive, t.overshootPositive, sizeof t.overshootPositive);
    FormatPercent(ok(kMesOvershootNeg), m.overshootNegative, t.overshootNegative, sizeof t.overshootNegative);
    FormatPercent(ok(kMesDutyCycle), m.dutyCycle, t.dutyCycle, sizeof t.dutyCycle);
    FormatSeconde(ok(kMesRiseTime), m.riseTime, t.riseTime);
    FormatSeconde(ok(kMesFallTime), m.fallTime, t.fallTime);
    FormatSeconde(ok(kMesWidthPos), m.widthPositive, t.widthPositive);
    FormatSeconde(ok(kMesWidthNeg), m.widthNegative, t.widthNegative);
    FormatSeconde(ok(kMesPeriod), m.period, t.period);
    // 1 / period: a zero period gives an infinite frequency, shown as "----".
    FormatHertz(ok(kMesPeriod), 1.0 / static_cast<double>(m.period), t.frequency);
    // The sum is in volt-seconds: the volts text with "s" appended, when it fits.
    FormatVolt(ok(kMesSum), m.sum, t.sum);
    // A 12.3 mV sum becomes " 12.300 mVs".
    if (std::strcmp(t.sum, kMeasureInvalid) != 0) {
        const size_t n = std::strlen(t.sum);
        // There must be room for 's' and a new terminator: n may be at most 17 in the 19-byte
        // field.
        if (n + 1 < sizeof t.sum) {
            t.sum[n] = 's';
            t.sum[n + 1] = '\0';
        } else {
            Invalid(t.sum, sizeof t.sum);
        }
    }
    // Any int32, "-2147483648" included, is at most 11 characters, well inside the 15-byte field.
    if (ok(kMesCount)) std::snprintf(t.count, sizeof t.count, "%i", static_cast<int>(m.count));
    else Invalid(t.count, sizeof t.count);
}

void MeasurementTextFields(const MeasurementTexts& t, MeasurementTextField out[kMeasurementTextCount]) {
    // The first number of each pair is the value control; the order follows the window's labels,
    // not the struct's fields.
    const MeasurementTextField fields[kMeasurementTextCount] = {
        {20, t.vmin},
        {21, t.vmax},
        {22, t.vpp},
        {23, t.vlow},
        {24, t.vhigh},
        {25, t.vamp},
        {26, t.vrms},
        {27, t.vavg},
        {28, t.overshootPositive},
        {39, t.sum},
        {2, t.riseTime},
        {3, t.fallTime},
        {4, t.widthPositive},
        {5, t.widthNegative},
        {6, t.period},
        {7, t.frequency},
        {8, t.dutyCycle},
        {9, t.count},
        {10, t.overshootNegative},
    };
    for (int i = 0; i < kMeasurementTextCount; ++i) out[i] = fields[i];
}

/*
 * Formats values with engineering prefixes and converts between the panel's prefixed units and the
 * instrument's offset counts of 1/22 division. Format_unite picks a prefix by magnitude and a
 * precision by the scaled number. PrefixForScale formats a scale and reads the prefix back from
 * the text's last byte, so conversions and labels use the prefix that the display shows for that
 * scale. ChannelScale values, built from the live settings or from a recalled trace, feed the
 * offset conversions and the numeric layouts. The remaining functions are table look-ups, delay
 * and position conversions, channel information texts and cursor sample positions.
 */
#include "windows/common/Format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "link/GestionConfig.h"
#include "core/ScaleTables.h"

namespace {

constexpr const char* kMicro = "\xC2\xB5";  // UTF-8 micro sign
constexpr unsigned char kMicroLastByte = 0xB5;
// Twenty-two counts make one division; the same factor turns amounts into counts and sets each
// numeric's step.
constexpr double kCountsPerDivision = 22.0;

// Stops at max, so a string with no terminator within max bytes is never read any further.
size_t BoundedLength(const char* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n] != '\0') ++n;
    return n;
}

// Copies src into out (outSize bytes), cutting at a UTF-8 character boundary.
void CopyCut(const char* src, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    size_t n = std::strlen(src);
    if (n >= outSize) {
        // One byte is kept for the terminator. The loop then steps back over continuation bytes
        // (10xxxxxx) until it reaches the lead byte, which drops the whole character.
        n = outSize - 1;
        // Do not leave half of a multi-byte character at the end.
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, src, n);
    out[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------

bool Format_unite(double value, const char* unit, char* out, size_t outSize) {
    // Every failure returns before out is written, so out keeps what it held.
    if (out == nullptr || outSize == 0) return false;
    if (unit == nullptr) unit = "";
    if (!std::isfinite(value)) return false;
    const double a = std::fabs(value);
    if (a >= 1e100) return false;
    if (value == 0) value = 0.0;  // no "-0.00"

    double y;
    const char* prefix;
    bool giga = false;
    // The thresholds keep the scaled number mostly between 1 and 999: 0.5 becomes 500 with m, and
    // 2500 becomes 2.50 with k. Values below 1e-9 stay in n and print as 0.00.
    if (a < 1e-6) {
        y = value * 1e9;
        prefix = "n";
    } else if (a < 1e-3) {
        y = value * 1e6;
        prefix = kMicro;
    } else if (a < 1) {
        y = value * 1e3;
        prefix = "m";
    } else if (a < 1e3) {
        y = value;
        prefix = "";
    } else if (a < 1e6) {
        y = value / 1e3;
        prefix = "k";
    } else if (a < 1e9) {
        y = value / 1e6;
        prefix = "M";
    } else {
        y = value / 1e9;
        prefix = "G";
        giga = true;
    }

    const double ay = std::fabs(y);
    // Precision falls as the scaled number grows: 2 prints "2.00", 25 prints "25.0" and 500 prints
    // "500". G has no larger prefix, so y can reach about 1e91 and keeps two decimals; the
    // 128-byte buffer still holds that text.
    const char* fmt = (giga || ay < 10) ? "%4.2f" : (ay < 100 ? "%4.1f" : "%3.0f");
    char number[128];
    const int n = std::snprintf(number, sizeof number, fmt, y);
    // A failed or cut-short number fails the whole call instead of writing part of a text.
    if (n < 0 || static_cast<size_t>(n) >= sizeof number) return false;
    const size_t total = static_cast<size_t>(n) + std::strlen(prefix) + std::strlen(unit);
    // The full length is checked before writing, so an out that is too small gets nothing rather
    // than a truncated text.
    if (total >= outSize) return false;
    std::snprintf(out, outSize, "%s%s%s", number, prefix, unit);
    return true;
}

std::string Format_uniteText(double value, const char* unit) {
    const size_t unitLen = unit ? std::strlen(unit) : 0;
    // The unit's length is added to room for the number and prefix, so the size check in
    // Format_unite passes whatever the unit.
    std::string buf(128 + unitLen, '\0');
    if (!Format_unite(value, unit, buf.data(), buf.size())) return {};
    // Trims the buffer down to the text that was actually written.
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

// ---------------------------------------------------------------------------

UnitPrefix PrefixOfFormatted(const char* formatted) {
    const size_t n = formatted ? std::strlen(formatted) : 0;
    // Only the last byte is read, so the two-byte micro sign matches on its final byte. This only
    // works on a text written with an empty unit; "500mV" ends in V and gets no prefix. G is not
    // among the cases, so it is treated as no prefix.
    const unsigned char last = n ? static_cast<unsigned char>(formatted[n - 1]) : 0;
    switch (last) {
    case 'M': return {"M", 1e-6, 1e6, false};
    case kMicroLastByte: return {kMicro, 1e6, 1e-6, false};
    case 'k': return {"k", 1e-3, 1e3, false};
    case 'm': return {"m", 1e3, 1e-3, false};
    case 'n': return {"n", 1e9, 1e-9, false};
    default: return {" ", 1, 1, true};
    }
}

UnitPrefix PrefixForScale(double scale) {
    char text[kFormatUniteSize] = "";
    // If Format_unite refuses the scale, text stays empty, its last byte reads as 0 and the
    // default no-prefix case applies.
    Format_unite(scale, "", text);
    return PrefixOfFormatted(text);
}

// Prefixes whose toDisplayed is above one (m, µ, n) divide by it; the others multiply by toBase.
// For example, 2 with k gives 2 × 1e3 = 2000.
double ToBaseUnits(double value, const UnitPrefix& p) {
    // Dividing by the exact power of ten keeps 250 mV exactly 0.25 V.
    return p.toDisplayed > 1 ? value / p.toDisplayed : value * p.toBase;
}

// ---------------------------------------------------------------------------

ChannelScale MakeChannelScale(double probe, int sensitivityIndex, const char* unit) {
    ChannelScale s;
    s.probe = probe;
    s.sensitivityIndex = sensitivityIndex;
    if (unit != nullptr) {
        // At most three letters are copied, so unit is always terminated within its four bytes; a
        // null unit leaves it empty.
        const size_t n = BoundedLength(unit, 3);
        std::memcpy(s.unit, unit, n);
        s.unit[n] = '\0';
    }
    const double vdiv = SensRangeAt(sensitivityIndex);
    // Validity needs a finite, positive probe and a positive table value. The product is checked
    // again because a huge probe can overflow it to infinity.
    s.valid = std::isfinite(probe) && probe > 0 && vdiv > 0;
    s.voltsPerDivision = s.valid ? probe * vdiv : 0.0;
    if (s.valid && !(std::isfinite(s.voltsPerDivision) && s.voltsPerDivision > 0)) {
        s.valid = false;
        s.voltsPerDivision = 0.0;
    }
    return s;
}

ChannelScale ChannelScaleOf(const InstrumentDatabase& db, const TraceScale* traces, int channel) {
    // Any channel other than 1 reads channel 0's settings.
    const bool second = (channel == 1);
    const bool memory = second ? db.memorySlot2 != 0 : db.memorySlot1 != 0;
    // A shown memory slot with no trace records falls back to the live settings.
    if (memory && traces != nullptr) {
        const TraceScale& t = traces[second ? 1 : 0];
        char unit[4];
        // Unit fields are copied as exactly three bytes and terminated here, so the source fields
        // need no terminator of their own.
        std::memcpy(unit, t.unitText, 3);
        unit[3] = '\0';
        return MakeChannelScale(t.probeCoefficient, t.sensitivityIndex, unit);
    }
    char unit[4];
    std::memcpy(unit, second ? db.unitCh2 : db.unitCh1, 3);
    unit[3] = '\0';
    return MakeChannelScale(second ? db.probeCh2 : db.probeCh1, second ? db.sensitivityCh2 : db.sensitivityCh1, unit);
}

// ---------------------------------------------------------------------------

std::optional<int16_t> CountsFromAmount(double amount, double scale) {
    if (!std::isfinite(amount) || !std::isfinite(scale) || scale <= 0) return std::nullopt;
    const double q = kCountsPerDivision * amount / scale;
    if (!std::isfinite(q)) return std::nullopt;
    // Rounds half away from zero: q = 2.5 gives 3 and q = -2.5 gives -3. Results outside the int16
    // range are clamped, not rejected.
    const double r = std::trunc(q >= 0 ? q + 0.5 : q - 0.5);
    if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

std::optional<OffsetConversion> OffsetFromTyped(double value, double scale, bool logSpectrum) {
    double base = 0;
    // In log mode the caller's scale is replaced by 10, and values are measured from -40 dB.
    // Typing -20 gives d = 20, and 22 × 20 / 10 = 44 counts.
    if (logSpectrum) {
        // Decibels, 10 dB per division, the middle of the screen at -40 dB.
        scale = 1.0 * 10.0;
        base = -4.0 * 1.0 * 10.0;
    }
    if (!std::isfinite(value) || !std::isfinite(scale) || scale <= 0) return std::nullopt;
    // The typed value is in the prefix the display uses for this scale. At 0.5 V/div the prefix is
    // m, so typing 250 gives d = 0.25, and 22 × 0.25 / 0.5 = 11 counts.
    const double d = ToBaseUnits(value - base, PrefixForScale(scale));
    const auto counts = CountsFromAmount(d, scale);
    if (!counts) return std::nullopt;
    return OffsetConversion{*counts, d};
}

std::string OffsetLabel(const ChannelScale& s) {
    // An unusable scale is labelled in divisions, matching the 1.0 that DivisionInDisplayedUnits
    // returns for it.
    if (!s.valid) return "div";
    const UnitPrefix p = PrefixForScale(s.voltsPerDivision);
    // The symbol is a blank when there is no prefix, which gives labels such as " V".
    return std::string(p.symbol) + s.unit;
}

namespace {
// One division in the displayed unit; a channel without a usable scale is
// shown in divisions.
double DivisionInDisplayedUnits(const ChannelScale& s) {
    if (!s.valid) return 1.0;
    // One division in the label's prefix: 0.5 V/div takes m, giving 1e3 × 0.5 = 500.
    return PrefixForScale(s.voltsPerDivision).toDisplayed * s.voltsPerDivision;
}
}  // namespace

NumericLayout OffsetNumericLayout(const ChannelScale& s, int16_t counts) {
    const double u = DivisionInDisplayedUnits(s);
    NumericLayout l;
    l.label = OffsetLabel(s);
    l.minimum = -10 * u;
    l.maximum = 10 * u;
    l.increment = u / kCountsPerDivision;
    // Each step is one count, so the shown value is counts × u / 22. For example, 11 counts at 500
    // mV/div show 250.
    l.value = u / kCountsPerDivision * counts;
    return l;
}

namespace {
NumericLayout LogSpectrumLayout(int16_t counts) {
    NumericLayout l;
    l.label = "dB";
    l.minimum = -140;
    l.maximum = 60;
    l.increment = 10.0 / kCountsPerDivision;
    // The inverse of the log case in OffsetFromTyped: 44 counts show -40 + 10 / 22 × 44 = -20 dB.
    l.value = -40 + 10.0 / kCountsPerDivision * counts;
    return l;
}

NumericLayout LinearSpectrumLayout(const std::string& label, double u, int16_t counts) {
    NumericLayout l;
    l.label = label;
    l.minimum = -u;
    l.maximum = 6 * u;
    l.increment = u / kCountsPerDivision;
    l.value = u / kCountsPerDivision * counts;
    return l;
}
}  // namespace

NumericLayout SpectrumOffsetLayout(const ChannelScale& s, bool logSpectrum, int16_t counts) {
    if (logSpectrum) return LogSpectrumLayout(counts);
    return LinearSpectrumLayout(OffsetLabel(s), DivisionInDisplayedUnits(s), counts);
}

NumericLayout MathSpectrumOffsetLayout(bool logSpectrum, int16_t counts) {
    if (logSpectrum) return LogSpectrumLayout(counts);
    // MATH has no channel scale, so its linear offset is measured in divisions.
    return LinearSpectrumLayout("div", 1.0, counts);
}

// ---------------------------------------------------------------------------

int Index_volt(double value) {
    // The 1-2-5 list is the model 40 table; index 0 is never returned.
    for (int i = 1; i < kSensRangeCount; ++i)
        if (value == SensRange1[i]) return i;
    // Only an exact match is found, so a value computed rather than taken from the table gives
    // kSensRangeCount.
    return kSensRangeCount;
}

int Index_bdt(double value) {
    // The seconds-per-division table continued by one step (500 s) past its end.
    const auto T = [](int i) { return i < kTbaseRangeCount ? TbaseRange[i] : 500.0; };
    // The first index whose neighbours strictly enclose 1.1 × value is returned. The 500 s
    // extension gives the last index an upper neighbour.
    const double v = 1.1 * value;
    for (int i = 1; i < kTbaseRangeCount; ++i)
        if (T(i - 1) < v && v < T(i + 1)) return i;
    return kTbaseRangeCount;
}

float HorizontalScaleFor(uint16_t index, int xyShown) {
    if (xyShown == 1) {
        // Spectrum indices below the first spectrum step are raised to that step.
        const int i = index < kTbaseFFTFirstIndex ? kTbaseFFTFirstIndex : index;
        // Ten divisions span the 50000 samples, so the time per division divided by 5000 is one
        // sample interval.
        return static_cast<float>(TbaseRangeFFTAt(i) / 5000);
    }
    return static_cast<float>(TbaseRangeAt(index) / 5000);
}

uint16_t MesureReferenceFor(int measureReference, int shownCh1, int shownCh2) {
    // Reference 0 prefers CH1 and falls back to CH2 only when CH1 is hidden. Reference 1 takes CH2
    // only when it is shown. Any other reference, or nothing shown, gives 0.
    if (measureReference == 0) {
        if (shownCh1) return 0;
        return shownCh2 ? 1 : 0;
    }
    if (measureReference == 1) return shownCh2 ? 1 : 0;
    return 0;
}

double PositionDivisionsFromDelay(int32_t triggerDelay) {
    // 5000 samples make one division, and the sign flips: a delay of 5000 gives -1 division.
    return -static_cast<double>(triggerDelay) * 10.0 / 50000.0;
}

int32_t DelayFromPositionDivisions(double divisions) {
    if (!std::isfinite(divisions)) return 0;
    // The inverse is truncated toward zero and clamped to int32; a non-finite position gives delay
    // 0.
    const double d = std::trunc(-5000.0 * divisions);
    if (d > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (d < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// ---------------------------------------------------------------------------

void BuildInfosVoie(const char* button, const char* sensitivity, const char* coupling, int bandwidthValue,
                    const char* bandwidth, char* out, size_t outSize) {
    const std::string text = InfosVoieText(button, sensitivity, coupling, bandwidthValue, bandwidth);
    // The text is built whole and then cut, so a multi-byte character is never split.
    CopyCut(text.c_str(), out, outSize);
}

std::string InfosVoieText(const char* button, const char* sensitivity, const char* coupling, int bandwidthValue,
                          const char* bandwidth) {
    std::string t = button ? button : "";
    t += ": ";
    t += sensitivity ? sensitivity : "";
    t += "-";
    t += coupling ? coupling : "";
    // For example, "CH1", "1V" and "DC" give "CH1: 1V-DC"; the bandwidth part follows only for a
    // non-zero ring value.
    if (bandwidthValue != 0) {
        t += "-bwl ";
        t += bandwidth ? bandwidth : "";
    }
    return t;
}

InfosVoiesVisibility InfosVoiesVisibilityFor(int shownCh1, int shownCh2, int mathShown, int verticalScaleShown) {
    // With the vertical scale hidden, all three are hidden whatever each channel's own state.
    const bool scale = verticalScaleShown != 0;
    return {shownCh1 != 0 && scale, shownCh2 != 0 && scale, mathShown != 0 && scale};
}

// ---------------------------------------------------------------------------

namespace {
int ClampSample(double s) {
    if (!(s >= 0))  // also NaN
        return 0;
    if (s > kLastRecordSample) return kLastRecordSample;
    // Truncates toward zero; values above the last sample are clamped to it.
    return static_cast<int>(s);
}

int CursorSample(double x, float decimation, int32_t zoomStart) {
    if (!std::isfinite(x)) return 0;
    const double point = std::trunc(x);
    // Decimation 20 ignores zoomStart: point 2500 maps to sample 50000, which is clamped to 49999.
    if (decimation == 20.0f) return ClampSample(std::trunc(20.0 * point));
    // Otherwise the sample is the zoom start plus the point times the decimation, truncated.
    return ClampSample(std::trunc(static_cast<double>(zoomStart) + point * decimation));
}
}  // namespace

CursorSamples CursorSamplesFor(bool readoutShown, double x1, double x2, float decimation, int32_t zoomStart) {
    // Without the readout column, the cursors span the whole record.
    if (!readoutShown) return {0, kLastRecordSample};
    return {CursorSample(x1, decimation, zoomStart), CursorSample(x2, decimation, zoomStart)};
}

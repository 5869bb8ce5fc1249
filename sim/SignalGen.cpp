// Live signals of the simulated instrument.
#include "sim/SignalGen.h"

#include "core/ScaleTables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMainsHz = 50.0;

// The waveform's shape over one period, phase in [0, 1), value in -1..1.
double Shape(SimWaveform w, double phase) {
    // Square is +1 over the first half period and -1 over the second. Triangle goes -1, 0, 1, 0 at
    // phases 0, 0.25, 0.5 and 0.75.
    switch (w) {
    case SimWaveform::Sine: return std::sin(2.0 * kPi * phase);
    case SimWaveform::Square: return phase < 0.5 ? 1.0 : -1.0;
    case SimWaveform::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case SimWaveform::Dc: return 0.0;
    }
    return 0.0;
}

// This stays in [0, 1) for negative x too, for example Frac(-0.25) = 0.75, which the sine crossing
// below relies on.
double Frac(double x) {
    return x - std::floor(x);
}

double SecondsPerSample(const SimTraceSettings& s) {
    return SimTbaseRange(s.timeBaseIndex) / kSimSamplesPerDivision;
}

// Any number other than 1 reads channel index 0.
int Channel(int ch) {
    return ch == 1 ? 1 : 0;
}

// Phase in [0, 1) where the shape crosses level (in shape units) with the given
// slope; false when it never does.
bool CrossingPhase(SimWaveform w, double level, bool rising, double* phase) {
    if (w == SimWaveform::Dc) return false;
    // A square crosses every level strictly between -1 and 1, at its edges at phases 0 and 0.5.
    if (w == SimWaveform::Square) {
        if (level <= -1.0 || level >= 1.0) return false;
        *phase = rising ? 0.0 : 0.5;
        return true;
    }
    if (level <= -1.0 || level >= 1.0) return false;
    if (w == SimWaveform::Sine) {
        // asin gives the rising phase a in [-0.25, 0.25], and the falling crossing is 0.5 - a.
        // Level 0.5 gives 1/12 and 5/12; level -0.5 gives a = -1/12, which Frac makes 11/12.
        double a = std::asin(level) / (2.0 * kPi);
        *phase = Frac(rising ? a : 0.5 - a);
        return true;
    }
    // Triangle: rises from -1 at phase 0 to 1 at phase 0.5, then falls.
    *phase = rising ? (level + 1.0) / 4.0 : (3.0 - level) / 4.0;
    return true;
}

}  // namespace

// The program's own scale tables (a ZRN40's sensitivities by default).
// An index outside a table reads its nearest end.
double SimSensRange(int index) {
    return SensRange1[std::clamp(index, 0, kSensRangeCount - 1)];
}

double SimTbaseRange(int index) {
    return TbaseRange[std::clamp(index, 0, kTbaseRangeCount - 1)];
}

double SimChannelScale(const SimTraceSettings& s, int ch) {
    ch = Channel(ch);
    // A positive voltsPerDiv overrides the table, and a probe of zero or less counts as 1.
    double vdiv = s.voltsPerDiv[ch] > 0.0 ? s.voltsPerDiv[ch] : SimSensRange(s.sensitivityIndex[ch]);
    double probe = s.probe[ch] > 0.0 ? s.probe[ch] : 1.0;
    return vdiv * probe;
}

double SimSignalVolts(const SimTraceSettings& s, int ch, double t) {
    ch = Channel(ch);
    // A frequency of zero or less holds the shape at its phase-0 value.
    double f = s.frequencyHz[ch] > 0.0 ? s.frequencyHz[ch] : 0.0;
    return s.dcVolts[ch] + s.amplitudeVolts[ch] * Shape(s.waveform[ch], Frac(f * t));
}

double SimRecordStart(const SimTraceSettings& s, double t, bool* triggered) {
    const double acquisition = s.running ? t : s.frozenTime;
    const double dt = SecondsPerSample(s);
    const double recordSpan = kSimRecordSamples * dt;
    double triggerTime = 0.0;
    bool found = false;
    if (s.triggerSource == 4) {
        // Trigger source 4 locks to the last 50 Hz boundary, so an acquisition at 1.234 s gives
        // floor(61.7) / 50 = 1.22 s.
        triggerTime = std::floor(acquisition * kMainsHz) / kMainsHz;
        found = true;
    } else {
        const int src = Channel(s.triggerSource);
        const double f = s.frequencyHz[src];
        const double amp = s.amplitudeVolts[src];
        double phase = 0.0;
        if (s.channelOn[src] && f > 0.0 && amp > 0.0) {
            // The trigger level is read in 22nds of a division, then moved into shape units
            // relative to the DC level and amplitude.
            const double levelVolts = s.triggerLevel[src] / 22.0 * SimChannelScale(s, src);
            const double levelShape = (levelVolts - s.dcVolts[src]) / amp;
            if (CrossingPhase(s.waveform[src], levelShape, s.triggerSlope == 0, &phase)) {
                // Gives the latest crossing at or before the acquisition. With f = 10 Hz, phase
                // 0.25 and acquisition 1.03 s: floor(10.3 - 0.25) = 10, so (10 + 0.25) / 10 =
                // 1.025 s.
                triggerTime = (std::floor(acquisition * f - phase) + phase) / f;
                found = true;
            }
        }
    }
    if (triggered) *triggered = found;
    if (!found) return acquisition - recordSpan;  // free running: the record ends now
    // The record starts triggerPosition samples before the trigger.
    return triggerTime - s.triggerPosition * dt;
}

int SimDisplayCode(const SimTraceSettings& s, int ch, double recordStart, double x) {
    ch = Channel(ch);
    const double t = recordStart + x * SecondsPerSample(s);
    const double divisions = SimSignalVolts(s, ch, t) / SimChannelScale(s, ch) + s.offset[ch] / 22.0;
    // One division is 32 codes about a centre of 128, so 1 division up gives 160. The result is
    // rounded and held to 0..255.
    const double code = std::floor(128.0 + 32.0 * divisions + 0.5);
    return static_cast<int>(std::clamp(code, 0.0, 255.0));
}

void SimDisplayRow(const SimTraceSettings& s, int ch, double recordStart, double first, double span,
                   uint8_t out[kTracePoints]) {
    constexpr int kColumns = kTracePoints / 2;
    constexpr int kSubSamples = 6;
    const double column = span / kColumns;
    for (int i = 0; i < kColumns; ++i) {
        int lo = 255, hi = 0;
        // Each column's low and high codes come from 7 points spread over the column, the last of
        // which is shared with the next column.
        for (int k = 0; k <= kSubSamples; ++k) {
            int c = SimDisplayCode(s, ch, recordStart, first + column * (i + static_cast<double>(k) / kSubSamples));
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        out[2 * i] = static_cast<uint8_t>(lo);
        out[2 * i + 1] = static_cast<uint8_t>(hi);
    }
}

void SimSpectrumRow(const SimTraceSettings& s, int ch, double recordStart, uint8_t out[kTracePoints]) {
    constexpr double kStep = static_cast<double>(kSimRecordSamples) / kTracePoints;
    // One code per point, spread evenly over the whole record.
    for (int i = 0; i < kTracePoints; ++i) out[i] = static_cast<uint8_t>(SimDisplayCode(s, ch, recordStart, i * kStep));
}

MeasurementBlock SimMeasurements(const SimTraceSettings& s, double t) {
    MeasurementBlock m{};
    const int ch = Channel(s.measureSource);
    m.source = static_cast<uint16_t>(ch);
    if (!s.channelOn[ch]) {
        // A channel that is off gives no valid measurement, and every other field stays zero from
        // m{}.
        m.validBits = 0;
        return m;
    }
    const double dt = SecondsPerSample(s);
    const double start = SimRecordStart(s, t, nullptr);
    constexpr int kPoints = 5000;
    const double step = kSimRecordSamples * dt / kPoints;
    double lo = 1e300, hi = -1e300, sum = 0.0, sumSq = 0.0;
    for (int i = 0; i < kPoints; ++i) {
        double v = SimSignalVolts(s, ch, start + i * step);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        sumSq += v * v;
    }
    const double span = kSimRecordSamples * dt;
    m.vmin = static_cast<float>(lo);
    m.vmax = static_cast<float>(hi);
    m.vpp = static_cast<float>(hi - lo);
    m.vlow = m.vmin;
    m.vhigh = m.vmax;
    m.vamp = m.vpp;
    m.vavg = sum / kPoints;
    // The RMS includes the DC part, and sum is the average multiplied by the record span, in
    // volt-seconds.
    m.vrms = std::sqrt(sumSq / kPoints);
    m.sum = m.vavg * span;
    m.validBits = kMesVmin | kMesVmax | kMesVpp | kMesVlow | kMesVhigh | kMesVamp | kMesVrms | kMesVavg | kMesSum;

    const double f = s.frequencyHz[ch];
    const double periods = f * span;
    // Timing values are given only when at least one whole period fits in the record.
    if (s.waveform[ch] != SimWaveform::Dc && f > 0.0 && periods >= 1.0) {
        const double period = 1.0 / f;
        double edge = 0.0;
        switch (s.waveform[ch]) {
        // A sine takes about 0.295 of a period to go from -0.8 to 0.8 of its amplitude. A triangle
        // covers 1.6 / 4 = 0.4 of a period, and a square takes 5 ns or 1% of its period, whichever
        // is smaller.
        case SimWaveform::Sine: edge = 2.0 * std::asin(0.8) / (2.0 * kPi) * period; break;
        case SimWaveform::Triangle: edge = 0.4 * period; break;
        default: edge = std::min(5e-9, 0.01 * period); break;
        }
        m.period = static_cast<float>(period);
        m.widthPositive = static_cast<float>(period / 2.0);
        m.widthNegative = static_cast<float>(period / 2.0);
        m.dutyCycle = 0.5f;
        m.riseTime = static_cast<float>(edge);
        m.fallTime = static_cast<float>(edge);
        m.overshootPositive = 0.0f;
        m.overshootNegative = 0.0f;
        // The count is capped at 2e9 before conversion, so it fits in int32_t.
        m.count = static_cast<int32_t>(std::min(periods, 2.0e9));
        m.validBits |= kMesPeriod | kMesWidthPos | kMesWidthNeg | kMesDutyCycle | kMesRiseTime | kMesFallTime |
                       kMesOvershootPos | kMesOvershootNeg | kMesCount;
    }
    return m;
}

int32_t SimSignalRate(const SimTraceSettings& s, bool triggered) {
    // The rate is zero when untriggered, on the mains trigger, or for a source that is off or DC;
    // otherwise the frequency is held to 0..16777215.
    if (!triggered || s.triggerSource == 4) return 0;
    const int src = Channel(s.triggerSource);
    if (!s.channelOn[src] || s.waveform[src] == SimWaveform::Dc) return 0;
    return static_cast<int32_t>(std::clamp(s.frequencyHz[src], 0.0, 16777215.0));
}

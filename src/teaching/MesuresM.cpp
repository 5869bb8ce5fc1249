// The measurement area of the main window (five of the automatic measurements,
// two decimals fewer than the full program's window) and the trigger level
// entered in divisions.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/MeasureTexts.h"
#include "teaching/Marvilette.h"
#include "teaching/LienM.h"

namespace teaching {

// Set to 1 by CreatePanelMeas and to 0 by ClosePanelMeas; LectureMesuresAutomatiques redraws the
// measurement area only while it is nonzero, and the refresh start and close read it to decide
// whether to open or close the panel.
std::atomic<int> MesuresAutoAffichees{0};

namespace {

// Shown for any value whose valid bit is off, that is not finite, or that falls outside a
// formatter's ranges.
constexpr const char* kInvalid = "   ----";

// "%7.<d>f <unit>"; a value that rounds to zero reads without a sign.
std::string Fixed(double scaled, int decimals, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%7.*f %s", decimals, ShownSign(scaled, decimals), unit);
    return text;
}

// Decimals by the magnitude of the scaled value: 2 below 10, 1 below 100, else 0.
std::string Scaled(double scaled, const char* unit) {
    // For example, 3.456 gives "   3.46 V", 45.6 gives 1 decimal ("45.6") and 123.4 gives 0
    // decimals ("123").
    const double m = std::fabs(scaled);
    return Fixed(scaled, m < 10 ? 2 : (m < 100 ? 1 : 0), unit);
}

// The last texts built by MAJ_panelMeas, one per measurement, kept between updates at file scope.
struct MeasTexts {
    std::string vamp, vrms, vavg, frequency, period;
};
MeasTexts gTexts;

}  // namespace

std::string FormatVolt(double v, bool valid) {
    if (!valid || !std::isfinite(v)) return kInvalid;
    const double m = std::fabs(v);
    if (m < 1) return Scaled(v * 1e3, "mV");
    if (m < 1000) return Scaled(v, "V");
    return Fixed(v * 1e-3, 2, "kV");
}

std::string FormatSeconde(double v, bool valid) {
    if (!valid || !std::isfinite(v)) return kInvalid;
    // Without this test a zero period would fall through every range and reach the ps branch.
    if (v == 0.0) return "   0.00 s";
    const double m = std::fabs(v);
    if (m >= 1) return Scaled(v, "s");
    if (m >= 1e-3) return Scaled(v * 1e3, "ms");
    if (m >= 1e-6) return Scaled(v * 1e6, "\xC2\xB5s");
    if (m >= 1e-9) return Scaled(v * 1e9, "ns");
    // Anything under 1 ns is shown in ps with no decimals.
    return Fixed(v * 1e12, 0, "ps");
}

// Below 1 Hz the value is shown in mHz with no decimals. From 1 to 10 MHz it has 2 decimals and
// from 10 to 100 MHz it has 1, so 2.5e6 reads "   2.50 MHz". Anything at 100 MHz or more is shown
// as invalid.
std::string FormatHertz(double v, bool valid) {
    if (!valid || !std::isfinite(v)) return kInvalid;
    const double m = std::fabs(v);
    if (m < 1) return Fixed(v * 1e3, 0, "mHz");
    if (m < 1e3) return Scaled(v, "Hz");
    if (m < 1e6) return Scaled(v * 1e-3, "kHz");
    if (m < 1e7) return Fixed(v * 1e-6, 2, "MHz");
    if (m < 1e8) return Fixed(v * 1e-6, 1, "MHz");
    return kInvalid;
}

void SelectionCouleurMesures(int source) {
    const int panel = FenPrinc[FenCtrlM].load();
    if (panel <= 0) return;
    // Source 1 takes the second trace colour; every other value takes the first.
    const int colour = static_cast<int>(zrn::Edition().traceColour[source == 1 ? 1 : 0]);
    SetCtrlAttribute(panel, M_MEAS_LABELS, ATTR_TEXT_COLOR, colour);
    SetCtrlAttribute(panel, M_MEAS_VALUES, ATTR_TEXT_COLOR, colour);
}

namespace {
const int kMeasControls[] = {M_MEAS_FRAME, M_MEAS_TITLE, M_MEAS_CURSORS, M_MEAS_LABELS, M_MEAS_VALUES};
}

// The flag is set before the controls are shown, and MesuresAutomatiques is called last with 1. It
// returns the main panel handle without checking it.
int CreatePanelMeas() {
    const int panel = FenPrinc[FenCtrlM].load();
    MesuresAutoAffichees = 1;
    SelectionCouleurMesures(data.measureReference);
    for (int c : kMeasControls) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 1);
    ChangeLanguePanelMeas(panel, data.measureReference);
    MesuresAutomatiques(session, 1);
    return panel;
}

void ClosePanelMeas() {
    const int panel = FenPrinc[FenCtrlM].load();
    MesuresAutoAffichees = 0;
    // The controls are hidden only when the main panel exists, but the flag is still cleared and
    // MesuresAutomatiques is still called with 0.
    if (panel > 0)
        for (int c : kMeasControls) SetCtrlAttribute(panel, c, ATTR_VISIBLE, 0);
    MesuresAutomatiques(session, 0);
}

void MAJ_panelMeas() {
    const int panel = FenPrinc[FenCtrlM].load();
    if (panel <= 0) return;
    const MeasurementBlock& m = ValMesures;
    const bool present = m.source != kMeasurementNoSource;
    // A value counts as valid only when the block names a source and its own bit is set in
    // validBits.
    auto valid = [&](uint32_t bit) { return present && (m.validBits & bit) != 0; };
    gTexts.vamp = FormatVolt(m.vamp, valid(kMesVamp));
    gTexts.vrms = FormatVolt(m.vrms, valid(kMesVrms));
    gTexts.vavg = FormatVolt(m.vavg, valid(kMesVavg));
    gTexts.period = FormatSeconde(m.period, valid(kMesPeriod));
    // The frequency is derived from the period: a period of 0.002 s reads "   2.00 ms" and gives
    // 500 Hz, shown as "    500 Hz". A zero period would divide by zero, so the frequency is then
    // marked invalid instead.
    const bool freqValid = valid(kMesPeriod) && m.period != 0.0f;
    gTexts.frequency = FormatHertz(freqValid ? 1.0 / m.period : 0.0, freqValid);
    char labels[256];
    std::snprintf(labels, sizeof labels, "%s\n%s\n%s\n%s\n%s", MeasLabelVamp(), MeasLabelVeff(), MeasLabelVmoy(),
                  MeasLabelFreq(), MeasLabelPer());
    SetCtrlVal(panel, M_MEAS_LABELS, labels);
    char values[256];
    // The values must keep the label order above, one per line, with the frequency before the
    // period.
    std::snprintf(values, sizeof values, "%s\n%s\n%s\n%s\n%s", gTexts.vamp.c_str(), gTexts.vrms.c_str(),
                  gTexts.vavg.c_str(), gTexts.frequency.c_str(), gTexts.period.c_str());
    SetCtrlVal(panel, M_MEAS_VALUES, values);
}

void LectureMesuresAutomatiques(const uint8_t* block96) {
    // The block is stored even while the area is hidden; only the redraw depends on the flag.
    StoreValMesures(block96);
    if (MesuresAutoAffichees.load()) MAJ_panelMeas();
}

int16_t CountsFromDivisions(double divisions) {
    // Each division is 22 counts, truncated toward zero. For example, 1.5 divisions gives 33 and
    // -0.99 gives trunc(-21.78) = -21. A non-finite result becomes 0, and the rest is clamped to
    // the int16_t range.
    const double counts = std::trunc(22.0 * divisions);
    if (!std::isfinite(counts)) return 0;
    if (counts > 32767) return 32767;
    if (counts < -32768) return -32768;
    return static_cast<int16_t>(counts);
}

void MajTrigLevelVoie(double value, int16_t* level, int channel, int send) {
    // The level pointer may be null. With send at 0, only the stored count changes and nothing
    // reaches the instrument.
    if (level) *level = CountsFromDivisions(value);
    if (!send) return;
    const int sens = channel == 0 ? data.sensitivityCh1 : data.sensitivityCh2;
    // The value in divisions is multiplied by the sensitivity range of the channel's own setting:
    // channel 0 uses CH1 and any other channel uses CH2.
    TrigLevelChx(session, value * SensRangeAt(sens));
}

void MajValTrigLevel(int panel, int level) {
    // This reverses CountsFromDivisions (33 counts give 1.5 divisions) and keeps both level
    // controls equal.
    SetCtrlVal(panel, M_TRIGGER_LEVEL, level / 22.0);
    SetCtrlVal(panel, M_TRIGGER_LEVEL_TWIN, level / 22.0);
}

}  // namespace teaching

// Texts of the automatic-measurement window: the volts, seconds and hertz
// formatters and the 19 texts of one measurement block.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/MeasurementBlock.h"

// Sizes of the window's text fields (terminating zero included).
inline constexpr size_t kMeasureLongText = 19;   // volts and the sum
inline constexpr size_t kMeasureShortText = 15;  // percentages, times, frequency, count
// The text shown for a value the instrument marks invalid, or one that
// cannot be shown (not finite, or too long for its field).
inline constexpr const char* kMeasureInvalid = "----";

// A value that shows as nothing but zeros with `decimals` decimals is shown
// without its sign: a negative zero, or a tiny negative value, never reads
// "-0.00". Gives 0 for such a value, the value itself otherwise.
double ShownSign(double value, int decimals);

// Each formatter writes one text into out (outSize bytes, always terminated);
// valid == 0, a value that is not finite, or a text longer than the field
// gives "----". "µ" is written in UTF-8.
void FormatVolt(int valid, double value, char* out, size_t outSize);
void FormatSeconde(int valid, double value, char* out, size_t outSize);
void FormatHertz(int valid, double value, char* out, size_t outSize);
// "5.12 %" of a fraction (two decimals of value x 100).
void FormatPercent(int valid, double fraction, char* out, size_t outSize);

template <size_t N>
inline void FormatVolt(int valid, double value, char (&out)[N]) {
    FormatVolt(valid, value, out, N);
}
template <size_t N>
inline void FormatSeconde(int valid, double value, char (&out)[N]) {
    FormatSeconde(valid, value, out, N);
}
template <size_t N>
inline void FormatHertz(int valid, double value, char (&out)[N]) {
    FormatHertz(valid, value, out, N);
}

// AffichageMesures: the texts of one block, in the window's order.
struct MeasurementTexts {
    uint16_t source = kMeasurementNoSource;
    char vmin[kMeasureLongText], vmax[kMeasureLongText], vpp[kMeasureLongText], vlow[kMeasureLongText];
    char vhigh[kMeasureLongText], vamp[kMeasureLongText], vrms[kMeasureLongText], vavg[kMeasureLongText];
    char overshootPositive[kMeasureShortText], overshootNegative[kMeasureShortText];
    char sum[kMeasureLongText];
    char riseTime[kMeasureShortText], fallTime[kMeasureShortText];
    char widthPositive[kMeasureShortText], widthNegative[kMeasureShortText];
    char period[kMeasureShortText], frequency[kMeasureShortText];
    char dutyCycle[kMeasureShortText], count[kMeasureShortText];
};

// Formats every value of a decoded block (any bytes: each text stays bounded).
void FormatMeasurementTexts(const MeasurementBlock& block, MeasurementTexts& out);

// One value of the window: its value control and the text it shows.
struct MeasurementTextField {
    int valueControl;
    const char* text;
};
inline constexpr int kMeasurementTextCount = 19;
// The 19 (value control, text) pairs of panel 10, in the order of the labels
// Vmin .. Over-.
void MeasurementTextFields(const MeasurementTexts& texts, MeasurementTextField out[kMeasurementTextCount]);

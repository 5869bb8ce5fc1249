// Value formatting with engineering prefixes, offset conversions between the
// panel's prefixed units and the instrument's counts of 1/22 division, the
// volts-per-division and time-base look-ups, the measurement reference, the
// channel information texts and the record positions of the measurement cursors.
//
// Each panel operation comes in two layers: a pure computation (no globals,
// no controls) and a thin function of the historical name that reads the
// program's records, applies the result to the controls and sends commands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct InstrumentDatabase;
struct TraceScale;

// ---------------------------------------------------------------------------
// Format_unite: "<number><prefix><unit>", e.g. 0.5 V -> "500mV", 2 -> "2.00V".
// The micro prefix is written as UTF-8 "µ" (two bytes, the last one 0xB5).

// Room for any text Format_unite writes with a unit of up to 19 bytes.
inline constexpr size_t kFormatUniteSize = 64;

// Writes into out (outSize bytes including the terminating zero). Returns false
// and leaves out untouched for a non-finite value, |value| >= 1e100, or a text
// that would not fit in outSize.
bool Format_unite(double value, const char* unit, char* out, size_t outSize);

// The historical call form on a character array: the size is taken from the array.
template <size_t N>
inline void Format_unite(double value, const char* unit, char (&out)[N]) {
    Format_unite(value, unit, out, N);
}

// The text, or an empty string when nothing would be written.
std::string Format_uniteText(double value, const char* unit);

// ---------------------------------------------------------------------------
// Prefix of a Format_unite text: taken from its last character.
struct UnitPrefix {
    const char* symbol;  // "M", "µ", "k", "m", "n", or " " when none
    double toDisplayed;  // volts -> displayed units (e.g. 1e3 for "m")
    double toBase;       // displayed units -> volts (e.g. 1e-3 for "m")
    bool none;           // no prefix: symbol is a blank, both factors 1
};
UnitPrefix PrefixOfFormatted(const char* formatted);
// The prefix that Format_unite(scale, "") chooses.
UnitPrefix PrefixForScale(double scale);
// value (displayed units) -> base units, dividing by the exact power of ten.
double ToBaseUnits(double value, const UnitPrefix& p);

// ---------------------------------------------------------------------------
// Scale of a channel slot: probe x volts per division, and its unit letters.
struct ChannelScale {
    double probe = 0;
    int sensitivityIndex = -1;
    double voltsPerDivision = 0;  // probe x SensRange[index]; 0 when not valid
    char unit[4] = {};            // first three unit letters, terminated
    bool valid = false;           // finite positive probe and an index 0..14
};
// Channel 0 or 1: from the recalled trace's record when its memory slot is
// shown (memorySlot1 / memorySlot2), else from the live settings of db.
ChannelScale ChannelScaleOf(const InstrumentDatabase& db, const TraceScale* traces, int channel);
// Builds a scale from a probe, an index and unit letters (checked).
ChannelScale MakeChannelScale(double probe, int sensitivityIndex, const char* unit);

// ---------------------------------------------------------------------------
// Offsets: counts of 1/22 division.

// Rounds 22 x amount / scale half away from zero into a signed 16-bit count
// (limited to the 16-bit range). nullopt for a non-finite result or a scale
// that is not a finite positive number.
std::optional<int16_t> CountsFromAmount(double amount, double scale);

struct OffsetConversion {
    int16_t counts;  // to store
    double amount;   // d: volts (or dB above the base) sent to the instrument
};
// A typed offset -> counts. scale: the channel's volts per division (1 for
// MATH); logSpectrum: a spectrum offset in the logarithmic scale (dB, 10 dB
// per division, base -40 dB). nullopt when value or scale is unusable.
std::optional<OffsetConversion> OffsetFromTyped(double value, double scale, bool logSpectrum);

// Settings of a numeric control.
struct NumericLayout {
    std::string label;
    double minimum = 0;
    double maximum = 0;
    double increment = 0;
    double value = 0;
};
// Sets a numeric's range, increment and value (not its label).
void ApplyNumericLayout(int panel, int control, const NumericLayout& l);
// Label of an offset numeric: prefix then the unit's first three letters
// ("mV", " V", "kA"); "div" when the scale is not valid.
std::string OffsetLabel(const ChannelScale& s);
// Main offset numeric (controls 14, 15): +-10 divisions, one count per step.
NumericLayout OffsetNumericLayout(const ChannelScale& s, int16_t counts);
// Spectrum offset numeric (47, 48): log -> dB from -140 to 60; linear ->
// one division below to six above.
NumericLayout SpectrumOffsetLayout(const ChannelScale& s, bool logSpectrum, int16_t counts);
// MATH spectrum offset numeric (49): unit the division.
NumericLayout MathSpectrumOffsetLayout(bool logSpectrum, int16_t counts);

// ---------------------------------------------------------------------------
// Look-ups.

// Index 1 to 14 of an exact volts-per-division value of the 1-2-5 list, 15 when absent.
int Index_volt(double value);
// Index 1 to 34 of a seconds-per-division value, 35 when none fits.
int Index_bdt(double value);
// Interval between two samples of the 50000-point record at a time-base index
// (0 for an index outside the table). xyShown == 1 takes the spectrum steps.
float HorizontalScaleFor(uint16_t index, int xyShown);
// The channel the automatic measurements refer to: 0 (CH1) or 1 (CH2).
uint16_t MesureReferenceFor(int measureReference, int shownCh1, int shownCh2);

// Horizontal position numeric (control 37) in divisions from the trigger delay
// in samples, and back. Done in floating point: 10 divisions over 50000 samples.
double PositionDivisionsFromDelay(int32_t triggerDelay);
int32_t DelayFromPositionDivisions(double divisions);

// ---------------------------------------------------------------------------
// Channel information texts.

// The program's information buffers hold 63 characters.
inline constexpr size_t kInfosVoieSize = 64;
// "<button>: <sensitivity>-<coupling>" and "-bwl <bandwidth>" when the
// bandwidth ring's value is non-zero. Cut to outSize at a character boundary.
void BuildInfosVoie(const char* button, const char* sensitivity, const char* coupling, int bandwidthValue,
                    const char* bandwidth, char* out, size_t outSize);
std::string InfosVoieText(const char* button, const char* sensitivity, const char* coupling, int bandwidthValue,
                          const char* bandwidth);

struct InfosVoiesVisibility {
    bool ch1, ch2, math;
};
InfosVoiesVisibility InfosVoiesVisibilityFor(int shownCh1, int shownCh2, int mathShown, int verticalScaleShown);

// ---------------------------------------------------------------------------
// Measurement cursors -> record sample positions (always within 0..49999).
inline constexpr int kLastRecordSample = 49999;
struct CursorSamples {
    int first;
    int second;
};
// readoutShown: the cursor readout column is shown (graphLeft = 128).
// x1, x2: cursor positions in display points 0..2500.
CursorSamples CursorSamplesFor(bool readoutShown, double x1, double x2, float decimation, int32_t zoomStart);

// ---------------------------------------------------------------------------
// Panel operations (main control panel FenCtrl, trace window FenTrace).

// Typed offset -> counts stored in data (or the MATH spectrum position);
// spectrum 0 also sends the channel offset, taking the link token itself.
void MajDecadrageVoie(double value, int channel, int spectrum);
// Offset numerics of one channel (0, 1 or 2) on the main panel.
void MajValDecadrage(int panel, int channel);
float GetHorizontalScale(uint16_t index);
uint16_t GetMesureReference();
// The text is cut to outSize bytes (kInfosVoieSize in the program).
void GetInfosVoie(int panel, int channel, char* out, size_t outSize);
template <size_t N>
inline void GetInfosVoie(int panel, int channel, char (&out)[N]) {
    GetInfosVoie(panel, channel, out, N);
}
void GetInfosVoieFFT(int channel, char* out, size_t outSize);
template <size_t N>
inline void GetInfosVoieFFT(int channel, char (&out)[N]) {
    GetInfosVoieFFT(channel, out, N);
}
void AffichInfosVoies();
// Where the MATH spectrum position is kept (never nullptr).
int16_t* MathSpectrumPosition();
// The caller holds the link token.
void DetectionCurseurs();
// The same on a given trace window (panel handle), with the display state's
// cursor facts passed in.
void AffichInfosVoiesOn(int tracePanel);
CursorSamples CursorSamplesOn(int tracePanel, int graphLeft, int cursor1, int cursor2);
void DetectionCurseursOn(int tracePanel, int graphLeft, int cursor1, int cursor2);

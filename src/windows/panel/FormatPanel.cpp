// Offsets, look-ups and channel information applied to the main control panel.
#include <cstring>

#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "windows/common/Format.h"
#include "core/ScaleTables.h"
#include "platform/ui/userint.h"

namespace {
// Main control panel controls.
constexpr int kOffsetNumeric = 14;            // 14 CH1, 15 CH2
constexpr int kSpectrumOffsetNumeric = 47;    // 47 CH1, 48 CH2, 49 MATH
constexpr int kChannelButton = 4;             // 4 CH1, 5 CH2
constexpr int kSensitivityRing = 8;           // 8 CH1, 9 CH2
constexpr int kCouplingRing = 11;             // 11 CH1, 12 CH2
constexpr int kBandwidthRing = 17;            // 17 CH1, 18 CH2
constexpr int kSpectrumSensitivityRing = 44;  // 44 CH1, 45 CH2 (one item: the spectrum sensitivity)

bool LogSpectrum() {
    return data.fftScale == 1;
}

void ApplyLabelledNumeric(int panel, int control, const NumericLayout& l) {
    SetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, l.label.c_str());
    ApplyNumericLayout(panel, control, l);
}

// Label of a ring's current item; empty when the ring has none.
std::string CurrentItemLabel(int panel, int control) {
    int index = -1;
    if (GetCtrlIndex(panel, control, &index) < 0 || index < 0) return {};
    char label[512] = "";
    if (GetLabelFromIndex(panel, control, index, label) < 0) return {};
    label[sizeof label - 1] = '\0';
    return label;
}
}  // namespace

void ApplyNumericLayout(int panel, int control, const NumericLayout& l) {
    // Move the limits in the order that never leaves the minimum above the maximum.
    double oldMaximum = 0;
    if (GetCtrlAttribute(panel, control, ATTR_MAX_VALUE, &oldMaximum) >= 0 && l.minimum > oldMaximum) {
        SetCtrlAttribute(panel, control, ATTR_MAX_VALUE, l.maximum);
        SetCtrlAttribute(panel, control, ATTR_MIN_VALUE, l.minimum);
    } else {
        SetCtrlAttribute(panel, control, ATTR_MIN_VALUE, l.minimum);
        SetCtrlAttribute(panel, control, ATTR_MAX_VALUE, l.maximum);
    }
    SetCtrlAttribute(panel, control, ATTR_INCR_VALUE, l.increment);
    SetCtrlVal(panel, control, l.value);
}

void MajDecadrageVoie(double value, int channel, int spectrum) {
    if (channel < 0 || channel > 2 || (channel == 2 && !spectrum)) return;
    const double scale = channel == 2 ? 1.0 : ChannelScaleOf(data, dataTrace, channel).voltsPerDivision;
    const auto conv = OffsetFromTyped(value, scale, spectrum && LogSpectrum());
    if (!conv) return;  // no usable scale (a probe of 0, an unknown sensitivity): nothing stored or sent
    int16_t* target = nullptr;
    if (channel == 0) target = spectrum ? &data.fftOffsetCh1 : &data.offsetCh1;
    else if (channel == 1) target = spectrum ? &data.fftOffsetCh2 : &data.offsetCh2;
    else target = MathSpectrumPosition();
    if (target != nullptr) *target = conv->counts;
    if (!spectrum) {
        // The instrument takes the offset in volts.
        DialComGuard token;
        DecadChx(session, channel, conv->amount);
    }
}

void MajValDecadrage(int panel, int channel) {
    const bool spectrumOpen = Setup.fftViewOpen != 0;
    if (channel == 0 || channel == 1) {
        const ChannelScale s = ChannelScaleOf(data, dataTrace, channel);
        const int16_t offset = channel == 0 ? data.offsetCh1 : data.offsetCh2;
        ApplyLabelledNumeric(panel, kOffsetNumeric + channel, OffsetNumericLayout(s, offset));
        if (spectrumOpen) {
            const int16_t fft = channel == 0 ? data.fftOffsetCh1 : data.fftOffsetCh2;
            ApplyLabelledNumeric(panel, kSpectrumOffsetNumeric + channel, SpectrumOffsetLayout(s, LogSpectrum(), fft));
        }
    } else if (channel == 2 && spectrumOpen) {
        const int16_t* pos = MathSpectrumPosition();
        ApplyLabelledNumeric(panel, kSpectrumOffsetNumeric + 2,
                             MathSpectrumOffsetLayout(LogSpectrum(), pos ? *pos : 0));
    }
}

float GetHorizontalScale(uint16_t index) {
    return HorizontalScaleFor(index, data.xyShown);
}

uint16_t GetMesureReference() {
    return MesureReferenceFor(data.measureReference, data.shownCh1, data.shownCh2);
}

namespace {
void InfosVoieFromPanel(int panel, int channel, int sensitivityRing, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    out[0] = '\0';
    if (channel != 0 && channel != 1) return;
    char button[512] = "";
    GetCtrlAttribute(panel, kChannelButton + channel, ATTR_LABEL_TEXT, button);
    button[sizeof button - 1] = '\0';
    int bandwidth = 0;
    GetCtrlVal(panel, kBandwidthRing + channel, &bandwidth);
    const std::string sens = CurrentItemLabel(panel, sensitivityRing + channel);
    const std::string coupling = CurrentItemLabel(panel, kCouplingRing + channel);
    const std::string bw = bandwidth != 0 ? CurrentItemLabel(panel, kBandwidthRing + channel) : "";
    BuildInfosVoie(button, sens.c_str(), coupling.c_str(), bandwidth, bw.c_str(), out, outSize);
}
}  // namespace

void GetInfosVoie(int panel, int channel, char* out, size_t outSize) {
    InfosVoieFromPanel(panel, channel, kSensitivityRing, out, outSize);
}

void GetInfosVoieFFT(int channel, char* out, size_t outSize) {
    InfosVoieFromPanel(FenPrinc[FenCtrl].load(), channel, kSpectrumSensitivityRing, out, outSize);
}

namespace {
// Trace window controls.
constexpr int kTraceInfoCh1 = 53;
constexpr int kTraceInfoMath = 54;
constexpr int kTraceInfoCh2 = 55;
constexpr int kTraceGraph = 41;
constexpr int kCursorReadoutLeft = 128;  // graphLeft while the readout column is shown
}  // namespace

void AffichInfosVoiesOn(int tracePanel) {
    if (tracePanel <= 0) return;
    const InfosVoiesVisibility v =
        InfosVoiesVisibilityFor(data.shownCh1, data.shownCh2, Setup.mathShown, Setup.verticalScaleShown);
    SetCtrlAttribute(tracePanel, kTraceInfoCh1, ATTR_VISIBLE, v.ch1 ? 1 : 0);
    SetCtrlAttribute(tracePanel, kTraceInfoCh2, ATTR_VISIBLE, v.ch2 ? 1 : 0);
    SetCtrlAttribute(tracePanel, kTraceInfoMath, ATTR_VISIBLE, v.math ? 1 : 0);
}

void AffichInfosVoies() {
    AffichInfosVoiesOn(FenPrinc[FenTrace].load());
}

CursorSamples CursorSamplesOn(int tracePanel, int graphLeft, int cursor1, int cursor2) {
    bool shown = tracePanel > 0 && graphLeft == kCursorReadoutLeft;
    double x1 = 0, x2 = 0, y = 0;
    if (shown) {
        // A cursor that cannot be read counts as no readout: the whole record.
        shown = GetGraphCursor(tracePanel, kTraceGraph, cursor1, &x1, &y) >= 0 &&
                GetGraphCursor(tracePanel, kTraceGraph, cursor2, &x2, &y) >= 0;
    }
    return CursorSamplesFor(shown, x1, x2, data.decimation, data.zoomStart);
}

void DetectionCurseursOn(int tracePanel, int graphLeft, int cursor1, int cursor2) {
    const CursorSamples s = CursorSamplesOn(tracePanel, graphLeft, cursor1, cursor2);
    // A caller holding the link goes straight on; any other waits for it, so the
    // command never falls into another exchange.
    DialComGuard link;
    PositionCurseur(session, s.first, s.second);
}

// Reference slots: capture, clearing and captions.
#include "core/References.h"

#include <cstdio>
#include <cstring>

// One row per REF slot; samples are display codes 0 to 255 widened to int32, and a first value of
// 0 means empty.
int32_t PtRef[kRefSlots][kTracePoints];
// Rows are kTracePoints wide, but a capture fills only the first kRefSpectrumLines lines.
uint32_t PtRefFFT[kRefSlots][kTracePoints];
char UnitRef[kRefSlots][kRefCaptionSize];
char UnitRefFFT[kRefSlots][kRefCaptionSize];

namespace {
bool SlotValid(int slot) {
    return slot >= 0 && slot < kRefSlots;
}
}  // namespace

// An invalid slot gets "", so its caption starts directly with the per-division text.
const char* RefCaptionPrefix(int slot) {
    static const char* const kPrefix[kRefSlots] = {"REF1: ", "REF2: ", "REF3: "};
    return SlotValid(slot) ? kPrefix[slot] : "";
}

bool RefSlotFilled(int slot) {
    // Only the first value decides; the rest of the row is not looked at.
    return SlotValid(slot) && PtRef[slot][0] != 0;
}

bool RefSpectrumFilled(int slot) {
    return SlotValid(slot) && PtRefFFT[slot][0] != 0;
}

void RazTableauPtRef(int n) {
    if (n == kRefClearAll) {
        std::memset(PtRef, 0, sizeof PtRef);
        std::memset(PtRefFFT, 0, sizeof PtRefFFT);
        std::memset(UnitRef, 0, sizeof UnitRef);
        std::memset(UnitRefFFT, 0, sizeof UnitRefFFT);
        return;
    }
    if (!SlotValid(n)) return;
    // A slot whose trace is empty keeps its spectrum values, while both captions are cleared
    // either way.
    if (RefSlotFilled(n)) {
        std::memset(PtRef[n], 0, sizeof PtRef[n]);
        std::memset(PtRefFFT[n], 0, sizeof PtRefFFT[n]);
    }
    UnitRef[n][0] = '\0';
    UnitRefFFT[n][0] = '\0';
}

void RazTableauPt() {
    std::memset(Pt, 0, sizeof Pt);
}

void BuildRefCaption(char out[kRefCaptionSize], int slot, const char* perDivText, const char* sensLabel) {
    const char* text = perDivText ? perDivText : "";
    const size_t len = std::strlen(text);
    // "2 ms/div" has length 8, so keep is 4 and the caption reads "REF1: 2 ms, " followed by the
    // label; the cap of 64 keeps the precision bounded.
    const int keep = len > 4 ? static_cast<int>(len - 4 > 64 ? 64 : len - 4) : 0;  // without "/div"
    // Slot 2, the MATH trace, never gets a label, so its caption ends with ", ".
    const char* label = (slot == 0 || slot == 1) && sensLabel ? sensLabel : "";
    // snprintf cuts at 29 characters and always terminates.
    std::snprintf(out, kRefCaptionSize, "%s%.*s, %s", RefCaptionPrefix(slot), keep, text, label);
}

void CaptureRefTrace(int slot, const uint8_t* trace) {
    if (!SlotValid(slot) || !trace) return;
    for (int i = kTracePoints - 1; i >= 0; --i) PtRef[slot][i] = trace[i];
    if (PtRef[slot][0] == 0) PtRef[slot][0] = 1;  // a held slot never reads as empty
}

void CaptureRefSpectrum(int slot, const uint32_t* spectrum) {
    if (!SlotValid(slot)) return;
    if (!spectrum) {
        // Only the first line is zeroed; that alone marks the spectrum empty, and the other lines
        // keep their old values.
        PtRefFFT[slot][0] = 0;
        return;
    }
    for (int i = kRefSpectrumLines - 1; i >= 0; --i) PtRefFFT[slot][i] = spectrum[i];
    if (PtRefFFT[slot][0] == 0) PtRefFFT[slot][0] = 1;
}

int CaptureReferences(const RefCaptureSources& src) {
    int captured = 0;
    for (int k = 0; k < kRefSlots; ++k) {
        if (!src.wanted[k] || RefSlotFilled(k)) continue;
        // Row k of Pt or PtZoom is the trace for slot k: CH1, CH2, then MATH.
        const uint8_t(*rows)[kTracePoints] = src.zoomOn ? src.ptZoom : src.pt;
        // No rows means nothing is captured and the slot's bit stays clear.
        if (!rows) continue;
        CaptureRefTrace(k, rows[k]);
        CaptureRefSpectrum(k, src.spectra ? src.spectra[k] : nullptr);
        BuildRefCaption(UnitRef[k], k, src.timePerDivText, k < 2 ? src.sensLabel[k] : nullptr);
        // With the spectrum view closed, UnitRefFFT[k] keeps its previous text.
        if (src.spectra) BuildRefCaption(UnitRefFFT[k], k, src.freqPerDivText, k < 2 ? src.fftSensLabel[k] : nullptr);
        // Capturing REF1 and REF3 gives 0b101, that is 5.
        captured |= 1 << k;
    }
    return captured;
}

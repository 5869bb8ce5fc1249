// Reference traces REF1 to REF3: frozen copies of CH1, CH2 and the MATH trace,
// each with its spectrum and a caption recording the time per division and the
// sensitivity at the moment of the copy. Kept in the per-instrument setup file
// (PtRef, UnitRef, PtRefFFT, UnitRefFFT, in that order, as they stand in memory).
//
// Filled and empty slots. A slot is empty while its first value is 0, in
// memory and in the setup file. A display trace may well start at code 0 (the
// bottom of the screen), so a capture stores a first sample of 0 as 1: one code
// (1/32 division) up, at the screen's bottom edge, which keeps every captured
// slot filled and leaves the file layout as it is. The same holds for the first
// line of a captured spectrum. Everything else is copied exactly.
#pragma once
#include <cstdint>

#include "core/TraceMath.h"

constexpr int kRefSlots = 3;
constexpr int kRefSpectrumLines = 1250;  // lines 0..1249 of a spectrum row are used
constexpr int kRefCaptionSize = 30;      // 29 characters and the terminator
constexpr int kRefClearAll = 55;         // RazTableauPtRef argument that empties every slot

extern int32_t PtRef[kRefSlots][kTracePoints];
extern uint32_t PtRefFFT[kRefSlots][kTracePoints];
extern char UnitRef[kRefSlots][kRefCaptionSize];
extern char UnitRefFFT[kRefSlots][kRefCaptionSize];

// Caption prefixes "REF1: ", "REF2: ", "REF3: ".
const char* RefCaptionPrefix(int slot);

// Whether slot k holds a trace / a spectrum (first value non-zero); false for k outside 0..2.
bool RefSlotFilled(int slot);
bool RefSpectrumFilled(int slot);

// Empties slot n (0, 1, 2): its trace and spectrum when it holds a trace, and
// in every case both captions. 55 empties all three slots, both arrays and the
// six captions. Any other n does nothing.
void RazTableauPtRef(int n);

// Clears all three rows of Pt (CH1, CH2, MATH).
void RazTableauPt();

// Builds a caption into out (kRefCaptionSize bytes, always terminated):
// "REFn: ", perDivText without its last four characters ("/div"; a text shorter
// than four characters contributes nothing), ", ", then sensLabel when the slot
// has one (REF1, REF2; null or any text for REF3 is ignored). Cut to 29
// characters. Null texts count as empty.
void BuildRefCaption(char out[kRefCaptionSize], int slot, const char* perDivText, const char* sensLabel);

// Copies a trace row into slot k (first sample 0 stored as 1, see above).
void CaptureRefTrace(int slot, const uint8_t* trace);
// Copies lines 0..1249 of a spectrum row into slot k, or, with a null row (the
// spectrum view closed), marks the slot's spectrum empty.
void CaptureRefSpectrum(int slot, const uint32_t* spectrum);

// What AffichageReference needs from the trace window and the spectrum view.
struct RefCaptureSources {
    bool wanted[kRefSlots] = {};  // refWanted1, refWanted2, refWanted3
    bool zoomOn = false;          // DisplayState zoomOn: take PtZoom rather than Pt
    const uint8_t (*pt)[kTracePoints] = Pt;
    const uint8_t (*ptZoom)[kTracePoints] = PtZoom;
    const uint32_t (*spectra)[kTracePoints] = nullptr;  // SignalFFT, null while the spectrum view is closed
    const char* timePerDivText = nullptr;               // trace window's time-per-division text ("... s/div")
    const char* sensLabel[2] = {};                      // current labels of CH1's and CH2's volts-per-division lists
    const char* freqPerDivText = nullptr;               // spectrum view's hertz-per-division text ("... Hz/div")
    const char* fftSensLabel[2] = {};                   // labels of the lists shown with the spectrum view
};

// Captures every wanted reference whose slot is empty, REF1, REF2, REF3 in
// that order: trace, spectrum (or an empty spectrum with the view closed),
// caption, and the spectrum caption when the view is open. Returns a bit mask
// of the slots captured (bit k for slot k), so that the caller updates the
// labels: trace window 12 (REF1) and 11 (REF2); spectrum view 10 and 9; XY view
// 12 and 21 for its sources. A filled slot is never overwritten.
int CaptureReferences(const RefCaptureSources& src);

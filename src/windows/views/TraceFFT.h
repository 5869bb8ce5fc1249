// The spectrum view (panel 19): the spectra of the displayed traces, their
// frequency zoom with its scroll bar, two cursors with frequency and level
// readouts, one draggable position marker per trace and two peak searches.
// The computation itself is core/Fft.h; this module keeps the computed lines
// (SignalFFT, guarded by the spectrum lock) and draws them.
#pragma once
#include "windows/common/EntryPoints.h"
#include <atomic>
#include <array>
#include <cstdint>
#include <mutex>

#include "core/TraceMath.h"
#include "core/TraceReply.h"

// Controls of panel 19.
enum TraceFFTControl {
    FFT_LABEL_CH1 = 2,
    FFT_LABEL_CH2 = 3,
    FFT_LABEL_MATH = 4,
    FFT_READOUT_FRAME = 5,
    FFT_FRAME_MATH = 6,
    FFT_FRAME_CH2 = 7,
    FFT_FRAME_CH1 = 8,
    FFT_REF2_LABEL = 9,
    FFT_REF1_LABEL = 10,
    FFT_X1 = 11,
    FFT_X2 = 12,
    FFT_STATUS = 13,
    FFT_LEFT_EDGE = 14,
    FFT_HZ_PER_DIV = 15,
    FFT_DX = 16,
    FFT_INV_DX = 17,
    FFT_CAPTION_CH1 = 18,
    FFT_Y1_CH1 = 19,
    FFT_Y2_CH1 = 20,
    FFT_DY_CH1 = 21,
    FFT_CAPTION_CH2 = 22,
    FFT_Y1_CH2 = 23,
    FFT_Y2_CH2 = 24,
    FFT_DY_CH2 = 25,
    FFT_CAPTION_MATH = 26,
    FFT_Y1_MATH = 27,
    FFT_Y2_MATH = 28,
    FFT_DY_MATH = 29,
    FFT_GRAPH = 30,
    FFT_ZOOM_OUT = 31,
    FFT_ZOOM_IN = 32,
    FFT_ZOOM_OFF = 33,
    FFT_ZOOM_ON = 34,
    FFT_MARKER_CH1 = 35,
    FFT_MARKER_CH2 = 36,
    FFT_MARKER_MATH = 37,
    FFT_PEAK_NEAR = 38,
    FFT_PEAK_HIGHEST = 39,
    FFT_INFO_CH1 = 40,
    FFT_INFO_CH2 = 41,
};

// The spectra of CH1, CH2 and MATH in the spectrum code space: lines 0..1249,
// then 0x80000000. Written by TraceCourbesFFT under SpectrumLock; readers on
// the window thread hold the lock while they copy the lines they need.
extern uint32_t SignalFFT[3][kTracePoints];
std::mutex& SpectrumLock();

extern std::atomic<int> AfficheTraceFFT;  // 1 while the window is open
extern int IdentPlotFFT[6];               // live CH1, CH2, MATH, then REF1..REF3; 0 = none
extern std::atomic<int> CursFFTLibres;    // 1 while the user drags a cursor
extern std::atomic<int> indxCurs[2];      // cursor lines from the first shown line, -1 = not placed

// ---- Window (Part of the view: opening, closing, layout, zoom, drawing) ----
int AjustTraceFFT(int panel, int event, void* callbackData, int eventData1, int eventData2);
int ControleTraceFFT(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FFT_ScrollBarCallback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- Cursors, markers and peak search ----
int RefVoieFFT(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ReglageFFT(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Each drawing cycle: attached cursors not yet on a line go to lines n/10 and 9n/10.
void PlaceAttachedCursorsFFT();

// Lines shown (n) and the first shown line, from the settings record, made safe.
int FftShownLineCount();
int FftFirstShownLine();
// Hertz per division of a time-base index (6..34).
double HzDiv(int index);
// Where the peak search near a cursor on line i (from the first shown line) looks,
// in absolute lines; from > to when there is nothing to search.
void FftPeakSearchRange(int i, int n, int first, int* from, int* to);
void FftHighestPeakRange(int n, int first, int* from, int* to);

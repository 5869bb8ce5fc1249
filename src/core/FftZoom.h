// Frequency zoom of the spectrum view: which part of the 1250 lines is shown,
// at which hertz-per-division step, and the scroll bar that moves it. Pure
// computation over a small state record; the window applies the result to its
// controls and to the settings records.
#pragma once
#include <cstdint>

inline constexpr int kFftFirstHzIndex = 6;  // 125 MHz per division
inline constexpr int kFftLastHzIndex = 34;  // 0.0625 Hz per division

// Hertz per division of a time-base index (12.5 / seconds per division),
// the index held to 6..34.
double FftHzPerDiv(int index);
// Percentage of the lines that index shows against base: 100 x HzDiv(i) / HzDiv(base).
double FftZoomPercentOf(int index, int base);
// Lines shown at a percentage: trunc(percent x 2500 / 2 / 100).
int FftShownLines(float percent);

struct FftZoomState {
    // From the instrument's settings record.
    int timeBaseIndex = 20;
    int requestedTimeBaseIndex = 20;
    float percent = 100.0f;  // fftZoomPercent
    int firstLine = 0;       // fftFirstLine
    int zoom = 0;            // fftZoom: 2 on, 0 off
    int zoomMode = 0;
    // From the display state.
    int zoomOn = 0;               // fftZoomOn
    int baseIndex = 6;            // fftZoomBaseIndex
    double savedPercent = 100.0;  // savedFftPercent
    int savedFirstLine = 0;
    int savedIndex = 6;
    // Of the window.
    int index = 6;  // Z, the hertz-per-division step shown
    double lastStepPercent = 100.0;
};

struct FftScrollSetting {
    int maximum = 0;
    int value = 0;
    int page = 0;
};

struct FftZoomResult {
    bool zoomShown = false;  // the zoom display is on after the step (buttons 31..33, scroll bar)
    bool leftZoom = false;   // the zoom display is to be left (AffichageZoomOffFFT)
    bool scroll = false;     // the scroll bar takes `bar`
    FftScrollSetting bar;
    int hzIndex = 6;  // the step label 15 shows
};

// The scroll bar for a percentage and a centre line c.
FftScrollSetting FftScrollFor(double percent, double centre);

// The zoom buttons: on (34; restore = the opening's variant), in (32), out (31), off (33).
FftZoomResult FftZoomOn(FftZoomState& s, bool restore);
FftZoomResult FftZoomIn(FftZoomState& s);
FftZoomResult FftZoomOut(FftZoomState& s);
FftZoomResult FftZoomOff(FftZoomState& s);

// Zoom settings read from a file or the instrument, made safe before use: a
// zoom other than 2 is off with 100 % from line 0; a percentage that shows no
// line or more than 1250 (or is not finite) becomes 100 %; the first line is
// held to 0..1250 - n.
void FftSanitizeZoom(FftZoomState& s);

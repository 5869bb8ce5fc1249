// Arithmetic of the display zoom over the instrument's 50000-sample record:
// the zoom window, the zoom steps along the 1-2-5 time bases, the overview
// window in overview points (one per 20 samples) and its trigger indicator.
// Pure; the table of seconds per division is passed in.
#pragma once
#include <cstdint>

inline constexpr int kRecordSamples = 50000;
inline constexpr int kOverviewPoints = 2500;
inline constexpr double kWholeRecordRatio = 20.0;
inline constexpr int kLastTimeBaseIndex = 34;
inline constexpr int kLowestAcquisitionIndex = 6;

// Seconds per division by time-base index 0..34 (0 outside).
using TimeBaseTable = double (*)(int index);

// The display ratio a setup's decimation stands for: the decimation itself from
// 1 to 20, the whole record (20) for anything else (not a number, out of range).
double UsableRatio(double decimation);

// First sample of a window of 2500 x ratio samples centred on sample c,
// kept inside the record.
int32_t ZoomWindowStart(double centre, double ratio);

// The zoom kept and shown: ratio r (decimation), displayed index z, and the
// acquisition index the kept zoom was made for.
struct ZoomSteps {
    double ratio = kWholeRecordRatio;
    int displayedIndex = 0;
};

// Ratio of the chosen time bases 2..5 (shown as a zoom over the 100 ns/div
// record): 1, 2, 4, 10; 0 for other indexes.
double RatioOfChosenIndex(int requestedIndex);
// First index z from 0 up with table(z) >= table(base) x ratio / 20 (34 at most).
int DisplayedIndexFor(int baseIndex, double ratio, TimeBaseTable table);
// One step in from the whole record (the zoom-on button with nothing kept).
ZoomSteps FirstZoomStep(int baseIndex, ZoomSteps current, TimeBaseTable table);
// Zoom in and zoom out by one time base; a step that cannot be made keeps
// the ratio and the index.
ZoomSteps ZoomInStep(int baseIndex, ZoomSteps current, TimeBaseTable table);
ZoomSteps ZoomOutStep(int baseIndex, ZoomSteps current, double largestRatio, TimeBaseTable table);

// The zoom a display keeps for its next zoom-on: ratio, window start and
// displayed index, and the acquisition index they were made for.
struct KeptZoom {
    double ratio = kWholeRecordRatio;
    int32_t start = 0;
    int displayedIndex = kLowestAcquisitionIndex;
    int baseIndex = 0;
};
// The zoom a zoom-on shows: ratio, first record sample, displayed index.
struct ZoomOnChoice {
    double ratio = kWholeRecordRatio;
    int32_t zoomStart = 0;
    int displayedIndex = 0;
};
// Zoom on. restore: the zoom held by the settings comes back (a display opening
// with the zoom on, or a chosen time base 2..5 shown as a zoom over the
// 100 ns/div record around the trigger); otherwise the user's button, which
// resumes the kept zoom of this time base or makes one step in from the whole
// record around the record's centre. `kept` is brought up to date.
ZoomOnChoice ChooseZoomOn(bool restore, int requestedIndex, int timeBaseIndex, double ratio, int32_t zoomStart,
                          int32_t triggerDelay, KeptZoom* kept, TimeBaseTable table);

// ---- Overview window -----------------------------------------------------
struct OverviewWindow {
    int start = 0, centre = 1250, end = 2500;
};
// The window held in a zoom record's windowStart, windowCentre, windowEnd.
template <class Record>
OverviewWindow OverviewOfRecord(const Record& z) {
    OverviewWindow w;
    w.start = z.windowStart;
    w.centre = z.windowCentre;
    w.end = z.windowEnd;
    return w;
}
template <class Record>
void StoreOverviewInRecord(const OverviewWindow& w, Record* z) {
    z->windowStart = w.start;
    z->windowCentre = w.centre;
    z->windowEnd = w.end;
}
// Width of the window in overview points for a ratio: trunc(2500 x r / 20).
int OverviewWidth(double ratio);
// The window of a zoom start (AffichageZoom).
OverviewWindow OverviewOf(int32_t zoomStart, double ratio);
// The overview cursor moved to x: the clamped cursor x and the new window
// (starting from `previous`).
struct OverviewMove {
    double cursorX = 0;
    OverviewWindow window;
};
OverviewMove MoveOverview(double x, double ratio, const OverviewWindow& previous);
// Zoom start of an overview window, never above 47500.
int32_t ZoomStartOf(const OverviewWindow& w);

// Trigger indicator of the overview: "<T", "T", "T>" and its left.
struct TriggerIndicator {
    const char* text = "T";
    int left = 0;
};
TriggerIndicator TriggerIndicatorFor(const OverviewWindow& w, int32_t triggerDelay, int graphLeft, int graphWidth);

// Page and step buttons: the cursor's new x (control 36 page right, 37 page
// left, 38 step right, 40 step left).
double PagedOverviewX(int control, double x, const OverviewWindow& w);

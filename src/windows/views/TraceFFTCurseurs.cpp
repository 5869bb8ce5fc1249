// The spectrum view's cursors and readouts, its position markers and the two
// peak searches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/Fft.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "core/SetupDatabase.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Format.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"
#include "windows/views/TraceFFT.h"

// Set to 1 by ReglageFFT while a cursor is being dragged on the graph, and back to 0 on commit.
// While it is non-zero, PlaceAttachedCursorsFFT and ValeurCurseursFFT return without doing
// anything, so a dragged cursor is not pulled back onto a trace line.
std::atomic<int> CursFFTLibres{0};
// For each cursor, the spectrum line it is attached to, counted from the first shown line. -1
// means the cursor is not attached and stays where the user left it.
std::atomic<int> indxCurs[2] = {-1, -1};

namespace {

constexpr int kCursor1Colour = 0x0000FF;
constexpr int kCursor2Colour = 0x800080;
constexpr double kLinearZero = 425984.0;
constexpr double kLogTop = 655360.0;
constexpr double kBandMiddle = 524288.0;
// The main panel control for trace t is kMainSpectrumPosition + t.
constexpr int kMainSpectrumPosition = 47;  // 47 CH1, 48 CH2, 49 MATH

// Last graph position of each cursor and the search-window frame.
double g_lastX[2] = {};
// Remembered between calls to AffichageCurseursFFT. If both X values are 0.0, the cursors have
// never been placed, and default positions are computed.
double g_lastY[2] = {};
// Plot handle of the rectangle that marks the near-peak search window. 0 means no rectangle is
// drawn.
int g_searchFrame = 0;

int Panel() {
    return FenPrinc[FenTraceFFT].load();
}

void SetVisible(int panel, int control, bool visible) {
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0);
}

bool CursorsOn() {
    // Cursors are on when any of the mode bits 0x1, 0x2 or 0x8 is set.
    return (data.cursorMode & (0x1 | 0x2 | 0x8)) != 0;
}
bool Attached() {
    // In attached mode only the reference trace's readout group and the two peak buttons are
    // shown, and cursors snap to trace values.
    return data.freeCursors == 0 && (data.cursorMode & 0x2) == 0;
}

int Reference() {
    // Clamped to 0..2 so it can index the three-element per-trace arrays (SignalFFT, IdentPlotFFT,
    // readout groups).
    return std::clamp<int>(data.measureReference, 0, 2);
}

bool TraceShown(int t) {
    switch (t) {
    case 0: return data.shownCh1 != 0;
    case 1: return data.shownCh2 != 0;
    // Any t other than 0 or 1 stands for the math trace.
    default: return Setup.mathShown != 0;
    }
}

// Line value of trace t, copied under the spectrum lock.
uint32_t LineValue(int t, int line) {
    // A line outside 0..kTracePoints-1 reads as 0 instead of indexing outside the array.
    if (line < 0 || line >= kTracePoints) return 0;
    std::lock_guard<std::mutex> hold(SpectrumLock());
    return SignalFFT[t][line];
}

double ScaleOfTrace(int t) {
    return static_cast<double>(dataTrace[t].probeCoefficient) * SensRangeAt(dataTrace[t].sensitivityIndex);
}

// The main panel's prefix factor for a scale k: the numerics of controls 47..49
// show values in the prefix Format_unite chooses for k.
double PrefixFactor(double k) {
    const std::string text = Format_uniteText(k, "");
    if (text.empty()) return 1.0;
    // Only the last character of the formatted text is examined. For example, if the text for k
    // ends in 'm', a value is multiplied by 1000 so that 0.005 is sent as 5.
    const unsigned char last = static_cast<unsigned char>(text.back());
    switch (last) {
    case 'M': return 1e-6;
    case 0xB5: return 1e6;  // last byte of the UTF-8 micro sign
    case 'k': return 0.001;
    case 'm': return 1000.0;
    case 'n': return 1e9;
    default: return 1.0;
    }
}

void DeleteSearchFrame(int panel) {
    // The plot is deleted only when a handle exists. The handle is cleared in every case so it is
    // never deleted twice.
    if (g_searchFrame > 0 && panel > 0) DeleteGraphPlot(panel, FFT_GRAPH, g_searchFrame, VAL_IMMEDIATE_DRAW);
    g_searchFrame = 0;
}

int ActiveCursor(int panel) {
    int c = 1;
    // Falls back to cursor 1 if the toolkit call fails or reports a cursor other than 1 or 2.
    if (GetActiveGraphCursor(panel, FFT_GRAPH, &c) < 0 || c < 1 || c > 2) c = 1;
    return c;
}

// Places cursor c (1 or 2) on a line of the followed trace; the toolkit's status.
int PlaceOnLine(int panel, int c, int line) {
    const int first = FftFirstShownLine();
    // The cursor's x is relative to the first shown line, but SignalFFT is indexed absolutely, so
    // first is added before the value is read. This puts the cursor on the reference trace's
    // point.
    const uint32_t y = LineValue(Reference(), line + first);
    return SetGraphCursor(panel, FFT_GRAPH, c, line, static_cast<double>(y));
}

void SetReadout(int panel, int control, const char* prefix, double value, const char* unit) {
    const std::string v = Format_uniteText(value, unit);
    // "---" is shown when formatting produces no text.
    SetCtrlVal(panel, control, std::string(prefix) + (v.empty() ? "---" : v));
}

}  // namespace

void FftPeakSearchRange(int i, int n, int first, int* from, int* to) {
    // The window is ±n/40 lines around i, clamped to 1..n, then shifted by first. The upper end is
    // made exclusive by the -1. Example: n=1000, i=10, first=0 gives half=25, lo=max(-15,1)=1,
    // hi=35, so from=1 and to=34. With i=990, to=999.
    const double half = n / 40.0;
    const double lo = std::max(i - half, 1.0);
    const double hi = std::min(i + half, static_cast<double>(n));
    *from = static_cast<int>(std::trunc(first + lo));
    *to = static_cast<int>(std::trunc(first + hi - 1.0));
}

void FftHighestPeakRange(int n, int first, int* from, int* to) {
    *from = first + 1;
    *to = first + n - 1;
}

void PlaceAttachedCursorsFFT() {
    const int panel = Panel();
    // Returns when cursors are free, mode bit 0x1 is clear, or a drag is in progress.
    if (panel <= 0 || (data.cursorMode & 0x1) == 0 || data.freeCursors != 0 || CursFFTLibres.load() != 0) return;
    // Needs the cursors already created by AffichageCurseursFFT (fftCursor1) and a plot of the
    // reference trace.
    if (DataTrace.fftCursor1 == 0 || IdentPlotFFT[Reference()] <= 0) return;
    const int n = FftShownLineCount();
    const int lines[2] = {n * 125 / 1250, n * 1125 / 1250};
    for (int c = 0; c < 2; ++c) {
        // A cursor that is already attached keeps its line. Only unattached cursors receive a
        // default.
        if (indxCurs[c].load() != -1) continue;
        indxCurs[c] = lines[c];
        PlaceOnLine(panel, c + 1, lines[c]);
    }
}

void AffichageCurseursFFT() {
    const int panel = Panel();
    if (panel <= 0) return;
    // The graph's own left edge: the trace window may already have moved the
    // shared graphLeft for its readout column.
    int previousLeft = DataTrace.graphLeft;
    // Reads the graph's actual left edge. If the call fails, the shared graphLeft value stays as
    // the comparison base.
    GetCtrlAttribute(panel, FFT_GRAPH, ATTR_LEFT, &previousLeft);
    if (DataTrace.fftCursor1 != 0)
        for (int c = 0; c < 2; ++c) GetGraphCursor(panel, FFT_GRAPH, c + 1, &g_lastX[c], &g_lastY[c]);
    if (CursorsOn()) {
        if (g_lastX[0] == 0.0 && g_lastX[1] == 0.0) {
            const int n = FftShownLineCount();
            // std::max keeps the manual x range non-empty when one line or none is shown. Starting
            // positions scale with the zoom percent; for example, 100 gives x = 125 and 1125.
            SetAxisScalingMode(panel, FFT_GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, std::max(n - 1, 1));
            g_lastX[0] = data.fftZoomPercent * 1250.0 / 1000.0;
            g_lastX[1] = data.fftZoomPercent * 11250.0 / 1000.0;
        }
        for (double& y : g_lastY)
            if (!(y >= 393216.0 && y <= 655360.0)) y = kBandMiddle;
        DataTrace.fftCursorCount = 2;
        // fftCursor1 being non-zero is the flag that PlaceAttachedCursorsFFT and ValeurCurseursFFT
        // check before acting.
        DataTrace.fftCursor1 = 1;
        DataTrace.fftCursor2 = 2;
        SetCtrlAttribute(panel, FFT_GRAPH, ATTR_NUM_CURSORS, 2);
        SetCtrlVal(panel, FFT_CAPTION_CH1, data.memorySlot1 ? "MEM1" : "CH1");
        SetCtrlVal(panel, FFT_CAPTION_CH2, data.memorySlot2 ? "MEM2" : "CH2");
        const int groups[3][5] = {{FFT_FRAME_CH1, FFT_CAPTION_CH1, FFT_Y1_CH1, FFT_Y2_CH1, FFT_DY_CH1},
                                  {FFT_FRAME_CH2, FFT_CAPTION_CH2, FFT_Y1_CH2, FFT_Y2_CH2, FFT_DY_CH2},
                                  {FFT_FRAME_MATH, FFT_CAPTION_MATH, FFT_Y1_MATH, FFT_Y2_MATH, FFT_DY_MATH}};
        const bool attached = Attached();
        for (int t = 0; t < 3; ++t)
            for (int c : groups[t]) SetVisible(panel, c, !attached || t == Reference());
        SetVisible(panel, FFT_PEAK_NEAR, attached);
        SetVisible(panel, FFT_PEAK_HIGHEST, attached);
        const int colours[2] = {kCursor1Colour, kCursor2Colour};
        for (int c = 0; c < 2; ++c) {
            SetCursorAttribute(panel, FFT_GRAPH, c + 1, ATTR_CURSOR_COLOR, colours[c]);
            SetCursorAttribute(panel, FFT_GRAPH, c + 1, ATTR_CURSOR_MODE, VAL_FREE_FORM);
            SetCursorAttribute(panel, FFT_GRAPH, c + 1, ATTR_CURSOR_POINT_STYLE, VAL_SIMPLE_DOT);
            SetCursorAttribute(panel, FFT_GRAPH, c + 1, ATTR_CROSS_HAIR_STYLE, VAL_LONG_CROSS);
        }
        // The readout column needs the graph to start at x=128. Without cursors it starts at -2. A
        // change in this value triggers the relayout below.
        DataTrace.graphLeft = 128;
        SetCtrlAttribute(panel, FFT_GRAPH, ATTR_LEFT, 128);
        for (int c : {FFT_READOUT_FRAME, FFT_X1, FFT_X2, FFT_DX, FFT_INV_DX}) SetVisible(panel, c, true);
        for (int c = 0; c < 2; ++c) SetGraphCursor(panel, FFT_GRAPH, c + 1, g_lastX[c], g_lastY[c]);
        // Readouts are filled only after both cursors have been set to their positions.
        ValeurCurseursFFT();
    } else {
        DataTrace.fftCursorCount = DataTrace.fftCursor1 = DataTrace.fftCursor2 = 0;
        SetCtrlAttribute(panel, FFT_GRAPH, ATTR_NUM_CURSORS, 0);
        DataTrace.graphLeft = -2;
        SetCtrlAttribute(panel, FFT_GRAPH, ATTR_LEFT, -2);
        for (int c = FFT_READOUT_FRAME; c <= FFT_FRAME_CH1; ++c) SetVisible(panel, c, false);
        for (int c : {FFT_X1, FFT_X2, FFT_PEAK_NEAR, FFT_PEAK_HIGHEST}) SetVisible(panel, c, false);
        for (int c = FFT_DX; c <= FFT_DY_MATH; ++c) SetVisible(panel, c, false);
    }
    // The readout column moved the graph's left edge: lay the window out again.
    if (DataTrace.graphLeft != previousLeft) AjustTraceFFT(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    // Runs last because marker left positions are taken from DataTrace.graphLeft, which the branch
    // above may have changed.
    AfficheRepereFFT();
}

void ValeurCurseursFFT() {
    const int panel = Panel();
    // Nothing is computed before the cursors exist or while one is being dragged.
    if (panel <= 0 || DataTrace.fftCursor1 == 0 || CursFFTLibres.load() != 0) return;
    const int first = FftFirstShownLine();
    const int r = Reference();
    const bool attached = Attached();
    double x[2] = {}, y[2] = {};
    for (int c = 0; c < 2; ++c) {
        const int entry = indxCurs[c].load();
        // An attached cursor is moved onto the trace value at its line. A free cursor is read as
        // it stands.
        if (attached && entry != -1) {
            x[c] = entry;
            y[c] = LineValue(r, entry + first);
            SetGraphCursor(panel, FFT_GRAPH, c + 1, x[c], y[c]);
        } else {
            GetGraphCursor(panel, FFT_GRAPH, c + 1, &x[c], &y[c]);
        }
        x[c] += first;
    }
    int j = data.timeBaseIndex;
    // When the reference trace is a memory slot with cursors not free, the frequency scale uses
    // the time base stored with that trace instead of the current one.
    if (data.freeCursors == 0 && ((r == 0 && data.memorySlot1) || (r == 1 && data.memorySlot2)))
        j = dataTrace[r].timeBase;
    if (j < 6) j = 6;
    const double w = HzDiv(j) * 20.0 / 2500.0;
    SetReadout(panel, FFT_X1, "X1 = ", w * x[0], "Hz");
    SetReadout(panel, FFT_X2, "X2 = ", w * x[1], "Hz");
    const double dx = w * std::fabs(x[1] - x[0]);
    SetReadout(panel, FFT_DX, "dX = ", dx, "Hz");
    // Cursors at the same frequency give dx = 0, and the readout shows "---" instead of dividing
    // by zero.
    if (dx > 0.0) SetReadout(panel, FFT_INV_DX, "1/dX = ", 1.0 / dx, "s");
    else SetCtrlVal(panel, FFT_INV_DX, "1/dX = ---");

    const double z = data.fftScale == 0 ? kLinearZero : kLogTop;
    // 262144 graph units span 8 divisions, so 32768 is one division, measured from the scale's
    // zero. Example on the log scale: y = 655360 - 65536 gives d1 = -2.
    const double d1 = (y[0] - z) / 262144.0 * 8.0;
    const double d2 = (y[1] - z) / 262144.0 * 8.0;
    const int groups[3][3] = {{FFT_Y1_CH1, FFT_Y2_CH1, FFT_DY_CH1},
                              {FFT_Y1_CH2, FFT_Y2_CH2, FFT_DY_CH2},
                              {FFT_Y1_MATH, FFT_Y2_MATH, FFT_DY_MATH}};
    for (int t = 0; t < 3; ++t) {
        if (attached && t != r) continue;
        // A hidden trace gets "..." placeholders instead of numbers.
        if (!TraceShown(t)) {
            SetCtrlVal(panel, groups[t][0], "Y1 = ...");
            SetCtrlVal(panel, groups[t][1], "Y2 = ...");
            SetCtrlVal(panel, groups[t][2], "dY = ...");
            continue;
        }
        // On the log scale one division is 10 dB. On the linear scale the trace's own
        // volts-per-division and unit text (at most 3 characters) are used.
        double k = 10.0;
        std::string unit = "dB";
        if (data.fftScale == 0) {
            k = ScaleOfTrace(t);
            unit.assign(dataTrace[t].unitText, strnlen(dataTrace[t].unitText, 3));
        }
        // Trace positions count 22 units per division. For example, a position of 44 subtracts 2
        // divisions from Y1 and Y2. dY is a difference, so the shift does not affect it.
        const double shift = DataTrace.fftPosition[t] / 22.0;
        SetReadout(panel, groups[t][0], "Y1 = ", k * (d1 - shift), unit.c_str());
        SetReadout(panel, groups[t][1], "Y2 = ", k * (d2 - shift), unit.c_str());
        SetReadout(panel, groups[t][2], "dY = ", k * std::fabs(d2 - d1), unit.c_str());
    }
}

void AfficheRepereFFT() {
    const int panel = Panel();
    if (panel <= 0) return;
    // Only the two channel positions are copied from data. The math position in slot 2 keeps its
    // existing value.
    DataTrace.fftPosition[0] = data.fftOffsetCh1;
    DataTrace.fftPosition[1] = data.fftOffsetCh2;
    int h = 0;
    GetCtrlAttribute(panel, FFT_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h);
    const bool shown[3] = {(DataTrace.channelMask & 1) != 0, (DataTrace.channelMask & 2) != 0, Setup.mathShown != 0};
    const bool logarithmic = data.fftScale != 0;
    for (int t = 0; t < 3; ++t) {
        const int marker = FFT_MARKER_CH1 + t;
        const int label = FFT_LABEL_CH1 + t;
        SetVisible(panel, marker, shown[t]);
        SetVisible(panel, label, shown[t]);
        if (!shown[t]) continue;
        const int pos = DataTrace.fftPosition[t];
        // Positions beyond ±89 (log) or outside -23..155 (linear) are off the graph, so the marker
        // is pinned at the top or bottom edge and narrowed to width 3.
        const int high = logarithmic ? 89 : 155;
        const int low = logarithmic ? -89 : -23;
        const double base = logarithmic ? 4.0 : 7.0;
        int y = 0, labelTop = 0, width = 10;
        if (pos >= high) {
            y = 0;
            labelTop = 3;
            width = 3;
        } else if (pos <= low) {
            y = h + 14;
            labelTop = y - 9;
            width = 3;
        } else {
            // Example on the log scale with h=400: pos=0 gives (4-0)*50+8 = 208, and pos=44 gives
            // (4-2)*50+8 = 108.
            y = static_cast<int>(std::trunc((base - pos / 22.0) * h / 8.0 + 8.0));
            labelTop = y - 9;
        }
        SetCtrlAttribute(panel, marker, ATTR_TOP, y);
        // Markers follow graphLeft, so they move with the readout column.
        SetCtrlAttribute(panel, marker, ATTR_LEFT, DataTrace.graphLeft);
        SetCtrlAttribute(panel, marker, ATTR_WIDTH, width);
        SetCtrlAttribute(panel, label, ATTR_TOP, labelTop);
        SetCtrlAttribute(panel, label, ATTR_LEFT, DataTrace.graphLeft + 1);
    }
}

int RefVoieFFT(int panel, int control, int event, void*, int eventData1, int) {
    // Only drops of the three marker controls are handled. This relies on the CH1..MATH marker IDs
    // being consecutive.
    if (event != EVENT_MARKER_MOVED || control < FFT_MARKER_CH1 || control > FFT_MARKER_MATH) return 0;
    const int t = control - FFT_MARKER_CH1;
    int h = 0;
    GetCtrlAttribute(panel, FFT_GRAPH, ATTR_PLOT_AREA_HEIGHT, &h);
    if (h < 8) return 0;  // no plot area to measure against
    int top = eventData1;
    // A marker dropped outside the plot area (8..h+8) is moved back to the nearest edge, together
    // with its label 9 pixels above it.
    if (top < 8 || top > h + 8) {
        top = std::clamp(top, 8, h + 8);
        SetCtrlAttribute(panel, control, ATTR_TOP, top);
        SetCtrlAttribute(panel, FFT_LABEL_CH1 + t, ATTR_TOP, top - 9);
    }
    // Converts the marker's top to divisions above the centre. Example with h=400: top=208 gives
    // 0, and top=8 gives 4.
    const double d = (h + 8.0 - top) / (h / 8.0) - 4.0;
    // The log scale uses 10 dB per division with an offset of -4 divisions. The linear scale uses
    // the trace scale (1 for math) with an offset of 3. Example: log scale, top=208 gives 10*(0-4)
    // = -40.
    double k = 10.0, b = -4.0;
    if (data.fftScale == 0) {
        k = t == 2 ? 1.0 : ScaleOfTrace(t);
        b = 3.0;
    }
    const double f = PrefixFactor(k);
    const int main = FenPrinc[FenCtrl].load();
    if (main <= 0) return 0;
    SetCtrlVal(main, kMainSpectrumPosition + t, f * k * (d + b));
    // Committing the control makes the main panel apply the new position as if the user had
    // entered it.
    CommitMainPanelControl(kMainSpectrumPosition + t);
    return 0;
}

int ReglageFFT(int panel, int control, int event, void*, int, int) {
    const int n = FftShownLineCount();
    const int first = FftFirstShownLine();
    const int r = Reference();
    if (control == FFT_PEAK_NEAR && event == EVENT_LEFT_CLICK) {
        DeleteSearchFrame(panel);
        double x = 0.0, y = 0.0;
        GetGraphCursor(panel, FFT_GRAPH, ActiveCursor(panel), &x, &y);
        // Draws the search window ±n/40 lines around the active cursor, clamped to 0..n, so the
        // user sees the range that the commit will search.
        g_searchFrame =
            PlotRectangle(panel, FFT_GRAPH, std::max(x - n / 40.0, 0.0), 394178.0,
                          std::min(x + n / 40.0, static_cast<double>(n)), 654908.0, VAL_BLACK, VAL_TRANSPARENT);
        // A negative (error) handle is stored as 0 so DeleteSearchFrame never uses it.
        if (g_searchFrame < 0) g_searchFrame = 0;
        return 0;
    }
    if (control == FFT_PEAK_NEAR && event == EVENT_LOST_FOCUS) {
        DeleteSearchFrame(panel);
        return 0;
    }
    if (control == FFT_GRAPH && event == EVENT_VAL_CHANGED) {
        // A cursor drag has started. Attached placement and readouts stop until the next commit on
        // the graph clears this flag.
        CursFFTLibres = 1;
        return 0;
    }
    // Everything below runs only on commit events.
    if (event != EVENT_COMMIT) return 0;

    if (control == FFT_PEAK_NEAR) {
        const int c = ActiveCursor(panel);
        int i = indxCurs[c - 1].load();
        if (i == -1) {
            // Not placed on a line yet: search around where the cursor stands.
            double x = 0.0, y = 0.0;
            GetGraphCursor(panel, FFT_GRAPH, c, &x, &y);
            // An unattached cursor's x is clamped to 0..n-1 and rounded to the nearest line before
            // searching around it.
            i = static_cast<int>(std::lround(std::clamp(x, 0.0, n - 1.0)));
        }
        int from = 0, to = -1;
        FftPeakSearchRange(i, n, first, &from, &to);
        int m = -1;
        {
            std::lock_guard<std::mutex> hold(SpectrumLock());
            // The search runs over absolute lines under the spectrum lock. A negative result means
            // no peak was found, and the cursor is left as it is.
            m = TrouverMaxTableau(SignalFFT[r], kFftLines, from, to);
        }
        if (m >= 0) {
            // The found line is converted back to a shown-relative index and the cursor is
            // attached there.
            indxCurs[c - 1] = m - first;
            PlaceOnLine(panel, c, m - first);
        }
        DeleteSearchFrame(panel);
    } else if (control == FFT_PEAK_HIGHEST) {
        int from = 0, to = -1;
        FftHighestPeakRange(n, first, &from, &to);
        int m = -1;
        uint32_t value = 0;
        {
            std::lock_guard<std::mutex> hold(SpectrumLock());
            m = TrouverMaxTableau(SignalFFT[r], kFftLines, from, to);
            // The peak value is read under the same lock as the search, so it matches the index m.
            if (m >= 0) value = SignalFFT[r][m];
        }
        if (m >= 0) {
            indxCurs[0] = m - first;
            const int status = SetGraphCursor(panel, FFT_GRAPH, 1, m - first, static_cast<double>(value));
            const int main = FenPrinc[FenCtrl].load();
            // The cursor could not be placed because the peak lies above the band. The reference
            // trace's position on the main panel is then lowered by the overshoot.
            if (status == UIECursorOutOfRange && value > 655000u && main > 0) {
                // The peak lies above the band: lower the trace until it shows.
                const uint32_t q = (value - 655000u) >> 15;
                double current = 0.0;
                GetCtrlVal(main, kMainSpectrumPosition + r, &current);
                double lowered = current;
                if (data.fftScale != 0) {
                    lowered = current - (10.0 * q + 5.0);
                } else {
                    const double k = r == 2 ? 1.0 : ScaleOfTrace(r);
                    lowered = current - (q + 0.5) * PrefixFactor(k) * k;
                }
                SetCtrlVal(main, kMainSpectrumPosition + r, lowered);
                // The lowered position is applied, then the markers and readouts are redrawn to
                // match.
                MajDecadrageVoie(lowered, r, 1);
                AfficheRepereFFT();
                ValeurCurseursFFT();
            }
        }
    } else if (control == FFT_GRAPH) {
        // When a drag ends in attached mode (bit 0x1, cursors not free), the released cursor is
        // attached to the nearest shown line.
        if ((data.cursorMode & 0x1) != 0 && data.freeCursors == 0) {
            // Attach the released cursor to the line under it.
            int c = ActiveCursor(panel);
            double x = 0.0, y = 0.0;
            GetGraphCursor(panel, FFT_GRAPH, c, &x, &y);
            indxCurs[c - 1] = static_cast<int>(std::lround(std::clamp(x, 0.0, n - 1.0)));
        }
    } else {
        // Any other control returns here, so CursFFTLibres is not cleared.
        return 0;
    }
    // The drag or search is finished, so readouts are updated again.
    CursFFTLibres = 0;
    ValeurCurseursFFT();
    return 0;
}

// Drawing of the live traces, their persistence, the references, the overview
// of the whole record while zoomed and the XY figure; the reference captions on
// the windows.
#include <cstring>
#include <string>

#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceCycle.h"
#include "windows/common/EntryPoints.h"
#include "link/GestionConfig.h"
#include "platform/ui/userint.h"

namespace {

// Draws one cycle of traces on the trace window and keeps the plot handles in TraceDrawState.
// TraceCourbes asks NextDrawCycle for the trace order and the ring slot, then calls DrawTrace for
// each trace. DrawTrace keeps the reference plot, replaces the plot in that slot (and the overview
// plot while zoomed), and recolours or deletes the older ring plots as AgedPlots says. After the
// graph refresh the XY figure and, under conditions, the spectrum are drawn. ResetTraceRunState
// zeroes every handle and builds the two X sequences, so it must come before a run's first cycle.
// AffichageReference captures the wanted references and writes their captions on the trace,
// spectrum and XY windows.
constexpr int kXYGraph = 24;   // XY view's graph
constexpr int kXYLabelX = 12;  // XY view's captions of its X and Y sources
constexpr int kXYLabelY = 21;
constexpr int kFftRef1Label = 10;  // spectrum view's REF1 and REF2 captions
constexpr int kFftRef2Label = 9;
constexpr int kMainSensCh1 = 8;  // main-panel volts-per-division lists
constexpr int kMainSensCh2 = 9;

// Always plots kTracePoints integer points with the fill in the line colour. A failed plot (handle
// 0 or below) is kept as 0, which the rest of the file reads as no plot.
int Polygon(int panel, int graph, const int32_t* x, const int32_t* y, int colour) {
    const int h = PlotPolygon(panel, graph, x, y, kTracePoints, VAL_INTEGER, VAL_INTEGER, colour, colour);
    return h > 0 ? h : 0;
}

// The handle is set to 0 even when nothing was deleted, so the state never holds a deleted plot.
void Delete(int panel, int graph, int& handle, int refresh) {
    if (handle > 0) DeleteGraphPlot(panel, graph, handle, refresh);
    handle = 0;
}

// One trace's turn of a drawing cycle.
void DrawTrace(int panel, TraceDrawState& st, int k, int slot, const int32_t* x, bool zoomOn, bool persistence) {
    // Reference: drawn once, left until its slot is emptied.
    if (!RefSlotFilled(k)) {
        // While the slot is filled the reference is plotted only once; an emptied slot deletes it
        // at once.
        Delete(panel, TRACE_GRAPH, st.refPlot[k], VAL_IMMEDIATE_DRAW);
    } else if (st.refPlot[k] == 0) {
        int32_t yRef[kTracePoints];
        BuildYSequence(PtRef[k], yRef);
        st.refPlot[k] = Polygon(panel, TRACE_GRAPH, x, yRef, CouleurTraceRef[k]);
    }
    // The slot about to be reused is cleared first with delayed draw, since TraceCourbes refreshes
    // the graph once after every trace.
    Delete(panel, TRACE_GRAPH, st.handleVoie[k][slot], VAL_DELAYED_DRAW);
    Delete(panel, TRACE_OVERVIEW, st.overviewPlot[k], VAL_IMMEDIATE_DRAW);

    // A hidden trace loses every ring plot but keeps its reference.
    if (!DataTrace.traceShown[k]) {
        for (int s = 0; s < kPersistenceSlots; ++s) Delete(panel, TRACE_GRAPH, st.handleVoie[k][s], VAL_DELAYED_DRAW);
        return;
    }
    // The Y points are written into this trace and slot's entry of ringY, not into a local array.
    int32_t* y = st.ringY[k][slot];
    // Zoomed: the main graph gets the zoomed samples and the overview graph the whole record from
    // Pt, both on the same X sequence.
    if (zoomOn) {
        BuildYSequence(PtZoom[k], y);
        st.handleVoie[k][slot] = Polygon(panel, TRACE_GRAPH, x, y, CouleurTrace[k]);
        int32_t whole[kTracePoints];
        BuildYSequence(Pt[k], whole);
        st.overviewPlot[k] = Polygon(panel, TRACE_OVERVIEW, x, whole, CouleurTrace[k]);
    } else {
        BuildYSequence(Pt[k], y);
        st.handleVoie[k][slot] = Polygon(panel, TRACE_GRAPH, x, y, CouleurTrace[k]);
    }
    // The older plots keep their points and their place: with persistence on they take
    // the shade of their age, with it off they go.
    for (const AgedPlot& aged : AgedPlots(k, slot, persistence)) {
        int& h = st.handleVoie[k][aged.slot];
        // A slot at 0 was never drawn or was already deleted.
        if (h == 0) continue;
        if (!aged.keep) {
            Delete(panel, TRACE_GRAPH, h, VAL_DELAYED_DRAW);
            continue;
        }
        SetPlotAttribute(panel, TRACE_GRAPH, h, ATTR_TRACE_COLOR, aged.colour);
        SetPlotAttribute(panel, TRACE_GRAPH, h, ATTR_PLOT_FILL_COLOR, aged.colour);
    }
}

void DrawXYFigure(TraceDrawState& st) {
    // Only channels 0 and 1 count as sources. Any other source, or a hidden channel, clears the
    // figure and sets xyPlotted to 0.
    const int xy = FenPrinc[FenXY].load();
    if (xy <= 0) return;
    const int sx = data.xySourceX, sy = data.xySourceY;
    auto channelOn = [](int ch) { return ch == 0 ? data.shownCh1 != 0 : ch == 1 ? data.shownCh2 != 0 : false; };
    if (!channelOn(sx) || !channelOn(sy)) {
        DeleteGraphPlot(xy, kXYGraph, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
        st.xyPlotted = 0;
        return;
    }
    DeleteGraphPlot(xy, kXYGraph, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    int32_t fx[kTracePoints], fy[kTracePoints];
    // The reference figure is drawn beneath the live one only when both sources have a filled
    // reference slot; its handle is not kept.
    if (RefSlotFilled(sx) && RefSlotFilled(sy)) {
        BuildYSequence(PtRef[sx], fx);
        BuildYSequence(PtRef[sy], fy);
        Polygon(xy, kXYGraph, fx, fy, kCouleurXYReference);
    }
    BuildYSequence(Pt[sx], fx);
    BuildYSequence(Pt[sy], fy);
    st.xyPlotted = Polygon(xy, kXYGraph, fx, fy, kCouleurXYLive);
}

}  // namespace

void ResetTraceRunState(TraceRunState& st, int modelNumber) {
    st.draw.cycle = DrawCycleState{};
    std::memset(st.draw.handleVoie, 0, sizeof st.draw.handleVoie);
    std::memset(st.draw.refPlot, 0, sizeof st.draw.refPlot);
    std::memset(st.draw.overviewPlot, 0, sizeof st.draw.overviewPlot);
    st.draw.xyPlotted = 0;
    BuildXSequenceA(st.draw.xA);
    BuildXSequenceB(st.draw.xB);
    st.previousRate = 0;
    st.markerRefresh = false;
    st.stopChange = 0;
    // Model 40 starts from sensitivity index 1, every other model from 3.
    st.lowestSensitivity = modelNumber == 40 ? 1 : 3;
    st.highestSensitivity = 14;
    st.autoRange = AutoRangeFollowUp{};
}

void TraceCourbes(TraceDrawState& st, int status) {
    const int panel = FenPrinc[FenTrace].load();
    if (panel <= 0) return;
    const bool spectrumOpen = SpectrumViewOpen();
    const DrawCyclePlan plan = NextDrawCycle(st.cycle);
    // xA is used while the spectrum view is open, xB otherwise.
    const int32_t* x = spectrumOpen ? st.xA : st.xB;
    const bool zoomOn = DataTrace.zoomOn != 0;
    const bool persistence = Setup.persistence != 0;
    for (int j = 0; j < plan.traceCount; ++j)
        DrawTrace(panel, st, plan.order[j], plan.plotSlot, x, zoomOn, persistence);
    RefreshGraph(panel, TRACE_GRAPH);
    if (XYViewOpen()) DrawXYFigure(st);
    // The spectrum is drawn with the same trace order when its view is open and either
    // timeBaseIndex is below 25 or status is 1.
    if (spectrumOpen && (data.timeBaseIndex < 25 || status == 1)) TraceCourbesFFT(plan.order);
}

void AffichageReference() {
    const int trace = FenPrinc[FenTrace].load();
    const int main = FenPrinc[FenCtrl].load();
    RefCaptureSources src;
    src.wanted[0] = data.refWanted1 != 0;
    src.wanted[1] = data.refWanted2 != 0;
    src.wanted[2] = data.refWanted3 != 0;
    src.zoomOn = DataTrace.zoomOn == 1;
    src.spectra = SpectrumRowsForReference();
    std::string perDiv, sens[2];
    if (trace > 0) GetCtrlValString(trace, TRACE_TIME_PER_DIV, &perDiv);
    for (int ch = 0; ch < 2; ++ch) {
        char label[256] = {};
        int index = 0;
        // A closed main panel or a failed index lookup leaves the label empty.
        if (main > 0 && GetCtrlIndex(main, ch == 0 ? kMainSensCh1 : kMainSensCh2, &index) >= 0 && index >= 0)
            GetLabelFromIndex(main, ch == 0 ? kMainSensCh1 : kMainSensCh2, index, label);
        sens[ch] = label;
    }
    // These pointers point into perDiv and sens, which live until the function returns, past
    // CaptureReferences.
    src.timePerDivText = perDiv.c_str();
    src.sensLabel[0] = sens[0].c_str();
    src.sensLabel[1] = sens[1].c_str();
    src.freqPerDivText = SpectrumPerDivText();
    src.fftSensLabel[0] = SpectrumSensLabel(0);
    src.fftSensLabel[1] = SpectrumSensLabel(1);
    // Bit k of the result is reference k. For example, 5 means references 1 and 3: REF1's captions
    // change, while reference 3 is captioned only on the XY window.
    const int captured = CaptureReferences(src);
    if (captured == 0) return;
    if (trace > 0) {
        if (captured & 1) SetCtrlVal(trace, TRACE_REF1_LABEL, UnitRef[0]);
        if (captured & 2) SetCtrlVal(trace, TRACE_REF2_LABEL, UnitRef[1]);
        // Visibility follows the wanted flags even for a reference not captured this time.
        SetCtrlAttribute(trace, TRACE_REF1_LABEL, ATTR_VISIBLE, data.refWanted1 != 0);
        SetCtrlAttribute(trace, TRACE_REF2_LABEL, ATTR_VISIBLE, data.refWanted2 != 0);
    }
    const int fft = FenPrinc[FenTraceFFT].load();
    if (fft > 0) {
        if (captured & 1) SetCtrlVal(fft, kFftRef1Label, UnitRefFFT[0]);
        if (captured & 2) SetCtrlVal(fft, kFftRef2Label, UnitRefFFT[1]);
    }
    const int xy = FenPrinc[FenXY].load();
    if (xy > 0) {
        for (int k = 0; k < 3; ++k) {
            if (!(captured & (1 << k))) continue;
            // An XY caption changes only when its source is the captured reference.
            if (data.xySourceX == k) {
                SetCtrlAttribute(xy, kXYLabelX, ATTR_TEXT_COLOR, CouleurTraceRef[k]);
                SetCtrlVal(xy, kXYLabelX, UnitRef[k]);
            }
            if (data.xySourceY == k) {
                SetCtrlAttribute(xy, kXYLabelY, ATTR_TEXT_COLOR, CouleurTraceRef[k]);
                SetCtrlVal(xy, kXYLabelY, UnitRef[k]);
            }
        }
    }
}

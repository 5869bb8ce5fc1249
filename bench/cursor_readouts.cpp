// Cursor readouts and markers per frame on the window thread (aim: under
// 0.2 ms), and the display cycle with the cursors on against the same cycle
// without them, measured in the same run (aim: under 3 ms with the paint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "trace_window_bench.h"
#include "core/SetupRecord.h"
#include "core/TraceMath.h"
#include "link/GestionConfig.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceCycle.h"
#include "windows/common/EntryPoints.h"

namespace {

int gPanel = 0;

// Both channels hold 500-sample-period sines, CH2 a quarter period behind. With phase 7 the trace
// starts 7 samples further along. ptZoom gets the same points.
TraceReply MakeReply(int phase) {
    TraceReply r;
    r.header.contentFlags = 1;
    r.header.channelMask = 3;
    r.header.blockCount = 2;
    r.header.pointsPerChannel = 2500;
    r.header.acquisitionStatus = 7;
    r.header.triggerPosition = -25000;
    for (int i = 0; i < kTracePoints; ++i) {
        const double x = (i + phase) * 2 * M_PI / 500.0;
        // 128 ± 90 spans 38..218 and 128 ± 60 spans 68..188, so the casts to uint8_t never wrap.
        r.pt[0][i] = static_cast<uint8_t>(128 + 90 * std::sin(x));
        r.pt[1][i] = static_cast<uint8_t>(128 + 60 * std::sin(x - M_PI / 2));
    }
    std::memcpy(r.ptZoom, r.pt, sizeof r.pt);
    r.channelReceived[0] = r.channelReceived[1] = true;
    return r;
}

// freeCursors is cleared before AffichageCurseurs, and the panel-size event to AjustTrace lays the
// window out again as a resize would.
void SetCursorMode(int mode) {
    data.cursorMode = static_cast<int16_t>(mode);
    data.freeCursors = 0;
    AffichageCurseurs();
    AjustTrace(gPanel, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

// ValeurCurseurs, PositionTrigger and AfficheRepere, as one frame that moved
// a position calls them.
void Readouts(benchmark::State& state, int mode) {
    SetCursorMode(mode);
    const TraceReply reply = MakeReply(0);
    // Pt is filled once before the loop, so the timed part is only the three readout calls on a
    // fixed trace.
    std::memcpy(Pt, reply.pt, sizeof Pt);
    for (auto _ : state) {
        ValeurCurseurs();
        PositionTrigger();
        AfficheRepere();
    }
    // Mode 0 is put back so the next benchmark starts without cursors.
    SetCursorMode(0);
}

void BM_ReadoutsAttached(benchmark::State& state) {
    Readouts(state, 0x1);
}
void BM_ReadoutsAutomaticPhase(benchmark::State& state) {
    data.phaseTrace = 1;
    Readouts(state, 0x8);
}

void Cycle(benchmark::State& state, int mode) {
    SetCursorMode(mode);
    auto run = std::make_unique<TraceRunState>();
    ResetTraceRunState(*run, 40);
    // Eight replies with phases 0, 7, ... 49, taken in turn by n % 8, so consecutive frames
    // differ.
    TraceReply replies[8];
    for (int k = 0; k < 8; ++k) replies[k] = MakeReply(k * 7);
    int n = 0;
    for (auto _ : state) {
        ProcessTraceReply(replies[n++ % 8], true, *run);
        // The grab after each reply puts the paint inside the measured cycle.
        QImage img = uitest::GrabPanel(gPanel);
        benchmark::DoNotOptimize(img.constBits());
    }
    // All plots are deleted so the next cycle starts from an empty graph.
    DeleteGraphPlot(gPanel, TRACE_GRAPH, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    SetCursorMode(0);
}
void BM_DisplayCycleNoCursors(benchmark::State& state) {
    Cycle(state, 0);
}
void BM_DisplayCycleAttachedCursors(benchmark::State& state) {
    Cycle(state, 0x1);
}

BENCHMARK(BM_ReadoutsAttached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadoutsAutomaticPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayCycleNoCursors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCycleAttachedCursors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchEnvironment();
    QApplication app(argc, argv);
    gPanel = OpenBenchTraceWindow();
    if (gPanel <= 0) return 1;
    // Both channels are marked as shown before the events settle and the benchmarks run.
    DataTrace.channelMask = 3;
    uitest::ProcessEvents(50);
    return RunBenchmarksAndClose(argc, argv, gPanel);
}

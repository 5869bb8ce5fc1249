// One display cycle on the window thread: a reply with CH1 and CH2 processed
// (MATH computed) and drawn, then the trace window painted offscreen at
// 1280 x 800. Without and with persistence (eight plots per trace); the paint
// of the bare window is the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceCycle.h"
#include "link/GestionConfig.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

namespace {

int gPanel = 0;

TraceReply MakeReply(int phase) {
    TraceReply r;
    r.header.contentFlags = 1;
    r.header.channelMask = 3;
    r.header.blockCount = 2;
    r.header.pointsPerChannel = 2500;
    r.header.acquisitionStatus = 7;
    r.header.triggerPosition = -25000;
    for (int i = 0; i < kTracePoints; i += 2) {
        const double x = (i / 2 + phase) * 2 * M_PI / 250.0;
        const int a = 128 + static_cast<int>(90 * std::sin(x));
        const int b = 64 + (std::fmod(x, 2 * M_PI) < M_PI ? 32 : -32);
        r.pt[0][i] = static_cast<uint8_t>(a - 2);
        r.pt[0][i + 1] = static_cast<uint8_t>(a + 2);
        r.pt[1][i] = static_cast<uint8_t>(b - 1);
        r.pt[1][i + 1] = static_cast<uint8_t>(b + 1);
    }
    std::memcpy(r.ptZoom, r.pt, sizeof r.pt);
    r.channelReceived[0] = r.channelReceived[1] = true;
    return r;
}

void Cycle(benchmark::State& state, bool persistence) {
    Setup.persistence = persistence ? 1 : 0;
    Setup.mathShown = 1;
    Setup.mathOperator = 1;
    auto run = std::make_unique<TraceRunState>();
    ResetTraceRunState(*run, 40);
    TraceReply replies[8];
    for (int k = 0; k < 8; ++k) replies[k] = MakeReply(k * 7);
    // Fill the persistence ring first.
    for (int k = 0; k < 8; ++k) ProcessTraceReply(replies[k], true, *run);
    int n = 0;
    for (auto _ : state) {
        ProcessTraceReply(replies[n++ % 8], true, *run);
        QImage img = uitest::GrabPanel(gPanel);
        benchmark::DoNotOptimize(img.constBits());
    }
    DeleteGraphPlot(gPanel, TRACE_GRAPH, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
}

void BM_PaintBareWindow(benchmark::State& state) {
    DeleteGraphPlot(gPanel, TRACE_GRAPH, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    for (auto _ : state) {
        RefreshGraph(gPanel, TRACE_GRAPH);
        QImage img = uitest::GrabPanel(gPanel);
        benchmark::DoNotOptimize(img.constBits());
    }
}
void BM_DisplayCycle(benchmark::State& state) {
    Cycle(state, false);
}
void BM_DisplayCyclePersistence8(benchmark::State& state) {
    Cycle(state, true);
}

BENCHMARK(BM_PaintBareWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCyclePersistence8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
    QApplication app(argc, argv);
    RegisterTraceCallbacks();
    data = init_par;
    Setup.windowGeometry[GEOM_TRACE] = {22, 0, 800, 1280};
    gPanel = CreatePanelTrace();
    if (gPanel <= 0) return 1;
    DisplayPanel(gPanel);
    TacheTraceActivee = 1;
    uitest::ProcessEvents(50);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TacheTraceActivee = 0;
    DiscardPanel(gPanel);
    return 0;
}

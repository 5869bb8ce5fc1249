// Spectrum view: three spectra per display cycle, and the window's drawing at 1280 x 800.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/CallbackTable.h"
#include "core/Fft.h"
#include "core/SetupDatabase.h"
#include "core/SetupRecord.h"
#include "core/TraceMath.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"
#include "windows/views/TraceFFT.h"

namespace {

// Builds kFftPoints samples holding `periods` whole sine cycles. Each sample is the rounded value
// 128 + 60·sin, which lies in 68..188, times 1024, plus 0x60000. For example, i = 0 gives 128·1024
// + 393216 = 524288. The full range is 462848..585728.
std::vector<int32_t> SineInput(int periods) {
    std::vector<int32_t> in(kFftPoints);
    for (int i = 0; i < kFftPoints; ++i)
        in[i] = static_cast<int32_t>(
                    std::lround(128.0 + 60.0 * std::sin(2.0 * 3.14159265358979 * periods * i / kFftPoints))) *
                    1024 +
                0x60000;
    return in;
}

void BM_ThreeSpectraPerCycle(benchmark::State& state) {
    // The inputs are built once, outside the timed loop, so only the transform work is measured.
    const std::vector<int32_t> in[3] = {SineInput(10), SineInput(37), SineInput(123)};
    // Being static keeps the three kFftPoints-long output buffers off the stack.
    static uint32_t out[3][kFftPoints];
    // These take their values from the Args pairs {0, 0} and {4, 1}, so each pair is one timed
    // case.
    const int16_t window = static_cast<int16_t>(state.range(0));
    const int16_t scale = static_cast<int16_t>(state.range(1));
    for (auto _ : state) {
        for (int t = 0; t < 3; ++t) {
            // Each trace's spectrum is computed and then passed through FftApplyPosition before
            // the next trace. Both calls for all three traces count as one cycle.
            Fft(in[t].data(), in[t].size(), 0, 1, window, out[t], scale, 8.0 / 262143.0);
            FftApplyPosition(out[t], 22);
        }
        // Without this, the compiler could drop the spectra, since nothing else reads them.
        benchmark::DoNotOptimize(out);
    }
}
// Aim: below 0.3 ms per cycle.
BENCHMARK(BM_ThreeSpectraPerCycle)->Args({0, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond);

// main sets this before any benchmark runs, and it returns 1 if the panel handle is 0 or less.
int gPanel = 0;

// The window painted offscreen without spectra: the baseline of the drawing.
void BM_PaintBareSpectrumWindow(benchmark::State& state) {
    // With all three traces hidden, TraceCourbesFFT draws an empty window once; the loop then only
    // repaints and grabs it.
    DataTrace.traceShown[0] = DataTrace.traceShown[1] = DataTrace.traceShown[2] = 0;
    TraceCourbesFFT();
    for (auto _ : state) {
        RefreshGraph(gPanel, FFT_GRAPH);
        QImage img = uitest::GrabPanel(gPanel);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// One drawing cycle with three live spectra, painted at 1280 x 800. Aim: below 3 ms.
void BM_SpectrumWindowCycle(benchmark::State& state) {
    const std::vector<int32_t> in[3] = {SineInput(10), SineInput(37), SineInput(123)};
    for (int t = 0; t < 3; ++t) {
        // Each PtLectFFT[t] must hold at least kFftPoints values.
        std::copy(in[t].begin(), in[t].end(), PtLectFFT[t]);
        DataTrace.traceShown[t] = 1;
    }
    for (auto _ : state) {
        // Unlike the bare case, the spectra are computed and drawn inside the loop on every
        // iteration.
        TraceCourbesFFT();
        QImage img = uitest::GrabPanel(gPanel);
        benchmark::DoNotOptimize(img.constBits());
    }
}

BENCHMARK(BM_PaintBareSpectrumWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumWindowCycle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // An overwrite flag of 0 lets a value already set in the environment win.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
    QApplication app(argc, argv);
    RegisterCallbackTable();
    data = init_par;
    data.fftScale = 1;
    // This is set before CreatePanelTraceFFT so the window opens at the 1280 x 800 size being
    // measured.
    Setup.windowGeometry[GEOM_FFT] = {22, 0, 800, 1280};
    CreatePanelTraceFFT();
    gPanel = FenPrinc[FenTraceFFT].load();
    if (gPanel <= 0) return 1;
    // Pending window events are handled before timing starts.
    uitest::ProcessEvents(50);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ClosePanelTraceFFT();
    return 0;
}

// One display cycle on the window thread at 1280 x 800: a reply with CH1 and CH2
// processed (MATH computed) and plotted, then the window repainted as it is live
// (the event loop paints what the cycle changed into the window's backing store).
// Without and with persistence (eight plots per trace). Aims: under 1 ms, and under
// 2 ms with persistence.
//
// The floor, measured in the same run: one min/max span per pixel column for each
// of the three traces (2500 points each) written into a 1280 x 800 frame, and one
// copy of that frame. Each cycle reports its ratio to it ("x_floor"). The grab of
// the whole window (every control painted into a new image) is shown apart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "trace_window_bench.h"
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

// The floor: spans for three 2500-point traces over 1280 columns, then a frame copy.
struct Floor {
    std::vector<uint8_t> rows[3];
    QImage frame{1280, 800, QImage::Format_RGB32}, copy{1280, 800, QImage::Format_RGB32};
    Floor() {
        const TraceReply r = MakeReply(3);
        for (int k = 0; k < 3; ++k) rows[k].assign(r.pt[k % 2], r.pt[k % 2] + kTracePoints);
        frame.fill(0);
    }
    void run() {
        const int w = frame.width(), h = frame.height();
        const qsizetype stride = frame.bytesPerLine() / 4;
        auto* px = reinterpret_cast<QRgb*>(frame.bits());
        for (int k = 0; k < 3; ++k) {
            const QRgb colour = 0xFF000000u | QRgb(0x400000 << k);
            int col = 0, lo = h, hi = -1;
            auto flush = [&] {
                for (int y = lo; y <= hi; ++y) px[y * stride + col] = colour;
            };
            for (int i = 0; i < kTracePoints; ++i) {
                const int c = i * w / kTracePoints, y = (255 - rows[k][size_t(i)]) * (h - 1) / 255;
                if (c != col) {
                    flush();
                    col = c, lo = h, hi = -1;
                }
                lo = std::min(lo, y), hi = std::max(hi, y);
            }
            flush();
        }
        std::memcpy(copy.bits(), frame.constBits(), size_t(frame.sizeInBytes()));
        benchmark::DoNotOptimize(copy.constBits());
    }
};
double gFloorMs = 0;

double MeasureFloor() {
    Floor f;
    std::vector<double> ms;
    for (int rep = 0; rep < 200; ++rep) {
        QElapsedTimer t;
        t.start();
        f.run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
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
    uitest::ProcessEvents();
    int n = 0;
    for (auto _ : state) {
        ProcessTraceReply(replies[n++ % 8], true, *run);
        uitest::ProcessEvents();  // the repaint, as the event loop does it live
    }
    state.counters["plots"] = double(uitest::GraphPlots(gPanel, TRACE_GRAPH).size());
    if (gFloorMs > 0) {
        // time per cycle / floor: (floor x iterations / time), inverted
        state.counters["floor_ms"] = gFloorMs;
        state.counters["x_floor"] = benchmark::Counter(
            gFloorMs * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    DeleteGraphPlot(gPanel, TRACE_GRAPH, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    uitest::ProcessEvents();
}

void BM_Floor_SpansPlusCopy(benchmark::State& state) {
    Floor f;
    for (auto _ : state) f.run();
}
void BM_GrabWholeWindow(benchmark::State& state) {
    DeleteGraphPlot(gPanel, TRACE_GRAPH, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    for (auto _ : state) {
        RefreshGraph(gPanel, TRACE_GRAPH);
        QImage img = uitest::GrabPanel(gPanel);
        benchmark::DoNotOptimize(img.constBits());
    }
}
void BM_RepaintBareGraph(benchmark::State& state) {
    DeleteGraphPlot(gPanel, TRACE_GRAPH, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    QWidget* graph = uitest::ControlWidget(gPanel, TRACE_GRAPH);
    for (auto _ : state) {
        graph->update();  // all of it (a refresh repaints only the plots that changed)
        uitest::ProcessEvents();
    }
}
void BM_DisplayCycle(benchmark::State& state) {
    Cycle(state, false);
}
void BM_DisplayCyclePersistence8(benchmark::State& state) {
    Cycle(state, true);
}

BENCHMARK(BM_Floor_SpansPlusCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabWholeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintBareGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCyclePersistence8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchEnvironment();
    QApplication app(argc, argv);
    gPanel = OpenBenchTraceWindow();
    if (gPanel <= 0) return 1;
    uitest::ProcessEvents(50);
    gFloorMs = MeasureFloor();
    return RunBenchmarksAndClose(argc, argv, gPanel);
}

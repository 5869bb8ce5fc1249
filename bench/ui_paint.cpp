// Painting a trace graph offscreen: 1280 x 800, graticule, 2 cursors, 3 traces of 2500
// points; then the same with 8 persistence shades per trace (24 more plots).
// Goals: under 2 ms and under 6 ms per paint.
#include <benchmark/benchmark.h>

#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

int panel = 0;

void plotTraces(int shades) {
    DeleteGraphPlot(panel, 41, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    const int colours[3] = {0xFF0000, 0x00A000, 0x6464FF};
    std::vector<unsigned char> y(2500);
    for (int t = 0; t < 3; ++t) {
        for (int s = shades; s >= 0; --s) {
            for (size_t i = 0; i < y.size(); ++i) {
                double v = 128 + 90 * std::sin(double(i) * (0.01 + 0.004 * t) + s * 0.05) + ((i * 7 + size_t(s)) % 5);
                y[i] = (unsigned char)std::clamp(v, 0.0, 255.0);
            }
            int c = colours[t];
            if (s > 0) {  // fainter shade for older frames
                int k = 255 - s * 24;
                c = ((((c >> 16) & 0xFF) * k / 255) << 16) | ((((c >> 8) & 0xFF) * k / 255) << 8) |
                    ((c & 0xFF) * k / 255);
            }
            PlotY(panel, 41, y.data(), y.size(), VAL_UNSIGNED_CHAR, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, c);
        }
    }
    SetGraphCursor(panel, 41, 1, 250, 64);
    SetGraphCursor(panel, 41, 2, 2250, 192);
    SetCursorAttribute(panel, 41, 1, ATTR_CURSOR_COLOR, 0x0000FF);
    SetCursorAttribute(panel, 41, 2, ATTR_CURSOR_COLOR, 0x800080);
}

void paint(benchmark::State& state, int shades) {
    plotTraces(shades);
    QWidget* w = uitest::ControlWidget(panel, 41);
    if (!w) {
        state.SkipWithError("no graph widget");
        return;
    }
    QImage img(w->size(), QImage::Format_RGB32);
    w->render(&img);  // fills the graticule cache
    for (auto _ : state) {
        w->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["plots"] = double(3 * (shades + 1));
}

void BM_Paint3Traces(benchmark::State& s) {
    paint(s, 0);
}
void BM_Paint3TracesPersistence(benchmark::State& s) {
    paint(s, 8);
}
BENCHMARK(BM_Paint3Traces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint3TracesPersistence)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::string file = std::string(ZRN_SOURCE_DIR) + "/tests/data/ui/every.uir";
    panel = LoadPanel(0, file.c_str(), 3);
    if (panel <= 0) {
        fprintf(stderr, "cannot load the paint panel (%d)\n", panel);
        return 1;
    }
    DisplayPanel(panel);
    uitest::ProcessEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

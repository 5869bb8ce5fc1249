// Painting a trace graph offscreen: 1280 x 800, graticule, 2 cursors, 3 traces of 2500
// points, with and without 8 persistence shades per trace (24 more plots). Two kinds of
// trace: thin lines (PlotY, as the spectrum and XY views draw), and the filled bands the
// trace window draws (PlotPolygon forward along the even samples and back along the odd
// ones, line and fill in the trace colour). A band is painted from its spans once it has
// been painted before, so the "first paint" cases re-plot every band before each paint
// (what a new trace costs), the others paint the same plots again (what an older,
// recoloured persistence plot costs). Goals: under 2 ms and under 6 ms per paint.
#include <benchmark/benchmark.h>

#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

int panel = 0;

int shade(int c, int s) {
    if (s == 0) return c;
    const int k = 255 - s * 24;  // fainter shade for older frames
    return ((((c >> 16) & 0xFF) * k / 255) << 16) | ((((c >> 8) & 0xFF) * k / 255) << 8) | ((c & 0xFF) * k / 255);
}

void placeCursors() {
    SetGraphCursor(panel, 41, 1, 250, 64);
    SetGraphCursor(panel, 41, 2, 2250, 192);
    SetCursorAttribute(panel, 41, 1, ATTR_CURSOR_COLOR, 0x0000FF);
    SetCursorAttribute(panel, 41, 2, ATTR_CURSOR_COLOR, 0x800080);
}

// Bands as the trace window plots them: x = 0, 2, ... 2498 and back, y = even then odd samples.
void plotBands(int shades) {
    DeleteGraphPlot(panel, 41, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    const int colours[3] = {0xFF0000, 0x00A000, 0x6464FF};
    std::vector<int32_t> x(2500), y(2500);
    for (int i = 0; i < 1250; ++i) x[size_t(i)] = x[size_t(2499 - i)] = 2 * i;
    for (int t = 0; t < 3; ++t) {
        for (int s = shades; s >= 0; --s) {
            for (int i = 0; i < 1250; ++i) {
                const double v = 128 + 90 * std::sin(i * (0.02 + 0.008 * t) + s * 0.05);
                y[size_t(i)] = int32_t(std::clamp(v - 3, 0.0, 255.0));
                y[size_t(2499 - i)] = int32_t(std::clamp(v + 3 + (i * 7 + s) % 5, 0.0, 255.0));
            }
            const int c = shade(colours[t], s);
            PlotPolygon(panel, 41, x.data(), y.data(), 2500, VAL_INTEGER, VAL_INTEGER, c, c);
        }
    }
    placeCursors();
}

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
            PlotY(panel, 41, y.data(), y.size(), VAL_UNSIGNED_CHAR, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1,
                  shade(colours[t], s));
        }
    }
    placeCursors();
}

void paint(benchmark::State& state, void (*plot)(int), int shades, bool replot) {
    plot(shades);
    QWidget* w = uitest::ControlWidget(panel, 41);
    if (!w) {
        state.SkipWithError("no graph widget");
        return;
    }
    QImage img(w->size(), QImage::Format_RGB32);
    w->render(&img);  // builds the graticule layer
    w->render(&img);  // bands painted a second time keep their outline as spans
    for (auto _ : state) {
        if (replot) {
            state.PauseTiming();
            plot(shades);
            state.ResumeTiming();
        }
        w->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["plots"] = double(3 * (shades + 1));
}

void BM_Paint3Traces(benchmark::State& s) {
    paint(s, plotTraces, 0, false);
}
void BM_Paint3TracesPersistence(benchmark::State& s) {
    paint(s, plotTraces, 8, false);
}
void BM_Paint3BandsFirstPaint(benchmark::State& s) {
    paint(s, plotBands, 0, true);
}
void BM_Paint3Bands(benchmark::State& s) {
    paint(s, plotBands, 0, false);
}
void BM_Paint3BandsPersistence(benchmark::State& s) {
    paint(s, plotBands, 8, false);
}
// The bands drawn by the painter's own polygon fill, in the same run: what they cost
// before the spans.
void BM_Paint3BandsQPainterPolygon(benchmark::State& state) {
    QWidget* w = uitest::ControlWidget(panel, 41);
    DeleteGraphPlot(panel, 41, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    if (!w) {
        state.SkipWithError("no graph widget");
        return;
    }
    QImage img(w->size(), QImage::Format_RGB32);
    w->render(&img);
    const int colours[3] = {0xFF0000, 0x00A000, 0x6464FF};
    std::vector<QPointF> pts[3];
    const double sx = (w->width() - 20) / 2500.0, sy = (w->height() - 20) / 255.0;
    for (int t = 0; t < 3; ++t) {
        pts[t].resize(2500);
        for (int i = 0; i < 1250; ++i) {
            const double v = 128 + 90 * std::sin(i * (0.02 + 0.008 * t));
            pts[t][size_t(i)] = QPointF(10 + 2 * i * sx, 10 + (255 - (v - 3)) * sy);
            pts[t][size_t(2499 - i)] = QPointF(10 + 2 * i * sx, 10 + (255 - (v + 3 + (i * 7) % 5)) * sy);
        }
    }
    for (auto _ : state) {
        w->render(&img);
        QPainter g(&img);
        g.setClipRect(QRect(10, 10, w->width() - 20, w->height() - 20));
        for (int t = 0; t < 3; ++t) {
            g.setPen(QColor::fromRgb(QRgb(colours[t])));
            g.setBrush(QColor::fromRgb(QRgb(colours[t])));
            g.drawPolygon(pts[t].data(), 2500);
        }
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Paint3Traces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint3TracesPersistence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint3BandsQPainterPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint3BandsFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint3Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint3BandsPersistence)->Unit(benchmark::kMillisecond);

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

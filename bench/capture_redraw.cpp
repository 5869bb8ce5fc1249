// The capture window's redraw at ratio 20 (the whole record) with CH1, CH2
// and MATH of 50000 points each, at 1280 x 800: the zoom window re-plotted
// (AffichageTracesZS) and the panel painted, per redraw (aim < 16 ms).
#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/CallbackTable.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"
#include "windows/views/Zoom_S.h"

int main(int argc, char** argv) {
    // The third argument 0 keeps any value the caller already set, so the offscreen platform is
    // only a default, and it has to be in place before QApplication is built.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
    QApplication app(argc, argv);
    RegisterCallbackTable();
    // The first argument gives the number of timed redraws. Zero or a non-number still gives one
    // redraw, and with no argument there are 40.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    // CH1 is a sine of 5000-sample period, ±200 around 2048. CH2 steps between 2200 and 1900 every
    // 2500 samples, so samples 2500..4999 read 1900. MATH is a 777-sample sine plus a 0..12 ramp.
    for (int i = 0; i < kCaptureSamples; ++i) {
        Signal[0][i] = uint16_t(2048 - 200 * std::sin(i * 2 * M_PI / 5000.0));
        Signal[1][i] = uint16_t((i / 2500) % 2 ? 1900 : 2200);
        Signal[2][i] = uint16_t(2048 + 150 * std::sin(i * 2 * M_PI / 777.0) + (i % 13));
    }
    // Every field not set below keeps its value from init_par.
    data = init_par;
    data.shownCh1 = data.shownCh2 = 1;
    data.timeBaseIndex = 20;
    data.triggerDelay = -25000;
    data.cursorMode = 1;
    Setup.mathShown = 0;  // the MATH record above is drawn as it is
    Setup.windowGeometry[4] = GeometrySlot{22, 0, 800, 1280};
    DataTrace.channelMask = 3;
    DataTrace.triggerCursorY = 128;
    CreatePanelZoomS();
    const int panel = FenPrinc[FenZoomS].load();
    // A handle of zero or less means the capture window was not created.
    if (panel <= 0) {
        std::fprintf(stderr, "no capture window\n");
        return 1;
    }
    Zoom_S.shown[2] = 1;
    // One untimed round of events and a grab, so the timed loop starts from a window already
    // shown.
    uitest::ProcessEvents(50);
    uitest::GrabPanel(panel);

    using Clock = std::chrono::steady_clock;
    double worst = 0, total = 0;
    // Each time runs from the re-plot to the grabbed image, so the paint is included. A null image
    // ends the run with status 1 and prints nothing.
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        AffichageTracesZS();
        const QImage image = uitest::GrabPanel(panel);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (image.isNull()) return 1;
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("capture window      %d x %d, ratio %u, 3 traces of 50000 points\n", 1280, 800, Zoom_S.ratio);
    std::printf("redraw              %.2f ms mean, %.2f ms worst over %d (aim < 16 ms)\n", total / count, worst, count);
    ClosePanelZoomS();
    return 0;
}

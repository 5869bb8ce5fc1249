// The trace window as the display benchmarks drive it: offscreen, 1280 x 800, the
// instrument's default settings, the display marked running.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/CallbackTable.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"

// Before the application object exists.
inline void BenchEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
}

// Opens and shows the trace window; 0 when it cannot be opened.
inline int OpenBenchTraceWindow() {
    RegisterCallbackTable();
    data = init_par;
    Setup.windowGeometry[GEOM_TRACE] = {22, 0, 800, 1280};
    const int panel = CreatePanelTrace();
    if (panel <= 0) return 0;
    DisplayPanel(panel);
    BeginRefresh(false);
    return panel;
}

// Runs the benchmarks, then stops the display and discards the window.
inline int RunBenchmarksAndClose(int& argc, char** argv, int panel) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopRefreshWorker();
    DiscardPanel(panel);
    return 0;
}

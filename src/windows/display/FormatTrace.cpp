// What the panel operations read from the trace window's display state.
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"
#include "windows/common/Format.h"

void DetectionCurseurs() {
    DetectionCurseursOn(FenPrinc[FenTrace].load(), DataTrace.graphLeft, DataTrace.cursor1, DataTrace.cursor2);
}

int16_t* MathSpectrumPosition() {
    return &DataTrace.fftPosition[2];
}

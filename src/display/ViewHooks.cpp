// Placeholders for the windows that are not yet built. Each is weak: the
// window's own definition, once it exists, takes its place at link time. They
// do nothing (or the least that keeps the trace window consistent).
#include <cstdint>

#include "app/Fenetres.h"
#include "display/TraceHooks.h"
#include "panel/MeasurementBlock.h"

#define ZRN_PLACEHOLDER __attribute__((weak))

// Not yet built: markers and trigger cursor.
ZRN_PLACEHOLDER void PositionTrigger() {}
ZRN_PLACEHOLDER void AfficheRepere() {}
// Not yet built: zoom frame on the overview graph.
ZRN_PLACEHOLDER int ReglageMem(int, int, int, void*, int, int) { return 0; }
ZRN_PLACEHOLDER void RestoreDisplayZoom() {}
// Not yet built: measurement cursors.
ZRN_PLACEHOLDER void ValeurCurseurs() {}
ZRN_PLACEHOLDER void AffichageCurseurs() {}
// Not yet built: XY view.
ZRN_PLACEHOLDER void AfficheRepereXY() {}
ZRN_PLACEHOLDER void ValeurCurseursXY() {}
// Not yet built: spectrum view.
ZRN_PLACEHOLDER void AfficheRepereFFT() {}
ZRN_PLACEHOLDER void TraceCourbesFFT() {}
// Not yet built: the measurement window; the values are kept all the same.
ZRN_PLACEHOLDER void LectureMesuresAutomatiques(const uint8_t* block96) { StoreValMesures(block96); }
// Not yet built: auto-range.
ZRN_PLACEHOLDER void AutoRange(const AutoRangeCycle&) {}
// Not yet built: the views themselves; their windows' entries tell whether they are open.
ZRN_PLACEHOLDER bool XYViewOpen() { return FenPrinc[FenXY].load() > 0; }
ZRN_PLACEHOLDER bool SpectrumViewOpen() { return FenPrinc[FenTraceFFT].load() > 0; }
ZRN_PLACEHOLDER bool MeasurementWindowOpen() { return FenPrinc[FenMeas].load() > 0; }
ZRN_PLACEHOLDER void ReopenDependentViews() {}
ZRN_PLACEHOLDER void CloseDependentViews() {}
ZRN_PLACEHOLDER const uint32_t (*SpectrumRowsForReference())[kTracePoints] { return nullptr; }
ZRN_PLACEHOLDER const char* SpectrumPerDivText() { return ""; }

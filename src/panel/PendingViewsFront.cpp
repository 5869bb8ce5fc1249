// Stand-ins for the windows the front panel opens or refreshes that are still
// being built: the XY view, the spectrum view, the capture and the trace window's zoom. Each is weak: the window's own definition,
// once it exists, takes its place at link time. They do nothing.
#include "platform/ui/userint.h"

#define ZRN_FRONT_PENDING __attribute__((weak))

// Trace window zoom (display zoom over the instrument record).
ZRN_FRONT_PENDING void AffichageZoomOff() {}
ZRN_FRONT_PENDING int ControleTrace(int, int, int, void*, int, int) { return 0; }

// XY view.
ZRN_FRONT_PENDING void CreatePanelTraceXY() {}
ZRN_FRONT_PENDING int AjustTraceXY(int, int, void*, int, int) { return 0; }

// Spectrum view (its opening has its stand-in with the panel's construction).
ZRN_FRONT_PENDING int ClosePanelTraceFFT() { return 0; }
ZRN_FRONT_PENDING int MajPanelTraceFFT() { return 0; }
ZRN_FRONT_PENDING void AffichageZoomOffFFT() {}
ZRN_FRONT_PENDING void ValeurCurseursFFT() {}
ZRN_FRONT_PENDING void AffichageCurseursFFT() {}

// Capture: stop, download the records, open or reload the capture window.
ZRN_FRONT_PENDING void CaptureAcquisition() {}

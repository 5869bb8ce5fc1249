// Stand-ins for routines of windows that are still being built, as the main
// control panel calls them: the panel's callback, the menu callbacks, the
// spectrum view's opening and the names of recalled traces. Each is weak: the
// module's own definition, once it exists, takes its place at link time.
#include "app/Fenetres.h"
#include "panel/Raccourcis.h"
#include "panel/controleScope.h"
#include "platform/ui/userint.h"

#define ZRN_PENDING __attribute__((weak))

// Menu callbacks of the main window's menu bar. Not built yet: choosing an
// item does nothing (the toolbar's menu buttons end here too).
ZRN_PENDING void GestionMenuFichier(int, int, void*, int) {}
ZRN_PENDING void GestionMenuHorizontal(int, int, void*, int) {}
ZRN_PENDING void GestionMenuAffichage(int, int, void*, int) {}
ZRN_PENDING void GestionMenuMesure(int, int, void*, int) {}
ZRN_PENDING void GestionMenuUtilitaire(int, int, void*, int) {}
ZRN_PENDING void GestionMenuAide(int, int, void*, int) {}

// Spectrum view: not built yet, so it cannot be reopened with the main window.
ZRN_PENDING int CreatePanelTraceFFT() { return 0; }

// Base names of the trace files recalled into MEM1 and MEM2.
ZRN_PENDING char FileNameMem[2][300] = {};

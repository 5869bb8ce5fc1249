// Stand-ins for windows and routines that other modules are still building:
// the capture window, the spreadsheet export and the
// About window's callback. Each is weak: the module's own definition, once it
// exists, takes its place at link time. They do the least that keeps the
// start-up, the connection and the close consistent.
#include "app/Fenetres.h"
#include "app/PendingPanels.h"
#include "platform/ui/userint.h"

#define ZRN_PENDING __attribute__((weak))

// Capture window.
ZRN_PENDING void ClosePanelZoomS() {
    if (int h = FenPrinc[FenZoomS].load(); h > 0) DiscardPanel(h);
    FenPrinc[FenZoomS] = 0;
}

// Spreadsheet export: closes the spreadsheet application when this run started it.
ZRN_PENDING void FermerTableurSiLance() {}

// About window: a left click on a text or picture closes it.
ZRN_PENDING int Presentation(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_LEFT_CLICK) return 0;
    if ((control >= 2 && control <= 7) || control == 11 || control == 12) RemovePopup(0);
    return 0;
}

/*
 * Fills the link layer's program hooks with the window toolkit's delay, message box, busy cursor
 * and instrument-wait painting.
 */
#include "windows/common/ToolkitHooks.h"

#include "link/ProgramHooks.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"

void InstallToolkitHooks(ProgramHooks& h) {
    h.delay = [](double seconds) { Delay(seconds); };
    h.message = [](const char* title, const char* text) { MessagePopup(title, text); };
    h.busyCursor = [](int on) { SetWaitCursor(on); };
    // The build stops if the wait-state numbers on the two sides differ.
    static_assert(int(VI_WAIT_QUERY) == kWaitQuery && int(VI_WAIT_SLICE) == kWaitSlice &&
                  int(VI_WAIT_OVER) == kWaitOver);
    h.instrumentWait = &PaintWhileWaiting;
}

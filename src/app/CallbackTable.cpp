// The one place that wires the full program together: the table of callback
// names (each module registers its own) and the hooks through which the
// windows call up to the program.
#include "app/CallbackTable.h"

#include "app/ListeAppareils.h"
#include "app/NouvelAppareil.h"
#include "app/Main.h"
#include "app/PremierLancement.h"
#include "windows/common/Hooks.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/Trace.h"
#include "windows/panel/controleScope.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "platform/visa/visa.h"

void RegisterMainCallbacks() {
    RegisterCallbacks({
        {"SelectionAppareil", &SelectionAppareil},
        {"Presentation", &Presentation},
    });
}

void InstallProgramHooks() {
    ProgramHooks& h = Hooks();
    h.closeProgram = &ToutFermer;
    h.showInstrumentList = &AffichePanelCom;
    h.refreshAll = &MajPanel;
    // A command that waits for a stalled instrument keeps the windows painting.
    static_assert(int(VI_WAIT_QUERY) == kWaitQuery && int(VI_WAIT_SLICE) == kWaitSlice &&
                  int(VI_WAIT_OVER) == kWaitOver);
    viSetWaitHook(&PaintWhileWaiting);
}

void RegisterAllCallbacks() {
    InstallProgramHooks();
    RegisterMainCallbacks();
    RegisterTraceCallbacks();
    RegisterControlPanelCallbacks();
    RegisterNouveauCallbacks();
    RegisterPremierLancementCallbacks();
}

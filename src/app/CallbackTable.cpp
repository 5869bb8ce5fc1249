// The full program's table of callback names: each module registers its own.
#include "app/CallbackTable.h"

#include "app/ListeAppareils.h"
#include "app/NouvelAppareil.h"
#include "app/PremierLancement.h"
#include "app/PendingPanels.h"
#include "display/Trace.h"
#include "panel/controleScope.h"
#include "platform/ui/userint.h"

void RegisterMainCallbacks() {
    RegisterCallbacks({
        {"SelectionAppareil", &SelectionAppareil},
        {"Presentation", &Presentation},
    });
}

void RegisterAllCallbacks() {
    RegisterMainCallbacks();
    RegisterTraceCallbacks();
    RegisterControlPanelCallbacks();
    RegisterNouveauCallbacks();
    RegisterPremierLancementCallbacks();
}

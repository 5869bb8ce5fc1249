// The one place that wires the full program together: the table of callback
// names (each module registers its own) and the hooks through which the
// windows call up to the program.
#include "app/CallbackTable.h"

#include <utility>

#include "windows/common/LangueAide.h"
#include "app/ListeAppareils.h"
#include "app/NouvelAppareil.h"
#include "app/Main.h"
#include "app/PremierLancement.h"
#include "app/SetupAveugle.h"
#include "app/RepriseLiaison.h"
#include "windows/common/Hooks.h"
#include "windows/common/Aide.h"
#include "windows/common/EntryPoints.h"
#include "windows/display/Trace.h"
#include "windows/panel/MeasurementWindow.h"
#include "windows/maintenance/Maintenance.h"
#include "windows/panel/Impression.h"
#include "windows/panel/excel.h"
#include "windows/panel/controleScope.h"
#include "windows/views/TraceFFT.h"
#include "windows/views/TraceXY.h"
#include "windows/views/Zoom_S.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "platform/visa/visa.h"

void RegisterMainCallbacks() {
    RegisterCallbacks({
        {"SelectionAppareil", &SelectionAppareil},
    });
    RegisterAideCallbacks();
    RegisterImpressionCallbacks();
    RegisterExcelCallbacks();
}

void InstallProgramHooks() {
    ProgramHooks& h = Hooks();
    h.closeProgram = &ToutFermer;
    h.showInstrumentList = &AffichePanelCom;
    h.refreshAll = &MajPanel;
    h.renewHelpFiles = [] { MAJ_FichierAide(); };
    h.saveInstrumentEntry = [] { SauverSetupAveugle(FichierConfigCourant); };
    h.connectThroughList = [](int linkType) {
        AffichePanelCom();
        const int list = FenPrinc[FenComm].load();
        if (list <= 0) return;
        if (linkType >= 0) {
            SetCtrlVal(list, COMM_LIAISON, linkType);
            SelectionAppareil(list, COMM_LIAISON, EVENT_COMMIT, nullptr, 0, 0);
        }
        SelectionAppareil(list, COMM_OUVRIR, EVENT_COMMIT, nullptr, 0, 0);
    };
    h.linkRestored = &ReprendreLiaison;
    h.openManual = &OuvrirManuel;
    // The capture information panel's print and export buttons.
    CaptureWindowHooks capture;
    capture.print = [] {
        ImprimZoom = 1;
        if (CreatePanelPrint() > 0 && FenPrinc[FenPrint].load() > 0) InstallPopup(FenPrinc[FenPrint].load());
    };
    capture.exportSheet = [] {
        if (const int panel = CreatePanelExcel(); panel > 0) DisplayPanel(panel);
    };
    SetCaptureWindowHooks(std::move(capture));
    // A command that waits for a stalled instrument keeps the windows painting.
    static_assert(int(VI_WAIT_QUERY) == kWaitQuery && int(VI_WAIT_SLICE) == kWaitSlice &&
                  int(VI_WAIT_OVER) == kWaitOver);
    viSetWaitHook(&PaintWhileWaiting);
}

void RegisterAllCallbacks() {
    InstallProgramHooks();
    RegisterMainCallbacks();
    RegisterTraceCallbacks();
    RegisterTraceXYCallbacks();
    RegisterTraceFFTCallbacks();
    RegisterControlPanelCallbacks();
    RegisterMeasurementWindowCallbacks();
    RegisterZoomSCallbacks();
    RegisterNouveauCallbacks();
    RegisterPremierLancementCallbacks();
    RegisterMaintenanceCallbacks();
}

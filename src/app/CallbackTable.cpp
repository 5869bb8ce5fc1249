// The one place that wires the full program together: the table of callback
// names (each module registers its own) and the hooks through which the
// windows call up to the program.
#include "app/CallbackTable.h"

#include <utility>

#include "windows/common/LangueAide.h"
#include "core/References.h"
#include "link/ProgramHooks.h"
#include "windows/common/ToolkitHooks.h"
#include "app/ListeAppareils.h"
#include "app/NouvelAppareil.h"
#include "app/Main.h"
#include "app/PremierLancement.h"
#include "app/SetupAveugle.h"
#include "app/RepriseLiaison.h"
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

void RegisterMainCallbacks() {
    RegisterCallbacks({
        {"SelectionAppareil", &SelectionAppareil},
    });
    RegisterAideCallbacks();
    RegisterImpressionCallbacks();
    RegisterExcelCallbacks();
}

void InstallProgramHooks() {
    ProgramHooks h;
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
    // The autosets keep the references of the channels they show and follow
    // the spectrum view.
    h.spectrumViewOpen = [] { return SpectrumViewOpen(); };
    h.referenceHoldsTrace = [](int slot) { return RefSlotFilled(slot); };
    h.clearReference = [](int slot) { RazTableauPtRef(slot); };
    // The capture information panel's print and export buttons.
    h.capturePrint = [] {
        SetPrintFromCapture(1);
        if (CreatePanelPrint() > 0 && FenPrinc[FenPrint].load() > 0) InstallPopup(FenPrinc[FenPrint].load());
    };
    h.captureExportSheet = [] {
        if (const int panel = CreatePanelExcel(); panel > 0) DisplayPanel(panel);
    };
    InstallToolkitHooks(h);
    InstallHooks(std::move(h));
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

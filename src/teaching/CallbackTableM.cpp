// The one place that wires the teaching edition together: its table of
// callback names and the hooks through which the shared layers call up to it.
#include <utility>

#include "link/ProgramHooks.h"
#include "teaching/LienM.h"
#include "teaching/Marvilette.h"
#include "windows/common/Aide.h"
#include "windows/common/LangueAide.h"
#include "windows/common/ToolkitHooks.h"
#include "windows/display/RepriseLiaison.h"

namespace teaching {

namespace {

// The teaching edition's one window when the instrument comes back: the front
// panel and the traces (with their zoom) are both on it.
RepriseLiaisonEdition RepriseLiaisonM() {
    RepriseLiaisonEdition e;
    e.mainWindow = FenCtrlM;
    e.zoomAffiche = [] { return FenPrinc[FenCtrlM].load() > 0 && teaching::DataTrace.zoomOn == 1; };
    e.majPanel = [] { teaching::MAJ_controleScope(); };
    e.majTraces = [] { teaching::MajPanelTrace(); };
    e.liaisonNonRetablie = [] { ::MessagePopup(::TitreErreurCommunication(), ::MsgErreurPasDeCommunication()); };
    return e;
}

}  // namespace

void InstallTeachingHooks() {
    ProgramHooks h;
    h.closeProgram = &teaching::ToutFermer;
    // Its one USB instrument is found at start: there is no instrument list.
    h.showInstrumentList = [] {};
    h.connectThroughList = [](int) {};
    h.refreshAll = &teaching::MajPanel;
    h.renewHelpFiles = [] { teaching::MAJ_FichierAide(teaching::ModeleScope); };
    h.saveInstrumentEntry = [] { teaching::SauverSetupAveugle(teaching::FichierConfigCourant); };
    h.linkRestored = [edition = teaching::RepriseLiaisonM()] { ::ReprendreLiaison(edition); };
    // One manual, the edition's own (Help menu).
    h.openManual = [](int) {
        teaching::GestionMenuAide(0, MI_HELP, nullptr, 0);
        return 0;
    };
    // No spectrum view; two reference slots of its own.
    h.spectrumViewOpen = [] { return false; };
    h.referenceHoldsTrace = [](int slot) { return teaching::RefSlotFilledM(slot); };
    h.clearReference = [](int slot) { teaching::RazTableauPtRef(slot); };
    // No capture window.
    h.capturePrint = [] {};
    h.captureExportSheet = [] {};
    InstallToolkitHooks(h);
    InstallHooks(std::move(h));
}

void RegisterTeachingCallbacks() {
    // Every name is written with its namespace: this edition's windows reuse
    // the full program's names inside namespace teaching.
    RegisterCallbacks({
        {"AjustTrace", &teaching::AjustTrace},
        {"ControleScope", &teaching::ControleScope},
        {"RefVoie", &teaching::RefVoie},
        {"Reglage", &teaching::Reglage},
        {"AjustTraceXY", &teaching::AjustTraceXY},
        {"RefVoieXY", &teaching::RefVoieXY},
        {"ReglageXY", &teaching::ReglageXY},
        {"ControleTrace", &teaching::ControleTrace},
        {"ReglageMem", &teaching::ReglageMem},
        {"ControlReglageMem", &teaching::ControlReglageMem},
        {"GestionMenuFichier", &teaching::GestionMenuFichier},
        {"GestionMenuAffichage", &teaching::GestionMenuAffichage},
        {"GestionMenuAide", &teaching::GestionMenuAide},
        {"ImprimerM", &teaching::Imprimer},
        {"PanelAstuce", &teaching::PanelAstuceM},
        {"Presentation", &::Presentation},
        {"PanelAPropos", &::PanelAPropos},
    });
    InstallTeachingHooks();
}

}  // namespace teaching

// The one place that wires the teaching edition together: its table of
// callback names and the hooks through which the shared layers call up to it.
#include <utility>

#include "link/ProgramHooks.h"
#include "teaching/LienM.h"
#include "teaching/Marvilette.h"
#include "windows/common/Aide.h"
#include "windows/common/LangueAide.h"
#include "windows/common/ToolkitHooks.h"

namespace teaching {

void InstallTeachingHooks() {
    ProgramHooks h;
    h.closeProgram = &ToutFermer;
    // Its one USB instrument is found at start: there is no instrument list.
    h.showInstrumentList = [] {};
    h.connectThroughList = [](int) {};
    h.refreshAll = &MajPanel;
    h.renewHelpFiles = [] { MAJ_FichierAide(ModeleScope); };
    h.saveInstrumentEntry = [] { SauverSetupAveugle(FichierConfigCourant); };
    h.linkRestored = &ReprendreLiaisonM;
    // One manual, the edition's own (Help menu).
    h.openManual = [](int) {
        GestionMenuAide(0, MI_HELP, nullptr, 0);
        return 0;
    };
    // No spectrum view; two reference slots of its own.
    h.spectrumViewOpen = [] { return false; };
    h.referenceHoldsTrace = [](int slot) { return RefSlotFilledM(slot); };
    h.clearReference = [](int slot) { RazTableauPtRef(slot); };
    // No capture window.
    h.capturePrint = [] {};
    h.captureExportSheet = [] {};
    InstallToolkitHooks(h);
    InstallHooks(std::move(h));
}

void RegisterTeachingCallbacks() {
    RegisterCallbacks({
        {"AjustTrace", &AjustTrace},
        {"ControleScope", &ControleScope},
        {"RefVoie", &RefVoie},
        {"Reglage", &Reglage},
        {"AjustTraceXY", &teaching::AjustTraceXY},
        {"RefVoieXY", &teaching::RefVoieXY},
        {"ReglageXY", &teaching::ReglageXY},
        {"ControleTrace", &teaching::ControleTrace},
        {"ReglageMem", &teaching::ReglageMem},
        {"ControlReglageMem", &teaching::ControlReglageMem},
        {"GestionMenuFichier", &GestionMenuFichier},
        {"GestionMenuAffichage", &GestionMenuAffichage},
        {"GestionMenuAide", &GestionMenuAide},
        {"ImprimerM", &teaching::Imprimer},
        {"PanelAstuce", &PanelAstuceM},
        {"Presentation", &::Presentation},
        {"PanelAPropos", &::PanelAPropos},
    });
    InstallTeachingHooks();
}

}  // namespace teaching

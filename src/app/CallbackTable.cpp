// The one place that wires the full program together: its one table of
// callback names and the hooks through which the windows call up to the
// program.
#include "app/CallbackTable.h"

#include <utility>

#include "windows/common/LangueAide.h"
#include "core/References.h"
#include "link/GestionConfig.h"
#include "link/ProgramHooks.h"
#include "windows/common/ToolkitHooks.h"
#include "app/ConfigAppli.h"
#include "app/ListeAppareils.h"
#include "app/NouvelAppareil.h"
#include "app/Main.h"
#include "app/PremierLancement.h"
#include "app/SetupAveugle.h"
#include "windows/common/Aide.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Relabel.h"
#include "windows/display/RepriseLiaison.h"
#include "windows/display/Trace.h"
#include "windows/panel/MeasurementWindow.h"
#include "windows/common/InfoSyst.h"
#include "windows/display/TraceInteraction.h"
#include "windows/maintenance/MAJSoft.h"
#include "windows/maintenance/Reseau.h"
#include "windows/maintenance/Wifi.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/Impression.h"
#include "windows/panel/excel.h"
#include "windows/panel/controleScope.h"
#include "windows/views/TraceFFT.h"
#include "windows/views/TraceXY.h"
#include "windows/views/Zoom_S.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"

void RegisterCallbackTable() {
    // Every name is written with its namespace: the teaching edition defines
    // windows of the same names in namespace teaching.
    RegisterCallbacks({
        // Start-up, instrument list, new instrument.
        {"SelectionAppareil", &::SelectionAppareil},
        {"NouveauAppareil", &::NouveauAppareil},
        {"IPAppareil", &::IPAppareil},
        // About and system information.
        {"Presentation", &::Presentation},
        {"PanelAPropos", &::PanelAPropos},
        {"OKSystCallback", &::OKSystCallback},
        // Main panel, its keys and menus.
        {"ControleScope", &::ControleScope},
        {"GestionTouche", &::GestionTouche},
        {"PanelAstuce", &::PanelAstuce},
        {"RefCallback", &::RefCallback},
        {"AstuceClavier", &::AstuceClavier},
        {"GestionMenuFichier", &::GestionMenuFichier},
        {"GestionMenuHorizontal", &::GestionMenuHorizontal},
        {"GestionMenuAffichage", &::GestionMenuAffichage},
        {"GestionMenuMesure", &::GestionMenuMesure},
        {"GestionMenuUtilitaire", &::GestionMenuUtilitaire},
        {"GestionMenuAide", &::GestionMenuAide},
        // Trace window.
        {"AjustTrace", &::AjustTrace},
        {"Reglage", &::Reglage},
        {"RefVoie", &::RefVoie},
        {"ControleTrace", &::ControleTrace},
        {"ReglageMem", &::ReglageMem},
        {"ControlReglageMem", &::ControlReglageMem},
        // XY and spectrum views.
        {"AjustTraceXY", &::AjustTraceXY},
        {"RefVoieXY", &::RefVoieXY},
        {"ReglageXY", &::ReglageXY},
        {"AjustTraceFFT", &::AjustTraceFFT},
        {"ControleTraceFFT", &::ControleTraceFFT},
        {"RefVoieFFT", &::RefVoieFFT},
        {"ReglageFFT", &::ReglageFFT},
        // Automatic-measurement window.
        {"ClosePanelMeasCallback", &::ClosePanelMeasCallback},
        // Capture window.
        {"AjustTraceZS", &::AjustTraceZS},
        {"ControleZoomS", &::ControleZoomS},
        {"ReglageMemZS", &::ReglageMemZS},
        {"ReglageZS", &::ReglageZS},
        {"OptionsZoom", &::OptionsZoom},
        {"FermerInfoZS", &::FermerInfoZS},
        // Printing and spreadsheet export.
        {"Imprimer", &::Imprimer},
        {"LancerExcel", &::LancerExcel},
        {"ExporterExcel", &::ExporterExcel},
        {"ClavierExcel", &::ClavierExcel},
        // Maintenance windows.
        {"ConfigNet", &::ConfigNet},
        {"ConfigWifi", &::ConfigWifi},
        {"NiveauWifi", &::NiveauWifi},
        {"UpgradeAppareil", &::UpgradeAppareil},
    });
}

namespace {

// The full program's windows when the instrument comes back: the main panel,
// the trace window, and the measurement and spectrum views whose texts follow
// the settings as re-read.
RepriseLiaisonEdition RepriseLiaisonVX() {
    RepriseLiaisonEdition e;
    e.mainWindow = FenCtrl;
    e.zoomAffiche = [] { return FenPrinc[FenTrace].load() > 0 && ::DataTrace.zoomOn == 1; };
    e.majPanel = [] { ::MAJ_controleScope(); };
    e.majTraces = [] { ::MajPanelTrace(); };
    e.majVues = [] {
        if (const int meas = FenPrinc[FenMeas].load(); meas > 0) {
            ::ChangeLanguePanelMeas(meas, data.measureReference == 1 ? 1 : 0);
            ::MAJ_panelMeas();
        }
        if (AfficheTraceFFT.load() != 0) ::MajPanelTraceFFT();
    };
    e.liaisonNonRetablie = &::ProposerNouvelleConnexion;
    return e;
}

}  // namespace

void InstallProgramHooks() {
    ProgramHooks h;
    h.closeProgram = &::ToutFermer;
    h.showInstrumentList = &::AffichePanelCom;
    h.refreshAll = &::MajPanel;
    h.renewHelpFiles = [] { ::MAJ_FichierAide(); };
    h.saveInstrumentEntry = [] { ::SauverSetupAveugle(::FichierConfigCourant); };
    h.connectThroughList = [](int linkType) {
        ::AffichePanelCom();
        const int list = FenPrinc[FenComm].load();
        if (list <= 0) return;
        if (linkType >= 0) {
            ::SetCtrlVal(list, COMM_LIAISON, linkType);
            ::SelectionAppareil(list, COMM_LIAISON, EVENT_COMMIT, nullptr, 0, 0);
        }
        ::SelectionAppareil(list, COMM_OUVRIR, EVENT_COMMIT, nullptr, 0, 0);
    };
    h.linkRestored = [edition = ::RepriseLiaisonVX()] { ::ReprendreLiaison(edition); };
    h.openManual = &::OuvrirManuel;
    // The autosets keep the references of the channels they show and follow
    // the spectrum view.
    h.spectrumViewOpen = [] { return ::SpectrumViewOpen(); };
    h.referenceHoldsTrace = [](int slot) { return ::RefSlotFilled(slot); };
    h.clearReference = [](int slot) { ::RazTableauPtRef(slot); };
    // The capture information panel's print and export buttons.
    h.capturePrint = [] {
        ::SetPrintFromCapture(1);
        if (::CreatePanelPrint() > 0 && FenPrinc[FenPrint].load() > 0) ::InstallPopup(FenPrinc[FenPrint].load());
    };
    h.captureExportSheet = [] {
        if (const int panel = ::CreatePanelExcel(); panel > 0) ::DisplayPanel(panel);
    };
    InstallToolkitHooks(h);
    InstallHooks(std::move(h));
}

void RegisterAllCallbacks() {
    InstallProgramHooks();
    RegisterCallbackTable();
    ::InstallerPremierLancement(&::FenetresPremierLancement);
}

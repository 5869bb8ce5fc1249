// Start-up and end of the full program.
#include "app/Main.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/NameCase.h"
#include "app/ConfigAppli.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/ListeAppareils.h"
#include "windows/common/EntryPoints.h"
#include "app/SetupAveugle.h"
#include "windows/display/Trace.h"
#include "link/communication.h"
#include "platform/ui/desktop.h"
#include "platform/ui/resource_file.h"
#include "platform/ui/userint.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"
#include "windows/common/Aide.h"
#include "windows/maintenance/MAJSoft.h"
#include "windows/panel/controleScope.h"

char RepConfigCourant[300] = "";
ViSession rSession = VI_NULL;

namespace {

// Controls of the start-up panel moved down under the picture.
const int kControlesDecales[] = {11, 2, 5, 3, 4};
constexpr int kDecalageDemarrage = 130;

using Horloge = std::chrono::steady_clock;
Horloge::time_point gDebut = Horloge::now();

// The language of the fatal message: the one of the settings file when it can
// be read, English otherwise (the first run has not happened yet).
void LangueAvantReglages() {
    AppSettings s;
    if (LireFichierReglages(std::string(RepConfigCourant) + "/setup.7up", &s) == SETTINGS_OK) LangueAppli = s.langue;
}

void ErreurFichierUIR() {
    const std::string texte = TexteErreurFichierUIR(kFichierUIR);
    std::fprintf(stderr, "%s: %s\n", TitreErreurFichier(), texte.c_str());
    MessagePopup(TitreErreurFichier(), texte.c_str());
}

bool FichierUIRLisible() {
    int status = 0;
    std::string error;
    if (!zrn::ui::ReadResourceFile(kFichierUIR, &status, &error)) {
        std::fprintf(stderr, "%s: %s\n", kFichierUIR, error.c_str());
        return false;
    }
    // Every window's panel and both menu bars of the main control panel (with and without
    // the network items), so that none is found missing only when it opens.
    return PanneauxChargeables(kFichierUIR, {FenAstuce, FenComm, FenCtrl, FenDriver, FenExcel, FenMAJ, FenPrint,
                                             FenInfoZS, FenLangue, FenMeas, FenMessage, FenNet, FenNiveauWifi,
                                             FenNouveau, FenAPropos, FenProg, FenSyst, FenTrace, FenTraceFFT, FenXY,
                                             FenWifi, FenZoomS}) &&
           BarresDeMenusChargeables(kFichierUIR, {kCtrlMenuBarResource, kCtrlMenuBarResource + 1});
}

}  // namespace

std::string TexteDateDemarrage(int day, int month, int year, int language) {
    return TexteDateProgramme(day, month, year, language);
}

std::string CheminExecutable() {
    // The program itself; its name on this system carries no ".exe".
    std::string nom = kExecutable;
    nom = nom.substr(0, nom.size() - 4);
    std::string beside = ExecutableFolder() + "/" + nom;
    if (FileExists(beside.c_str(), nullptr) == 1) return beside;
    return "/proc/self/exe";
}

DemandeLigneCommande AnalyseLigneCommande(const std::vector<std::string>& args) {
    DemandeLigneCommande d;
    if (args.empty()) return d;
    if (StartsWithIgnoringCase(args[0], "-auto")) {
        d.genre = DemandeLigneCommande::Auto;
        return d;
    }
    if (!StartsWithIgnoringCase(args[0], "-conf") || args.size() < 2) return d;
    const size_t p = FindIgnoringCase(args[1], ".ini");
    if (p == std::string::npos) return d;
    d.genre = DemandeLigneCommande::Conf;
    d.nom = args[1];
    d.prefixe = static_cast<int>(p);
    return d;
}

int EntreeDemandee(const std::vector<std::string>& labels, const DemandeLigneCommande& demande) {
    if (demande.genre != DemandeLigneCommande::Conf) return -1;
    const size_t p = static_cast<size_t>(demande.prefixe);
    const std::string voulu = demande.nom.substr(0, p);
    // The entry named exactly comes first: "Lab.ini" opens Lab even when
    // "Lab 2" is listed before it.
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == voulu) return static_cast<int>(i);
    for (size_t i = 0; i < labels.size(); ++i) {
        // The label's first p characters: a shorter label cannot match.
        if (labels[i].size() >= p && labels[i].compare(0, p, voulu) == 0) return static_cast<int>(i);
    }
    return -1;
}

void AppliquerLigneCommande(const std::vector<std::string>& args) {
    const DemandeLigneCommande d = AnalyseLigneCommande(args);
    const int liste = FenPrinc[FenComm].load();
    if (d.genre == DemandeLigneCommande::Aucune || liste <= 0) return;
    if (d.genre == DemandeLigneCommande::Conf) {
        const int index = EntreeDemandee(LibellesListe(), d);
        if (index < 0) return;
        SetCtrlIndex(liste, COMM_LISTE, index);
        SelectionAppareil(liste, COMM_LISTE, EVENT_VAL_CHANGED, nullptr, 0, 0);
    }
    SelectionAppareil(liste, COMM_OUVRIR, EVENT_COMMIT, nullptr, 0, 0);
}

// The start-up probe: once the instrument list's window is shown and painted, its time since
// the start of main, the deliberate hold of the start-up panel, and the moment on the system's
// monotonic clock (microseconds), so that a caller outside can time the whole start.
void SignalerListeAffichee() {
    if (!std::getenv("ZRN_STARTUP_PROBE")) return;
    const int liste = FenPrinc[FenComm].load();
    const bool montree = liste > 0 && PaintPanelWhenShown(liste, 10.0) == 0;
    const auto maintenant = Horloge::now();
    const double ms = std::chrono::duration<double, std::milli>(maintenant - gDebut).count();
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(maintenant.time_since_epoch()).count();
    if (montree) std::printf("list-shown %.1f hold %.1f at %lld\n", ms, DelaiPanneauDemarrage() * 1000.0, us);
    else std::printf("list-not-shown %.1f\n", ms);
    std::fflush(stdout);
}

void LibererLiaisonFinDeBoucle() {
    // An end task on a network link leaves the loop with the link up: the
    // refresh stops and the instrument is released under a short time-out (no
    // reset, no pause, no file), so that a logout or a kill leaves it usable. A firmware
    // update still running stops first.
    ArreterMAJ();
    FermerAffichageTrace();
    if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
    CnxHttp = 0;
    if (session != VI_NULL) LibererFinDeTache(&session);
}

int ChargerPanneauDemarrage() {
    // 5.
    const int apropos = LoadPanel(0, kFichierUIR, PANEL_APROPOS);
    if (apropos < 0) return apropos;
    FenPrinc[FenAPropos] = apropos;
    // 6.
    char texte[64];
    std::snprintf(texte, sizeof texte, "%s %s", kNomProduit, kVersionProduit);
    SetCtrlVal(apropos, APROPOS_NOM_VERSION, texte);
    // 7.
    int mois = 0, jour = 0, annee = 0;
    if (GetFileDate(CheminExecutable().c_str(), &mois, &jour, &annee) == 0)
        SetCtrlVal(apropos, APROPOS_DATE, TexteDateDemarrage(jour, mois, annee, LangueAppli).c_str());
    SetCtrlAttribute(apropos, APROPOS_DATE, ATTR_VISIBLE, 1);
    // 8.
    for (int control : kControlesDecales) {
        int top = 0;
        if (GetCtrlAttribute(apropos, control, ATTR_TOP, &top) >= 0)
            SetCtrlAttribute(apropos, control, ATTR_TOP, top + kDecalageDemarrage);
    }
    return apropos;
}

int CalvendorMain(int argc, char** argv) {
    gDebut = Horloge::now();
    // The end of the task (an end signal, a logout) is taken from the start: a message of the
    // start-up or of the connection is then answered for nobody, and the program ends from
    // its event loop as it does later, releasing the instrument it claimed.
    InstallMainCallback(MainCallBack, nullptr, 1);
    // 1.
    SetWaitCursor(1);
    CnxHttp = 0;
    StopRefreshWorker();
    NomDuScope[0] = 0;
    // 2. A missing resource manager shows later as failing probes.
    viOpenDefaultRM(&rSession);
    // 3.
    CopierTexte(RepConfigCourant, AppDataFolder());
    // The resource file is checked before anything may load a panel (the first
    // run's windows included).
    if (!FichierUIRLisible()) {
        LangueAvantReglages();
        SetWaitCursor(0);
        ErreurFichierUIR();
        if (rSession != VI_NULL) viClose(rSession);
        rSession = VI_NULL;
        return 1;
    }
    // The pictures beside the program are read now, before any instrument is opened; one
    // that cannot be read is named and left out of its window.
    LireImagesInstallees();
    // 4.
    ChargeConfig();
    if (end_of_task::Asked()) {
        // Ended in its first moments or at the first run's chooser: the program ends before
        // any window of its own.
        SetWaitCursor(0);
        if (rSession != VI_NULL) viClose(rSession);
        rSession = VI_NULL;
        return 0;
    }
    // 5. to 8.
    const int apropos = ChargerPanneauDemarrage();
    if (apropos < 0) {
        SetWaitCursor(0);
        ErreurFichierUIR();
        if (rSession != VI_NULL) viClose(rSession);
        rSession = VI_NULL;
        return 1;
    }
    // 9.
    InstallPopup(apropos);
    // 10.
    int moniteur = 0;
    GetPrimaryMonitor(&moniteur);
    GetMonitorAttribute(moniteur, ATTR_HEIGHT_MONITOR, &HautMonitor);
    GetMonitorAttribute(moniteur, ATTR_WIDTH_MONITOR, &LargMonitor);
    // 11.
    FenPrinc[FenExcel] = 0;
    FenPrinc[FenAstuce] = 0;
    // 12.
    AffichePanelCom();
    if (std::getenv("ZRN_STARTUP_PROBE")) {
        SignalerListeAffichee();
        QuitUserInterface(0);
    } else if (!end_of_task::Asked()) {
        // 13. An end already asked connects to nothing: the loop ends the program at once.
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
        AppliquerLigneCommande(args);
    }
    // 14.
    SetWaitCursor(0);
    RunUserInterface();
    // 15. After an end of the task, what follows the loop is the rest of the end sequence.
    std::optional<end_of_task::Sequence> fin;
    if (end_of_task::Asked()) fin.emplace();
    LibererLiaisonFinDeBoucle();
    if (rSession != VI_NULL) viClose(rSession);
    rSession = VI_NULL;
    if (int excel = FenPrinc[FenExcel].load(); excel > 0) {
        DiscardPanel(excel);
        FenPrinc[FenExcel] = 0;
    }
    FermerTableurSiLance();
    return 0;
}

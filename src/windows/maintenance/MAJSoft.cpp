// The firmware-update window and its worker.
#include "windows/maintenance/MAJSoft.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <system_error>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/FirmwareFile.h"
#include "core/Langue.h"
#include "core/LangueMaintenance.h"
#include "core/SetupDatabase.h"
#include "core/SetupRecord.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/thread/end_of_task.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "windows/common/Aide.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "link/ProgramHooks.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/maintenance/TransfertsBloc.h"

char FichierMaj[300] = "";
int tailleMAJ = 0;
int dureeRAZ = 0;
std::atomic<int> chrono{0};
std::atomic<int> MajOk{0};
const char* const supportSiteHostDefault = "support.zrn-instruments.example";
char supportSiteHost[100] = "support.zrn-instruments.example";

namespace {

constexpr int kLampes[4] = {MAJ_LAMPE_EFFACEMENT, MAJ_LAMPE_CHARGEMENT, MAJ_LAMPE_INSTALLATION, MAJ_LAMPE_FIN};
constexpr int kPiloted[3] = {MAJ_PARCOURIR, MAJ_DEMARRER, MAJ_FERMER};
// An upload that starts before 10 s shows 00:14 at its first tick: the tick adds its
// second to 13.
constexpr int kChronoUpload = 13;

double gAttenteRedemarrage = 10.0;
double gAttenteWifi = 10.0;
std::thread gWorker;
std::atomic<int> gEtapeEchec{0};
// The worker's one stop is the end of the task: every step's wait, the upload's pieces and the
// wait after the restart end within a fraction of a second once it is asked; no further step
// starts. A stopped worker leaves MajOk at 0: the end's sequence closes the window
// (ArreterMAJ), never the timer.
bool Arrete() {
    return end_of_task::Stops();
}
bool gAcquisitionEnCours = false;  // the instrument ran when the update started

// An upload cut short leaves the instrument inside the image's block, where it would take the
// program's release for image bytes: the session is opened anew (without a release, the
// instrument stays claimed by it), and a new session's commands are read afresh. Cut by the
// end of the task, the new session is the one the end's release goes out on: opening it is
// part of the end sequence, which the end does not cut.
void RouvrirSession() {
    if (session == VI_NULL) return;
    std::optional<end_of_task::Sequence> forTheRelease;
    if (end_of_task::Asked()) forTheRelease.emplace();
    ViSession rm = VI_NULL;
    if (viGetAttribute(session, VI_ATTR_RM_SESSION, &rm) < 0) rm = VI_NULL;
    viClose(session);
    if (rm != VI_NULL) viClose(rm);
    session = VI_NULL;
    ViSession fresh = VI_NULL;
    if (OuvrirSessionCommande(RessourceName[DialUSB.load() ? 1 : 0], &fresh) >= 0) session = fresh;
}

void Lampe(int panel, int lamp, int on) {
    // From the worker the change is posted to the window, never awaited.
    SetCtrlVal(panel, lamp, on);
}

void Barre(int panel, int value, int percent) {
    SetCtrlVal(panel, MAJ_PROGRESSION, value);
    char caption[16];
    std::snprintf(caption, sizeof caption, "%i %%", percent);
    SetCtrlAttribute(panel, MAJ_PROGRESSION, ATTR_LABEL_TEXT, caption);
}

void FermerMAJ(int panel) {
    SetWaitCursor(0);
    RemovePopup(panel);
    SetCtrlAttribute(panel, MAJ_TIMER, ATTR_ENABLED, 0);
    chrono = 0;
    DiscardPanel(panel);
    if (FenPrinc[FenMAJ].load() == panel) FenPrinc[FenMAJ] = 0;
}

// A failed step: the instrument stays as the step left it; the display and the
// acquisition start again, and the message names the step.
void Echec(int panel, int step) {
    LancerAffichageTrace();
    if (gAcquisitionEnCours && session != VI_NULL) {
        DialComGuard token;
        RunStop(session, 0);
    }
    for (int c : kPiloted) SetCtrlAttribute(panel, c, ATTR_DIMMED, 0);
    for (int lamp : kLampes) SetCtrlVal(panel, lamp, 0);
    Barre(panel, 0, 0);
    const char* phase = step == 1 ? MsgErreurMajSoftPh1() : step == 2 ? MsgErreurMajSoftPh2() : MsgErreurMajSoftPh3();
    char text[1024];
    std::snprintf(text, sizeof text, "%s%i -%s", MsgErreurFlash(), step, phase);
    EchecEchange(MsgErreur(), text);
}

// Done: the instrument restarts with its new program; the windows of the old
// session close and the program connects again through the instrument list.
// (The worker saved the instrument's entry before it restarted the instrument.)
void Reussite() {
    const bool wifi = DialWiFi.load() == 1;
    if (FenPrinc[FenZoomS].load() > 0) ClosePanelZoomS();
    if (Hooks().closeProgram) Hooks().closeProgram(0);
    if (wifi) Delay(gAttenteWifi);
    if (end_of_task::Stops()) return;
    if (Hooks().connectThroughList) Hooks().connectThroughList(-1);
}

void Tick(int panel) {
    // 1.
    const int elapsed = ++chrono;
    SetCtrlVal(panel, MAJ_DUREE, ChronoMAJ(elapsed));
    Barre(panel, std::min(elapsed, 4 * dureeRAZ), PourcentMAJ(elapsed, dureeRAZ));
    // 2. The worker has ended or ends now; it never waits on this thread.
    const int result = MajOk.load();
    if (result == 0) return;
    SetCtrlAttribute(panel, MAJ_TIMER, ATTR_ENABLED, 0);
    SetWaitCursor(0);
    if (gWorker.joinable()) gWorker.join();
    MajOk = 0;
    if (result == 1) {
        Barre(panel, 4 * dureeRAZ, 100);
        FermerMAJ(panel);
        Reussite();
    } else {
        Echec(panel, gEtapeEchec.load());
        FermerMAJ(panel);
    }
}

void ChoisirFichierMAJ(int panel) {
    char path[MAX_PATHNAME_LEN] = "";
    const int status =
        FileSelectPopup(Setup.firmwareFolder, "*.bin", "*.bin", BoutonOuvrir(), VAL_LOAD_BUTTON, 0, 1, 1, 0, path);
    if (status <= 0) return;
    if (VerifFichierMAJ(path) != 0) return;
    std::snprintf(Setup.firmwareFolder, sizeof Setup.firmwareFolder, "%s", path);
    SetCtrlVal(panel, MAJ_FICHIER, path);
}

void Demarrer(int panel) {
    std::string path;
    GetCtrlValString(panel, MAJ_FICHIER, &path);
    if (path.size() >= sizeof FichierMaj) {
        MessagePopup(MsgErreur(), MsgErreurOuvertureFichierFlash());
        return;
    }
    std::snprintf(FichierMaj, sizeof FichierMaj, "%s", path.c_str());
    if (VerifFichierMAJ(FichierMaj) != 0) return;
    if (gWorker.joinable()) gWorker.join();
    SetWaitCursor(1);
    // The update holds the token from here to the worker's end.
    TakeDialCom(DialComWait::UiThread);
    gAcquisitionEnCours = data.stopped == 0;
    RunStop(session, 1);
    FermerAffichageTrace();
    for (int c : kPiloted) SetCtrlAttribute(panel, c, ATTR_DIMMED, 1);
    chrono = 0;
    gEtapeEchec = 0;
    SetCtrlAttribute(panel, MAJ_TIMER, ATTR_ENABLED, 0);  // restarts its interval
    SetCtrlAttribute(panel, MAJ_TIMER, ATTR_ENABLED, 1);
    MajOk = 0;
    std::promise<void> handedOver;
    std::future<void> ready = handedOver.get_future();
    gWorker = std::thread([ready = std::move(ready)]() mutable {
        ready.wait();
        MAJSoft();
    });
    HandOverDialCom(gWorker.get_id());
    handedOver.set_value();
}

}  // namespace

std::string AdresseSupportMAJ(int language) {
    return AdressePageSupport(language);
}

void ReglerAttentesMAJ(double afterRestartSeconds, double wifiSeconds) {
    gAttenteRedemarrage = std::max(0.0, afterRestartSeconds);
    gAttenteWifi = std::max(0.0, wifiSeconds);
}

int EtapeEchecMAJ() {
    return gEtapeEchec.load();
}

int VerifFichierMAJ(const char* path) {
    // 1. Nothing there is a file not found; something there that is not a file to read
    // (a folder, a named pipe, a device, a file the user may not read) says so.
    std::error_code ec;
    const auto there = path ? std::filesystem::status(path, ec) : std::filesystem::file_status{};
    if (!path || !std::filesystem::exists(there)) {
        MessagePopup(MsgErreur(), MsgErreurOuvertureFichierFlash());
        return -1;
    }
    const auto size = std::filesystem::is_regular_file(there) ? std::filesystem::file_size(path, ec) : 0;
    std::ifstream in;
    if (!std::filesystem::is_regular_file(there) || ec || (in.open(path, std::ios::binary), !in)) {
        MessagePopup(MsgErreur(), MsgErreurLectureFichierFlash());
        return -1;
    }
    // 2. and 3.
    char head[kFirmwareHeadBytes] = {};
    in.read(head, sizeof head);
    const size_t got = static_cast<size_t>(in.gcount());
    switch (VerifEnteteMAJ(head, got, static_cast<long long>(size), Setup.modelName)) {
    case kFirmwareAccepted: break;
    case kFirmwareBadSize: MessagePopup(MsgErreur(), TailleFichierMAJ()); return -1;
    default: MessagePopup(MsgErreur(), MsgErreurFichierFlash()); return -1;
    }
    // 4.
    tailleMAJ = static_cast<int>(size);
    dureeRAZ = DureeRAZ(static_cast<long long>(size));
    if (const int panel = FenPrinc[FenMAJ].load(); panel > 0) {
        SetCtrlAttribute(panel, MAJ_PROGRESSION, ATTR_MAX_VALUE, 4 * dureeRAZ);
        char line[300];
        std::snprintf(line, sizeof line, "%s : %i %s", PanelMAJTitle(), MinutesEstimeesMAJ(dureeRAZ), InfoMAJ());
        SetCtrlVal(panel, MAJ_INFORMATION, line);
    }
    return 0;
}

void MAJSoft() {
    const int panel = FenPrinc[FenMAJ].load();
    int failed = 0;
    // 1. Erase.
    Lampe(panel, MAJ_LAMPE_EFFACEMENT, 1);
    if (RAZFlash(session, dureeRAZ + 4) != 0) failed = 1;
    // 2. Upload.
    if (!failed && !Arrete()) {
        Lampe(panel, MAJ_LAMPE_EFFACEMENT, 0);
        Lampe(panel, MAJ_LAMPE_CHARGEMENT, 1);
        int now = chrono.load();
        while (now < 10 && !chrono.compare_exchange_weak(now, kChronoUpload)) {}
        const ViStatus loaded = LoadFlash(session, FichierMaj, static_cast<long>(tailleMAJ), dureeRAZ);
        if (loaded == kBlockCut) RouvrirSession();
        if (loaded != 0) failed = 2;
    }
    // 3. Install.
    if (!failed && !Arrete()) {
        Lampe(panel, MAJ_LAMPE_CHARGEMENT, 0);
        Lampe(panel, MAJ_LAMPE_INSTALLATION, 1);
        if (ReleaseFlash(session, 2 * dureeRAZ + 10) != 0) failed = 3;
    }
    if (Arrete()) {
        // Stopped (a step cut short is no failure): the session stays open for the
        // program's own release.
        ReleaseDialCom();
        return;
    }
    if (failed) {
        // A step that gave up waiting for its check (the instrument still erasing, loading or
        // installing) leaves its reply owed: nothing written on that session would reach the
        // instrument before it has answered, were it minutes later. The session is opened anew
        // before the display and the acquisition start again on it.
        if (session != VI_NULL && viRepliesOwed(session) > 0) RouvrirSession();
        gEtapeEchec = failed;
        ReleaseDialCom();
        MajOk = -1;
        return;
    }
    // 4. The instrument's entry is saved first, then the instrument restarts; the session
    // ends here, the window thread reconnects.
    Lampe(panel, MAJ_LAMPE_INSTALLATION, 0);
    Lampe(panel, MAJ_LAMPE_FIN, 1);
    if (Hooks().saveInstrumentEntry) Hooks().saveInstrumentEntry();
    ResetSystem(session);
    CloseComm(&session, 1);
    if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
    CnxHttp = 0;
    end_of_task::Pause(static_cast<uint32_t>(gAttenteRedemarrage * 1000));
    ReleaseDialCom();
    if (!Arrete()) MajOk = 1;
}

void ArreterMAJ() {
    // An update still under way when the program leaves is ended by the end of the task, its
    // one stop: asked here when it was not yet (the program leaving by its own way).
    if (gWorker.joinable() && MajOk.load() == 0 && !end_of_task::Asked()) end_of_task::Ask();
    // The running step ends within one of its short slices; the worker never waits on this
    // thread.
    if (gWorker.joinable()) gWorker.join();
    MajOk = 0;
    // Its window goes without a message: nobody is there to read it.
    if (const int panel = FenPrinc[FenMAJ].load(); panel > 0) FermerMAJ(panel);
}

int CreatePanelMAJ() {
    if (const int open = FenPrinc[FenMAJ].load(); open > 0) return open;
    const int panel = LoadPanel(0, kFichierUIR, PANEL_MAJ);
    if (panel < 0) return panel;
    FenPrinc[FenMAJ] = panel;
    ChangeLanguePanelMAJ(panel);
    int left = 0, width = 0;
    GetCtrlAttribute(panel, MAJ_LEGENDE, ATTR_LEFT, &left);
    GetCtrlAttribute(panel, MAJ_LEGENDE, ATTR_WIDTH, &width);
    SetCtrlAttribute(panel, MAJ_LIEN_SUPPORT, ATTR_LEFT, left + width + 25);
    SetCtrlVal(panel, MAJ_FICHIER, Setup.firmwareFolder);
    SetCtrlAttribute(panel, MAJ_TIMER, ATTR_ENABLED, 0);
    // The Tools menu shows it as a popup.
    InstallPopup(panel);
    return panel;
}

int UpgradeAppareil(int panel, int control, int event, void*, int, int) {
    if (control == MAJ_TIMER && event == EVENT_TIMER_TICK) {
        Tick(panel);
        return 0;
    }
    if (control == MAJ_LIEN_SUPPORT && event == EVENT_LEFT_CLICK) {
        OpenUrl(AdresseSupportMAJ(LangueAppli).c_str());
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case MAJ_PARCOURIR: ChoisirFichierMAJ(panel); break;
    case MAJ_DEMARRER: Demarrer(panel); break;
    case MAJ_FERMER: FermerMAJ(panel); break;
    default: break;
    }
    return 0;
}


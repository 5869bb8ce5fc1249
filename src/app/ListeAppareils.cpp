// Instrument list and connection.
#include "app/ListeAppareils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/NameCase.h"
#include "app/ConfigAppli.h"
#include "link/Decouverte.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/Main.h"
#include "windows/common/EntryPoints.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/controleScope.h"
#include "app/NouvelAppareil.h"
#include "app/SetupAveugle.h"
#include "windows/display/Trace.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "windows/panel/controleScope.h"
#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "platform/visa/virtual_usb.h"

char FichierConfigCourant[300] = "";
int NewConnect = 0;

namespace {

// Setup file of each list item, by the item's value (its position at filling).
std::vector<std::string> gFichiersListe;
double gDelaiDemarrage = 1.5;
ProbeWaits gAttentesSonde;
int gMasqueAutotest = 0;

constexpr int kControlesAdresse[4] = {COMM_IP1, COMM_IP2, COMM_IP3, COMM_IP4};

bool FinitParIni(const std::string& name) {
    return EndsWithIgnoringCase(name, ".ini");
}

void DimmerAdresse(int panel, int dimmed) {
    for (int c = COMM_LEGENDE_IP; c <= COMM_MAC; ++c) SetCtrlAttribute(panel, c, ATTR_DIMMED, dimmed);
}

int IndexSelection(int panel) {
    int count = 0;
    if (GetNumListItems(panel, COMM_LISTE, &count) < 0 || count <= 0) return -1;
    int index = -1;
    if (GetCtrlIndex(panel, COMM_LISTE, &index) < 0 || index < 0 || index >= count) return -1;
    return index;
}

std::string DossierAppli() {
    return RepConfigCourant[0] ? std::string(RepConfigCourant) : AppDataFolder();
}

// The setup files of the application folder, by name. Whatever stands under
// an entry's name is listed, a file or not: one that cannot be read is told
// so when it is opened, never taken for a missing entry.
std::vector<std::string> FichiersEntrees() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(DossierAppli(), ec)) {
        std::string name = e.path().filename().string();
        if (FinitParIni(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Step 5 of the list's display: one item per setup file. Returns the index of
// the item to select (the last used entry, otherwise the first), -1 if none.
int RemplirListe(int panel) {
    ClearListCtrl(panel, COMM_LISTE);
    gFichiersListe.clear();
    int remembered = -1;
    for (const std::string& file : FichiersEntrees()) {
        const std::string label = file.substr(0, file.find('.'));
        if (!EntryNameValid(label)) continue;  // a name that cannot stand for its file
        const int value = static_cast<int>(gFichiersListe.size());
        gFichiersListe.push_back(file);
        InsertListItem(panel, COMM_LISTE, -1, label.c_str(), value);
        if (remembered < 0 && SameIgnoringCase(label, NomFichierScope)) remembered = value;
    }
    if (gFichiersListe.empty()) return -1;
    return remembered < 0 ? 0 : remembered;
}

// The record the preview shows when the entry's file cannot be read.
void SetupVide() {
    std::memset(&Setup, 0, sizeof Setup);
    DefautsSetup(Setup, DossierAppli());
}

// Value changed on the list: the selected entry's record, address and LEDs.
void ApercuSelection(int panel) {
    const int index = IndexSelection(panel);
    DimmerAdresse(panel, index < 0);
    if (index < 0) {
        for (int c : kControlesAdresse) SetCtrlVal(panel, c, 0);
        SetCtrlVal(panel, COMM_NUM_SERIE, "");
        SetCtrlVal(panel, COMM_NOM, "");
        SetCtrlVal(panel, COMM_MAC, "");
        SetCtrlVal(panel, COMM_LED_RESEAU, 0);
        SetCtrlVal(panel, COMM_LED_USB, 0);
        SetCtrlVal(panel, COMM_LED_WIFI, 0);
        SetCtrlAttribute(panel, COMM_OUVRIR, ATTR_DIMMED, 1);
        SetCtrlAttribute(panel, COMM_SUPPRIMER, ATTR_DIMMED, 1);
        return;
    }
    SetCtrlAttribute(panel, COMM_OUVRIR, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, COMM_SUPPRIMER, ATTR_DIMMED, 0);
    char label[300] = "";
    GetLabelFromIndex(panel, COMM_LISTE, index, label);
    SetCtrlVal(panel, COMM_NOM, label);
    const std::string path = DossierAppli() + "/" + FichierDeLigne(index);
    CopierTexte(FichierConfigCourant, path);
    if (LireApercuEntree(path, &Setup) != ENTREE_OK) SetupVide();
    TerminerTextesSetup(Setup);
    if (Setup.linkType == LINK_USB) DimmerAdresse(panel, 1);
    SetCtrlVal(panel, COMM_NUM_SERIE, Setup.serialNumber);
    for (int k = 0; k < 4; ++k) SetCtrlVal(panel, kControlesAdresse[k], static_cast<int>(Setup.ipBytes[k]));
    SetCtrlVal(panel, COMM_MAC, Setup.macAddress);
    SetCtrlVal(panel, COMM_LIAISON, Setup.linkType == LINK_USB ? 1 : 0);
    const bool wifi = std::strchr(Setup.modelName, 'W') || std::strchr(Setup.modelName, 'w');
    SetCtrlAttribute(panel, COMM_LED_WIFI, ATTR_DIMMED, wifi ? 0 : 1);
    TestPing(Setup);
}

void RetirerPopups() {
    for (int guard = 0; guard < WINDOW_HANDLE_COUNT && RemovePopup(0) >= 0; ++guard) {}
}

void Supprimer(int panel) {
    const int answer =
        GenericMessagePopup(MsgAttention(), MsgEffacementFichier(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                            VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
    if (answer != VAL_GENERIC_POPUP_BTN1) return;
    const int index = IndexSelection(panel);
    if (index < 0) return;
    // The file of the item being removed, taken before the preview moves on to
    // the next entry.
    const std::string file = FichierDeLigne(index);
    DeleteListItem(panel, COMM_LISTE, index, 1);
    ApercuSelection(panel);
    if (file.empty()) return;
    const std::string path = DossierAppli() + "/" + file;
    DeleteFile(path.c_str());
    DeleteFile(CheminCompagnon(path).c_str());
}

void Quitter(int panel) {
    RetirerPopups();
    DiscardPanel(panel);
    FenPrinc[FenComm] = 0;
    QuitUserInterface(0);
}

void Nouveau(int panel) {
    // A new entry starts from a clean record, not from the last preview.
    SetupVide();
    std::memset(Setup.ipBytes, 0, sizeof Setup.ipBytes);
    SuspendTimerCallbacks();
    CreatePanelNouveau();
}

// After a failed attempt: the list as it was, nothing connected.
void RetourListe(int panel, int index) {
    DialUSB = 0;
    NewConnect = 0;
    if (index >= 0) SetCtrlIndex(panel, COMM_LISTE, index);
    ApercuSelection(panel);
}

// The connection given up at the end of the program (the link has stopped it and released
// the instrument it claimed): the list stays for the end to close, its probes stopped.
void AbandonnerConnexion() {
    DialUSB = 0;
    NewConnect = 0;
    SuspendTimerCallbacks();
    SetWaitCursor(0);
}

// Steps 6 to 13 of the connection: true when the instrument is connected and set up. Given
// up at the end of the program (the instrument released) and after a failed attempt (the
// list as it was).
bool EtablirConnexion(int panel, int index) {
    // While it connects, a close of the program's windows is its end, as an end signal is.
    CloseEndsTask closeEnds;
    // 6.
    const int rc = InitCom(RessourceName[DialUSB], &session);
    if (rc == kInitComEnded) {
        AbandonnerConnexion();
        return false;
    }
    if (rc != 0) {
        SetWaitCursor(0);
        if (rc != kInitComInUse) MessagePopup(TitreErreurCommunication(), MsgEchecConnexionEthernet());
        RetourListe(panel, index);
        return false;
    }
    // 7.
    // The name is cut to the title buffer; a long entry name only shortens the title.
    const std::string scopeName = std::string(Setup.modelName) + " " + NomFichierScope;
    std::snprintf(NomDuScope, sizeof NomDuScope, "%s", scopeName.c_str());
    // 8.
    if (int old = FenPrinc[FenCtrl].load(); old > 0) DiscardPanel(old);
    const int ctrl = LoadPanel(0, kFichierUIR, PANEL_CONTROLE);
    FenPrinc[FenCtrl] = ctrl > 0 ? ctrl : 0;
    if (ctrl > 0) {
        const bool modele10 = Setup.modelNumber == 10;
        SetCtrlVal(ctrl, CONTROLE_MODELE10, modele10 ? 1 : 0);
        if (modele10) SetCtrlAttribute(ctrl, CONTROLE_MODELE10, ATTR_LEFT, CONTROLE_MODELE10_LEFT);
        SetPanelPos(ctrl, Setup.windowGeometry[GEOM_MAIN].top, Setup.windowGeometry[GEOM_MAIN].left);
    }
    // 9. to 13., each exchange only while the end of the program is not asked.
    if (!EtapesConnexion(&session, {
        [] { GetMacAdresse(session, Setup.macAddress); },
        [] { GetPasserelleReseau(session, data.gatewayAddress); },
        [] { GetMasqueReseau(session, data.networkMask); },
        [] { GetAdresseIP(session, data.ipAddress); },
        [panel] {
            // 10.
            if (NewConnect == 1) {
                SetCtrlVal(panel, COMM_MAC, Setup.macAddress);
                uint8_t octets[4];
                if (DialUSB == 1 && ScanOctetsPointes(data.ipAddress, octets)) {
                    std::memcpy(Setup.ipBytes, octets, 4);
                    for (int k = 0; k < 4; ++k) SetCtrlVal(panel, kControlesAdresse[k], static_cast<int>(octets[k]));
                }
            }
            // 11.
            NewConnect = 0;
            // 12.
            EnvoyerConfig();
        },
        // 13.
        [] {
            gMasqueAutotest = 0;
            ValeurAutotest(session, &gMasqueAutotest);
        },
        })) {
        AbandonnerConnexion();
        return false;
    }
    return true;
}

void Connexion(int panel) {
    // 1.
    std::string nom;
    GetCtrlValString(panel, COMM_NOM, &nom);
    const int index = IndexSelection(panel);
    if (!EntryNameValid(nom)) {
        // Entry names become file names in the application folder.
        MessagePopup(TitreErreurFichier(), MsgErreurOuvertureFichier());
        NewConnect = 0;
        return;
    }
    std::string path;
    char label[300] = "";
    if (NewConnect != 1 && index >= 0 && GetLabelFromIndex(panel, COMM_LISTE, index, label) >= 0 && nom == label)
        path = DossierAppli() + "/" + FichierDeLigne(index);
    else path = CheminFichierEntree(DossierAppli(), nom);
    CopierTexte(NomFichierScope, nom);
    CopierTexte(FichierConfigCourant, path);
    // 2.
    if (NewConnect != 1 && FileExists(path.c_str(), nullptr) != 1) {
        MessagePopup(TitreErreurFichier(), MsgErreurOuvertureFichier());
        return;
    }
    // A named pipe, a folder or a device in the entry's place (a link followed)
    // is no entry file: said so, and nothing is read, connected or written.
    std::error_code ec;
    if (NewConnect != 1 && !std::filesystem::is_regular_file(std::filesystem::status(path, ec))) {
        MessagePopup(TitreErreurFichier(), MsgErreurLectureFichierSetup());
        return;
    }
    // 3.
    SetWaitCursor(1);
    LireSetupAveugle(FichierConfigCourant, NewConnect);
    // 4.
    int liaison = 0;
    GetCtrlVal(panel, COMM_LIAISON, &liaison);
    DialUSB = liaison ? 1 : 0;
    Setup.linkType = DialUSB;
    // 5.
    if (NewConnect == 1 && DialUSB == 0) {
        for (int k = 0; k < 4; ++k) {
            int v = 0;
            GetCtrlVal(panel, kControlesAdresse[k], &v);
            Setup.ipBytes[k] = static_cast<uint8_t>(v);
        }
        std::snprintf(data.ipAddress, sizeof data.ipAddress, "%u.%u.%u.%u", Setup.ipBytes[0], Setup.ipBytes[1],
                      Setup.ipBytes[2], Setup.ipBytes[3]);
        TestPing(Setup);
    }
    // The resource texts of the record being opened.
    CopierTexte(RessourceName[LINK_USB], RessourceUSB(Setup));
    CopierTexte(RessourceName[LINK_NETWORK], RessourceReseau(Setup));
    if (!EtablirConnexion(panel, index)) return;
    // 14.
    ResetDialCom();
    ResetAutoRange();
    // 15.
    StopRefreshWorker();
    MajPanel();
    // 16.
    RetirerPopups();
    DiscardPanel(panel);
    FenPrinc[FenComm] = 0;
    if (int apropos = FenPrinc[FenAPropos].load(); apropos > 0) DiscardPanel(apropos);
    FenPrinc[FenAPropos] = 0;
    SetWaitCursor(0);
    // 17.
    if (gMasqueAutotest != 0) {
        char texte[200];
        std::snprintf(texte, sizeof texte, "%s n\xC2\xB0 0x%x", MsgErreurAutoTest(),
                      static_cast<unsigned>(gMasqueAutotest));
        MessagePopup(TitreErreurAutoTest(), texte);
    }
    // 18.
    if (int main = FenPrinc[FenCtrl].load(); main > 0) SetActivePanel(main);
}

}  // namespace

std::vector<std::string> LibellesListe() {
    std::vector<std::string> labels;
    const int panel = FenPrinc[FenComm].load();
    int count = 0;
    if (panel <= 0 || GetNumListItems(panel, COMM_LISTE, &count) < 0) return labels;
    for (int i = 0; i < count; ++i) {
        char label[300] = "";
        GetLabelFromIndex(panel, COMM_LISTE, i, label);
        labels.emplace_back(label);
    }
    return labels;
}

std::string FichierDeLigne(int index) {
    const int panel = FenPrinc[FenComm].load();
    int value = -1;
    if (panel <= 0 || GetValueFromIndex(panel, COMM_LISTE, index, &value) < 0) return {};
    if (value < 0 || value >= static_cast<int>(gFichiersListe.size())) return {};
    return gFichiersListe[static_cast<size_t>(value)];
}

void AjouterEntreeListe(int panel, const std::string& label, const std::string& file) {
    const int value = static_cast<int>(gFichiersListe.size());
    gFichiersListe.push_back(file);
    InsertListItem(panel, COMM_LISTE, 0, label.c_str(), value);
    SetCtrlIndex(panel, COMM_LISTE, 0);
}

double DelaiPanneauDemarrage() {
    return gDelaiDemarrage;
}
void ReglerDelaiPanneauDemarrage(double seconds) {
    gDelaiDemarrage = seconds;
}
ProbeWaits AttentesSonde() {
    return gAttentesSonde;
}
void ReglerAttentesSonde(const ProbeWaits& waits) {
    gAttentesSonde = waits;
}
int MasqueAutotest() {
    return gMasqueAutotest;
}

std::string RessourceUSB(const SetupRecord& record) {
    char text[300];
    const unsigned model = record.modelNumber == 40 ? usbModelCode40 : usbModelCodeOthers;
    std::snprintf(text, sizeof text, "USB::0x%04X::0x%04X::%.*s::RAW", usbManufacturerId, model,
                  static_cast<int>(sizeof record.serialNumber), record.serialNumber);
    return text;
}

std::string RessourceReseau(const SetupRecord& record) {
    char text[300];
    std::snprintf(text, sizeof text, "TCPIP0::%u.%u.%u.%u::23::SOCKET", record.ipBytes[0], record.ipBytes[1],
                  record.ipBytes[2], record.ipBytes[3]);
    return text;
}

void AffichePanelCom() {
    // 1.
    if (FenPrinc[FenCtrl].load() <= 0) {
        const int ctrl = LoadPanel(0, kFichierUIR, PANEL_CONTROLE);
        FenPrinc[FenCtrl] = ctrl > 0 ? ctrl : 0;
    }
    // 2.
    const int panel = LoadPanel(0, kFichierUIR, PANEL_COMM);
    if (panel < 0) return;
    FenPrinc[FenComm] = panel;
    ChangeLanguePanelComm(panel);
    // 3.
    if (int apropos = FenPrinc[FenAPropos].load(); apropos > 0) {
        Delay(gDelaiDemarrage);
        RemovePopup(apropos);
        DiscardPanel(apropos);
        FenPrinc[FenAPropos] = 0;
    }
    // 4.
    InstallPopup(panel);
    // 5.
    const int selection = RemplirListe(panel);
    if (selection >= 0) {
        // 6.
        SetCtrlIndex(panel, COMM_LISTE, selection);
        ProcessDrawEvents();
        SelectionAppareil(panel, COMM_LISTE, EVENT_VAL_CHANGED, nullptr, 0, 0);
    } else {
        // 7.
        ApercuSelection(panel);
        SelectionAppareil(panel, COMM_NOUVEAU, EVENT_COMMIT, nullptr, 0, 0);
    }
}

int SelectionAppareil(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_TIMER_TICK) {
        if (IndexSelection(panel) >= 0) TestPing(Setup);
        return 0;
    }
    switch (control) {
    case COMM_LISTE:
        if (event == EVENT_VAL_CHANGED) ApercuSelection(panel);
        else if (event == EVENT_LEFT_DOUBLE_CLICK) Connexion(panel);
        break;
    case COMM_LIAISON:
        if (event == EVENT_COMMIT) {
            int usb = 0;
            GetCtrlVal(panel, COMM_LIAISON, &usb);
            DimmerAdresse(panel, usb ? 1 : 0);
        }
        break;
    case COMM_NOUVEAU:
        if (event == EVENT_COMMIT) Nouveau(panel);
        break;
    case COMM_SUPPRIMER:
        if (event == EVENT_COMMIT) Supprimer(panel);
        break;
    case COMM_QUITTER:
        if (event == EVENT_COMMIT) Quitter(panel);
        break;
    case COMM_OUVRIR:
        if (event == EVENT_COMMIT) Connexion(panel);
        break;
    default: break;
    }
    return 0;
}

int TestPing(SetupRecord record) {
    TerminerTextesSetup(record);
    // 1. and 2. USB, on a session of its own.
    const std::string usb = RessourceUSB(record);
    CopierTexte(RessourceName[LINK_USB], usb);
    int usbState = 0;
    ViSession probe = VI_NULL;
    if (rSession != VI_NULL && viOpen(rSession, usb.c_str(), VI_EXCLUSIVE_LOCK, 200, &probe) >= 0) {
        viSetAttribute(probe, VI_ATTR_TMO_VALUE, 200);
        viSetAttribute(probe, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
        ViUInt32 n = 0;
        LinkWrite(probe, "\r*IDN?\r");
        char reply[150];
        viRead(probe, reply, sizeof reply, &n);
        viClose(probe);
        usbState = 1;
    }
    // 3. and 4. Network.
    const std::string net = RessourceReseau(record);
    CopierTexte(RessourceName[LINK_NETWORK], net);
    int netState = 0;
    const bool adresse = record.ipBytes[0] | record.ipBytes[1] | record.ipBytes[2] | record.ipBytes[3];
    if (adresse) {
        char ip[20];
        std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", record.ipBytes[0], record.ipBytes[1], record.ipBytes[2],
                      record.ipBytes[3]);
        // "Cannot tell" (no ping for this user, no port answered in time) is not
        // "no answer": the probe of the instrument's own session decides then.
        if (SondeAppareil(ip, 200) != Reachability::NoAnswer) netState = TestDispoScope(net.c_str(), 0);
    }
    // 5.
    if (int panel = FenPrinc[FenComm].load(); panel > 0) {
        SetCtrlVal(panel, COMM_LED_RESEAU, netState != 0 ? 1 : 0);
        SetCtrlVal(panel, COMM_LED_USB, usbState);
        SetCtrlVal(panel, COMM_LED_WIFI, netState == 2 ? 1 : 0);
        ProcessDrawEvents();
    }
    return 0;
}

int TestDispoScope(const char* resource, int usbListMode) {
    // 1. A session of its own: the command session is never touched here.
    ViSession probe = VI_NULL;
    if (rSession == VI_NULL || !resource ||
        viOpen(rSession, resource, VI_EXCLUSIVE_LOCK, gAttentesSonde.openMs, &probe) < 0)
        return 0;
    // 2.
    viSetAttribute(probe, VI_ATTR_TMO_VALUE, gAttentesSonde.replyMs);
    viSetAttribute(probe, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    // 3.
    const char* question = usbListMode ? "\rZC:IDN?\r" : "\r*IDN?\r";
    LinkWrite(probe, question);
    char reply[151] = {};
    ViUInt32 got = 0;
    viRead(probe, reply, 150, &got);
    reply[std::min<ViUInt32>(got, 150)] = 0;
    int state = 0;
    if (!usbListMode) {
        // 5.
        std::string texte(reply, std::min<ViUInt32>(got, 150));
        std::string serie(Setup.serialNumber, strnlen(Setup.serialNumber, sizeof Setup.serialNumber));
        if (!serie.empty() && FindIgnoringCase(texte, serie) != std::string::npos) {
            state = 1;
            int options = 0;
            if (GetConfigHard(probe, &options) >= 0 && (options & 0x20)) {
                LinkWrite(probe, ":SYST:COMM:WIFI?\r");
                char wifi[10] = {};
                ViUInt32 w = 0;
                viRead(probe, wifi, sizeof wifi, &w);
                if (w > 0 && wifi[0] == '1') state = 2;
            }
        }
    }
    // 6.
    viClose(probe);
    return state;
}

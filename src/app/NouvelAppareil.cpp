// The new-instrument window: discovery over USB and the network, and the
// creation of a new instrument entry.
#include "app/NouvelAppareil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "core/NameCase.h"
#include "app/ConfigAppli.h"
#include "windows/common/LangueAide.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "app/SetupAveugle.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "platform/net/adresses_pc.h"
#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "platform/visa/virtual_usb.h"
#include "platform/visa/visa.h"

namespace {

constexpr int kControlesAdresse[4] = {NOUV_IP1, NOUV_IP2, NOUV_IP3, NOUV_IP4};
constexpr int kControlesListe[4] = {COMM_IP1, COMM_IP2, COMM_IP3, COMM_IP4};

std::optional<DiscoveryOptions> gOptions;
DiscoveryOutcome gDerniereRecherche;
double gAttenteAttribution = 1.0;

std::string DossierAppli() {
    return RepConfigCourant[0] ? std::string(RepConfigCourant) : AppDataFolder();
}

int Fenetre() {
    return FenPrinc[FenNouveau].load();
}

// Index of the selected item of a list, -1 when it is empty.
int Selection(int panel, int list) {
    int count = 0;
    if (GetNumListItems(panel, list, &count) < 0 || count <= 0) return -1;
    int index = -1;
    if (GetCtrlIndex(panel, list, &index) < 0 || index < 0 || index >= count) return -1;
    return index;
}

void DimmerAdresse(int panel, int dimmed) {
    for (int c = NOUV_LEGENDE_IP; c <= NOUV_ADRESSES_PC; ++c) SetCtrlAttribute(panel, c, ATTR_DIMMED, dimmed);
}

// Value changed on the network list: the instrument's address into controls 11 to 14.
void AdresseDeSelection(int panel) {
    const int index = Selection(panel, NOUV_LISTE_RESEAU);
    if (index < 0) return;
    int entry = -1;
    if (GetValueFromIndex(panel, NOUV_LISTE_RESEAU, index, &entry) < 0 || entry < 0 || entry >= UDP_SETUP_MAX) return;
    uint8_t b[4];
    if (!ScanOctetsPointes(UDPsetup[entry].ipText, b)) return;
    for (int k = 0; k < 4; ++k) SetCtrlVal(panel, kControlesAdresse[k], static_cast<int>(b[k]));
}

// The identification of a USB instrument, up to the end of its first line; empty
// when it does not answer as one of our models.
std::string IdentiteUSB(const char* resource) {
    CopierTexte(RessourceName[LINK_USB], resource);
    ViSession probe = VI_NULL;
    const ProbeWaits waits = AttentesSonde();
    if (rSession == VI_NULL || viOpen(rSession, resource, VI_EXCLUSIVE_LOCK, waits.openMs, &probe) < 0) return {};
    viSetAttribute(probe, VI_ATTR_TMO_VALUE, waits.replyMs);
    viSetAttribute(probe, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    static const char kQuestion[] = "\rZC:IDN?\r";
    LinkWrite(probe, kQuestion, sizeof kQuestion - 1);
    char reply[151] = {};
    ViUInt32 got = 0;
    viRead(probe, reply, 150, &got);
    viClose(probe);
    std::string text(reply, std::min<ViUInt32>(got, 150));
    text = text.substr(0, text.find_first_of(std::string_view("\n\r\0", 3)));
    for (const char* model : {"ZRN40", "ZRN30", "ZRN10"})
        if (FindIgnoringCase(text, model) != std::string::npos) return text;
    return {};
}

void RechercheUSB(int panel) {
    if (rSession == VI_NULL) viOpenDefaultRM(&rSession);
    const std::string expression = UsbInstrumentSearch();
    ViFindList found = 0;
    ViUInt32 count = 0;
    char desc[VI_FIND_BUFLEN] = {};
    if (rSession == VI_NULL || viFindRsrc(rSession, expression.c_str(), &found, &count, desc) < 0) return;
    for (ViUInt32 i = 0; i < count; ++i) {
        if (i > 0 && viFindNext(found, desc) < 0) break;
        const std::string label = IdentiteUSB(desc);
        if (label.empty()) continue;
        int items = 0;
        GetNumListItems(panel, NOUV_LISTE_USB, &items);
        InsertListItem(panel, NOUV_LISTE_USB, -1, label.c_str(), items);
    }
    viClose(found);
}

void Fermer(int panel) {
    if (panel <= 0) return;
    RemovePopup(panel);
    DiscardPanel(panel);
    if (FenPrinc[FenNouveau].load() == panel) FenPrinc[FenNouveau] = 0;
    ResumeTimerCallbacks();
}

// The list window's preview of the new entry, from the record just written.
void ApercuNouvelle(int liste, const std::string& name) {
    SetCtrlVal(liste, COMM_NOM, name);
    SetCtrlVal(liste, COMM_NUM_SERIE, Setup.serialNumber);
    SetCtrlVal(liste, COMM_MAC, Setup.macAddress);
    SetCtrlVal(liste, COMM_LIAISON, Setup.linkType == LINK_USB ? 1 : 0);
    for (int k = 0; k < 4; ++k) SetCtrlVal(liste, kControlesListe[k], static_cast<int>(Setup.ipBytes[k]));
    for (int c = COMM_LEGENDE_IP; c <= COMM_MAC; ++c)
        SetCtrlAttribute(liste, c, ATTR_DIMMED, Setup.linkType == LINK_USB ? 1 : 0);
    SetCtrlAttribute(liste, COMM_OUVRIR, ATTR_DIMMED, 0);
    SetCtrlAttribute(liste, COMM_SUPPRIMER, ATTR_DIMMED, 0);
}

// Create. Nothing is changed (file, list, settings) until every check has
// passed and, for a network instrument, its new address has been sent.
void Creer(int panel) {
    // 1.
    const int list = typeCom == 1 ? NOUV_LISTE_USB : NOUV_LISTE_RESEAU;
    const int index = Selection(panel, list);
    if (index < 0) return;
    int entry = -1;
    GetValueFromIndex(panel, list, index, &entry);
    char label[300] = "";
    GetLabelFromIndex(panel, list, index, label);
    // 2. The name becomes a file name in the application folder.
    std::string name;
    GetCtrlValString(panel, NOUV_NOM, &name);
    // The files of the entry must fit the folder's name and path limits, or the
    // entry would connect but could never be saved.
    if (const int longest = LongueurMaxNomEntree(DossierAppli()); static_cast<int>(name.size()) > longest) {
        const std::string texte = std::string(MsgNomTropLong()) + std::to_string(longest);
        MessagePopup(TitreErreurFichier(), texte.c_str());
        SetActiveCtrl(panel, NOUV_NOM);
        return;
    }
    if (!EntryNameValid(name)) {
        const std::string texte = std::string(MsgErreurOuvertureFichier()) + "\n" + NouveauLabelNom() + " (/ \\ .)";
        MessagePopup(TitreErreurFichier(), texte.c_str());
        SetActiveCtrl(panel, NOUV_NOM);
        return;
    }
    const std::string path = CheminFichierEntree(DossierAppli(), name);
    // 3.
    const bool remplacer = FileExists(path.c_str(), nullptr) == 1;
    if (remplacer) {
        const int answer =
            GenericMessagePopup(MsgAttention(), MsgAttention2(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        if (answer != VAL_GENERIC_POPUP_BTN1) return;
    }
    // 5. (checked before anything changes)
    uint8_t adresse[4] = {};
    if (typeCom != 1) {
        if (entry < 0 || entry >= UDP_SETUP_MAX) return;
        for (int k = 0; k < 4; ++k) {
            int v = 0;
            GetCtrlVal(panel, kControlesAdresse[k], &v);
            adresse[k] = static_cast<uint8_t>(v);
        }
        idxScope = entry;
        if (TestCompatIP(adresse) != 0) {
            OuvrirPanelProg();
            return;
        }
    }
    // A new entry starts from a clean record, not from the last preview.
    std::memset(&Setup, 0, sizeof Setup);
    DefautsSetup(Setup, DossierAppli());
    if (typeCom != 1) {
        if (AttribuerAdresseCreation(adresse, OptionsDecouverte(), gAttenteAttribution) != ATTRIBUTION_OK) {
            MessagePopup(TitreErreurCommunication(), MsgEchecConnexionEthernet());
            return;
        }
    }
    // 3. (the overwrite, now that the entry will be written: the new file
    // replaces the old one by a rename, so a failed write keeps the old one)
    const int liste = FenPrinc[FenComm].load();
    if (remplacer) {
        int count = 0;
        if (liste > 0 && GetNumListItems(liste, COMM_LISTE, &count) >= 0) {
            for (int i = count - 1; i >= 0; --i) {
                char item[300] = "";
                if (GetLabelFromIndex(liste, COMM_LISTE, i, item) >= 0 && LibelleContientNom(item, name))
                    DeleteListItem(liste, COMM_LISTE, i, 1);
            }
        }
    }
    // 4.
    if (liste > 0) SetCtrlVal(liste, COMM_LIAISON, typeCom == 1 ? 1 : 0);
    NewConnect = 1;
    // 6.
    Setup.modelNumber = ModeleDepuisLibelle(label);
    CopierTexte(Setup.serialNumber, NumeroSerieDepuisLibelle(label));
    // 7.
    if (liste > 0) AjouterEntreeListe(liste, name, path.substr(path.find_last_of('/') + 1));
    // 8.
    Setup.linkType = typeCom == 1 ? LINK_USB : LINK_NETWORK;
    CopierTexte(FichierConfigCourant, path);
    SauverSetupAveugle(FichierConfigCourant);
    // 9.
    if (liste > 0) ApercuNouvelle(liste, name);
    ProcessDrawEvents();
    // 10.
    if (liste > 0) SelectionAppareil(liste, COMM_OUVRIR, EVENT_COMMIT, nullptr, 0, 0);
    // 11.
    Fermer(panel);
}

void OuvrirAide() {
    OuvrirAidePremiereConnexion();
}

// The program-IP button addresses the instrument selected in the network list;
// with none selected it refuses, so that no assignment goes out to an instrument
// the user did not choose (or with an empty unit identifier).
void ProgrammerSelection(int panel) {
    const int index = Selection(panel, NOUV_LISTE_RESEAU);
    int entry = -1;
    if (index < 0 || GetValueFromIndex(panel, NOUV_LISTE_RESEAU, index, &entry) < 0 || entry < 0 ||
        entry >= UDP_SETUP_MAX || UDPsetup[entry].unitId[0] == '\0') {
        MessagePopup(TitreErreurCommunication(), MsgAucunAppareilChoisi());
        return;
    }
    idxScope = entry;
    OuvrirPanelProg();
}

}  // namespace

DiscoveryOptions OptionsDecouverte() {
    if (gOptions) return *gOptions;
    DiscoveryOptions o;
    // Without a screen (the offscreen platform of test benches and scripted
    // runs) nothing goes onto the real network unless the bench says where.
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM"); qpa && std::strcmp(qpa, "offscreen") == 0)
        o.destination = "127.0.0.1";
    if (const char* a = std::getenv(kDiscoveryAddressEnv); a && *a) o.destination = a;
    if (const char* p = std::getenv(kDiscoveryPortEnv); p && *p) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end && *end == 0 && v > 0 && v < 65536) o.port = static_cast<uint16_t>(v);
    }
    return o;
}
void ReglerOptionsDecouverte(const DiscoveryOptions& options) {
    gOptions = options;
}
void OublierOptionsDecouverte() {
    gOptions.reset();
}
DiscoveryOutcome DerniereRecherche() {
    return gDerniereRecherche;
}
double AttenteAttribution() {
    return gAttenteAttribution;
}
void ReglerAttenteAttribution(double seconds) {
    gAttenteAttribution = seconds;
}

int CreatePanelNouveau() {
    // 1.
    SuspendTimerCallbacks();
    // 2.
    if (int old = Fenetre(); old > 0) Fermer(old);
    SuspendTimerCallbacks();
    const int panel = LoadPanel(0, kFichierUIR, PANEL_NOUVEAU);
    if (panel < 0) {
        ResumeTimerCallbacks();
        return panel;
    }
    FenPrinc[FenNouveau] = panel;
    ChangeLanguePanelNouveau(panel);
    // 3.
    char legende[CAPTION_PC_SIZE] = "";
    RechercheAddIP(legende);
    // 4.
    uint8_t pc[4];
    if (PremiereAdresseLegende(legende, pc)) {
        const PreRemplissage p = PreRemplissageAdresse(pc);
        for (int k = 0; k < 4; ++k)
            if (p.set[k]) SetCtrlVal(panel, kControlesAdresse[k], p.value[k]);
    }
    // 5.
    SetCtrlVal(panel, NOUV_ADRESSES_PC, legende);
    // 6.
    ListePing();
    // 7.
    typeCom = 0;
    if (Selection(panel, NOUV_LISTE_USB) >= 0) {
        typeCom = 1;
        DimmerAdresse(panel, 1);
    }
    // 8.
    InstallPopup(panel);
    SetActiveCtrl(panel, typeCom == 1 ? NOUV_LISTE_USB : NOUV_LISTE_RESEAU);
    // 9.
    if (PremConnect == 1) {
        PremConnect = 0;
        OuvrirAide();
    }
    return panel;
}

void ListePing() {
    const int panel = Fenetre();
    if (panel <= 0) return;
    // 1.
    SetWaitCursor(1);
    ClearListCtrl(panel, NOUV_LISTE_RESEAU);
    ClearListCtrl(panel, NOUV_LISTE_USB);
    ProcessDrawEvents();
    // 2.
    RechercheUSB(panel);
    // 3. The search ends at its deadline even under a flood of datagrams.
    gDerniereRecherche = RechercheReseau(UDPsetup, OptionsDecouverte());
    for (int i = 0; i < gDerniereRecherche.kept; ++i)
        InsertListItem(panel, NOUV_LISTE_RESEAU, -1, LibelleListeReseau(UDPsetup[i]).c_str(), i);
    // 4.
    AdresseDeSelection(panel);
    // 5.
    SetWaitCursor(0);
}

int NouveauAppareil(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case EVENT_VAL_CHANGED:
        if (control == NOUV_LISTE_RESEAU) AdresseDeSelection(panel);
        break;
    case EVENT_GOT_FOCUS:
        if ((control == NOUV_LISTE_USB || control == NOUV_LISTE_RESEAU) && Selection(panel, control) >= 0) {
            typeCom = control == NOUV_LISTE_USB ? 1 : 0;
            DimmerAdresse(panel, typeCom);
        }
        break;
    case EVENT_LEFT_DOUBLE_CLICK:
        if ((control == NOUV_LISTE_USB || control == NOUV_LISTE_RESEAU) && Selection(panel, control) >= 0) {
            typeCom = control == NOUV_LISTE_USB ? 1 : 0;
            DimmerAdresse(panel, typeCom);
            Creer(panel);
        }
        break;
    case EVENT_KEYPRESS: return 0;
    case EVENT_COMMIT:
        switch (control) {
        case NOUV_REFRESH: ListePing(); break;
        case NOUV_AIDE: OuvrirAide(); break;
        case NOUV_PROG_IP: ProgrammerSelection(panel); break;
        case NOUV_ANNULER: Fermer(panel); break;
        case NOUV_CREER: Creer(panel); break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}


// The instrument's network settings window.
#include "windows/maintenance/Reseau.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/DiscoveryDatagram.h"
#include "core/Langue.h"
#include "core/SetupDatabase.h"
#include "core/SetupRecord.h"
#include "link/Decouverte.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/net/adresses_pc.h"
#include "platform/net/ping.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "link/ProgramHooks.h"
#include "windows/common/Relabel.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"

// Set to 1 by BasculerAvance to dim the mask and gateway controls; CreatePanelNet resets it to 0
// and toggles it, so each new window opens with them dimmed.
int ModeAvance = 0;

namespace {

// Controls of the first to fourth byte, in that order; LireOctets and EcrireOctets index them 0 to
// 3.
constexpr int kAdresse[4] = {NET_IP1, NET_IP2, NET_IP3, NET_IP4};
constexpr int kMasque[4] = {NET_MASQUE1, NET_MASQUE2, NET_MASQUE3, NET_MASQUE4};
constexpr int kPasserelle[4] = {NET_PASSERELLE1, NET_PASSERELLE2, NET_PASSERELLE3, NET_PASSERELLE4};
// Dimmed while ModeAvance is 1.
constexpr int kAvances[] = {NET_LEGENDE_MASQUE,     NET_MASQUE1,     NET_MASQUE2,     NET_MASQUE3,     NET_MASQUE4,
                            NET_LEGENDE_PASSERELLE, NET_PASSERELLE1, NET_PASSERELLE2, NET_PASSERELLE3, NET_PASSERELLE4};

// ReglerReconnexionReseau keeps the tries at 1 or more and the pause at 0 or more; with 5 tries,
// Reconnecter pauses at most four times, about 4 s in all.
int gReconnexionEssais = 5;
double gReconnexionPause = 1.0;

// The view stops at the first NUL or at width, so a field filled to its full width is never read
// past.
std::string_view Champ(const char* field, size_t width) {
    return std::string_view(field, strnlen(field, width));
}

void LireOctets(int panel, const int (&controls)[4], uint8_t out[4]) {
    for (int k = 0; k < 4; ++k) {
        int v = 0;
        GetCtrlVal(panel, controls[k], &v);
        // Out-of-range values are clamped, not rejected: -3 gives 0 and 300 gives 255.
        out[k] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// A dotted setting of the instrument into four byte controls; a text that does
// not read as four bytes leaves zeros.
void EcrireOctets(int panel, const int (&controls)[4], std::string_view text) {
    uint8_t b[4] = {0, 0, 0, 0};
    ScanOctetsPointes(text, b);
    for (int k = 0; k < 4; ++k) SetCtrlVal(panel, controls[k], static_cast<int>(b[k]));
}

void CopierChamp(char* field, size_t width, const std::string& text) {
    // Zeroing the whole field, then copying at most width - 1 bytes, keeps it terminated; a longer
    // text is cut. The width must be at least 1.
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width - 1, text.size()));
}

// The first address byte gives the mask its class.
void MasqueParDefaut(int panel) {
    // Runs on each commit of the first byte and overwrites any mask already entered.
    int first = 0;
    GetCtrlVal(panel, NET_IP1, &first);
    uint8_t mask[4];
    ClassfulMask(static_cast<uint8_t>(first), mask);
    for (int k = 0; k < 4; ++k) SetCtrlVal(panel, kMasque[k], static_cast<int>(mask[k]));
}

// The fourth byte's range follows the third: 1-255 after 0, 0-254 after 255.
void BornerQuatriemeOctet(int panel) {
    int third = 0;
    GetCtrlVal(panel, NET_IP3, &third);
    // These are the bounds if PlageQuatriemeOctet leaves them unchanged. A fourth byte outside the
    // new range is pulled to its nearest end: third 0 and fourth 0 give 1.
    int minimum = 0, maximum = 255;
    PlageQuatriemeOctet(third, &minimum, &maximum);
    SetCtrlAttribute(panel, NET_IP4, ATTR_MIN_VALUE, minimum);
    SetCtrlAttribute(panel, NET_IP4, ATTR_MAX_VALUE, maximum);
    int fourth = 0;
    GetCtrlVal(panel, NET_IP4, &fourth);
    if (fourth < minimum) SetCtrlVal(panel, NET_IP4, minimum);
    if (fourth > maximum) SetCtrlVal(panel, NET_IP4, maximum);
}

void BasculerAvance(int panel) {
    ModeAvance = ModeAvance ? 0 : 1;
    // The caption arrow and the dimming both follow the new value of ModeAvance.
    const std::string caption = std::string(BoutonAvance()) + (ModeAvance ? " >>>" : " <<<");
    SetCtrlAttribute(panel, NET_AVANCE, ATTR_LABEL_TEXT, caption.c_str());
    for (int c : kAvances) SetCtrlAttribute(panel, c, ATTR_DIMMED, ModeAvance);
}

void FermerNet(int panel) {
    RemovePopup(panel);
    DiscardPanel(panel);
    // The slot is cleared only while it still names this panel, so CreatePanelNet loads a fresh
    // one next time.
    if (FenPrinc[FenNet].load() == panel) FenPrinc[FenNet] = 0;
}

}  // namespace

bool CompatibleAvecLePc(const uint8_t address[4], const uint8_t mask[4]) {
    // With no PC address known, any address passes.
    if (tIP_PC.pcCount <= 0) return true;
    for (int i = 0; i < tIP_PC.pcCount && i < PC_ADDRESS_MAX; ++i) {
        bool same = true;
        for (int k = 0; k < 4; ++k)
            if ((address[k] & mask[k]) != (tIP_PC.pcAddress[i][k] & mask[k])) same = false;
        if (same) return true;
    }
    return false;
}

namespace {

// Opens the command session at the instrument's new address. The instrument
// takes the address only once the previous session is closed, so the first
// tries may find nobody there.
int Reconnecter(const std::string& address) {
    // Rewrites the network resource name, raw socket on port 23, so later opens use the new
    // address.
    std::snprintf(RessourceName[0], sizeof RessourceName[0], "TCPIP0::%s::23::SOCKET", address.c_str());
    int rc = -1;
    // The first try is immediate and pauses come only between tries; rc keeps the last try's code.
    for (int essai = 0; essai < gReconnexionEssais; ++essai) {
        if (essai > 0) Delay(gReconnexionPause);
        rc = InitCom(RessourceName[0], &session);
        // An instrument in use has been reported by InitCom: trying again changes nothing.
        if (rc >= 0 || rc == kInitComInUse) break;
    }
    return rc;
}

void Valider(int panel) {
    // 1.
    uint8_t address[4], mask[4], gateway[4];
    LireOctets(panel, kAdresse, address);
    LireOctets(panel, kMasque, mask);
    LireOctets(panel, kPasserelle, gateway);
    // A rejected mask stops the validation before anything is read from or sent to the instrument.
    if (VerifSmReseau(mask) != 0) {
        MessagePopup(MsgErreur(), ErreurAdrSousReseau());
        return;
    }
    // 2.
    if (!CompatibleAvecLePc(address, mask)) {
        const int answer =
            GenericMessagePopup(MsgErreur(), ErreurAdrPCMasque(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                VAL_GENERIC_POPUP_BTN2, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        // Only the first button (Yes) goes on; closing or No leaves everything unchanged.
        if (answer != VAL_GENERIC_POPUP_BTN1) return;
    }
    // 3. The stored address is compared as four bytes: "192.168.000.100" is the
    // same address as "192.168.0.100".
    const std::string addressText = TexteOctetsPointes(address);
    uint8_t current[4];
    // A stored address that does not parse counts as changed, so the ping still runs.
    const bool known = ScanOctetsPointes(Champ(data.ipAddress, sizeof data.ipAddress), current);
    const bool changed = !known || std::memcmp(current, address, 4) != 0;
    // An unchanged address is not pinged, since the instrument itself would answer.
    if (changed) {
        int answered = 0;
        InetPing(addressText.c_str(), &answered, 100);
        if (answered) {
            MessagePopup(TitreErreurCommunication(), MsgIPexistante());
            return;
        }
    }
    // Only a network link loses its session when the address changes; over USB the link stays as
    // it is.
    const bool network = DialUSB.load() == 0;
    // 4.
    if (network) {
        SetWaitCursor(1);
        FermerAffichageTrace();
        // The display and the HTTP session talk to the old address, so they are stopped first.
        if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
        CnxHttp = 0;
    }
    // 5.
    data.networkFlag = 0;
    CopierChamp(data.ipAddress, sizeof data.ipAddress, addressText);
    std::memcpy(Setup.ipBytes, address, 4);
    // 6.
    bool sent = true;
    {
        DialComGuard token;
        // Each write is made before `&& sent` is evaluated, so all three settings go out even
        // after one fails; sent ends false if any failed.
        sent = AdresseIP(session, data.ipAddress) >= 0;
        CopierChamp(data.networkMask, sizeof data.networkMask, TexteOctetsPointes(mask));
        sent = MasqueReseau(session, data.networkMask) >= 0 && sent;
        CopierChamp(data.gatewayAddress, sizeof data.gatewayAddress, TexteOctetsPointes(gateway));
        sent = PasserelleReseau(session, data.gatewayAddress) >= 0 && sent;
    }
    // 8 comes first: the window never stays over a closed session.
    FermerNet(panel);
    // 7.
    if (!network) {
        if (!sent) EchecEchange(TitreErreurCommunication(), MsgErreurPasDeCommunication());
        // Over USB the session is still valid, so the scope is refreshed on it.
        DialComGuard token;
        MAJ_controleScope();
        return;
    }
    // The instrument takes the new address only once this session is closed.
    CloseComm(&session, 1);
    Delay(0.1);
    const int rc = Reconnecter(addressText);
    if (rc < 0) {
        SetWaitCursor(0);
        // No message for an instrument in use, which InitCom has already reported.
        if (rc != kInitComInUse) EchecEchange(TitreErreurCommunication(), MsgErreurPasDeCommunication());
        // Back to the instrument list: the windows of the old connection go with it,
        // and the entry keeps the new address.
        if (Hooks().closeProgram) Hooks().closeProgram(0);
        // Saved after the program is closed, so the entry keeps the new address for the list.
        if (Hooks().saveInstrumentEntry) Hooks().saveInstrumentEntry();
        if (Hooks().showInstrumentList) Hooks().showInstrumentList();
        return;
    }
    // Reconnected: the display restarts and the scope is refreshed under the token.
    LancerAffichageTrace();
    {
        DialComGuard token;
        MAJ_controleScope();
    }
    SetWaitCursor(0);
}

}  // namespace

int VerifSmReseau(const uint8_t mask[4]) {
    static const uint8_t kBytes[] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
    for (int k = 0; k < 4; ++k) {
        bool allowed = false;
        for (uint8_t b : kBytes)
            if (mask[k] == b) allowed = true;
        if (!allowed) return 1;
        if (k > 0 && mask[k] > mask[k - 1]) return 1;
    }
    return 0;
}

void ReglerReconnexionReseau(int tries, double pauseSeconds) {
    gReconnexionEssais = tries < 1 ? 1 : tries;
    gReconnexionPause = pauseSeconds < 0 ? 0 : pauseSeconds;
}

// A window already open is returned as it is, without being filled again.
int CreatePanelNet() {
    if (const int open = FenPrinc[FenNet].load(); open > 0) return open;
    // 1.
    const int panel = LoadPanel(0, kFichierUIR, PANEL_NET);
    if (panel < 0) return panel;
    FenPrinc[FenNet] = panel;
    ChangeLanguePanelNet(panel);
    // 2.
    EcrireOctets(panel, kAdresse, Champ(data.ipAddress, sizeof data.ipAddress));
    EcrireOctets(panel, kMasque, Champ(data.networkMask, sizeof data.networkMask));
    EcrireOctets(panel, kPasserelle, Champ(data.gatewayAddress, sizeof data.gatewayAddress));
    SetCtrlVal(panel, NET_MAC, std::string(Champ(Setup.macAddress, sizeof Setup.macAddress)).c_str());
    // 3. The window opens with the mask and gateway dimmed.
    BornerQuatriemeOctet(panel);
    ModeAvance = 0;
    BasculerAvance(panel);
    // 4.
    char legende[CAPTION_PC_SIZE] = "";
    // Fills the caption with the PC's addresses, which CompatibleAvecLePc compares against in
    // Valider.
    RechercheAddIP(legende);
    SetCtrlVal(panel, NET_ADRESSES_PC, legende);
    // The Tools menu shows it as a popup.
    InstallPopup(panel);
    return panel;
}

int ConfigNet(int panel, int control, int event, void*, int, int) {
    // Only commit events act; timer or mouse events are ignored.
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case NET_AVANCE: BasculerAvance(panel); break;
    case NET_IP1: MasqueParDefaut(panel); break;
    case NET_IP3: BornerQuatriemeOctet(panel); break;
    case NET_FERMER: FermerNet(panel); break;
    case NET_OK: Valider(panel); break;
    default: break;
    }
    return 0;
}


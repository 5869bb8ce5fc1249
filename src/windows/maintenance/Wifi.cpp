// The Wi-Fi configuration window and its signal-level box.
#include "windows/maintenance/Wifi.h"
#include "core/NameCase.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Langue.h"
#include "core/LangueMaintenance.h"
#include "core/SetupDatabase.h"
#include "core/SetupRecord.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "link/ProgramHooks.h"
#include "windows/common/Relabel.h"
#include "windows/maintenance/LiaisonMaintenance.h"
#include "windows/maintenance/TransfertsBloc.h"

// Zero-filled until CreatePanelWIFI copies in records 3 and 8 after both read whole; Programmer
// rebuilds 3, 8 and 9 from the window before sending them.
uint8_t TabRecord3[kWifiRecordBuffer] = {};
uint8_t TabRecord4[kWifiRecordBuffer] = {};
uint8_t TabRecord8[kWifiRecordBuffer] = {};
uint8_t TabRecord9[kWifiRecordBuffer] = {};
// Modifie sets one flag. CreatePanelWIFI and a successful Programmer clear all three. PasserEnWifi
// offers to program only when ModifProg or ModifKey is set, so a default request alone does not
// prompt.
int ModifProg = 0, ModifKey = 0, ModifDefaut = 0;

namespace {

// The Wi-Fi model's name, offered as the default network name.
constexpr const char* kNomModeleWifi = "ZRN40WL";
// One buffer carries the network name to WifiScan and receives its reply; strnlen later caps the
// shown reply at this many characters.
constexpr size_t kScanBuffer = 5000;
constexpr int kLevelBars = 5;
constexpr int kGreen = 0x00A000;

// The key boxes never show the stored key: a row of bullets stands in for it.
std::string Masque() {
    std::string s;
    // Always 65 copies of the same three-byte sequence, whatever the stored key's length, so the
    // boxes reveal nothing about it.
    for (int i = 0; i < 65; ++i) s += "\xE2\x80\xA2";
    return s;
}

// Parallel tables: entry i gives the list value and its text. ChoisirType re-inserts entries 2 and
// 3 and relies on entries 0 and 1 staying in the list.
const int kSecuriteItems[4] = {kSecuriteAucune, kSecuriteWep, kSecuriteWpa, kSecuriteWpa2};
const char* const kSecuriteTextes[4] = {"None", "WEP", "WPA", "WPA2/802.11i"};

int Valeur(int panel, int control) {
    // Starts at 0, which is what the caller gets if the read leaves it unset.
    int v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

std::string Texte(int panel, int control) {
    std::string s;
    GetCtrlValString(panel, control, &s);
    return s;
}

void Dimmer(int panel, int control, bool dimmed) {
    SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed ? 1 : 0);
}

// Any edit undims the program button; only a successful Programmer dims it again.
void Modifie(int panel, int* flag) {
    *flag = 1;
    Dimmer(panel, WIFI_PROGRAMMER, false);
}

// The limits are two hex digits per character: WEP64 allows 5 characters or 10 digits, WEP128 13
// or 26. Any other cipher leaves the limits unchanged.
void ChoisirChiffrement(int panel) {
    const int cipher = Valeur(panel, WIFI_CHIFFREMENT);
    if (cipher == kCipherWep64) {
        SetCtrlAttribute(panel, WIFI_CLE_HEXA, ATTR_MAX_ENTRY_LENGTH, 10);
        SetCtrlAttribute(panel, WIFI_CLE_CARACTERES, ATTR_MAX_ENTRY_LENGTH, 5);
    } else if (cipher == kCipherWep128) {
        SetCtrlAttribute(panel, WIFI_CLE_HEXA, ATTR_MAX_ENTRY_LENGTH, 26);
        SetCtrlAttribute(panel, WIFI_CLE_CARACTERES, ATTR_MAX_ENTRY_LENGTH, 13);
    }
    Modifie(panel, &ModifProg);
}

// Rebuilds the cipher list from scratch. WEP enables the key controls and dims the phrase; WPA and
// WPA2 force the option on, dim it and the WEP key controls, and enable the phrase. Any other
// value dims every control from WIFI_OPTION to WIFI_PHRASE (9 to 14) and leaves the cipher list
// empty.
void ChoisirSecurite(int panel) {
    const int security = Valeur(panel, WIFI_SECURITE);
    ClearListCtrl(panel, WIFI_CHIFFREMENT);
    std::vector<int> ciphers;
    switch (security) {
    case kSecuriteWep:
        for (int c : {WIFI_OPTION, WIFI_CHIFFREMENT, WIFI_CLE_CARACTERES, WIFI_INDEX_CLE, WIFI_CLE_HEXA})
            Dimmer(panel, c, false);
        Dimmer(panel, WIFI_PHRASE, true);
        ciphers = {kCipherWep64, kCipherWep128};
        break;
    case kSecuriteWpa:
    case kSecuriteWpa2:
        SetCtrlVal(panel, WIFI_OPTION, 1);
        Dimmer(panel, WIFI_OPTION, true);
        Dimmer(panel, WIFI_CHIFFREMENT, false);
        Dimmer(panel, WIFI_PHRASE, false);
        for (int c : {WIFI_CLE_CARACTERES, WIFI_INDEX_CLE, WIFI_CLE_HEXA}) Dimmer(panel, c, true);
        ciphers = security == kSecuriteWpa
                      ? std::vector<int>{kCipherTkip, kCipherTkipWep}
                      : std::vector<int>{kCipherTkip, kCipherTkipWep, kCipherCcmp, kCipherCcmpWep, kCipherCcmpTkip};
        break;
    default:
        for (int c = WIFI_OPTION; c <= WIFI_PHRASE; ++c) Dimmer(panel, c, true);
        break;
    }
    for (int c : ciphers) InsertListItem(panel, WIFI_CHIFFREMENT, -1, WifiCipherText(c), c);
    // WPA2 preselects CCMP. For WEP, ChoisirChiffrement then sets the key lengths for whichever
    // cipher the list now shows.
    if (security == kSecuriteWpa2) SetCtrlVal(panel, WIFI_CHIFFREMENT, static_cast<int>(kCipherCcmp));
    Modifie(panel, &ModifProg);
    if (security == kSecuriteWep) ChoisirChiffrement(panel);
}

// Network type 0 offers every security, type 1 only none and WEP.
void ChoisirType(int panel, int type) {
    // The two type buttons act as a pair: exactly one is set.
    SetCtrlVal(panel, WIFI_TYPE_1, type == 0 ? 1 : 0);
    SetCtrlVal(panel, WIFI_TYPE_2, type == 0 ? 0 : 1);
    const int security = Valeur(panel, WIFI_SECURITE);
    int count = 0;
    GetNumListItems(panel, WIFI_SECURITE, &count);
    // Keeps only the first two items. Type 0 re-adds WPA and WPA2 and restores the previous
    // choice. Type 1 with WPA or WPA2 selected falls back to none, while WEP stays selected.
    if (count > 2) DeleteListItem(panel, WIFI_SECURITE, 2, count - 2);
    if (type == 0) {
        for (int i = 2; i < 4; ++i) InsertListItem(panel, WIFI_SECURITE, -1, kSecuriteTextes[i], kSecuriteItems[i]);
        SetCtrlVal(panel, WIFI_SECURITE, security);
    } else if (security >= kSecuriteWpa) {
        SetCtrlVal(panel, WIFI_SECURITE, static_cast<int>(kSecuriteAucune));
    }
    ChoisirSecurite(panel);
}

// The character key shown as hexadecimal digits, two per character.
void CaracteresVersHexa(int panel) {
    // Example: "AB" becomes "4142". A non-printable character is skipped, so the digits can be
    // fewer than twice the text's length.
    const std::string text = Texte(panel, WIFI_CLE_CARACTERES);
    std::string hex;
    char pair[3];
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) continue;  // printable ASCII only
        std::snprintf(pair, sizeof pair, "%02X", c);
        hex += pair;
    }
    SetCtrlVal(panel, WIFI_CLE_HEXA, hex);
}

// Hexadecimal digits kept as upper case, anything else dropped; each whole pair
// shows as one character where it is printable.
void HexaVersCaracteres(int panel) {
    // Example: typing "4a 6" rewrites the box as "4A6". The pair "4A" shows as 'J', and the
    // unpaired trailing '6' shows nothing. A pair such as "01" shows as '.'.
    const std::string typed = Texte(panel, WIFI_CLE_HEXA);
    std::string hex;
    for (char c : typed)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += AsciiUpper(c);
    // The hex box is written back only when filtering changed it.
    if (hex != typed) SetCtrlVal(panel, WIFI_CLE_HEXA, hex);
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int v = hextoi(hex[i]) * 16 + hextoi(hex[i + 1]);
        text += v >= 0x20 && v <= 0x7E ? static_cast<char>(v) : '.';
    }
    SetCtrlVal(panel, WIFI_CLE_CARACTERES, text);
}

void FermerFenetreWifi(int panel, bool monitorOff) {
    // Monitor mode is turned off under DialCom before the window goes. The slot is cleared only if
    // it still names this panel.
    if (monitorOff) {
        DialComGuard token;
        WifiMonitor(session, 0);
    }
    RemovePopup(panel);
    DiscardPanel(panel);
    if (FenPrinc[FenWifi].load() == panel) FenPrinc[FenWifi] = 0;
}

// Writes one record's text under its key, then the module's pause.
bool EcrireRecord(const char* key, const uint8_t* record, int length) {
    char text[kWifiTextBuffer] = {};
    // A negative length means the record could not be framed; nothing is sent.
    const int n = ConstruireTrameMatchPort(record, length, kWifiRecordType, text, sizeof text);
    if (n < 0) return false;
    const bool ok = WifiSetConf(session, key, text, static_cast<size_t>(n)) >= 0;
    // The pause follows every write, even a refused one.
    Delay(PauseRecordWifi());
    return ok;
}

// The program button. True when every write and the programming were accepted.
bool Programmer(int panel) {
    const int security = Valeur(panel, WIFI_SECURITE);
    const int cipher = Valeur(panel, WIFI_CHIFFREMENT);
    // 1. The key is checked before anything is sent.
    uint8_t key[kWifiRecordBytes];
    size_t keyLength = 0;
    // The key is sent only when it was edited and the security is not none; otherwise record 9 on
    // the module is left as it was.
    const bool writeKey = ModifKey && security != kSecuriteAucune;
    if (writeKey && security == kSecuriteWep) {
        if (!CleWepValide(cipher, Texte(panel, WIFI_CLE_HEXA), key, &keyLength)) {
            MessagePopup(MsgErreur(), CleWEPWifi());
            return false;
        }
    } else if (writeKey) {
        const std::string phrase = Texte(panel, WIFI_PHRASE);
        if (!PhraseSecreteValide(phrase)) {
            MessagePopup(MsgErreur(), PhraseSecreteWifi());
            return false;
        }
        // The phrase is copied with its terminating zero, so "secret12" gives a length of 9.
        std::memcpy(key, phrase.c_str(), phrase.size() + 1);  // with its terminating NUL
        keyLength = phrase.size() + 1;
    }
    // 2.
    WifiSettings s;
    // Settings are taken from the controls. The name is cut to kWifiSsidMax, and a key index
    // outside 1 to 4, such as 0, becomes 1.
    s.ssid = Texte(panel, WIFI_SSID);
    if (s.ssid.size() > kWifiSsidMax) s.ssid.resize(kWifiSsidMax);
    s.networkType = Valeur(panel, WIFI_TYPE_2) ? 1 : 0;
    s.security = security;
    s.option = Valeur(panel, WIFI_OPTION) != 0;
    s.cipher = cipher;
    s.keyIndex = Valeur(panel, WIFI_INDEX_CLE);
    if (s.keyIndex < 1 || s.keyIndex > 4) s.keyIndex = 1;
    SetWaitCursor(1);
    // Record 3 is built from the setup's MAC address and record 8 from the settings. If record 8
    // cannot be built, nothing is written, but the monitor toggle below still runs.
    EcrireMacRecord3(Setup.macAddress, TabRecord3);
    const bool recordOk = EcrireRecord8(s, TabRecord8);
    bool ok = recordOk;
    {
        // 3.
        DialComGuard token;
        // The order is S0 (only after ChoisirDefaut), S3, S8, S9, then the programming. Each step
        // runs only if every earlier one succeeded.
        if (ok && ModifDefaut) {
            const std::string text = TexteDefautMatchPort();
            ok = WifiSetConf(session, "S0", text.data(), text.size()) >= 0;
            Delay(PauseRecordWifi());
        }
        if (ok) ok = EcrireRecord("S3", TabRecord3, kWifiRecordBytes);
        if (ok) ok = EcrireRecord("S8", TabRecord8, kWifiRecordBytes);
        // 4. Record 9 is cleared first, so that no byte of a longer key stays behind.
        if (ok && writeKey) {
            EcrireCleRecord9(key, keyLength, TabRecord9);
            ok = EcrireRecord("S9", TabRecord9, kWifiRecordBytes);
        }
        // 5.
        if (ok) ok = WifiProg(session) >= 0;
        // Monitor mode is turned off and on again whatever the outcome, so the open window stays
        // in monitor mode.
        WifiMonitor(session, 0);
        WifiMonitor(session, 1);
    }
    SetWaitCursor(0);
    if (!ok) {
        // The edits stay, so that the user may program them again.
        EchecEchange(MsgErreur(), EchecProgWifi());
        return false;
    }
    ModifProg = ModifKey = ModifDefaut = 0;
    Dimmer(panel, WIFI_PROGRAMMER, true);
    // 6.
    MessagePopup(MsgInformation(), FinProgWifi());
    return true;
}

void TesterPointAcces() {
    // The window's panel is read from its slot, not passed in. An empty name does nothing,
    // silently.
    const int panel = FenPrinc[FenWifi].load();
    // 1.
    const std::string name = Texte(panel, WIFI_SSID);
    if (name.empty()) return;
    if (!NomReseauSur(name)) {
        MessagePopup(MsgErreur(), NomReseauWifi());
        return;
    }
    std::vector<char> buffer(kScanBuffer + 1, 0);
    // The name goes at the start of a zero-filled buffer that WifiScan then overwrites with its
    // reply.
    std::memcpy(buffer.data(), name.c_str(), name.size());
    // 2.
    SetWaitCursor(1);
    ViStatus status;
    {
        DialComGuard token;
        status = WifiScan(session, buffer.data(), buffer.size());
        // Flushes the link while DialCom is still held.
        ViderLiaison(session);
    }
    SetWaitCursor(0);
    // 3.
    if (status < 0) {
        MessagePopup("WiFi", ScanWifi());
        return;
    }
    // 4.
    if (int old = FenPrinc[FenNiveauWifi].load(); old > 0) NiveauWifi(old, NIVEAU_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    const int level = LoadPanel(0, kFichierUIR, PANEL_NIVEAU_WIFI);
    if (level < 0) return;
    FenPrinc[FenNiveauWifi] = level;
    SetCtrlAttribute(level, NIVEAU_QUITTER, ATTR_LABEL_TEXT, BoutonQuitter());
    const size_t length = strnlen(buffer.data(), kScanBuffer);
    ResetTextBox(level, NIVEAU_REPONSE, std::string(buffer.data(), length).c_str());
    int best = 0;
    // The bar count comes from the best level in the reply; when none is found all bars stay off.
    // With 3 bars, controls 4 to 6 are on and 7 to 8 are off.
    const int bars = MeilleurNiveauScan(buffer.data(), length, &best) ? BarresNiveauWifi(best) : 0;
    for (int i = 0; i < kLevelBars; ++i) {
        SetCtrlAttribute(level, NIVEAU_BARRE_1 + i, ATTR_ON_COLOR, kGreen);
        SetCtrlVal(level, NIVEAU_BARRE_1 + i, i < bars ? 1 : 0);
    }
    InstallPopup(level);
}

void ChoisirDefaut(int panel) {
    // Type 1 keeps WEP selectable, so the security is set back to none explicitly before its
    // controls are re-dimmed. ModifDefaut makes the next Programmer send S0 first.
    SetCtrlVal(panel, WIFI_SSID, kNomModeleWifi);
    ChoisirType(panel, 1);
    SetCtrlVal(panel, WIFI_SECURITE, static_cast<int>(kSecuriteAucune));
    ChoisirSecurite(panel);
    Modifie(panel, &ModifDefaut);
}

void PasserEnWifi(int panel) {
    // 1.
    if (ModifProg || ModifKey) {
        // Yes programs first and stops here if programming fails; No switches without programming;
        // Cancel and the popup's default escape stop.
        const int answer =
            GenericMessagePopup(MsgAttention(), ReProgWifi(), MsgOui(), MsgNon(), MsgAnnuler(), nullptr, 0, 0,
                                VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN3);
        if (answer == VAL_GENERIC_POPUP_BTN3) return;
        if (answer == VAL_GENERIC_POPUP_BTN1 && !Programmer(panel)) return;
    }
    // 2.
    SetWaitCursor(1);
    // The window closes with monitor mode off before the instrument is stopped, released and
    // switched to Wi-Fi.
    FermerFenetreWifi(panel, true);
    // 3.
    ViStatus answered;
    {
        DialComGuard token;
        if (data.stopped == 0) RunStop(session, 1);
        EcrireLibererInstrument(session);
        WifiActive(session, 1);
        Delay(PauseActivationWifi());
        answered = AttendreIdentificationApresWifi(session);
    }
    // A failed identification is reported, but the program is still closed and the connection list
    // is still offered.
    if (answered < 0) EchecEchange(MsgErreur(), EchecActivWifi());
    // 4.
    if (Hooks().closeProgram) Hooks().closeProgram(0);
    if (Hooks().connectThroughList) Hooks().connectThroughList(0);
    // 5.
    if (CnxEthernet.load() == 1 && DialWiFi.load() == 0) MessagePopup(MsgErreur(), ReseauWifi());
    SetWaitCursor(0);
}

// Reads one record ("G3", "G8") into `record`; true only for a whole record.
bool LireRecord(const char* key, uint8_t record[kWifiRecordBuffer]) {
    char text[kWifiReadBuffer + 1];
    size_t length = 0;
    if (LireTexteRecordWifi(session, key, text, sizeof text, &length) < 0 || length == 0) return false;
    uint8_t decoded[kWifiRecordBuffer] = {};
    int type = 0;
    if (ExtraireDataTrameMatchPort(text, length, decoded, kWifiRecordBytes, &type) != kWifiRecordBytes) return false;
    std::memcpy(record, decoded, kWifiRecordBuffer);
    return true;
}

void Remplir(int panel) {
    // The order matters: the type rebuilds the security list before the security is set, and the
    // security rebuilds the cipher list before the cipher is set. A cipher of 0 is skipped.
    const WifiSettings s = LireRecord8(TabRecord8);
    SetCtrlVal(panel, WIFI_SSID, s.ssid);
    ChoisirType(panel, s.networkType);
    SetCtrlVal(panel, WIFI_SECURITE, s.security);
    ChoisirSecurite(panel);
    SetCtrlVal(panel, WIFI_OPTION, s.option ? 1 : 0);
    if (s.cipher != 0 && SetCtrlVal(panel, WIFI_CHIFFREMENT, s.cipher) >= 0 && s.security == kSecuriteWep)
        ChoisirChiffrement(panel);
    const std::string masque = Masque();
    SetCtrlVal(panel, WIFI_CLE_CARACTERES, masque);
    SetCtrlVal(panel, WIFI_CLE_HEXA, masque);
    SetCtrlVal(panel, WIFI_PHRASE, masque);
    SetCtrlAttribute(panel, WIFI_PHRASE, ATTR_MAX_ENTRY_LENGTH, kWifiPassPhraseMax);
    SetCtrlVal(panel, WIFI_INDEX_CLE, s.keyIndex);
}

}  // namespace

int CreatePanelWIFI() {
    // Only one Wi-Fi window is kept; when it is already open, its panel is returned.
    if (FenPrinc[FenWifi].load() > 0) return FenPrinc[FenWifi].load();
    // 1.
    auto token = std::make_unique<DialComGuard>();
    AfficherMessage(FenPrinc[FenCtrl].load(), MsgAttente(), MessageWifi());
    SetWaitCursor(1);
    // 2. and 3. A record is used only when its text decoded to a whole record.
    bool ok = WifiMonitor(session, 1) >= 0;
    // Both records are read into locals, so TabRecord3 and TabRecord8 change only when both read
    // whole.
    uint8_t record3[kWifiRecordBuffer], record8[kWifiRecordBuffer];
    if (ok) ok = LireRecord("G3", record3);
    if (ok) ok = LireRecord("G8", record8);
    if (!ok) {
        WifiMonitor(session, 0);
        token.reset();  // the message waits for the user, the link does not
        EffacerMessage();
        SetWaitCursor(0);
        EchecEchange(MsgErreur(), EchecLectureWifi());
        return 0;
    }
    std::memcpy(TabRecord3, record3, sizeof TabRecord3);
    std::memcpy(TabRecord8, record8, sizeof TabRecord8);
    EffacerMessage();
    // 4.
    const int panel = LoadPanel(0, kFichierUIR, PANEL_WIFI);
    if (panel < 0) {
        WifiMonitor(session, 0);
        SetWaitCursor(0);
        return 0;
    }
    FenPrinc[FenWifi] = panel;
    ChangeLanguePanelWifi(panel);
    const std::string address =
        "IP address: " + std::string(data.ipAddress, strnlen(data.ipAddress, sizeof data.ipAddress));
    SetCtrlVal(panel, WIFI_ADRESSE, address);
    InstallPopup(panel);
    // 5.
    Remplir(panel);
    // 6. Monitor mode stays on while the window is open.
    ModifProg = ModifKey = ModifDefaut = 0;
    Dimmer(panel, WIFI_PROGRAMMER, true);
    SetWaitCursor(0);
    return panel;
}

int ConfigWifi(int panel, int control, int event, void*, int, int) {
    // Text edits set a flag on each change. The two key boxes mirror each other, and each update
    // rewrites the other box.
    if (event == EVENT_VAL_CHANGED) {
        switch (control) {
        case WIFI_SSID: Modifie(panel, &ModifProg); break;
        case WIFI_CLE_CARACTERES:
            Modifie(panel, &ModifKey);
            CaracteresVersHexa(panel);
            break;
        case WIFI_CLE_HEXA:
            Modifie(panel, &ModifKey);
            HexaVersCaracteres(panel);
            break;
        case WIFI_PHRASE: Modifie(panel, &ModifKey); break;
        default: break;
        }
        return 0;
    }
    // Buttons and rings act on commit only.
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case WIFI_QUITTER: FermerFenetreWifi(panel, true); break;
    case WIFI_TYPE_1: ChoisirType(panel, 0); break;
    case WIFI_TYPE_2: ChoisirType(panel, 1); break;
    case WIFI_SECURITE: ChoisirSecurite(panel); break;
    case WIFI_OPTION:
    case WIFI_INDEX_CLE: Modifie(panel, &ModifProg); break;
    case WIFI_CHIFFREMENT: ChoisirChiffrement(panel); break;
    case WIFI_DEFAUT: ChoisirDefaut(panel); break;
    case WIFI_PROGRAMMER: Programmer(panel); break;
    case WIFI_TEST_POINT_ACCES: TesterPointAcces(); break;
    case WIFI_ACTIVER: PasserEnWifi(panel); break;
    default: break;
    }
    return 0;
}

int NiveauWifi(int panel, int control, int event, void*, int, int) {
    // Only the Quitter commit closes the box. TesterPointAcces also calls this callback directly
    // to discard an earlier box.
    if (event != EVENT_COMMIT || control != NIVEAU_QUITTER) return 0;
    RemovePopup(panel);
    DiscardPanel(panel);
    if (FenPrinc[FenNiveauWifi].load() == panel) FenPrinc[FenNiveauWifi] = 0;
    return 0;
}


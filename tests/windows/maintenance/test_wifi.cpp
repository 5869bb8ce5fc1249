// The Wi-Fi window at a simulated ZRN40WL: reading the module, the edit rules,
// programming (keys, pass phrases, the module's refusals), the access-point
// test and the switch to Wi-Fi with the reconnection.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>

#include "core/WifiRecords.h"
#include "link/ProgAveugle.h"
#include "maintenance_fixture.h"
#include "windows/maintenance/LiaisonMaintenance.h"

using namespace maintest;

namespace {

// Builds the framed text of one Wi-Fi record in a zeroed buffer and keeps exactly the n characters
// the framing call reports.
std::string Framed(const uint8_t* record) {
    char text[kWifiTextBuffer] = {};
    const int n = ConstruireTrameMatchPort(record, kWifiRecordBytes, kWifiRecordType, text, sizeof text);
    return std::string(text, static_cast<size_t>(n));
}

// Wraps key and text in a definite-length block: '#', the number of digits in the length, the
// length, then "key\ntext". For key "S8" and a 10-character text the value holds 13 characters,
// giving "#213". The leading *CLS and the trailing SYST:ERR? make the reply to this command the
// error queue alone.
std::string SetCommand(const std::string& key, const std::string& text) {
    const std::string value = key + "\n" + text;
    const std::string length = std::to_string(value.size());
    return "*CLS\r:SYST:COMM:WIFI:SET #" + std::to_string(length.size()) + length + value + "\rSYST:ERR?\r";
}

SimConfig Wl() {
    SimConfig c;
    c.model = SimModel::ZRN40WL;
    c.serial = "ZR40WL01";
    c.ipAddress = "127.000.000.001";
    return c;
}

bool Dimmed(int panel, int control) {
    int d = 0;
    GetCtrlAttribute(panel, control, ATTR_DIMMED, &d);
    return d != 0;
}

class WifiWindow : public MaintenanceAtSim {
protected:
    // Shortens both Wi-Fi pauses so the tests do not wait. TearDown puts back 5.0 and 0.3 before
    // the base fixture tears down.
    void SetUp() override {
        MaintenanceAtSim::SetUp();
        ReglerPausesWifi(0.05, 0.0);
    }
    void TearDown() override {
        ReglerPausesWifi(5.0, 0.3);
        MaintenanceAtSim::TearDown();
    }
    // Puts settings into the module's record 8 as another program left them.
    void PresetRecord8(const WifiSettings& s) {
        // Starts from the module's current record 8, so bytes EcrireRecord8 leaves alone keep
        // their values. The record is then sent with the same SET command the program uses, and
        // only a "0,No error" reply is accepted.
        const SimWifiModule m = scope->wifiModule();
        SimWifiModule::Record r8 = m.record(8);
        ASSERT_TRUE(EcrireRecord8(s, r8.data()));
        ASSERT_EQ(scope->feed(SetCommand("S8", Framed(r8.data()))), "0,No error\n\r");
    }
    // The window's handle is read from FenPrinc[FenWifi], which stays 0 when the window did not
    // open.
    int Open() {
        CreatePanelWIFI();
        return FenPrinc[FenWifi].load();
    }
    SimWifiModule::Record Record(int n) const { return scope->wifiModule().record(n); }
};

TEST_F(WifiWindow, OpensOnTheModulesSettingsAndLeavesACleanLink) {
    Connect(Wl(), "127.0.0.1");
    // The instrument sends bytes after the record's text; none may reach the next query.
    scope->updateFaults([](SimFaults& f) { f.wifi.readTrailingBytes = 5; });
    const int p = Open();
    ASSERT_GT(p, 0);
    // Opening on the module's own settings raises no popup.
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(uitest::Text(p, WIFI_SSID), "ZRN40WL");
    EXPECT_EQ(uitest::Value(p, WIFI_TYPE_1), 0);
    EXPECT_EQ(uitest::Value(p, WIFI_TYPE_2), 1);
    EXPECT_EQ(uitest::Value(p, WIFI_SECURITE), kSecuriteAucune);
    EXPECT_EQ(uitest::Text(p, WIFI_ADRESSE), "IP address: 127.000.000.001");
    // Nothing has been edited yet, so Programmer is dimmed, and with no security every key and
    // phrase box is dimmed as well.
    EXPECT_TRUE(Dimmed(p, WIFI_PROGRAMMER));
    for (int c : {WIFI_OPTION, WIFI_CHIFFREMENT, WIFI_CLE_CARACTERES, WIFI_INDEX_CLE, WIFI_CLE_HEXA, WIFI_PHRASE})
        EXPECT_TRUE(Dimmed(p, c)) << c;
    // The pass-phrase box never shows the module's text, only bullets.
    EXPECT_EQ(uitest::Text(p, WIFI_PHRASE).find("ZRN"), std::string::npos);
    // Each box shows a row of whole bullets as long as the box takes: 13 and
    // 26 for the keys, 63 for the pass phrase.
    auto bullets = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "\xE2\x80\xA2";
        return s;
    };
    EXPECT_EQ(uitest::Text(p, WIFI_CLE_CARACTERES), bullets(13));
    EXPECT_EQ(uitest::Text(p, WIFI_CLE_HEXA), bullets(26));
    EXPECT_EQ(uitest::Text(p, WIFI_PHRASE), bullets(63));
    EXPECT_TRUE(scope->wifiModule().monitor()) << "monitor mode stays on while the window is open";
    // Opening leaves no communication token held.
    EXPECT_EQ(DialCom.load(), 0);
    {
        // A normal query after the window's reads still answers correctly, so none of the five
        // trailing bytes was left on the link.
        DialComGuard token;
        char address[16] = {};
        EXPECT_GE(GetAdresseIP(session, address), 0);
        EXPECT_STREQ(address, "127.000.000.001");
    }
    // Quitting clears the window's handle and turns monitor mode off again.
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
    EXPECT_EQ(FenPrinc[FenWifi].load(), 0);
    EXPECT_FALSE(scope->wifiModule().monitor());
}

TEST_F(WifiWindow, ARecordThatDoesNotReadOpensNothing) {
    Connect(Wl(), "127.0.0.1");
    // With no reply to the record 8 read, CreatePanelWIFI returns 0 after the error popup, and it
    // leaves monitor mode off and the token free.
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {":SYST:COMM:WIFI:GET? \"G8\""}; });
    uitest::AnswerNextPopup(1);
    EXPECT_EQ(CreatePanelWIFI(), 0);
    EXPECT_EQ(FenPrinc[FenWifi].load(), 0);
    EXPECT_TRUE(PopupSeen("ERROR !", "The WiFi settings could not be read from the oscilloscope."));
    EXPECT_FALSE(scope->wifiModule().monitor());
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(WifiWindow, EditRules) {
    Connect(Wl(), "127.0.0.1");
    WifiSettings s;
    s.ssid = "Lab";
    s.networkType = 0;
    s.security = kSecuriteWpa2;
    s.cipher = kCipherTkipWep;  // class 3, sub-code 1
    PresetRecord8(s);
    const int p = Open();
    ASSERT_GT(p, 0);
    EXPECT_EQ(uitest::Text(p, WIFI_CHIFFREMENT), "TKIP+WEP");
    EXPECT_EQ(uitest::Value(p, WIFI_SECURITE), kSecuriteWpa2);
    // "WPA": the WEP boxes dimmed, the option ticked and dimmed.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SECURITE, kSecuriteWpa), 0);
    for (int c : {WIFI_CLE_HEXA, WIFI_CLE_CARACTERES, WIFI_INDEX_CLE, WIFI_OPTION}) EXPECT_TRUE(Dimmed(p, c)) << c;
    EXPECT_EQ(uitest::Value(p, WIFI_OPTION), 1);
    EXPECT_FALSE(Dimmed(p, WIFI_PHRASE));
    EXPECT_FALSE(Dimmed(p, WIFI_PROGRAMMER));
    // Under WPA the cipher list holds two choices.
    int items = 0;
    GetNumListItems(p, WIFI_CHIFFREMENT, &items);
    EXPECT_EQ(items, 2);
    // The second network type offers none and WEP only.
    ASSERT_EQ(uitest::Press(p, WIFI_TYPE_2), 0);
    GetNumListItems(p, WIFI_SECURITE, &items);
    EXPECT_EQ(items, 2);
    // Pressing type 2 clears type 1; the two buttons act as a pair.
    EXPECT_EQ(uitest::Value(p, WIFI_TYPE_1), 0);
    // WEP: the hexadecimal box takes upper-case hexadecimal digits only.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SECURITE, kSecuriteWep), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_CLE_HEXA, ""), 0);  // the bullets cleared first
    std::string typed;
    // Each keystroke is appended to what the box holds at that moment. "0" is kept, "a" becomes
    // "A", "1" is kept and "G" is dropped, which leaves "0A1".
    for (char c : std::string("0a1G")) {
        typed = uitest::Text(p, WIFI_CLE_HEXA) + c;
        ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_CLE_HEXA, typed), 0);
    }
    EXPECT_EQ(uitest::Text(p, WIFI_CLE_HEXA), "0A1");
    // A character key rewrites the hexadecimal box with its bytes, 'A' 0x41 and 'B' 0x42, giving
    // "4142", and marks the key as modified.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_CLE_CARACTERES, "AB"), 0);
    EXPECT_EQ(uitest::Text(p, WIFI_CLE_HEXA), "4142");
    EXPECT_EQ(ModifKey, 1);
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
}

TEST_F(WifiWindow, ProgramsWep128AndThenAPassPhrase) {
    Connect(Wl(), "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    ASSERT_EQ(uitest::Press(p, WIFI_TYPE_1), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Lab"), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SECURITE, kSecuriteWep), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_CHIFFREMENT, kCipherWep128), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_INDEX_CLE, 2), 0);
    // A key one digit short is refused, nothing sent.
    scope->clearLog();
    // 25 digits, one short of the 26 that WEP128 needs.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_CLE_HEXA, "0123456789ABCDEF012345678"), 0);
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
    EXPECT_TRUE(PopupSeen(
        "ERROR !", "The key does not have the required number of characters:\n - 10 for WEP64,\n - 26 for WEP128."));
    EXPECT_TRUE(Received().empty()) << ::testing::PrintToString(Received());
    // 26 digits: 13 key bytes into record 9 from byte 7.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_CLE_HEXA, "0123456789ABCDEF0123456789"), 0);
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
    ASSERT_TRUE(PopupSeen("INFORMATION", "The new WiFi settings have been programmed into the oscilloscope."));
    const auto r9 = Record(9);
    // 26 hexadecimal digits packed two to a byte give these 13 bytes.
    const uint8_t key[13] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
    EXPECT_EQ(std::memcmp(r9.data() + 7, key, 13), 0);
    const auto r8 = Record(8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r8.data() + 3)), "Lab");
    EXPECT_EQ(r8[0], 0x1F);
    EXPECT_EQ(r8[1] & 0xF1, 0xB0);
    EXPECT_EQ(r8[2] & 0x03, kSecuriteWep);
    // The top three bits of byte 2 carry the key index, 2, chosen above; byte 69 holds the cipher
    // code, which reads 4 once WPA2 is programmed further down.
    EXPECT_EQ(r8[2] >> 5, 2);
    EXPECT_EQ(r8[69], 2);
    EXPECT_EQ(r8[71], 1);
    EXPECT_EQ(r8[72], 1);
    EXPECT_EQ(r8[73] & 1, 1);
    const auto r3 = Record(3);
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x5A, 0x40, 0x01};
    // Programming also writes record 3, which carries the instrument's MAC from byte 82.
    EXPECT_EQ(std::memcmp(r3.data() + 82, mac, 6), 0);
    // All the records were written in one programming, and with nothing left to program the button
    // is dimmed again.
    EXPECT_EQ(scope->wifiModule().programCount(), 1);
    EXPECT_TRUE(Dimmed(p, WIFI_PROGRAMMER));
    // Then WPA2 with a pass phrase: record 9 holds the phrase and its NUL, and
    // nothing of the longer WEP key behind it.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SECURITE, kSecuriteWpa2), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_PHRASE, "short"), 0);
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
    // "short" has 5 characters, so it is refused and the program count stays at 1.
    EXPECT_TRUE(PopupSeen("ERROR !", "The pass phrase must hold 8 to 63 printable characters."));
    EXPECT_EQ(scope->wifiModule().programCount(), 1);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_PHRASE, "secret"), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_PHRASE, "secret words"), 0);
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
    EXPECT_EQ(scope->wifiModule().programCount(), 2);
    const auto r9b = Record(9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r9b.data() + 7)), "secret words");
    // "secret words" fills bytes 7 to 18 and its NUL sits at 19. Every byte from 20, where the old
    // 13-byte key ended, up to the end of the record must be zero.
    for (int i = 7 + 13; i < kWifiRecordBytes; ++i) ASSERT_EQ(r9b[i], 0) << i;
    EXPECT_EQ(Record(8)[69], 4) << "WPA2 selects CCMP";
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
    // Every command the window sent during the test was one the simulator knows.
    EXPECT_TRUE(scope->unknownCommands().empty());
}

// A record the module refuses, or the programming itself refused (every record
// accepted): reported as a refusal, and nothing left in the error queue for the
// next operation.
TEST_F(WifiWindow, TheModulesRefusalIsReported) {
    Connect(Wl(), "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    // The two faults are applied in turn. The second clears refuseKeys, so every record is
    // accepted and only the programming step itself is refused.
    const std::function<void(SimFaults&)> refusals[] = {
        [](SimFaults& f) { f.wifi.refuseKeys = {"S8"}; },
        [](SimFaults& f) {
            f.wifi.refuseKeys = {};
            f.wifi.refuseProgram = true;
        },
    };
    for (size_t k = 0; k < std::size(refusals); ++k) {
        scope->updateFaults(refusals[k]);
        // A different name each round leaves an edit for Programmer to send.
        ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, k == 0 ? "Lab" : "Lab2"), 0);
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
        EXPECT_TRUE(PopupSeen("ERROR !", "The WiFi module refused the new settings: they have not all been programmed."))
            << k;
        EXPECT_FALSE(PopupSeen("INFORMATION")) << k;
        EXPECT_EQ(scope->wifiModule().programCount(), 0) << k;
        EXPECT_FALSE(Dimmed(p, WIFI_PROGRAMMER)) << "the edits stay to be programmed again";
        EXPECT_EQ(DialCom.load(), 0);
        EXPECT_EQ(scope->feed("SYST:ERR?\r"), "0,No error\n\r") << k;
    }
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
}

TEST_F(WifiWindow, AccessPointTest) {
    Connect(Wl(), "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    // A name that could end the command is not sent.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Lab\" ;*RST"), 0);
    scope->clearLog();
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_TEST_POINT_ACCES), 0);
    EXPECT_TRUE(PopupSeen("ERROR !"));
    EXPECT_TRUE(Received().empty()) << ::testing::PrintToString(Received());
    // "Lab" answers at -48 dBm: bars 4 to 7 lit.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Lab"), 0);
    ASSERT_EQ(uitest::Press(p, WIFI_TEST_POINT_ACCES), 0);
    const int level = FenPrinc[FenNiveauWifi].load();
    ASSERT_GT(level, 0);
    EXPECT_NE(uitest::Text(level, NIVEAU_REPONSE).find("-48dBm"), std::string::npos);
    // -48 dBm lights bars 4 to 7, and bar 8 stays off.
    for (int bar = 4; bar <= 8; ++bar) EXPECT_EQ(uitest::Value(level, bar), bar <= 7 ? 1 : 0) << bar;
    ASSERT_EQ(uitest::Press(level, NIVEAU_QUITTER), 0);
    EXPECT_EQ(FenPrinc[FenNiveauWifi].load(), 0);
    // Nobody of that name: the scan's message.
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Elsewhere"), 0);
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_TEST_POINT_ACCES), 0);
    // No access point answers, so the scan's popup, titled "WiFi", appears and no level window
    // opens.
    EXPECT_TRUE(PopupSeen("WiFi"));
    EXPECT_EQ(FenPrinc[FenNiveauWifi].load(), 0);
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
}

TEST_F(WifiWindow, ActivationReconnectsOverWifiOrSaysTheNetworkWasNotFound) {
    Connect(Wl(), "127.0.0.1");
    int p = Open();
    ASSERT_GT(p, 0);
    // An edited name nobody offers: programmed first (Yes), then not joined.
    ASSERT_EQ(uitest::Press(p, WIFI_TYPE_1), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Nowhere"), 0);
    uitest::AnswerNextPopup(1);  // program first: Yes
    uitest::AnswerNextPopup(1);  // programmed
    uitest::AnswerNextPopup(1);  // the network was not found
    ASSERT_EQ(uitest::Press(p, WIFI_ACTIVER), 0);
    EXPECT_TRUE(PopupSeen("WARNING !"));
    EXPECT_TRUE(
        PopupSeen("ERROR !", "The WiFi network was not found, the Ethernet cable will be used for communications."));
    EXPECT_EQ(FenPrinc[FenWifi].load(), 0);
    ASSERT_NE(session, VI_NULL) << "connected again through the list";
    // The link stays on Ethernet, and the control window is open again.
    EXPECT_EQ(DialWiFi.load(), 0);
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
    // Now "Lab": joined, the link runs over Wi-Fi and no message comes.
    uitest::ClearPopupLog();
    p = Open();
    ASSERT_GT(p, 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Lab"), 0);
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
    // Everything was programmed just before, so activation asks no question and no popup is
    // answered for it.
    ASSERT_EQ(uitest::Press(p, WIFI_ACTIVER), 0);
    EXPECT_FALSE(PopupSeen("ERROR !"));
    ASSERT_NE(session, VI_NULL);
    EXPECT_EQ(DialWiFi.load(), 1);
    EXPECT_TRUE(scope->wifiOn());
    EXPECT_EQ(DialCom.load(), 0);
    EXPECT_TRUE(scope->unknownCommands().empty());
}

TEST_F(WifiWindow, DefaultSendsTheModulesDefaultRecordFirst) {
    Connect(Wl(), "127.0.0.1");
    WifiSettings s;
    s.ssid = "Lab";
    s.security = kSecuriteWpa2;
    s.cipher = kCipherCcmp;
    PresetRecord8(s);
    const int p = Open();
    ASSERT_GT(p, 0);
    ASSERT_EQ(uitest::Press(p, WIFI_DEFAUT), 0);
    EXPECT_EQ(uitest::Text(p, WIFI_SSID), "ZRN40WL");
    EXPECT_EQ(uitest::Value(p, WIFI_TYPE_2), 1);
    EXPECT_EQ(uitest::Value(p, WIFI_SECURITE), kSecuriteAucune);
    EXPECT_EQ(ModifDefaut, 1);
    scope->clearLog();
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, WIFI_PROGRAMMER), 0);
    EXPECT_TRUE(PopupSeen("INFORMATION"));
    // "S0" with its 305 characters (308 with the key and line feed), then S3 and S8.
    const int s0 = Logged(":SYST:COMM:WIFI:SET #3308"), s3 = Logged(":SYST:COMM:WIFI:SET #3319");
    ASSERT_GE(s0, 0);
    EXPECT_LT(s0, s3);
    // Record 8 read back from the simulated module holds the default name and no security.
    const WifiSettings back = LireRecord8(Record(8).data());
    EXPECT_EQ(back.ssid, "ZRN40WL");
    EXPECT_EQ(back.security, kSecuriteAucune);
    // Programming clears the pending-default flag.
    EXPECT_EQ(ModifDefaut, 0);
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
}

TEST_F(WifiWindow, CancelKeepsTheWindowAndTheLink) {
    Connect(Wl(), "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, WIFI_SSID, "Lab"), 0);
    const ViSession before = session;
    // Answer 3 to the activation question: the window stays open, the session is unchanged and no
    // switch to Wi-Fi is sent.
    uitest::AnswerNextPopup(3);
    ASSERT_EQ(uitest::Press(p, WIFI_ACTIVER), 0);
    EXPECT_EQ(FenPrinc[FenWifi].load(), p);
    EXPECT_EQ(session, before);
    EXPECT_FALSE(ReceivedCommand(":SYST:COMM:WIFI 1"));
    ASSERT_EQ(uitest::Press(p, WIFI_QUITTER), 0);
}

}  // namespace

// The instrument network settings window: the mask rules, the window's own
// rules, the refusals that send nothing, and the change at the simulated
// instrument over USB and over the network (there inside a network namespace
// of the test's own, so that the new loopback address answers no ping).
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QTest>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <thread>

#include "maintenance_fixture.h"
#include "support/tab_order.h"
#include "platform/net/adresses_pc.h"
#include "windows/common/LangueToolkit.h"

using namespace maintest;

namespace {

const int kIp[4] = {NET_IP1, NET_IP2, NET_IP3, NET_IP4};
const int kMask[4] = {NET_MASQUE1, NET_MASQUE2, NET_MASQUE3, NET_MASQUE4};
const int kGate[4] = {NET_PASSERELLE1, NET_PASSERELLE2, NET_PASSERELLE3, NET_PASSERELLE4};

void SetBytes(int panel, const int (&controls)[4], std::array<int, 4> bytes) {
    for (int k = 0; k < 4; ++k) SetCtrlVal(panel, controls[k], bytes[k]);
}
std::array<int, 4> Bytes(int panel, const int (&controls)[4]) {
    std::array<int, 4> b{};
    for (int k = 0; k < 4; ++k) b[k] = static_cast<int>(uitest::Value(panel, controls[k]));
    return b;
}

TEST(VerifSmReseau, MasksAcceptedAndRefused) {
    struct {
        std::array<uint8_t, 4> mask;
        int expected;
    } rows[] = {
        {{255, 255, 254, 0}, 0}, {{255, 254, 254, 0}, 0},   {{255, 255, 255, 255}, 0}, {{0, 0, 0, 0}, 0},
        {{128, 0, 0, 0}, 0},     {{255, 255, 255, 252}, 0}, {{255, 255, 0, 255}, 1},   {{255, 253, 0, 0}, 1},
        {{255, 0, 255, 0}, 1},   {{254, 255, 0, 0}, 1},     {{255, 255, 255, 1}, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(VerifSmReseau(r.mask.data()), r.expected)
            << int(r.mask[0]) << "." << int(r.mask[1]) << "." << int(r.mask[2]) << "." << int(r.mask[3]);
}

TEST(CompatibleAvecLePc, TheEntryIsComparedUnderItsOwnMask) {
    const uint8_t mask24[4] = {255, 255, 255, 0}, mask8[4] = {255, 0, 0, 0};
    const uint8_t entry[4] = {192, 168, 1, 50}, other[4] = {192, 168, 2, 50};
    RemplirTablePc(tIP_PC, {"10.0.0.5", "192.168.1.2"});
    EXPECT_TRUE(CompatibleAvecLePc(entry, mask24));
    EXPECT_FALSE(CompatibleAvecLePc(other, mask24));
    RemplirTablePc(tIP_PC, {"10.0.0.5"});
    EXPECT_FALSE(CompatibleAvecLePc(entry, mask24));
    const uint8_t ten[4] = {10, 200, 3, 4};
    EXPECT_TRUE(CompatibleAvecLePc(ten, mask8));
    EXPECT_FALSE(CompatibleAvecLePc(ten, mask24));
    RemplirTablePc(tIP_PC, {});
    EXPECT_TRUE(CompatibleAvecLePc(other, mask24)) << "no PC address: nothing to compare with";
}

class NetWindow : public MaintenanceAtSim {
protected:
    int Open() { return CreatePanelNet(); }
};

TEST_F(NetWindow, OpensWithTheInstrumentsSettingsAndTheAdvancedPartDimmed) {
    SimConfig c;
    c.ipAddress = "127.000.000.001";
    c.networkMask = "255.000.000.000";
    c.gatewayAddress = "127.000.000.254";
    Connect(c, "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    EXPECT_EQ(Bytes(p, kIp), (std::array<int, 4>{127, 0, 0, 1}));
    EXPECT_EQ(Bytes(p, kMask), (std::array<int, 4>{255, 0, 0, 0}));
    EXPECT_EQ(Bytes(p, kGate), (std::array<int, 4>{127, 0, 0, 254}));
    EXPECT_EQ(uitest::Text(p, NET_MAC), "00-50-C2-5A-40-01");
    EXPECT_EQ(uitest::WindowTitle(p), "ETHERNET configuration");
    int dimmed = 0;
    for (int c2 : {NET_MASQUE1, NET_MASQUE4, NET_PASSERELLE1, NET_PASSERELLE4, NET_LEGENDE_MASQUE}) {
        GetCtrlAttribute(p, c2, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << c2;
    }
    char caption[100] = "";
    GetCtrlAttribute(p, NET_AVANCE, ATTR_LABEL_TEXT, caption);
    EXPECT_STREQ(caption, "Advanced >>>");
    ASSERT_EQ(uitest::Press(p, NET_AVANCE), 0);
    GetCtrlAttribute(p, NET_AVANCE, ATTR_LABEL_TEXT, caption);
    EXPECT_STREQ(caption, "Advanced <<<");
    GetCtrlAttribute(p, NET_PASSERELLE2, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    // Nothing on the command session; a trace request the refresh sent just before the window
    // stopped it is no command of the window's.
    auto commands = [this] {
        std::vector<std::string> out;
        for (const auto& e : scope->log())
            if (e.link != SimLink::Trace) out.push_back(e.text);
        return out;
    };
    EXPECT_TRUE(commands().empty()) << "opening sends nothing: " << ::testing::PrintToString(commands());
    ASSERT_EQ(uitest::Press(p, NET_FERMER), 0);
    EXPECT_EQ(FenPrinc[FenNet].load(), 0);
    EXPECT_TRUE(commands().empty()) << ::testing::PrintToString(commands());
}

// The window opens on the first byte of the address (where the person starts, and where
// Enter presses nothing), and Tab reads it as it stands, row by row: the button beside the
// address after its fourth byte, the mask and the gateway before OK, Cancel last.
TEST_F(NetWindow, OpensOnTheAddressAndTabReadsItRowByRow) {
    Connect(SimConfig{}, "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    InstallPopup(p);
    uitest::ProcessEvents(50);
    EXPECT_EQ(tabtest::FocusedControl(p), NET_IP1);
    EXPECT_EQ(tabtest::FocusChain(p),
              (std::vector<int>{NET_MAC, NET_IP1, NET_IP2, NET_IP3, NET_IP4, NET_AVANCE, NET_MASQUE1, NET_MASQUE2,
                                NET_MASQUE3, NET_MASQUE4, NET_PASSERELLE1, NET_PASSERELLE2, NET_PASSERELLE3,
                                NET_PASSERELLE4, NET_OK, NET_FERMER}));
    ASSERT_EQ(uitest::Press(p, NET_FERMER), 0);
}

TEST_F(NetWindow, FirstByteGivesTheClassfulMaskAndThirdByteBoundsTheFourth) {
    Connect({}, "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    const std::pair<int, std::array<int, 4>> firsts[] = {
        {10, {255, 0, 0, 0}},    {127, {255, 0, 0, 0}},     {128, {255, 255, 0, 0}},  {172, {255, 255, 0, 0}},
        {191, {255, 255, 0, 0}}, {192, {255, 255, 255, 0}}, {200, {255, 255, 255, 0}}};
    for (const auto& [first, mask] : firsts) {
        ASSERT_EQ(uitest::SetValueAsUser(p, NET_IP1, first), 0);
        EXPECT_EQ(Bytes(p, kMask), mask) << first;
    }
    struct {
        int third, minimum, maximum;
    } rows[] = {{0, 1, 255}, {255, 0, 254}, {7, 0, 255}};
    for (const auto& r : rows) {
        ASSERT_EQ(uitest::SetValueAsUser(p, NET_IP3, r.third), 0);
        int lo = -1, hi = -1;
        GetCtrlAttribute(p, NET_IP4, ATTR_MIN_VALUE, &lo);
        GetCtrlAttribute(p, NET_IP4, ATTR_MAX_VALUE, &hi);
        EXPECT_EQ(lo, r.minimum) << r.third;
        EXPECT_EQ(hi, r.maximum) << r.third;
    }
}

// An address typed whole into one byte, as a person types it, fills the four bytes (each
// byte's rule running as for its own entry: 192 gives the class C mask); a text that is not
// an address is refused with a word in the program's language and the byte keeps its value.
TEST_F(NetWindow, AnAddressTypedIntoOneByteFillsTheRowOrIsRefusedWithAWord) {
    Connect({}, "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    SetBytes(p, kIp, {10, 1, 1, 1});
    SetBytes(p, kMask, {255, 0, 0, 0});
    auto typeInto = [&](int control, const QString& text) {
        auto* box = qobject_cast<QAbstractSpinBox*>(uitest::ControlWidget(p, control));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        uitest::ProcessEvents(20);
    };
    typeInto(NET_IP1, "192.168.1.10");
    EXPECT_EQ(Bytes(p, kIp), (std::array<int, 4>{192, 168, 1, 10}));
    EXPECT_EQ(Bytes(p, kMask), (std::array<int, 4>{255, 255, 255, 0}));
    for (const auto& popup : uitest::PopupLog()) EXPECT_NE(popup.kind, "message") << popup.message;
    // Into the third byte of the gateway (the advanced part opened): the whole gateway.
    ASSERT_EQ(uitest::Press(p, NET_AVANCE), 0);
    typeInto(NET_PASSERELLE3, "192.168.1.254");
    EXPECT_EQ(Bytes(p, kGate), (std::array<int, 4>{192, 168, 1, 254}));

    const int saved = LangueAppli;
    LangueAppli = LANG_GERMAN;
    ApplyToolkitLanguage();
    const struct {
        const char* text;
    } wrong[] = {{"192.168.1.300"}, {"192.168.1"}, {"1.2.3.4.5"}, {"192..1.10"}};
    for (const auto& w : wrong) {
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        typeInto(NET_IP2, w.text);
        EXPECT_EQ(Bytes(p, kIp), (std::array<int, 4>{192, 168, 1, 10})) << w.text;
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), 1u) << w.text;
        EXPECT_EQ(log[0].title, MsgErreur.in(LANG_GERMAN));
        EXPECT_EQ(log[0].message, MsgAdresseIPIncorrecte.in(LANG_GERMAN));
    }
    LangueAppli = saved;
    ApplyToolkitLanguage();
    for (const std::string& c : Received()) EXPECT_EQ(c.find("SOCK:"), std::string::npos) << "typing sends nothing: " << c;
}

TEST_F(NetWindow, RefusalsSendNothingAndKeepTheWindow) {
    Connect({}, "127.0.0.1");
    const int p = Open();
    ASSERT_GT(p, 0);
    // A mask with a hole.
    SetBytes(p, kIp, {192, 168, 1, 50});
    SetBytes(p, kMask, {255, 255, 0, 255});
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].title, "ERROR !");
    EXPECT_EQ(uitest::PopupLog()[0].message, "There is a mistake in the subnet address");
    // An address outside every network of the PC: the question, answered No.
    RemplirTablePc(tIP_PC, {"10.0.0.5"});
    SetBytes(p, kMask, {255, 255, 255, 0});
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(2);
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].message.rfind("The IP address entered is not comptatible with the PC", 0), 0u);
    EXPECT_EQ(FenPrinc[FenNet].load(), p);
    for (const std::string& c : Received()) EXPECT_EQ(c.find("SOCK:"), std::string::npos) << c;
    EXPECT_STREQ(data.ipAddress, "192.168.000.100");
    // A second PC network does not take in an address outside both.
    RemplirTablePc(tIP_PC, {"10.0.0.5", "192.168.1.2"});
    uitest::ClearPopupLog();
    SetBytes(p, kIp, {10, 1, 1, 1});
    uitest::AnswerNextPopup(2);
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    ASSERT_EQ(uitest::PopupLog().size(), 1u) << "10.1.1.1/24 lies in no network of the PC";
    EXPECT_EQ(FenPrinc[FenNet].load(), p);
    for (const std::string& c : Received()) EXPECT_EQ(c.find("SOCK:"), std::string::npos) << c;
}

TEST_F(NetWindow, InNamespaceOverUsbTheSettingsGoOutAndTheLinkStays) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs in its own network namespace";
    ASSERT_TRUE(SilenceEchoReplies());
    SimConfig c;
    Connect(c, "127.0.0.1", true);
    ASSERT_EQ(DialUSB.load(), 1);
    const ViSession before = session;
    const int p = Open();
    ASSERT_GT(p, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    SetBytes(p, kIp, {127, 0, 0, 42});
    ASSERT_EQ(uitest::SetValueAsUser(p, NET_IP1, 127), 0);  // class A mask
    SetBytes(p, kGate, {127, 0, 0, 254});
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(FenPrinc[FenNet].load(), 0);
    // The simulator logs what the link wrote once it arrives.
    ASSERT_TRUE(scope->waitForCommand(":SYST:COMM:SOCK:GATE \"127.0.0.254\"", testsupport::kMustCome));
    std::vector<std::string> network;
    for (const std::string& c2 : Received())
        if (c2.find("SOCK:") != std::string::npos) network.push_back(c2);
    EXPECT_EQ(network,
              (std::vector<std::string>{":SYST:COMM:SOCK:ADDR \"127.0.0.42\"", ":SYST:COMM:SOCK:MASK \"255.0.0.0\"",
                                        ":SYST:COMM:SOCK:GATE \"127.0.0.254\""}));
    EXPECT_FALSE(ReceivedCommand("ZC:USED 0")) << "the USB link is not closed";

    EXPECT_EQ(session, before);
    EXPECT_STREQ(data.ipAddress, "127.0.0.42");
    EXPECT_EQ(::Setup.ipBytes[3], 42);
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(NetWindow, AnUnchangedAddressWithLeadingZerosIsNotPinged) {
    // The stored text "127.000.000.001" and the entry 127.0.0.1 are one address:
    // it is not refused as taken although it answers (it is the instrument's own).
    SimConfig c;
    c.ipAddress = "127.000.000.001";
    Connect(c, "127.0.0.1", true);
    const int p = Open();
    ASSERT_GT(p, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_TRUE(scope->waitForCommand(":SYST:COMM:SOCK:ADDR \"127.0.0.1\"", testsupport::kMustCome));
    EXPECT_EQ(FenPrinc[FenNet].load(), 0);
}

// ---- Over the network, inside a namespace of the test's own ---------------------

TEST_F(NetWindow, InNamespaceTheInstrumentIsFoundAgainAtItsNewAddress) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs in its own network namespace";
    ASSERT_TRUE(SilenceEchoReplies());
    SimConfig c;
    c.ipAddress = "127.000.000.002";
    c.networkMask = "255.000.000.000";
    Connect(c, "127.0.0.2");
    ASSERT_EQ(DialUSB.load(), 0);
    ASSERT_EQ(CnxHttp.load(), 1);
    ReglerReconnexionReseau(10, 0.2);
    const int p = Open();
    ASSERT_GT(p, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    SetBytes(p, kIp, {127, 0, 0, 3});
    SetBytes(p, kGate, {127, 0, 0, 1});
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    EXPECT_TRUE(uitest::PopupLog().empty()) << uitest::PopupLog()[0].message;
    EXPECT_EQ(FenPrinc[FenNet].load(), 0);
    // The settings went out before the session closed, and the instrument took them at its close.
    const int addr = Logged(":SYST:COMM:SOCK:ADDR \"127.0.0.3\""), release = Logged("ZC:USED 0");
    ASSERT_GE(addr, 0);
    EXPECT_LT(addr, release);
    EXPECT_GE(Logged(":SYST:COMM:SOCK:GATE \"127.0.0.1\""), 0);
    EXPECT_EQ(server->address(), "127.0.0.3");
    // Connected again at the new address, with live traces.
    ASSERT_NE(session, VI_NULL);
    EXPECT_STREQ(RessourceName[0], "TCPIP0::127.0.0.3::23::SOCKET");
    EXPECT_STREQ(data.ipAddress, "127.0.0.3");
    EXPECT_EQ(CnxHttp.load(), 1);
    EXPECT_GT(FenPrinc[FenTrace].load(), 0);
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
    EXPECT_GT(Logged("ZC:USED 1"), release);
    EXPECT_TRUE(scope->inUse());
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(NetWindow, InNamespaceAFailedReconnectionReturnsToTheList) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs in its own network namespace";
    ASSERT_TRUE(SilenceEchoReplies());
    SimConfig c;
    c.ipAddress = "127.000.000.002";
    // The instrument does not move: nobody answers at the new address.
    Connect(c, "127.0.0.2", false, false);
    ReglerReconnexionReseau(2, 0.1);
    const int p = Open();
    ASSERT_GT(p, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    SetBytes(p, kIp, {127, 0, 0, 9});
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, NET_OK), 0);
    ASSERT_TRUE(PopupSeen("COMMUNICATION ERROR", "No dialog with the scope!\n"));
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenNet].load(), 0);
    // No window stays on the closed session: the list loads a fresh main panel, unshown.
    const auto shown = uitest::VisiblePanels();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), FenPrinc[FenCtrl].load()), 0);
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0);
    EXPECT_GT(List(), 0) << "the instrument list is shown";
    // The entry keeps the new address for the next try.
    EntryFileImage image;
    ASSERT_EQ(LireFichierEntree(Path("Lab.ini"), &image), ENTREE_OK);
    EXPECT_EQ(image.setup.ipBytes[3], 9);
}

TEST(NetWindowNamespace, ChangeAndFailedReconnection) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetWindow.InNamespaceTheInstrumentIsFoundAgainAtItsNewAddress");
    EXPECT_PASSES_IN_NET_NAMESPACE("NetWindow.InNamespaceAFailedReconnectionReturnsToTheList");
    EXPECT_PASSES_IN_NET_NAMESPACE("NetWindow.InNamespaceOverUsbTheSettingsGoOutAndTheLinkStays");
}

}  // namespace

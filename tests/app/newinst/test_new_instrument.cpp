// The new-instrument window: discovery, Create of network and USB entries,
// refused names, aborted creations and the program-IP window.
#include <cstdlib>
#include <cstring>

#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "platform/net/netns.h"
#include "app/newinst/newinst_fixture.h"
#include "platform/net/ping.h"

using namespace newinst;

namespace {

// Reports whether an ICMP echo to loopback is allowed at all: only PING_ERR_NOT_PERMITTED counts
// as refused, so a ping that fails in any other way still returns true. The availability result is
// discarded.
bool PingPermitted() {
    int available = 0;
    return InetPing("127.0.0.1", &available, 500) != PING_ERR_NOT_PERMITTED;
}

// EXPECT rather than ASSERT: when the read fails, the failure is recorded and the
// value-initialised image is still returned, so the caller's field checks then fail against zeros.
EntryFileImage ReadEntry(const std::string& path) {
    EntryFileImage image{};
    EXPECT_EQ(LireFichierEntree(path, &image), ENTREE_OK) << path;
    return image;
}

}  // namespace

TEST_F(NewInstrument, DiscoveryListsOnlyWellFormedRepliesOfListedModels) {
    // Six datagrams: only the ZRN40 and zrn30 replies may be listed. ZRN10, an unknown model, the
    // short datagram and the garbage are all dropped, and the model is matched without regard to
    // case.
    UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,"),
                  "\0quenla\x01\x02\x03"s,                       // too short
                  std::string(120, '\xff'),                      // garbage
                  Reply("U2,ZRN10,v1,SN2,mac,127.0.0.22,ETH,"),  // not offered on the network
                  Reply("U3,OTHER,v1,SN3,mac,127.0.0.23,ETH,"), Reply("U4,zrn30,v1.0,SN4,mac,127.0.0.24,ETH,")});
    ASSERT_TRUE(peer.ok());
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    // Each item is "model, version, serial" taken from the reply as sent, lower case kept, in the
    // order the replies arrived.
    EXPECT_EQ(Items(w, NOUV_LISTE_RESEAU), (std::vector<std::string>{"ZRN40, v2.31, SN1", "zrn30, v1.0, SN4"}));
    EXPECT_TRUE(Items(w, NOUV_LISTE_USB).empty());
    // The first instrument's address is offered.
    EXPECT_EQ(uitest::Value(w, NOUV_IP1), 127);
    EXPECT_EQ(uitest::Value(w, NOUV_IP4), 21);
    // Choosing the other one brings its address.
    ASSERT_EQ(uitest::SetIndexAsUser(w, NOUV_LISTE_RESEAU, 1), 0);
    EXPECT_EQ(uitest::Value(w, NOUV_IP4), 24);
    // The count covers every datagram read, the four that were rejected included.
    EXPECT_EQ(DerniereRecherche().repliesRead, 6);
}

TEST_F(NewInstrument, AHundredInstrumentsAreListedAtMost) {
    std::vector<std::string> replies;
    for (int i = 0; i < 120; ++i)
        replies.push_back(Reply("U" + std::to_string(i) + ",ZRN40,v2.31,SN" + std::to_string(i) + ",mac,127.0.1." +
                                std::to_string(i) + ",ETH,"));
    UdpPeer peer(replies);
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    const auto items = Items(w, NOUV_LISTE_RESEAU);
    // The list stops at UDP_SETUP_MAX. Items 0 and 99 show that the first replies are kept in
    // arrival order and the rest are dropped.
    ASSERT_EQ(items.size(), static_cast<size_t>(UDP_SETUP_MAX));
    EXPECT_EQ(items[0], "ZRN40, v2.31, SN0");
    EXPECT_EQ(items[99], "ZRN40, v2.31, SN99");
}

TEST_F(NewInstrument, AFloodOfDatagramsCannotHoldTheWindow) {
    // The second argument makes the peer keep sending the malformed 64-byte datagram, so the
    // socket is never silent.
    UdpPeer flood({std::string(64, 'x')}, true);
    ASSERT_TRUE(flood.ok());
    // Silence alone (20 s) would never end the search before its deadline
    // (2 s, time enough for the flood to begin on a busy machine).
    Discover("127.0.0.1", flood.port(), 2000, 20000);
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    // The search ended on its deadline; the silence limit was never reached.
    EXPECT_TRUE(DerniereRecherche().deadlineReached);
    EXPECT_GT(DerniereRecherche().repliesRead, 0);
    // Every datagram is malformed, so none is listed even though many were read.
    EXPECT_TRUE(Items(w, NOUV_LISTE_RESEAU).empty());
    // Refresh searches again and comes back as well.
    EXPECT_EQ(uitest::Press(w, NOUV_REFRESH), 0);
    EXPECT_TRUE(DerniereRecherche().deadlineReached);
}

TEST_F(NewInstrument, CancelLeavesTheListAsItWas) {
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    EXPECT_EQ(uitest::Press(w, NOUV_ANNULER), 0);
    // Cancel closes the window and clears its handle; the entry list still holds only the
    // fixture's entry, and the folder holds only its two files.
    EXPECT_EQ(FenPrinc[FenNouveau].load(), 0);
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Bench"});
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Bench.ini", "Bench.ini.CFG"}));
}

TEST_F(NewInstrument, CreateOfANetworkEntryAssignsTheAddressWritesTheEntryAndConnects) {
    SimConfig config;
    config.serial = "ZR40777";
    config.ipAddress = "127.0.0.1";
    scope = std::make_unique<SimInstrument>(config);
    SimServerOptions options;
    // Discovery port 0 lets the system choose; the port actually bound is read back through
    // discoveryPort().
    options.discovery = true;
    options.discoveryPort = 0;
    server = std::make_unique<SimServer>(*scope, options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    // The server's port map goes through the environment, so the connection made after Create
    // reaches the simulator's TCP ports.
    setenv(kTcpPortMapEnv, server->portMap().c_str(), 1);
    Discover("127.0.0.1", static_cast<uint16_t>(server->discoveryPort()));

    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    ASSERT_EQ(Items(w, NOUV_LISTE_RESEAU).size(), 1u);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    // A previous preview's record must not leak into the new entry.
    CopierTexte(::Setup.traceFolder, "/somewhere/else");
    ::Setup.persistence = 7;
    ASSERT_EQ(uitest::SetValueAsUser(w, NOUV_NOM, "Lab bench"), 0);
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);

    // The instrument took the address and the class A mask that goes with a first byte of 127.
    EXPECT_EQ(scope->ipAddress(), "127.0.0.1");
    EXPECT_EQ(scope->networkMask(), "255.0.0.0");
    const EntryFileImage e = ReadEntry(Path("Lab bench.ini"));
    EXPECT_STREQ(e.setup.serialNumber, "ZR40777");
    EXPECT_EQ(e.setup.modelNumber, 40);
    EXPECT_EQ(e.setup.linkType, LINK_NETWORK);
    EXPECT_EQ(std::vector<int>(e.setup.ipBytes, e.setup.ipBytes + 4), (std::vector<int>{127, 0, 0, 1}));
    // The new entry gets the fixture's folder and persistence 0, not the values planted above.
    EXPECT_STREQ(e.setup.traceFolder, folder.c_str());
    EXPECT_EQ(e.setup.persistence, 0);
    // Connected: the list and the new-instrument window are gone.
    EXPECT_NE(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenComm].load(), 0);
    EXPECT_EQ(FenPrinc[FenNouveau].load(), 0);
    EXPECT_STREQ(NomFichierScope, "Lab bench");
}

TEST_F(NewInstrument, CreateOfAUsbEntryWritesTheEntryAndConnects) {
    SimConfig config;
    config.model = SimModel::ZRN30;
    config.serial = "ZR30123";
    StartInstrument(config, /*usb=*/true);
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    const auto usb = Items(w, NOUV_LISTE_USB);
    ASSERT_EQ(usb.size(), 1u);
    EXPECT_EQ(usb[0].rfind("ZRN30", 0), 0u) << usb[0];
    // With only a USB instrument found, the link type is 1, the same value the USB list's focus
    // sets further on.
    EXPECT_EQ(typeCom, 1);
    // A USB selection leaves no address to give: the address controls are dimmed.
    for (int control = NOUV_LEGENDE_IP; control <= NOUV_ADRESSES_PC; ++control) {
        int dimmed = 0;
        GetCtrlAttribute(w, control, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << "control " << control;
    }
    ASSERT_EQ(uitest::SetValueAsUser(w, NOUV_NOM, "Usb30"), 0);
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
    const EntryFileImage e = ReadEntry(Path("Usb30.ini"));
    EXPECT_STREQ(e.setup.serialNumber, "ZR30123");
    EXPECT_EQ(e.setup.modelNumber, 30);
    EXPECT_EQ(e.setup.linkType, LINK_USB);
    // A USB entry stores no address: all four bytes are 0.
    EXPECT_EQ(std::vector<int>(e.setup.ipBytes, e.setup.ipBytes + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(DialUSB.load(), 1);
    EXPECT_NE(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenNouveau].load(), 0);
}

// The USB search's probe waits 300 ms for the identification and no longer: an
// instrument whose every reply comes 1.5 s late is not listed.
TEST_F(NewInstrument, TheUsbSearchDoesNotWaitForALateIdentification) {
    // Default-constructed probe waits are set before the instrument starts, so the probe uses them
    // rather than waits left by another test.
    ReglerAttentesSonde(ProbeWaits{});
    StartInstrument({}, /*usb=*/true);
    // Every reply is delayed 1500, so the identification misses the probe's window and the list
    // stays empty.
    scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 1500; });
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    EXPECT_EQ(Items(w, NOUV_LISTE_USB), std::vector<std::string>{});
}

TEST_F(NewInstrument, TheFocusedListChoosesTheLinkAndADoubleClickCreates) {
    StartInstrument({}, /*usb=*/true);
    UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    ASSERT_EQ(Items(w, NOUV_LISTE_USB).size(), 1u);
    ASSERT_EQ(Items(w, NOUV_LISTE_RESEAU).size(), 1u);
    // With both lists filled, USB is chosen at first and the address controls are dimmed.
    EXPECT_EQ(typeCom, 1);
    int dimmed = 0;
    GetCtrlAttribute(w, NOUV_IP1, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    // Focusing the network list switches the link to 0 and enables the address controls.
    uitest::FireEvent(w, NOUV_LISTE_RESEAU, EVENT_GOT_FOCUS);
    EXPECT_EQ(typeCom, 0);
    GetCtrlAttribute(w, NOUV_IP1, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    // A double click is a Create: here its address lies outside the PC's networks.
    RemplirTablePc(tIP_PC, {"10.0.0.1"});
    SetCtrlVal(w, NOUV_NOM, "Net");
    uitest::FireEvent(w, NOUV_LISTE_RESEAU, EVENT_LEFT_DOUBLE_CLICK);
    EXPECT_GT(FenPrinc[FenProg].load(), 0);
    EXPECT_FALSE(Exists("Net.ini"));
    // Focusing the USB list switches back and dims the address controls again.
    uitest::FireEvent(w, NOUV_LISTE_USB, EVENT_GOT_FOCUS);
    EXPECT_EQ(typeCom, 1);
    GetCtrlAttribute(w, NOUV_ADRESSES_PC, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
}

TEST_F(NewInstrument, NamesThatCannotBeFileNamesAreRefused) {
    UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    const auto before = FilesInFolder();
    // The names are empty, holding a slash or backslash, a dot name, an .ini name and a parent
    // path. Each one must be refused before anything is written or sent.
    for (const char* name : {"", "a/b", "..", ".", "x.ini", "a\\b", "../Bench"}) {
        // The log is cleared and one answer is queued on each pass, so the single error popup is
        // answered and is the only line in the log.
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        SetCtrlVal(w, NOUV_NOM, name);
        ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), 1u) << "name '" << name << "'";
        EXPECT_EQ(log[0].title, TitreErreurFichier());
        EXPECT_EQ(FilesInFolder(), before) << name;
        EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Bench"}) << name;
        // The window stays open on the refused name, and no connection is started.
        EXPECT_EQ(FenPrinc[FenNouveau].load(), w);
        EXPECT_EQ(NewConnect, 0);
    }
    EXPECT_EQ(peer.received(), 1);  // only the discovery: no assignment went out
}

TEST_F(NewInstrument, DecliningTheOverwriteLeavesEverything) {
    // Two entries exist; "Lab2" shares its first letters with the name to be reused.
    apptest::WriteEntry("Lab.ini", "ZR11111", "ZRN40", 40, {127, 0, 0, 9});
    apptest::WriteEntry("Lab2.ini", "ZR22222", "ZRN40", 40, {127, 0, 0, 9});
    UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    const std::string lab = apptest::ReadAll(Path("Lab.ini"));
    const auto files = FilesInFolder();
    const auto items = LibellesListe();
    // The overwrite prompt is answered No, so Create must stop after it, with the files, the list
    // and the instrument untouched.
    uitest::AnswerNextPopup(2);  // No
    SetCtrlVal(w, NOUV_NOM, "Lab");
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].message, MsgAttention2());
    EXPECT_EQ(apptest::ReadAll(Path("Lab.ini")), lab);
    EXPECT_EQ(FilesInFolder(), files);
    EXPECT_EQ(LibellesListe(), items);
    // Only the discovery datagram reached the peer: no address assignment went out.
    EXPECT_EQ(peer.received(), 1);
    EXPECT_EQ(NewConnect, 0);
}

TEST_F(NewInstrument, OverwritingAnEntryRemovesTheItemsHoldingItsNameAndOnlyItsFile) {
    // Three entries: the one to be overwritten and two whose names contain it, which must keep
    // their contents.
    for (const char* name : {"Lab.ini", "Lab2.ini", "MyLab.ini"})
        apptest::WriteEntry(name, "ZR11111", "ZRN40", 40, {127, 0, 0, 9});
    // A fake instrument: it takes the assignment but has no command port.
    UdpPeer peer({Reply("U7,ZRN40,v2.31,SN7,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    uitest::AnswerNextPopup(1);  // Yes, overwrite
    uitest::AnswerNextPopup(1);  // the failed connection
    SetCtrlVal(w, NOUV_NOM, "Lab");
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
    // The overwrite went through, since the assignment was sent; the connection then failed on the
    // missing command port.
    EXPECT_EQ(peer.received(), 2);  // the discovery and the assignment
    EXPECT_EQ(ReadEntry(Path("Lab.ini")).setup.modelNumber, 40);
    // The overwritten entry now carries the discovered serial, SN7; the other two still hold the
    // serial they were written with.
    EXPECT_STREQ(ReadEntry(Path("Lab.ini")).setup.serialNumber, "SN7");
    EXPECT_STREQ(ReadEntry(Path("Lab2.ini")).setup.serialNumber, "ZR11111");
    EXPECT_STREQ(ReadEntry(Path("MyLab.ini")).setup.serialNumber, "ZR11111");
    // Back at the list after the failed connection, with the new entry first.
    ASSERT_GT(List(), 0);
    // After the failed connection the entry list is shown again, with the new entry first and
    // selected.
    EXPECT_EQ(LibellesListe(), (std::vector<std::string>{"Lab", "Bench"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(FenPrinc[FenNouveau].load(), 0);
}

TEST_F(NewInstrument, AnAddressOutsideThePcNetworksOpensTheProgramIPWindowAndChangesNothing) {
    apptest::WriteEntry("Lab.ini", "ZR11111", "ZRN40", 40, {127, 0, 0, 9});
    UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    RemplirTablePc(tIP_PC, {"10.0.0.1"});
    const std::string lab = apptest::ReadAll(Path("Lab.ini"));
    const auto items = LibellesListe();
    // Kept to show that the overwrite answer alone changes no stored address.
    const std::string ipBefore = data.ipAddress;
    uitest::AnswerNextPopup(1);  // Yes, overwrite
    SetCtrlVal(w, NOUV_NOM, "Lab");
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
    const int prog = FenPrinc[FenProg].load();
    ASSERT_GT(prog, 0);
    // The network part of the PC's address, and the PC caption.
    EXPECT_EQ(uitest::Value(prog, PROG_IP1), 10);
    EXPECT_EQ(uitest::Value(prog, PROG_IP2), 0);
    EXPECT_EQ(uitest::Text(prog, PROG_ADRESSES_PC), uitest::Text(w, NOUV_ADRESSES_PC));
    // Nothing of the entry was touched and nothing was sent.
    EXPECT_EQ(apptest::ReadAll(Path("Lab.ini")), lab);
    EXPECT_EQ(LibellesListe(), items);
    EXPECT_EQ(data.ipAddress, ipBefore);
    EXPECT_EQ(peer.received(), 1);
    EXPECT_EQ(NewConnect, 0);
    // Cancelling the program-IP window clears its handle and leaves the new-instrument window
    // open.
    EXPECT_EQ(uitest::Press(prog, PROG_ANNULER), 0);
    EXPECT_EQ(FenPrinc[FenProg].load(), 0);
    EXPECT_EQ(FenPrinc[FenNouveau].load(), w);
}

TEST_F(NewInstrument, ProgramIPWindowBytes) {
    // The window addresses the instrument selected in the network list.
    UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    RemplirTablePc(tIP_PC, {"192.168.1.20"});
    ASSERT_EQ(uitest::Press(w, NOUV_PROG_IP), 0);
    const int p = FenPrinc[FenProg].load();
    ASSERT_GT(p, 0);
    EXPECT_EQ(uitest::Value(p, PROG_IP3), 1);
    // Third byte 255: the fourth goes up to 254; third 0: it starts at 1.
    ASSERT_EQ(uitest::SetValueAsUser(p, PROG_IP4, 255), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, PROG_IP3, 255), 0);
    EXPECT_EQ(uitest::Value(p, PROG_IP4), 254);
    ASSERT_EQ(uitest::SetValueAsUser(p, PROG_IP4, 0), 0);
    ASSERT_EQ(uitest::SetValueAsUser(p, PROG_IP3, 0), 0);
    EXPECT_EQ(uitest::Value(p, PROG_IP4), 1);
    // "." moves to the next byte.
    SetActiveCtrl(p, PROG_IP1);
    uitest::PressKey(p, PROG_IP1, '.');
    EXPECT_EQ(GetActiveCtrl(p), PROG_IP2);
    // An address outside the PC's networks is refused at once.
    SetCtrlVal(p, PROG_IP1, 10);
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, PROG_OK), 0);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].message, MsgIPincompatible());
    EXPECT_EQ(FenPrinc[FenProg].load(), p);
}

// Inside a namespace of its own: three simulated instruments on 127.0.0.x
// answer one broadcast on the discovery port; the program-IP window then gives
// the chosen one an address, which it takes.
TEST_F(NewInstrument, InNamespaceBroadcastDiscoveryAndProgramIP) {
    // Only the child process started in its own network namespace runs this test; elsewhere it is
    // skipped.
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    {
        // Only loopback here: the PC's address 127.0.0.1 prefills the class A network.
        const int w0 = OpenWindow();
        ASSERT_GT(w0, 0);
        EXPECT_NE(uitest::Text(w0, NOUV_ADRESSES_PC).find("127.0.0.1"), std::string::npos);
        EXPECT_EQ(uitest::Value(w0, NOUV_IP1), 127);
        for (int c : {NOUV_IP2, NOUV_IP3, NOUV_IP4}) EXPECT_EQ(uitest::Value(w0, c), 0);
        ASSERT_EQ(uitest::Press(w0, NOUV_ANNULER), 0);
        // The UI test state and every window handle are reset, so the second OpenWindow starts as
        // a first one.
        uitest::Reset();
        for (auto& h : FenPrinc) h = 0;
        {
            std::vector<std::unique_ptr<SimInstrument>> scopes;
            std::vector<std::unique_ptr<SimServer>> servers;
            const SimModel models[] = {SimModel::ZRN40, SimModel::ZRN30, SimModel::ZRN10};
            for (int i = 0; i < 3; ++i) {
                SimConfig c;
                c.model = models[i];
                c.serial = "SN" + std::to_string(i);
                c.ipAddress = "127.0.0." + std::to_string(2 + i);
                c.macAddress = "00-50-c2-5a-40-0" + std::to_string(i);
                scopes.push_back(std::make_unique<SimInstrument>(c));
                SimServerOptions o;
                o.address = c.ipAddress;
                o.discovery = true;
                o.discoveryPort = DISCOVERY_PORT;
                servers.push_back(std::make_unique<SimServer>(*scopes.back(), o));
                std::string error;
                ASSERT_TRUE(servers.back()->start(&error)) << error;
            }
            // A broadcast on loopback's network reaches all three simulators.
            Discover("127.255.255.255", DISCOVERY_PORT);
            const int w = OpenWindow();
            ASSERT_GT(w, 0);
            auto items = Items(w, NOUV_LISTE_RESEAU);
            // The replies may come back in any order, so the items are sorted before they are
            // compared.
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, (std::vector<std::string>{"ZRN30, v2.31, SN1", "ZRN40, v2.31, SN0"}));
            if (!PingPermitted()) GTEST_SKIP() << "no ICMP socket may be opened here";
            // The PC's network 10.0.0.0/8; the chosen instrument takes 10.0.0.5.
            RemplirTablePc(tIP_PC, {"10.0.0.1"});
            int index = 0;
            // The selected item's value is its index into UDPsetup. idxScope is set to it so that
            // the program-IP window addresses that instrument.
            GetCtrlIndex(w, NOUV_LISTE_RESEAU, &index);
            int entry = 0;
            GetValueFromIndex(w, NOUV_LISTE_RESEAU, index, &entry);
            idxScope = entry;
            SimInstrument* target = nullptr;
            for (auto& s : scopes)
                if (std::string(UDPsetup[entry].serialText) == s->config().serial) target = s.get();
            ASSERT_NE(target, nullptr);
            // The instrument's new address appears on loopback once it took it.
            std::atomic<bool> stop{false};
            std::thread bring([&] {
                while (!stop && target->ipAddress() != "10.0.0.5")
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!stop) std::system("ip addr add 10.0.0.5/32 dev lo");
            });
            ReglerAttenteAttribution(0.5);
            ASSERT_EQ(uitest::Press(w, NOUV_PROG_IP), 0);
            const int p = FenPrinc[FenProg].load();
            ASSERT_GT(p, 0);
            SetCtrlVal(p, PROG_IP4, 5);
            ASSERT_EQ(uitest::Press(p, PROG_OK), 0);
            // The thread is stopped and joined before the checks, so the loopback change is
            // finished or abandoned by then.
            stop = true;
            bring.join();
            // No popup: the assignment was accepted, and the record and the address controls now
            // show 10.0.0.5.
            EXPECT_TRUE(uitest::PopupLog().empty());
            EXPECT_STREQ(UDPsetup[entry].ipText, "10.0.0.5");
            EXPECT_EQ(FenPrinc[FenProg].load(), 0);
            EXPECT_EQ(uitest::Value(w, NOUV_IP1), 10);
            EXPECT_EQ(uitest::Value(w, NOUV_IP4), 5);
            // Only the chosen simulator took the new address.
            for (auto& s : scopes) {
                if (s.get() != target) {
                    EXPECT_NE(s->ipAddress(), "10.0.0.5");
                }
            }
            // Once more: the address now answers, so it is refused as taken.
            uitest::ClearPopupLog();
            ASSERT_EQ(uitest::Press(w, NOUV_PROG_IP), 0);
            const int p2 = FenPrinc[FenProg].load();
            SetCtrlVal(p2, PROG_IP4, 5);
            uitest::AnswerNextPopup(1);
            ASSERT_EQ(uitest::Press(p2, PROG_OK), 0);
            ASSERT_EQ(uitest::PopupLog().size(), 1u);
            EXPECT_EQ(uitest::PopupLog()[0].message, MsgIPexistante());
            servers.clear();
        }
    }
}

TEST(NewInstrumentNamespace, BroadcastDiscoveryAndProgramIP) {
    // In the child this wrapper skips, so it does not start yet another namespace.
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    // Runs the named test in a child inside a fresh network namespace and expects that test to
    // pass there.
    EXPECT_PASSES_IN_NET_NAMESPACE("NewInstrument.InNamespaceBroadcastDiscoveryAndProgramIP");
}

TEST(DiscoveryDestination, TheEnvironmentMovesItAndTheOffscreenPlatformKeepsItOnLoopback) {
    // Forgets the discovery options already read. The checks below show that each later call
    // reflects the environment as it is at that moment.
    OublierOptionsDecouverte();
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    const std::string savedQpa = qpa ? qpa : "";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv(kDiscoveryAddressEnv);
    unsetenv(kDiscoveryPortEnv);
    // Under the offscreen platform, with no variables set, discovery stays on loopback at the
    // default port.
    EXPECT_EQ(OptionsDecouverte().destination, "127.0.0.1");
    EXPECT_EQ(OptionsDecouverte().port, DISCOVERY_PORT);
    setenv(kDiscoveryAddressEnv, "127.255.255.255", 1);
    setenv(kDiscoveryPortEnv, "50123", 1);
    EXPECT_EQ(OptionsDecouverte().destination, "127.255.255.255");
    EXPECT_EQ(OptionsDecouverte().port, 50123);
    // 70000 is above 65535, so it is ignored and DISCOVERY_PORT is kept.
    setenv(kDiscoveryPortEnv, "70000", 1);  // not a port: the default stays
    EXPECT_EQ(OptionsDecouverte().port, DISCOVERY_PORT);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv(kDiscoveryAddressEnv);
    // Under another platform, with no address variable set, the destination is the general
    // broadcast address.
    EXPECT_EQ(OptionsDecouverte().destination, "255.255.255.255");
    unsetenv(kDiscoveryPortEnv);
    // If QT_QPA_PLATFORM was unset at the start, it is left set to an empty string here.
    setenv("QT_QPA_PLATFORM", savedQpa.c_str(), 1);
}

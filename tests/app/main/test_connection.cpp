// The connection sequence from the instrument list, and the closes that
// follow it, against the simulated instrument.
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "support/program_fixture.h"

using namespace apptest;

namespace {

// Entries name the local address; the link reaches the simulator through the port map that
// StartInstrument exports.
constexpr std::array<uint8_t, 4> kLoopback = {127, 0, 0, 1};

// An empty message matches any popup with the given title.
bool PopupSeen(const std::string& title, const std::string& message = "") {
    for (const auto& p : uitest::PopupLog())
        if (p.title == title && (message.empty() || p.message == message)) return true;
    return false;
}

TEST_F(AppAtSim, OpenRunsTheConnectionInOrderAndExitSavesTheEntry) {
    StartInstrument();
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    ASSERT_GT(List(), 0);
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Lab"});
    // Clearing the log here makes the indices below count only commands sent by the open.
    scope->clearLog();
    OpenSelected();

    ASSERT_NE(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenComm].load(), 0) << "the list window goes once connected";
    EXPECT_STREQ(NomDuScope, "ZRN40 Lab");
    EXPECT_STREQ(NomFichierScope, "Lab");
    EXPECT_EQ(DialUSB.load(), 0);
    EXPECT_EQ(DialCom.load(), 0);
    // Identification, in-use check and mark, network identity, setup database, self-test.
    const int idn = Logged("*IDN?"), used = Logged("ZC:USED?"), mark = Logged("ZC:USED 1"),
              form = Logged("FORM:DATA INT"), mac = Logged("ZC:CAL:MAC?"), set = Logged("SYST:SET #3572"),
              autotest = Logged("SYST:AUTOTEST?");
    // Logged gives -1 for a command never sent, so each comparison of the chain also fails when
    // its later command is missing: with no "ZC:USED?", used is -1 and idn < used fails.
    ASSERT_GE(idn, 0);
    EXPECT_LT(idn, used);
    EXPECT_LT(used, mark);
    EXPECT_LT(mark, form);
    EXPECT_LT(form, mac);
    EXPECT_LT(mac, set);
    EXPECT_LT(set, autotest);
    // Opening never sends a reset.
    EXPECT_EQ(Logged("*RST"), -1);
    EXPECT_EQ(MasqueAutotest(), 0);
    EXPECT_FALSE(PopupSeen("Autotest error!"));

    // Exit from the close question: everything put back and saved.
    const size_t before = scope->log().size();
    ToutFermer(0);
    // Quitting outside a loop leaves the quit pending, which QuitWasRequested then sees.
    QuitUserInterface(0);
    EXPECT_TRUE(QuitWasRequested());
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(DialUSB.load(), 0);
    ExpectResetThenReleased(before);
    EXPECT_TRUE(Exists("Lab.ini"));
    EXPECT_TRUE(Exists("Lab.ini.CFG"));
    ASSERT_TRUE(Exists("setup.7up"));
    // setup.7up names the last entry on a line of its own.
    EXPECT_NE(ReadAll(Path("setup.7up")).find("\nLab\n"), std::string::npos);
    // The instrument's own MAC address was read into the entry.
    EntryFileImage image;
    ASSERT_EQ(LireFichierEntree(Path("Lab.ini"), &image), ENTREE_OK);
    EXPECT_STREQ(image.setup.serialNumber, "ZR40001");
    // WriteEntry never sets a MAC address, so this one comes from the instrument's answer to
    // ZC:CAL:MAC?.
    EXPECT_STREQ(image.setup.macAddress, "00-50-C2-5A-40-01");
}

TEST_F(AppAtSim, NewConnectionShowsTheListAgain) {
    StartInstrument();
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    // After a close without quitting, the list is built again and must select the entry just used;
    // inUse being false shows the release reached the instrument.
    ToutFermer(0);
    AffichePanelCom();
    ASSERT_GT(List(), 0);
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Lab"});
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(uitest::Text(List(), COMM_NOM), "Lab");
    EXPECT_FALSE(scope->inUse());
}

TEST_F(AppAtSim, SelfTestFailureIsShownOnceTheWindowsAreUp) {
    SimConfig config;
    // 0x333F with bits 0x08 and 0x10 cleared is 0x3327; the missing bits make the mask 0x18, the
    // number shown in the popup.
    config.selfTestPassed = 0x333F & ~0x18u;
    StartInstrument(config);
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    // The answer is queued before the open so that the self-test popup does not wait for a user.
    uitest::AnswerNextPopup(1);
    OpenSelected();
    EXPECT_NE(session, VI_NULL) << "the connection stays";
    EXPECT_EQ(MasqueAutotest(), 0x18);
    EXPECT_TRUE(PopupSeen("Autotest error!", "Error n\xC2\xB0 0x18"));
}

TEST_F(AppAtSim, Zrn40InUseIsRefusedWithOneMessageAndTheListStays) {
    StartInstrument();
    // The simulator reports itself claimed by another computer.
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    WriteEntry("Bench.ini", "ZR40001", "ZRN40", 40, kLoopback);
    // Both entries name the same instrument; sorted, Bench is at index 0 and Lab at index 1, which
    // is selected as a user would select it.
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    uitest::SetIndexAsUser(List(), COMM_LISTE, 1);
    // Lab's bytes are kept to show that a refused open does not rewrite the entry.
    const std::string labBytes = ReadAll(Path("Lab.ini"));
    scope->clearLog();
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);
    OpenSelected();
    EXPECT_EQ(session, VI_NULL);
    // The refused instrument is never marked as used.
    EXPECT_EQ(Logged("ZC:USED 1"), -1);
    EXPECT_EQ(uitest::PopupLog().size(), 1u) << "the link reports it; no second message";
    EXPECT_FALSE(PopupSeen("COMMUNICATION ERROR"));
    ASSERT_GT(List(), 0);
    EXPECT_EQ(LibellesListe(), (std::vector<std::string>{"Bench", "Lab"}));
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(uitest::Text(List(), COMM_NOM), "Lab");
    EXPECT_EQ(DialUSB.load(), 0);
    EXPECT_EQ(ReadAll(Path("Lab.ini")), labBytes);
}

TEST_F(AppAtSim, FailedConnectionLeavesTheListAsItWas) {
    // Nothing listens on the mapped port: the connection is refused.
    {
        SimInstrument idle;
        SimServer gone(idle);
        ASSERT_TRUE(gone.start());
        setenv(kTcpPortMapEnv, gone.portMap().c_str(), 1);
    }
    WriteEntry("Alpha.ini", "ZR40001", "ZRN40", 40, kLoopback);
    // A second serial number shows that the detail fields follow the selected entry.
    WriteEntry("Beta.ini", "ZR30002", "ZRN30", 30, kLoopback);
    AffichePanelCom();
    uitest::SetIndexAsUser(List(), COMM_LISTE, 1);
    const std::string alpha = ReadAll(Path("Alpha.ini")), beta = ReadAll(Path("Beta.ini"));
    uitest::AnswerNextPopup(1);
    OpenSelected();
    EXPECT_TRUE(PopupSeen("COMMUNICATION ERROR"));
    EXPECT_EQ(session, VI_NULL);
    ASSERT_GT(List(), 0);
    EXPECT_EQ(LibellesListe(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(uitest::Text(List(), COMM_NOM), "Beta");
    EXPECT_EQ(uitest::Text(List(), COMM_NUM_SERIE), "ZR30002");
    EXPECT_EQ(DialUSB.load(), 0);
    // NewConnect stays 0 after the failure.
    EXPECT_EQ(NewConnect, 0);
    EXPECT_EQ(ReadAll(Path("Alpha.ini")), alpha);
    EXPECT_EQ(ReadAll(Path("Beta.ini")), beta);
    EXPECT_FALSE(Exists("setup.7up"));
}

TEST_F(AppAtSim, EndTaskOnANetworkLinkLeavesAtOnceWithoutWriting) {
    StartInstrument();
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    const std::string entry = ReadAll(Path("Lab.ini")), companion = ReadAll(Path("Lab.ini.CFG"));
    const size_t before = scope->log().size();
    // On a network link, ending the task sends neither a reset nor a release and rewrites neither
    // the entry nor its companion.
    EXPECT_EQ(MainCallBack(0, 0, EVENT_END_TASK, nullptr, 0, 0), 0);
    EXPECT_TRUE(QuitWasRequested());
    EXPECT_EQ(Logged("*RST"), -1);
    // Every command sent after the end is checked, so a release anywhere among them fails the
    // test.
    for (size_t i = before; i < scope->log().size(); ++i) EXPECT_NE(Upper(scope->log()[i].text), "ZC:USED 0");
    EXPECT_EQ(ReadAll(Path("Lab.ini")), entry);
    EXPECT_EQ(ReadAll(Path("Lab.ini.CFG")), companion);
    EXPECT_FALSE(Exists("setup.7up"));
}

TEST_F(AppAtSim, EndTaskWithNothingConnectedLeavesTheList) {
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, {0, 0, 0, 0});
    AffichePanelCom();
    ASSERT_GT(List(), 0);
    EXPECT_EQ(MainCallBack(0, 0, EVENT_END_TASK, nullptr, 0, 0), 0);
    EXPECT_TRUE(QuitWasRequested());
    EXPECT_EQ(FenPrinc[FenComm].load(), 0);
    EXPECT_TRUE(uitest::Popups().empty());
    EXPECT_FALSE(Exists("setup.7up"));
}

// A logout over USB: nobody can answer the close question, and a refused end is followed
// by a kill that would leave the instrument claimed. The end is taken as the question's
// Exit: reset, release, the entry saved, the loop left, no question.
TEST_F(AppAtSim, EndTaskOnUsbSavesAndReleasesWithoutAQuestion) {
    SimConfig config;
    StartInstrument(config, true);
    WriteEntry("Usb.ini", "ZR40001", "ZRN40", 40, {0, 0, 0, 0}, LINK_USB);
    AffichePanelCom();
    // The list shows 1 in the link control for a USB entry.
    EXPECT_EQ(uitest::Value(List(), COMM_LIAISON), 1.0);
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    EXPECT_EQ(DialUSB.load(), 1);
    // Both files are deleted so that their presence afterwards shows they were written by the end
    // task.
    std::remove(Path("Usb.ini").c_str());
    std::remove(Path("Usb.ini.CFG").c_str());
    uitest::ClearPopupLog();
    const size_t before = scope->log().size();
    EXPECT_EQ(MainCallBack(0, 0, EVENT_END_TASK, nullptr, 0, 0), 0);
    // The streamed title is built only when the expectation fails, that is when the log is not
    // empty, so element 0 then exists.
    EXPECT_TRUE(uitest::PopupLog().empty()) << uitest::PopupLog()[0].title;
    EXPECT_TRUE(QuitWasRequested());
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(DialUSB.load(), 0);
    ExpectResetThenReleased(before);
    EntryFileImage image;
    EXPECT_EQ(LireFichierEntree(Path("Usb.ini"), &image), ENTREE_OK);
    EXPECT_TRUE(Exists("Usb.ini.CFG"));
    ASSERT_TRUE(Exists("setup.7up"));
    EXPECT_NE(ReadAll(Path("setup.7up")).find("\nUsb\n"), std::string::npos);
}

}  // namespace

namespace {

// The upper-case switch and extension still choose the entry, with three entries listed in label
// order.
TEST_F(AppAtSim, ConfOpensTheFirstEntryThatBeginsLikeTheName) {
    StartInstrument();
    WriteEntry("Lab2.ini", "ZR40001", "ZRN40", 40, kLoopback);
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    WriteEntry("Alpha.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    AppliquerLigneCommande({"-CONF", "Lab.INI"});
    ASSERT_NE(session, VI_NULL);
    EXPECT_STREQ(NomFichierScope, "Lab");
    // "Lab" sorts before "Lab2": the first label beginning with "Lab" is Lab itself.
    EXPECT_STREQ(NomDuScope, "ZRN40 Lab");
}

// Both an unknown name and a switch with no name leave the list without connecting or showing a
// message.
TEST_F(AppAtSim, ConfOfAMissingEntryLeavesTheListWithoutAMessage) {
    StartInstrument();
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    AffichePanelCom();
    uitest::ClearPopupLog();
    scope->clearLog();
    AppliquerLigneCommande({"-conf", "Other.ini"});
    AppliquerLigneCommande({"-conf"});
    EXPECT_EQ(session, VI_NULL);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(Logged("ZC:USED 1"), -1);
    EXPECT_GT(List(), 0);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(AppAtSim, AutoOpensThePreselectedLastEntry) {
    StartInstrument();
    WriteEntry("Alpha.ini", "ZR40001", "ZRN40", 40, kLoopback);
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, kLoopback);
    // The remembered name differs from the entry only in letter case, yet Lab is opened and the
    // name takes the entry's spelling.
    CopierTexte(NomFichierScope, "LAB");
    AffichePanelCom();
    AppliquerLigneCommande({"-AutoConnect"});
    ASSERT_NE(session, VI_NULL);
    EXPECT_STREQ(NomFichierScope, "Lab");
}

TEST_F(AppAtSim, Model10PutsMainPanelControl79OnAndAt402) {
    SimConfig config;
    config.model = SimModel::ZRN10;
    config.serial = "ZR10001";
    StartInstrument(config);
    WriteEntry("Ten.ini", "ZR10001", "ZRN10", 10, kLoopback);
    AffichePanelCom();
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    const int main = FenPrinc[FenCtrl].load();
    ASSERT_GT(main, 0);
    int kind = 0;
    // A non-negative result shows the control exists on the main panel.
    ASSERT_GE(GetCtrlAttribute(main, CONTROLE_MODELE10, ATTR_CTRL_KIND, &kind), 0) << "control 79 is in the resource file";
    EXPECT_EQ(uitest::Value(main, CONTROLE_MODELE10), 1.0);
    int left = 0;
    GetCtrlAttribute(main, CONTROLE_MODELE10, ATTR_LEFT, &left);
    EXPECT_EQ(left, CONTROLE_MODELE10_LEFT);
}

TEST_F(AppAtSim, CloseWithoutASessionKeepsThePositionAndWritesNothing) {
    WriteEntry("Lab.ini", "ZR1", "ZRN40", 40, {0, 0, 0, 0});
    AffichePanelCom();
    const int main = FenPrinc[FenCtrl].load();
    ASSERT_GT(main, 0) << "the main control panel is in the resource file";
    // Top 77 and left 55; the close copies them into the main window geometry of Setup without
    // writing the entry or setup.7up.
    SetPanelPos(main, 77, 55);
    const std::string entry = ReadAll(Path("Lab.ini"));
    ToutFermer(0);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MAIN].top, 77);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MAIN].left, 55);
    EXPECT_EQ(FenPrinc[FenCtrl].load(), 0);
    EXPECT_EQ(ReadAll(Path("Lab.ini")), entry);
    EXPECT_FALSE(Exists("setup.7up"));
}

}  // namespace

namespace {

// An entry file that is no regular file (a named pipe, a folder, a link to a
// device) is listed as the entry it names; opening it, from the list or by
// "-conf", says that the file cannot be read and connects nothing. The
// new-instrument window never opens in its stead, and nothing waits on the pipe.
TEST_F(AppAtSim, AnEntryThatIsNoRegularFileCannotBeRead) {
    StartInstrument();
    struct Case {
        const char* kind;
        bool byCommandLine;
    };
    // Each kind is opened both from the list and through "-conf"; /dev/null is tried only through
    // "-conf".
    const Case cases[] = {{"pipe", false}, {"pipe", true},    {"folder", false}, {"folder", true},
                          {"device", false}, {"device", true}, {"null", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.byCommandLine ? " by -conf" : " from the list"));
        std::error_code ec;
        // Each case starts from an empty folder, so Odd.ini is the only entry.
        for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
        const std::string odd = Path("Odd.ini");
        const std::string kind = c.kind;
        // Each case puts a different non-regular file in the entry's place: a named pipe, a
        // folder, or a link to a device.
        if (kind == "pipe") ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
        else if (kind == "folder") ASSERT_TRUE(fs::create_directory(odd));
        else if (kind == "device") ASSERT_EQ(::symlink("/dev/zero", odd.c_str()), 0);
        else ASSERT_EQ(::symlink("/dev/null", odd.c_str()), 0);
        // Handles from the previous case are cleared before the list is built again.
        for (auto& h : FenPrinc) h = 0;
        uitest::ClearPopupLog();
        scope->clearLog();
        AffichePanelCom();
        ASSERT_GT(List(), 0);
        EXPECT_EQ(FenPrinc[FenNouveau].load(), 0) << "no new-instrument window";
        EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Odd"});
        // The file error popup is answered in advance so nothing waits for a user.
        uitest::AnswerNextPopup(1);
        if (c.byCommandLine) AppliquerLigneCommande({"-conf", "Odd.ini"});
        else OpenSelected();
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].title, "FILE ERROR");
        EXPECT_EQ(log[0].message, "'.ini' file cannot be read.");
        EXPECT_EQ(session, VI_NULL);
        EXPECT_EQ(Logged("*IDN?"), -1);
        EXPECT_GT(List(), 0) << "the list stays";
        EXPECT_EQ(FenPrinc[FenNouveau].load(), 0);
        // What stands in the entry's place is left as it was.
        const fs::file_status st = fs::symlink_status(odd);
        if (kind == "pipe") EXPECT_EQ(st.type(), fs::file_type::fifo);
        else if (kind == "folder") EXPECT_EQ(st.type(), fs::file_type::directory);
        else EXPECT_EQ(st.type(), fs::file_type::symlink);
        EXPECT_FALSE(Exists("Odd.ini.CFG"));
        // The list is discarded and its handle zeroed so the next case builds a fresh one.
        if (int l = List(); l > 0) DiscardPanel(l);
        FenPrinc[FenComm] = 0;
    }
}

}  // namespace

// The link as a user meets it, through the real program against the simulated
// instrument on loopback: the instrument switched off and on while connected,
// the close while it is gone, the end of the task, an address query left
// unanswered, the program-IP window, entry names too long for their files, an
// instrument found on loopback beside a real network, and the list's LEDs
// without the right to ping.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>

#include "app/newinst/newinst_fixture.h"
#include "core/Langue.h"
#include "link/Decouverte.h"
#include "platform/net/netns.h"
#include "core/MeasurementBlock.h"
#include "link/ProgramHooks.h"
#include "support/link_restore_check.h"
#include "windows/display/Trace.h"
#include "windows/views/TraceFFT.h"
#include "windows/display/TraceTimings.h"
#include "windows/panel/controleScope.h"

using namespace apptest;
using newinst::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the window thread until `done` holds or the time is up.
template <class F>
bool Until(F done, int ms = testsupport::kMustComeMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done()) return true;
        uitest::ProcessEvents(20);
    }
    return done();
}

bool IsPopup(int panel) {
    const std::vector<int> popups = uitest::Popups();
    return std::find(popups.begin(), popups.end(), panel) != popups.end();
}

// A UDP peer that answers discovery with `replies` and keeps every datagram.
class RecordingPeer {
public:
    explicit RecordingPeer(std::vector<std::string> replies) : replies_(std::move(replies)) {
        ch_.Open("127.0.0.1", 0);
        thread_ = std::thread([this] {
            char buf[400];
            std::string from;
            uint16_t port = 0;
            while (!stop_) {
                const int n = ch_.Receive(buf, sizeof buf, 20, &from, &port);
                if (n < 0) continue;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    taken_.emplace_back(buf, static_cast<size_t>(n));
                }
                if (n == DISCOVERY_REQUEST_SIZE)
                    for (const std::string& r : replies_) ch_.Send(from, port, r.data(), r.size());
            }
        });
    }
    ~RecordingPeer() {
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return ch_.LocalPort(); }
    // The address assignments taken, as their text after the 12-byte preamble.
    std::vector<std::string> Assignments() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const std::string& d : taken_)
            if (d.size() > DISCOVERY_PREAMBLE_SIZE && d[11] == 0x00) out.push_back(d.substr(DISCOVERY_PREAMBLE_SIZE));
        return out;
    }

private:
    std::vector<std::string> replies_;
    UdpChannel ch_;
    std::mutex mutex_;
    std::vector<std::string> taken_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LinkAsUserMeetsIt : public newinst::NewInstrument {
protected:
    void SetUp() override {
        NewInstrument::SetUp();
        saved_ = GetRefreshTimings();
        RefreshTimings t = saved_;
        t.networkRecoveryPauseMs = 100;
        t.usbReopenPauseMs = 100;
        t.usbRecoveryPauseMs = 100;
        SetRefreshTimings(t);
        LiaisonPerdue = 0;
    }
    void TearDown() override {
        SetRefreshTimings(saved_);
        LiaisonPerdue = 0;
        NewInstrument::TearDown();
    }
    // The entry Lab at the simulated instrument, opened from the list.
    void ConnectLab() {
        StartInstrument();
        WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, {127, 0, 0, 1});
        AffichePanelCom();
        OpenSelected();
        ASSERT_NE(session, VI_NULL);
        ASSERT_GT(FenPrinc[FenCtrl].load(), 0);
        const uint64_t seen = GetRefreshCounters().processed;
        ASSERT_TRUE(Until([&] { return GetRefreshCounters().processed > seen + 2; }));
        uitest::ClearPopupLog();
    }
    // The instrument is switched off: every connection drops, nothing listens.
    void SwitchOff() {
        commandPort_ = server->commandPort();
        tracePort_ = server->tracePort();
        server.reset();
        scope.reset();
    }
    // ... and on again: a fresh instrument (no claim, its own settings) on the same ports.
    void SwitchOn() {
        scope = std::make_unique<SimInstrument>();
        SimServerOptions o;
        o.commandPort = commandPort_;
        o.tracePort = tracePort_;
        server = std::make_unique<SimServer>(*scope, o);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }

    RefreshTimings saved_;
    int commandPort_ = 0, tracePort_ = 0;
};

}  // namespace

// Switched off and on: the command session comes back, the instrument is
// claimed again and the panel re-read from it, so the controls reach it.
TEST_F(LinkAsUserMeetsIt, AfterARestartTheControlsReachTheInstrumentAgain) {
    ConnectLab();
    const int ctrl = FenPrinc[FenCtrl].load();
    ASSERT_EQ(uitest::SetValueAsUser(ctrl, PANCTRL_TIMEBASE, 20), 0);
    ASSERT_EQ(data.timeBaseIndex, 20);
    SwitchOff();
    ASSERT_TRUE(Until([] { return LiaisonPerdue.load() == 1; }));
    SwitchOn();
    ASSERT_TRUE(Until([&] { return Logged("SYST:SET?") >= 0 && LiaisonPerdue.load() == 0; }));
    // Claimed again, integer data, the setup database read back.
    EXPECT_GE(Logged("ZC:USED 1"), 0);
    EXPECT_GE(Logged("FORM:DATA INT"), 0);
    EXPECT_TRUE(scope->inUse());
    // The panel shows what the instrument has, not what was set before.
    const int restarted = scope->database().timeBaseIndex;
    EXPECT_NE(restarted, 20);
    EXPECT_EQ(data.timeBaseIndex, restarted);
    EXPECT_EQ(static_cast<int>(uitest::Value(ctrl, PANCTRL_TIMEBASE)), restarted);
    // A control now reaches the instrument.
    scope->clearLog();
    ASSERT_EQ(uitest::SetValueAsUser(ctrl, PANCTRL_TIMEBASE, 12), 0);
    EXPECT_TRUE(scope->waitForCommand(":DISP:TRAC:X:PDIV 10E-6", testsupport::kMustCome));
    EXPECT_EQ(FenPrinc[FenMessage].load(), 0) << "the loss box goes when the link is back";
    EXPECT_TRUE(uitest::PopupLog().empty());
}

// Switched off and on with the measurement window, the spectrum view and the
// zoom open: each asks the instrument again for what it had asked, and their
// texts follow the settings the instrument came back with.
TEST_F(LinkAsUserMeetsIt, AfterARestartTheOpenViewsAreSetUpAgain) {
    ConnectLab();
    const int ctrl = FenPrinc[FenCtrl].load();
    const int trace = FenPrinc[FenTrace].load();
    ASSERT_GT(trace, 0);
    // Measurements on CH2, the spectrum view, the zoom.
    ASSERT_EQ(uitest::ChooseMenuItem(CtrlSMenuBar, 33), 0);
    ASSERT_EQ(uitest::ChooseMenuItem(CtrlSMenuBar, 35), 0);
    const int meas = FenPrinc[FenMeas].load();
    ASSERT_GT(meas, 0);
    ASSERT_TRUE(Until([] { return ValMesures.source == 1; }));
    ASSERT_EQ(uitest::SetValueAsUser(ctrl, PANCTRL_FFT, 1), 0);
    ASSERT_GT(FenPrinc[FenTraceFFT].load(), 0);
    ASSERT_EQ(uitest::Press(trace, TRACE_ZOOM_ON), 0);
    ASSERT_EQ(DataTrace.zoomOn, 1);
    std::string zoomSent;
    for (const auto& entry : scope->log())
        if (entry.text.rfind(":DISP:TRAC:ZOOM:H ", 0) == 0) zoomSent = entry.text;
    ASSERT_FALSE(zoomSent.empty());
    EXPECT_NE(zoomSent, ":DISP:TRAC:ZOOM:H 0,20");
    EXPECT_EQ(uitest::WindowTitle(meas), "- Lab - 2: Auto. measurements");

    SwitchOff();
    ASSERT_TRUE(Until([] { return LiaisonPerdue.load() == 1; }));
    SwitchOn();
    ASSERT_TRUE(Until([&] { return Logged("SYST:SET?") >= 0 && LiaisonPerdue.load() == 0; }));
    // The restarted instrument is asked again for the measurements, the
    // spectrum samples with min/max acquisition, and the zoom shown.
    for (const std::string& command : {std::string(":MEAS:AUTO 1"), std::string(":ZC:FFT 1"),
                                       std::string(":AVER:TYPE ENV"), zoomSent})
        EXPECT_TRUE(scope->waitForCommand(command, testsupport::kMustCome)) << command;
    // It measures CH1 again, as it restarted: the window says so, and shows
    // nothing measured on CH2 before the loss.
    ASSERT_EQ(data.measureReference, 0);
    EXPECT_EQ(uitest::WindowTitle(meas), "- Lab - 1: Auto. measurements");
    EXPECT_TRUE(Until([] { return ValMesures.source == 0; })) << "no measurement of the restarted instrument";
    // The spectrum's scale texts agree with the main panel's.
    const int fft = FenPrinc[FenTraceFFT].load();
    for (int c = 0; c < 2; ++c) {
        const std::string ring = uitest::Text(ctrl, PANCTRL_FFT_SENS_CH1 + c);
        EXPECT_NE(uitest::Text(fft, 40 + c).find(ring), std::string::npos) << c << ": " << ring;
    }
}

// The restore of the link reads the instrument's settings again: the run state
// the display keeps and the trace window follow them at once, before any reply
// tells the refresh.
TEST_F(LinkAsUserMeetsIt, TheRestoreReadsTheRunStateAgainAndRedrawsTheTraceWindow) {
    StartInstrument(SimConfig{}, true);
    WriteEntry("Usb.ini", "ZR40001", "ZRN40", 40, {0, 0, 0, 0}, LINK_USB);
    AffichePanelCom();
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    ASSERT_EQ(DialUSB.load(), 1);
    const int trace = FenPrinc[FenTrace].load();
    ASSERT_GT(trace, 0);
    const uint64_t seen = GetRefreshCounters().processed;
    ASSERT_TRUE(Until([&] { return GetRefreshCounters().processed > seen + 1; }));
    ASSERT_EQ(DataTrace.zoomOn, 0);

    zrn::test::ExpectRestoreReadsRunStateAndRedraws(*scope, trace, TRACE_TIME_PER_DIV);
}

// When the command session cannot be had again (another PC took the
// instrument meanwhile), the user is told and offered the instrument list.
TEST_F(LinkAsUserMeetsIt, WhenTheSessionCannotBeHadAgainTheListIsOffered) {
    ConnectLab();
    SwitchOff();
    ASSERT_TRUE(Until([] { return LiaisonPerdue.load() == 1; }));
    uitest::AnswerNextPopup(1);  // the instrument is in use
    uitest::AnswerNextPopup(1);  // New connection
    SwitchOn();
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    ASSERT_TRUE(Until([] { return uitest::PopupLog().size() >= 2; }));
    const auto log = uitest::PopupLog();
    EXPECT_EQ(log[0].title, TitreErreurInstrument());
    EXPECT_EQ(log[1].message, MsgLiaisonNonRetablie());
    EXPECT_EQ(log[1].buttons.size(), 2u);
    ASSERT_TRUE(Until([&] { return List() > 0; }));
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0);
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Lab"});
}

// Cancel instead: the windows stop showing the traces the other PC now drives;
// the main window says the link is lost and takes no input until the user
// connects again.
TEST_F(LinkAsUserMeetsIt, CancelLeavesNoTracesOfTheOtherPcAndSaysTheLinkIsLost) {
    ConnectLab();
    const int ctrl = FenPrinc[FenCtrl].load();
    const std::string title = uitest::WindowTitle(ctrl);
    ASSERT_EQ(uitest::ChooseMenuItem(CtrlSMenuBar, 35), 0);
    ASSERT_GT(FenPrinc[FenMeas].load(), 0);
    SwitchOff();
    ASSERT_TRUE(Until([] { return LiaisonPerdue.load() == 1; }));
    uitest::AnswerNextPopup(1);  // the instrument is in use
    uitest::AnswerNextPopup(2);  // Cancel
    SwitchOn();
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = true; });
    ASSERT_TRUE(Until([] { return uitest::PopupLog().size() >= 2; }));
    EXPECT_EQ(uitest::PopupLog()[1].message, MsgLiaisonNonRetablie());
    ASSERT_TRUE(Until([] { return !RefreshThreadRunning(); }));
    // Nothing of the other PC's acquisition is drawn or measured any more.
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0);
    EXPECT_EQ(FenPrinc[FenMeas].load(), 0);
    const uint64_t processed = GetRefreshCounters().processed;
    uitest::ProcessEvents(300);
    EXPECT_EQ(GetRefreshCounters().processed, processed);
    // The main window says why and takes no input.
    EXPECT_EQ(uitest::WindowTitle(ctrl), title + " - COMMUNICATION ERROR");
    int dimmed = 0;
    GetPanelAttribute(ctrl, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(session, VI_NULL);
    // New connection brings the list, and the instrument once it is free again.
    scope->updateFaults([](SimFaults& f) { f.inUseByOtherPc = false; });
    uitest::ClearPopupLog();
    uitest::AnswerNextPopup(1);
    ASSERT_NE(Hooks().showInstrumentList, nullptr);
    Hooks().showInstrumentList();
    ASSERT_TRUE(Until([&] { return List() > 0; }));
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    const int again = FenPrinc[FenCtrl].load();
    ASSERT_GT(again, 0);
    GetPanelAttribute(again, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(uitest::WindowTitle(again), title);
}

// While the instrument is gone the loss is shown once, by a box that takes no
// input; the close question is asked and answered as usual.
TEST_F(LinkAsUserMeetsIt, WhileTheInstrumentIsGoneOneBoxAndTheCloseQuestionAnswers) {
    ConnectLab();
    SwitchOff();
    ASSERT_TRUE(Until([] { return FenPrinc[FenMessage].load() > 0; }));
    const int box = FenPrinc[FenMessage].load();
    EXPECT_EQ(uitest::WindowTitle(box), "COMMUNICATION ERROR");
    EXPECT_FALSE(IsPopup(box)) << "the box must not take the input";
    // Several recoveries later it is still the same box, never taken down and shown again.
    const uint64_t recoveries = GetRefreshCounters().recoveries;
    bool same = true;
    ASSERT_TRUE(Until([&] {
        same = same && FenPrinc[FenMessage].load() == box;
        return GetRefreshCounters().recoveries >= recoveries + 3;
    }));
    EXPECT_TRUE(same);
    EXPECT_TRUE(uitest::Popups().empty());
    // Cancel keeps everything.
    uitest::AnswerNextPopup(2);
    uitest::ClosePanel(FenPrinc[FenCtrl].load());
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].title, "WARNING !");
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
    // Exit closes without waiting on the missing instrument, and saves the entry.
    uitest::AnswerNextPopup(1);
    uitest::ClosePanel(FenPrinc[FenCtrl].load());
    EXPECT_EQ(session, VI_NULL);
    EXPECT_EQ(FenPrinc[FenCtrl].load(), 0);
    EXPECT_EQ(FenPrinc[FenMessage].load(), 0);
    EXPECT_TRUE(Exists("Lab.ini.CFG"));
    EXPECT_TRUE(Exists("setup.7up"));
    EXPECT_EQ(LiaisonPerdue.load(), 0);
    EXPECT_TRUE(QuitWasRequested());
}

// The end of the task on a network link (logout, kill) releases the claim,
// without a reset and without writing a file; the next start drives it.
TEST_F(LinkAsUserMeetsIt, AnEndTaskLeavesTheInstrumentUsable) {
    ConnectLab();
    ASSERT_TRUE(scope->inUse());
    const auto before = FilesInFolder();
    scope->clearLog();
    EXPECT_EQ(MainCallBack(0, 0, EVENT_END_TASK, nullptr, 0, 0), 0);
    EXPECT_TRUE(QuitWasRequested());
    LibererLiaisonFinDeBoucle();
    EXPECT_EQ(session, VI_NULL);
    EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome));
    EXPECT_EQ(Logged("*RST"), -1);
    EXPECT_FALSE(scope->inUse());
    EXPECT_EQ(FilesInFolder(), before);
    // The next start is not refused.
    uitest::Reset();
    for (auto& h : FenPrinc) h = 0;
    AffichePanelCom();
    OpenSelected();
    EXPECT_NE(session, VI_NULL);
    EXPECT_TRUE(uitest::PopupLog().empty());
}

// An address query left unanswered at connection keeps the entry's address;
// the setup database sent and the ".CFG" saved never carry a non-address.
TEST_F(LinkAsUserMeetsIt, ASilentAddressQueryKeepsTheEntrysAddress) {
    StartInstrument();
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"SYST:COMM:SOCK:ADDR?"}; });
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, {127, 0, 0, 1});
    AffichePanelCom();
    OpenSelected();
    ASSERT_NE(session, VI_NULL);
    EXPECT_STREQ(data.ipAddress, "127.0.0.1");
    uitest::AnswerNextPopup(1);
    uitest::ClosePanel(FenPrinc[FenCtrl].load());
    const std::string cfg = ReadAll(Path("Lab.ini.CFG"));
    InstrumentDatabase saved{};
    ASSERT_TRUE(ParseCfgBytes(reinterpret_cast<const uint8_t*>(cfg.data()), cfg.size(), &saved, nullptr));
    EXPECT_STREQ(saved.ipAddress, "127.0.0.1");
}

// The program-IP button addresses the instrument selected in the list, not the
// one of the last Create; with nothing to address it refuses.
TEST_F(LinkAsUserMeetsIt, ProgramIPAddressesTheSelectedInstrument) {
    {
        const int w = OpenWindow();
        ASSERT_GT(w, 0);
        ASSERT_EQ(Items(w, NOUV_LISTE_RESEAU).size(), 0u);
        uitest::AnswerNextPopup(1);
        ASSERT_EQ(uitest::Press(w, NOUV_PROG_IP), 0);
        EXPECT_EQ(FenPrinc[FenProg].load(), 0);
        ASSERT_EQ(uitest::PopupLog().size(), 1u);
        EXPECT_EQ(uitest::PopupLog()[0].message, MsgAucunAppareilChoisi());
        ASSERT_EQ(uitest::Press(w, NOUV_ANNULER), 0);
    }
    uitest::Reset();
    uitest::ClearPopupLog();
    for (auto& h : FenPrinc) h = 0;
    RecordingPeer peer(
        {Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,"), Reply("U2,ZRN30,v2.31,SN2,mac,127.0.0.22,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    const auto items = Items(w, NOUV_LISTE_RESEAU);
    ASSERT_EQ(items.size(), 2u);
    const int second = items[0].find("SN2") != std::string::npos ? 0 : 1;
    ASSERT_EQ(uitest::SetIndexAsUser(w, NOUV_LISTE_RESEAU, second), 0);
    idxScope = 1 - second;  // what a previous Create left
    // 127.0.0.77 answers on loopback: the window refuses it as in use, so only
    // the choice of the instrument is checked here, not an assignment.
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    ASSERT_EQ(uitest::Press(w, NOUV_PROG_IP), 0);
    const int p = FenPrinc[FenProg].load();
    ASSERT_GT(p, 0);
    EXPECT_STREQ(UDPsetup[idxScope].unitId, "U2");
    for (int k = 0; k < 4; ++k) SetCtrlVal(p, PROG_IP1 + k, std::array<int, 4>{127, 0, 0, 77}[k]);
    idxScope = 1 - second;
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, PROG_OK), 0);
    EXPECT_STREQ(UDPsetup[idxScope].unitId, "U2");
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].message, MsgIPexistante());
    EXPECT_TRUE(peer.Assignments().empty());
}

// Inside a namespace of its own, where 10.0.0.0/8 leads nowhere: the
// assignment goes out for the selected instrument only.
TEST_F(LinkAsUserMeetsIt, InNamespaceProgramIPSendsTheSelectedUnit) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    RecordingPeer peer(
        {Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,"), Reply("U2,ZRN30,v2.31,SN2,mac,127.0.0.22,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int w = OpenWindow();
    ASSERT_GT(w, 0);
    const auto items = Items(w, NOUV_LISTE_RESEAU);
    ASSERT_EQ(items.size(), 2u);
    const int second = items[0].find("SN2") != std::string::npos ? 0 : 1;
    ASSERT_EQ(uitest::SetIndexAsUser(w, NOUV_LISTE_RESEAU, second), 0);
    idxScope = 1 - second;
    RemplirTablePc(tIP_PC, {"10.0.0.1"});
    ASSERT_EQ(uitest::Press(w, NOUV_PROG_IP), 0);
    const int p = FenPrinc[FenProg].load();
    ASSERT_GT(p, 0);
    SetCtrlVal(p, PROG_IP4, 5);
    idxScope = 1 - second;
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(uitest::Press(p, PROG_OK), 0);
    // Nothing answers at 10.0.0.5 afterwards (no route): "no response".
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].message, MsgIPinexistante());
    EXPECT_EQ(peer.Assignments(), (std::vector<std::string>{"U2,0,10.0.0.5,255.0.0.0,+,+,+,+,+,+,"}));
}

TEST(LinkAsUserMeetsItNamespace, ProgramIPSendsTheSelectedUnit) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("LinkAsUserMeetsIt.InNamespaceProgramIPSendsTheSelectedUnit");
}

// A name whose files could not be written is refused at Create with the
// reason; the longest one that fits is written and saved again.
TEST_F(LinkAsUserMeetsIt, ANameTooLongForItsFilesIsRefusedAtCreate) {
    newinst::UdpPeer peer({Reply("U1,ZRN40,v2.31,SN1,mac,127.0.0.21,ETH,")});
    Discover("127.0.0.1", peer.port());
    const int longest = LongueurMaxNomEntree(folder);
    ASSERT_GT(longest, 20);
    {
        const int w = OpenWindow();
        ASSERT_GT(w, 0);
        RemplirTablePc(tIP_PC, {"127.0.0.1"});
        const auto before = FilesInFolder();
        // Typed whole, not cut by the field.
        ASSERT_EQ(uitest::SetValueAsUser(w, NOUV_NOM, std::string(400, 'n')), 0);
        EXPECT_EQ(uitest::Text(w, NOUV_NOM).size(), 400u);
        uitest::AnswerNextPopup(1);
        ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
        ASSERT_EQ(uitest::PopupLog().size(), 1u);
        EXPECT_EQ(uitest::PopupLog()[0].message, std::string(MsgNomTropLong()) + std::to_string(longest));
        EXPECT_EQ(FilesInFolder(), before);
        EXPECT_EQ(FenPrinc[FenNouveau].load(), w);
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        ASSERT_EQ(uitest::SetValueAsUser(w, NOUV_NOM, std::string(longest + 1, 'n')), 0);
        ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
        ASSERT_EQ(uitest::PopupLog().size(), 1u);
        EXPECT_EQ(FilesInFolder(), before);
    }
    // At the limit: created (the connection then fails, nothing listens there),
    // and saved again over itself without a "Cannot create" message.
    uitest::ClearPopupLog();
    const std::string name(longest, 'n');
    const int w = FenPrinc[FenNouveau].load();
    ASSERT_EQ(uitest::SetValueAsUser(w, NOUV_NOM, name), 0);
    uitest::AnswerNextPopup(1);  // the failed connection
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
    ASSERT_TRUE(Exists(name + ".ini"));
    ASSERT_TRUE(Exists(name + ".ini.CFG"));
    uitest::ClearPopupLog();
    SauverSetupAveugle((folder + "/" + name + ".ini").c_str());
    EXPECT_TRUE(uitest::PopupLog().empty());
}

// Inside a namespace with a real interface beside loopback: the simulator,
// found on loopback, is created and connected without the program-IP window.
TEST_F(LinkAsUserMeetsIt, InNamespaceALoopbackInstrumentIsCreatedBesideARealNetwork) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    ASSERT_EQ(std::system("ip link add v0 type veth peer name v1 && ip addr add 192.168.50.2/24 dev v0 && "
                          "ip link set v0 up && ip link set v1 up"),
              0);
    SimConfig config;
    config.serial = "ZR40777";
    config.ipAddress = "127.0.0.1";
    scope = std::make_unique<SimInstrument>(config);
    SimServerOptions options;
    options.discovery = true;
    options.discoveryPort = 0;
    server = std::make_unique<SimServer>(*scope, options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    setenv(kTcpPortMapEnv, server->portMap().c_str(), 1);
    Discover("127.0.0.1", static_cast<uint16_t>(server->discoveryPort()));
    const int w = OpenWindow();  // the PC's addresses as the system lists them
    ASSERT_GT(w, 0);
    EXPECT_EQ(uitest::Text(w, NOUV_ADRESSES_PC).find("192.168.50.2"), std::string(adressePC()).size());
    ASSERT_EQ(Items(w, NOUV_LISTE_RESEAU).size(), 1u);
    for (int k = 0; k < 4; ++k) SetCtrlVal(w, NOUV_IP1 + k, std::array<int, 4>{127, 0, 0, 1}[k]);
    ASSERT_EQ(uitest::SetValueAsUser(w, NOUV_NOM, "Sim"), 0);
    ASSERT_EQ(uitest::Press(w, NOUV_CREER), 0);
    EXPECT_EQ(FenPrinc[FenProg].load(), 0);
    EXPECT_NE(session, VI_NULL);
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
}

TEST(LinkAsUserMeetsItNamespace, ALoopbackInstrumentIsCreatedBesideARealNetwork) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("LinkAsUserMeetsIt.InNamespaceALoopbackInstrumentIsCreatedBesideARealNetwork");
}

// Without any right to ping (ICMP datagram sockets refused by the namespace,
// CAP_NET_RAW dropped), the list's network LED still lights for an
// instrument that answers on its ports.
TEST_F(LinkAsUserMeetsIt, InNamespaceTheNetworkLedLightsWithoutPing) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2] = {};
    ASSERT_EQ(syscall(SYS_capget, &header, caps), 0);
    caps[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    ASSERT_EQ(syscall(SYS_capset, &header, caps), 0);
    StartInstrument();
    WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, {127, 0, 0, 1});
    AffichePanelCom();
    ASSERT_GT(List(), 0);
    EXPECT_EQ(uitest::Value(List(), COMM_LED_RESEAU), 1);
}

TEST(LinkAsUserMeetsItNamespace, TheNetworkLedLightsWithoutPing) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("LinkAsUserMeetsIt.InNamespaceTheNetworkLedLightsWithoutPing");
}

// Closing the main window while connected: the close question and its
// answers, as the user meets them.
#include "support/program_fixture.h"

#include "windows/panel/Raccourcis.h"

using namespace apptest;

namespace {

class CloseQuestion : public AppAtSim {
protected:
    void Connect() {
        StartInstrument();
        WriteEntry("Lab.ini", "ZR40001", "ZRN40", 40, {127, 0, 0, 1});
        AffichePanelCom();
        OpenSelected();
        ASSERT_NE(session, VI_NULL);
        ASSERT_GT(FenPrinc[FenCtrl].load(), 0) << "the main window is built";
        uitest::ClearPopupLog();
        // The instrument answers in order: once it has answered this, every
        // command of the connection has been logged (a later log clearing
        // cannot miss one still on its way).
        DialComGuard token;  // on USB the refresh shares the session
        ViUInt32 n = 0;
        viWrite(session, reinterpret_cast<ViConstBuf>("*OPC?\r"), 6, &n);
        char reply[64];
        viRead(session, reinterpret_cast<ViBuf>(reply), sizeof reply, &n);
    }
};

TEST_F(CloseQuestion, ExitResetsReleasesSavesAndLeaves) {
    Connect();
    scope->clearLog();
    uitest::AnswerNextPopup(1);
    uitest::ClosePanel(FenPrinc[FenCtrl].load());
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].title, "WARNING !");
    EXPECT_EQ(session, VI_NULL);
    // The factory setup, then the release, and nothing else on the command session.
    EXPECT_EQ(scope->rawReceived(SimLink::Tcp), "*RST\rZC:USED 0\r");
    EXPECT_TRUE(Exists("setup.7up"));
    EXPECT_TRUE(Exists("Lab.ini.CFG"));
    EXPECT_TRUE(QuitWasRequested());
}

TEST_F(CloseQuestion, CancelKeepsTheConnection) {
    Connect();
    uitest::AnswerNextPopup(2);
    uitest::ClosePanel(FenPrinc[FenCtrl].load());
    EXPECT_NE(session, VI_NULL);
    EXPECT_EQ(Logged("*RST"), -1);
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
    EXPECT_FALSE(Exists("setup.7up"));
}

TEST_F(CloseQuestion, NewConnectionReleasesAndShowsTheList) {
    Connect();
    scope->clearLog();
    uitest::AnswerNextPopup(3);
    uitest::ClosePanel(FenPrinc[FenCtrl].load());
    EXPECT_EQ(session, VI_NULL);
    // The close first; the instrument list's probes may follow it.
    const std::string close = "*RST\rZC:USED 0\r";
    EXPECT_EQ(scope->rawReceived(SimLink::Tcp).substr(0, close.size()), close);
    EXPECT_TRUE(Exists("setup.7up"));
    ASSERT_GT(List(), 0);
    EXPECT_EQ(LibellesListe(), std::vector<std::string>{"Lab"});
    EXPECT_FALSE(QuitWasRequested());
}

}  // namespace

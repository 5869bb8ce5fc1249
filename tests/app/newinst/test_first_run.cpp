// The first run: the language chooser, the two messages in the chosen
// language, and the driver step through its stand-in installer.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/CallbackTable.h"
#include "app/ConfigAppli.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/PremierLancement.h"
#include "support/program_fixture.h"
#include "platform/ui/uitest.h"
#include "support/patience.h"
#include "support/rule_installers.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with no windows, no settings file, English as the language and PremConnect at
// 0. The installer environment variable is saved so TearDown can restore it, or unset it if it was
// absent.
class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::Reset();
        uitest::ClearPopupLog();
        for (auto& h : FenPrinc) h = 0;
        RegisterAllCallbacks();
        std::error_code ec;
        // Without setup.7up, ChargeConfig runs the first run. The test whose file marks the first
        // run done shows no window.
        fs::remove(AppDataFolder() + "/setup.7up", ec);
        savedLangue = LangueAppli;
        LangueAppli = LANG_ENGLISH;
        PremConnect = 0;
        // A null result means the variable was unset, which hadInstaller keeps apart from a set
        // but empty value.
        const char* v = std::getenv(kUdevInstallerEnv);
        savedInstaller = v ? v : "";
        hadInstaller = v != nullptr;
    }
    void TearDown() override {
        if (hadInstaller) setenv(kUdevInstallerEnv, savedInstaller.c_str(), 1);
        else unsetenv(kUdevInstallerEnv);
        InstallerPremierLancement(nullptr);
        LangueAppli = savedLangue;
        PremConnect = 0;
        uitest::Reset();
        for (auto& h : FenPrinc) h = 0;
    }

    // An installer that records its arguments and the rule it was given.
    std::string RecordingInstaller(int exitStatus) {
        // The script exits with exitStatus and leaves "called" (its arguments) and "rule" (its
        // input) in the temporary folder, which the tests then read.
        return ruletest::WriteRecordingInstaller(dir.path().toStdString(), exitStatus);
    }

    // Presses a chooser button as soon as the chooser waits for it.
    static void PressChooserButton(int control) {
        // A zero delay runs the press once the event loop turns, which happens while ChargeConfig
        // waits in the chooser. The chooser must then be open and recorded in FenPrinc[FenLangue].
        QTimer::singleShot(0, [control] {
            const int chooser = uitest::PanelOfResource(PANEL_LANGUE);
            ASSERT_GT(chooser, 0);
            EXPECT_EQ(FenPrinc[FenLangue].load(), chooser);
            uitest::Press(chooser, control);
        });
    }

    QTemporaryDir dir;
    int savedLangue = 0;
    std::string savedInstaller;
    bool hadInstaller = false;
};

// Button 4 chooses German. The two popups (disconnect, then connect USB) are in German, and the
// installer gets the rule and its destination path. Both windows close, PremConnect becomes 1, and
// the settings file records the first run as done with German.
TEST_F(FirstRun, GermanIsChosenAndEveryTextFollowsIt) {
    setenv(kUdevInstallerEnv, RecordingInstaller(0).c_str(), 1);
    PressChooserButton(4);  // Deutsch
    // Answers are queued before ChargeConfig because the popups appear while it runs.
    uitest::AnswerNextPopup(1);
    uitest::AnswerNextPopup(1);
    ChargeConfig();
    EXPECT_EQ(LangueAppli, LANG_GERMAN);
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].title, MsgInformation.in(LANG_GERMAN));
    EXPECT_EQ(log[0].message, DisConnectUSBMsg.in(LANG_GERMAN));
    EXPECT_EQ(log[1].message, ConnectUSBMsg.in(LANG_GERMAN));
    // The stand-in installer got the rule and where it belongs.
    EXPECT_EQ(apptest::ReadAll(dir.path().toStdString() + "/called"),
              std::string(kDossierReglesUdev) + "/" + kNomRegleUdev + "\n");
    EXPECT_EQ(apptest::ReadAll(dir.path().toStdString() + "/rule"), RegleUdevInstruments());
    // Windows gone, settings written, the new-instrument window's help to come.
    EXPECT_EQ(uitest::PanelOfResource(PANEL_LANGUE), 0);
    EXPECT_EQ(uitest::PanelOfResource(PANEL_DRIVER), 0);
    EXPECT_EQ(FenPrinc[FenDriver].load(), 0);
    EXPECT_EQ(PremConnect, 1);
    AppSettings s;
    ASSERT_EQ(LireFichierReglages(AppDataFolder() + "/setup.7up", &s), SETTINGS_OK);
    EXPECT_EQ(s.firstRunDone, 1);
    EXPECT_EQ(s.langue, LANG_GERMAN);
}

// The wait box stays up while the installer works: an installer that waits
// until the box has been read shows it relabelled in the chosen language.
TEST_F(FirstRun, TheDriverWaitBoxIsShownInTheChosenLanguage) {
    // The reader waits for "called", then reads the driver box's title and text, then writes
    // "seen". The waiting installer holds until "seen" exists, so the box is read while it is
    // still up.
    const std::string d = dir.path().toStdString();
    const std::string script = ruletest::WriteWaitingInstaller(d);
    setenv(kUdevInstallerEnv, script.c_str(), 1);
    std::string title, text;
    std::thread reader([&] {
        testsupport::Eventually([&] { return fs::exists(d + "/called"); },
                                [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        const int box = uitest::PanelOfResource(PANEL_DRIVER);
        char t[300] = "";
        if (box > 0 && GetPanelAttribute(box, ATTR_TITLE, t) >= 0) title = t;
        if (box > 0) text = uitest::Text(box, DRIVER_TEXTE);
        std::ofstream(d + "/seen") << "1";
    });
    PressChooserButton(4);  // Deutsch
    uitest::AnswerNextPopup(1);
    uitest::AnswerNextPopup(1);
    ChargeConfig();
    // Joined only after ChargeConfig returns, since the installer it runs waits on this thread's
    // "seen" file.
    reader.join();
    EXPECT_EQ(title, MsgAttente.in(LANG_GERMAN));
    EXPECT_EQ(text, InstallDriver.in(LANG_GERMAN));
}

// Once a language is chosen the chooser leaves the screen: while the driver is being
// installed (after the first message) it is no longer there.
TEST_F(FirstRun, TheChooserLeavesOnceALanguageIsChosen) {
    const std::string d = dir.path().toStdString();
    setenv(kUdevInstallerEnv, ruletest::WriteWaitingInstaller(d).c_str(), 1);
    int chooserDuringInstall = -1, entryDuringInstall = -1;
    std::thread reader([&] {
        testsupport::Eventually([&] { return fs::exists(d + "/called"); },
                                [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        // Read while the installer is held, after the first message: by then both the window and
        // its FenPrinc entry must be gone.
        chooserDuringInstall = uitest::PanelOfResource(PANEL_LANGUE);
        entryDuringInstall = FenPrinc[FenLangue].load();
        std::ofstream(d + "/seen") << "1";
    });
    PressChooserButton(6);  // Italiano
    uitest::AnswerNextPopup(1);
    uitest::AnswerNextPopup(1);
    ChargeConfig();
    reader.join();
    EXPECT_EQ(LangueAppli, LANG_ITALIAN);
    EXPECT_EQ(chooserDuringInstall, 0);
    EXPECT_EQ(entryDuringInstall, 0);
}

TEST_F(FirstRun, EachButtonGivesItsLanguage) {
    // "true" stands in as an installer that succeeds and records nothing.
    setenv(kUdevInstallerEnv, "true", 1);
    for (int control = LANGUE_ANGLAIS; control <= LANGUE_ITALIEN; ++control) {
        std::error_code ec;
        // The settings file is removed each round so that every button meets a first run again.
        fs::remove(AppDataFolder() + "/setup.7up", ec);
        uitest::ClearPopupLog();
        PressChooserButton(control);
        uitest::AnswerNextPopup(1);
        uitest::AnswerNextPopup(1);
        ChargeConfig();
        // Each button's language is its control id minus 2, so the buttons must stay in the
        // languages' order.
        EXPECT_EQ(LangueAppli, control - 2);
        EXPECT_EQ(uitest::PopupLog().size(), 2u);
    }
}

// When the installer exits with status 1, a third popup comes between the two messages and carries
// the rule text so it can be installed by hand.
TEST_F(FirstRun, AFailedInstallationSaysHowToInstallTheRule) {
    setenv(kUdevInstallerEnv, RecordingInstaller(1).c_str(), 1);
    PressChooserButton(2);
    uitest::AnswerNextPopup(1);
    uitest::AnswerNextPopup(1);
    uitest::AnswerNextPopup(1);
    ChargeConfig();
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[1].message.find(RegleUdevInstruments()), std::string::npos);
    EXPECT_EQ(log[2].message, ConnectUSBMsg.in(LANG_ENGLISH));
    EXPECT_EQ(PremConnect, 1);  // the first run still ends
}

// With a settings file that marks the first run done, ChargeConfig takes Spanish from it. It shows
// no popup and no chooser, and PremConnect stays 0.
TEST_F(FirstRun, ADoneFirstRunShowsNoWindow) {
    AppSettings s;
    s.firstRunDone = 1;
    s.langue = LANG_SPANISH;
    ASSERT_TRUE(EcrireFichierReglages(AppDataFolder() + "/setup.7up", s));
    ChargeConfig();
    EXPECT_EQ(LangueAppli, LANG_SPANISH);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_EQ(uitest::PanelOfResource(PANEL_LANGUE), 0);
    EXPECT_EQ(PremConnect, 0);
}

}  // namespace

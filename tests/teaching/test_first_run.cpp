// The teaching edition's first run: with no "setupM.7up" the start-up asks for
// the language on its own chooser (panel 6), installs the USB access rule under
// its own driver wait box (panel 3), puts its manual in place and records the
// settings before it looks for the instrument.
#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <thread>

#include "core/Langue.h"
#include "platform/ui/desktop.h"
#include "support/rule_installers.h"
#include "support/program_fixture.h"
#include "windows/common/PremierLancement.h"

using namespace teachingtest;
using namespace teaching;

namespace {

class TeachingFirstRun : public TeachingAtSim {
protected:
    void SetUp() override {
        // No window and no quit left over from an earlier start.
        uitest::Reset();
        for (auto& h : FenPrinc) h = 0;
        TeachingAtSim::SetUp();
        fs::remove(appFolder + "/setupM.7up");
        const char* v = std::getenv(kUdevInstallerEnv);
        hadInstaller = v != nullptr;
        savedInstaller = v ? v : "";
        savedLangue = LangueAppli;
        LangueAppli = LANG_ENGLISH;
    }
    void TearDown() override {
        TeachingAtSim::TearDown();
        if (hadInstaller) setenv(kUdevInstallerEnv, savedInstaller.c_str(), 1);
        else unsetenv(kUdevInstallerEnv);
        LangueAppli = savedLangue;
    }

    // An installer that records the destination it was given and the rule.
    void RecordingInstaller(int exitStatus) {
        setenv(kUdevInstallerEnv, ruletest::WriteRecordingInstaller(work.path().toStdString(), exitStatus).c_str(), 1);
    }
    std::string Recorded(const char* name) const { return ReadAll(work.path().toStdString() + "/" + name); }

    // Presses a chooser button as soon as the chooser waits for it.
    static void PressChooserButton(int control) {
        QTimer::singleShot(0, [control] {
            const int chooser = uitest::PanelOfResource(FenLangueM);
            ASSERT_GT(chooser, 0);
            EXPECT_EQ(FenPrinc[FenLangueM].load(), chooser);
            const auto popups = uitest::Popups();
            ASSERT_FALSE(popups.empty());
            EXPECT_EQ(popups.back(), chooser);
            uitest::Press(chooser, control);
        });
    }

    QTemporaryDir work;
    std::string savedInstaller;
    bool hadInstaller = false;
    int savedLangue = 0;
};

TEST_F(TeachingFirstRun, ChooserInstallerAndSettingsBeforeTheInstrument) {
    StartInstrument();
    WriteDataFile();
    RecordingInstaller(0);
    PressChooserButton(4);  // Deutsch
    uitest::AnswerNextPopup(1);
    uitest::AnswerNextPopup(1);
    ASSERT_TRUE(Start());
    EXPECT_EQ(LangueAppli, LANG_GERMAN);
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].title, MsgInformation.in(LANG_GERMAN));
    EXPECT_EQ(log[0].message, DisConnectUSBMsg.in(LANG_GERMAN));
    EXPECT_EQ(log[1].title, MsgInformation.in(LANG_GERMAN));
    EXPECT_EQ(log[1].message, ConnectUSBMsg.in(LANG_GERMAN));
    // The installer got the rule and where it belongs.
    EXPECT_EQ(Recorded("called"), std::string("/etc/udev/rules.d/70-zrn-oscilloscopes.rules\n"));
    const std::string rule = Recorded("rule");
    EXPECT_NE(rule.find("ATTR{idVendor}"), std::string::npos);
    EXPECT_EQ(rule, RegleUdevInstruments());
    // Two lines only, the first run done.
    EXPECT_EQ(ReadAll(appFolder + "/setupM.7up"), "1\n2\n");
    // The teaching edition's manual in the chosen language.
    const std::string manual = FindResourceFile("help/Marvilette_de.pdf");
    ASSERT_FALSE(manual.empty());
    EXPECT_EQ(ReadAll(appFolder + "/Marvilette.pdf"), ReadAll(manual));
    // The first-run windows are gone; the main window is up.
    EXPECT_EQ(uitest::PanelOfResource(FenLangueM), 0);
    EXPECT_EQ(uitest::PanelOfResource(FenDriverM), 0);
    EXPECT_EQ(FenPrinc[FenLangueM].load(), 0);
    EXPECT_EQ(FenPrinc[FenDriverM].load(), 0);
    EXPECT_GT(main, 0);
}

TEST_F(TeachingFirstRun, EachButtonGivesItsLanguageAndAFailedInstallationSaysHow) {
    // No instrument: after the first run the message, the end, and only the
    // settings file written.
    setenv(kVirtualUsbDirEnv, usbDir.path().toUtf8().constData(), 1);
    const struct {
        int button;
        int installerStatus;
        const char* settings;
        size_t popups;  // the two first-run messages, the installer's explanation, the connection failure
    } cases[] = {
        {2, 0, "1\n0\n", 3}, {3, 0, "1\n1\n", 3}, {4, 1, "1\n2\n", 4}, {5, 0, "1\n3\n", 3}, {6, 1, "1\n4\n", 4},
    };
    for (const auto& c : cases) {
        fs::remove(appFolder + "/setupM.7up");
        uitest::ClearPopupLog();
        RecordingInstaller(c.installerStatus);
        PressChooserButton(c.button);
        for (size_t i = 0; i < c.popups; ++i) uitest::AnswerNextPopup(1);
        EXPECT_FALSE(Start());
        EXPECT_EQ(LangueAppli, c.button - 2);
        EXPECT_EQ(ReadAll(appFolder + "/setupM.7up"), c.settings) << c.button;
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), c.popups) << c.button;
        EXPECT_EQ(log[0].message, DisConnectUSBMsg.in(c.button - 2));
        if (c.installerStatus != 0) {
            // How to install the rule by hand, with the rule itself.
            EXPECT_NE(log[1].message.find("udevadm control --reload"), std::string::npos);
            EXPECT_NE(log[1].message.find(RegleUdevInstruments()), std::string::npos);
        }
        EXPECT_EQ(log[c.popups - 2].message, ConnectUSBMsg.in(c.button - 2));
        EXPECT_EQ(log[c.popups - 1].title, TitreErreurCommunication.in(c.button - 2));
        EXPECT_FALSE(fs::exists(DataPath()));
        EXPECT_EQ(uitest::PendingAnswers(), 0);
        uitest::ClearAnswers();
    }
}

// The wait box stays up while the installer works: an installer that waits
// until the box has been read finds it relabelled in the chosen language.
TEST_F(TeachingFirstRun, TheDriverWaitBoxIsPanelThreeInTheChosenLanguage) {
    setenv(kVirtualUsbDirEnv, usbDir.path().toUtf8().constData(), 1);
    const std::string d = work.path().toStdString();
    const std::string script = ruletest::WriteWaitingInstaller(d);
    setenv(kUdevInstallerEnv, script.c_str(), 1);
    std::string title, text;
    int entry = 0;
    std::thread reader([&] {
        testsupport::Eventually([&] { return fs::exists(d + "/called"); },
                                [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        const int box = uitest::PanelOfResource(FenDriverM);
        entry = FenPrinc[FenDriverM].load();
        char t[300] = "";
        if (box > 0 && GetPanelAttribute(box, ATTR_TITLE, t) >= 0) title = t;
        if (box > 0) text = uitest::Text(box, 2);
        std::ofstream(d + "/seen") << "1";
    });
    PressChooserButton(3);  // Français
    for (int i = 0; i < 3; ++i) uitest::AnswerNextPopup(1);
    EXPECT_FALSE(Start());
    reader.join();
    EXPECT_GT(entry, 0);
    EXPECT_EQ(title, MsgAttente.in(LANG_FRENCH));
    EXPECT_EQ(text, InstallDriver.in(LANG_FRENCH));
}

TEST_F(TeachingFirstRun, ADoneFirstRunShowsNoWindow) {
    StartInstrument();
    WriteDataFile();
    WriteAll(appFolder + "/setupM.7up", "1\n3\n");
    RecordingInstaller(0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(LangueAppli, LANG_SPANISH);
    EXPECT_TRUE(uitest::PopupLog().empty());
    EXPECT_FALSE(fs::exists(work.path().toStdString() + "/called"));
    EXPECT_EQ(ReadAll(appFolder + "/setupM.7up"), "1\n3\n");
}

// The first run's windows as pictures, in every language.
TEST_F(TeachingFirstRun, FirstRunWindowPictures) {
    const char* dir = std::getenv("ZRN_SCREENSHOT_DIR");
    const std::string out = dir ? dir : work.path().toStdString();
    const int chooser = LoadPanel(0, kResourceFile, FenLangueM);
    ASSERT_GT(chooser, 0);
    DisplayPanel(chooser);
    // The five-language title fits its title bar, with room for the bar's buttons.
    char title[300] = "";
    GetPanelAttribute(chooser, ATTR_TITLE, title);
    int width = 0;
    GetPanelAttribute(chooser, ATTR_WIDTH, &width);
    EXPECT_LT(QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8(title)), width - 100);
    EXPECT_TRUE(uitest::GrabPanel(chooser).save(QString::fromStdString(out + "/marvilette-first-run-language.png")));
    DiscardPanel(chooser);
    const char* codes[] = {"en", "fr", "de", "es", "it"};
    for (int language = LANG_ENGLISH; language < LANG_COUNT; ++language) {
        LangueAppli = language;
        const int box = LoadPanel(0, kResourceFile, FenDriverM);
        ASSERT_GT(box, 0);
        ChangeLanguePanelDriver(box);
        DisplayPanel(box);
        EXPECT_EQ(uitest::WidgetText(box, 2), InstallDriver.in(language));
        EXPECT_TRUE(uitest::GrabPanel(box).save(
            QString::fromStdString(out + "/marvilette-first-run-driver-" + codes[language] + ".png")));
        DiscardPanel(box);
    }
}

}  // namespace

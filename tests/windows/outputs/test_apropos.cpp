// The About and system-information windows against the simulated instrument.
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>

#include "app/Main.h"
#include "outputs_fixture.h"
#include "windows/common/Aide.h"
#include "windows/common/InfoSyst.h"
#include "core/SetupRecord.h"
#include "platform/sys/utility.h"
#include "platform/ui/resource_file.h"
#include "windows/common/Fenetres.h"
#include "windows/layout/layout_check.h"
#include "windows/panel/Raccourcis.h"

namespace {

using outputstest::OutputsAtSim;
using outputstest::RecordedUrls;

class AProposAtSim : public OutputsAtSim {};

SimConfig Bench() {
    SimConfig c;
    c.model = SimModel::ZRN40;
    c.serial = "ZR40123";
    c.firmwareVersion = "2.31";
    c.firmwareDate = "2311";
    c.identityExtra = "HW1";
    return c;
}

// Connected gives a live link to the simulator, and clearLog empties the command log, so
// ReceivedCommand only sees what opening the window sent. DialCom is expected back at zero once
// the exchange is over.
TEST_F(AProposAtSim, ShowsTheInstrumentsIdentification) {
    Connected(Bench());
    scope->clearLog();
    const int p = CreatePanelAPropos();
    ASSERT_GT(p, 0);
    EXPECT_EQ(FenPrinc[FenAPropos].load(), p);
    // "<model>, v<version>/<date>/<extra>, <serial>" without its terminators.
    EXPECT_EQ(uitest::Text(p, APROPOS_IDENTIFICATION), "ZRN40, v2.31/2311/HW1, ZR40123");
    EXPECT_TRUE(ReceivedCommand("*IDN?"));
    EXPECT_EQ(DialCom.load(), 0);
}

// The prefix "ZRN40, v2.31/2311/" is 18 characters, so the 100-character cut keeps 82 of the 150
// X's, and the serial never appears.
TEST_F(AProposAtSim, ALongIdentificationIsCutAt100BytesAndLeavesNothingBehind) {
    SimConfig c = Bench();
    c.identityExtra = std::string(150, 'X');
    Connected(c);
    const int p = CreatePanelAPropos();
    ASSERT_GT(p, 0);
    const std::string expected = ("ZRN40, v2.31/2311/" + std::string(150, 'X')).substr(0, 100);
    EXPECT_EQ(uitest::Text(p, APROPOS_IDENTIFICATION), expected);
    // The next exchange reads its own answer, not the tail of the identification.
    ASSERT_GT(CreatePanelSyst(), 0);
    EXPECT_EQ(uitest::Text(FenPrinc[FenSyst].load(), SYST_DEMARRAGES), "42");
}

TEST_F(AProposAtSim, WithoutAReplyTheResourceTextStays) {
    Connected(Bench());
    // With no answer to "*IDN?", the label keeps the empty text it has in the resource file.
    scope->updateFaults([](SimFaults& f) { f.noReplyTo = {"*IDN?"}; });
    const int p = CreatePanelAPropos();
    ASSERT_GT(p, 0);
    EXPECT_EQ(uitest::Text(p, APROPOS_IDENTIFICATION), "");
}

TEST_F(AProposAtSim, AClickOnATextClosesTheWindowButKeepsItLoaded) {
    Connected(Bench());
    // Each pass calls CreatePanelAPropos again on the already loaded window. The click on any of
    // these four text controls must hide the popup but leave the panel among the open panels.
    for (int control : {2, 5, 7, 11}) {
        const int p = CreatePanelAPropos();
        ASSERT_GT(p, 0);
        InstallPopup(p);
        ASSERT_EQ(uitest::Popups().size(), 1u);
        uitest::FireEvent(p, control, EVENT_LEFT_CLICK);
        EXPECT_TRUE(uitest::Popups().empty()) << control;
        const auto open = uitest::OpenPanels();
        EXPECT_NE(std::find(open.begin(), open.end(), p), open.end()) << control;
    }
    // Only one About window stays loaded however often it was opened.
    int loaded = 0;
    // Counting handles equal to FenPrinc[FenAPropos] shows that repeated creation reuses one panel
    // rather than loading copies.
    for (int h : uitest::OpenPanels())
        if (h == FenPrinc[FenAPropos].load()) ++loaded;
    EXPECT_EQ(loaded, 1);
    // A real mouse click on the widget does the same.
    const int p = CreatePanelAPropos();
    InstallPopup(p);
    // Events are processed before the click so the widget is on screen and can take a real mouse
    // event, unlike FireEvent above.
    uitest::ProcessEvents();
    uitest::ClickWidget(p, 5);
    uitest::ProcessEvents();
    EXPECT_TRUE(uitest::Popups().empty());
}

TEST_F(AProposAtSim, LinksOpenTheirPagesInTheBrowserAndTurnPurple) {
    Connected(Bench());
    struct Case {
        int langue;
        int control;
        std::string url;
    };
    // The support link differs only in txtLangue. The cases show English giving "uk", and Italian
    // and German both giving "fr".
    const std::string support = std::string("https://") + supportSiteHost + "/SUPPORT/support.asp?";
    const Case cases[] = {
        {LANG_ENGLISH, APROPOS_LIEN_ACCUEIL, homePageAddress},
        {LANG_ENGLISH, APROPOS_LIEN_SUPPORT, support + "txtLangue=uk&txtProcedure=&onglet="},
        {LANG_ITALIAN, APROPOS_LIEN_SUPPORT, support + "txtLangue=fr&txtProcedure=&onglet="},
        {LANG_GERMAN, APROPOS_LIEN_SUPPORT, support + "txtLangue=fr&txtProcedure=&onglet="},
    };
    for (const Case& c : cases) {
        // Recording restarts for each case, so exactly one URL must come from the single click.
        outputstest::StartRecordingUrls();
        LangueAppli = c.langue;
        const int p = CreatePanelAPropos();
        InstallPopup(p);
        uitest::FireEvent(p, c.control, EVENT_LEFT_CLICK);
        ASSERT_EQ(RecordedUrls().size(), 1u);
        EXPECT_EQ(RecordedUrls()[0], c.url);
        int colour = 0;
        GetCtrlAttribute(p, c.control, ATTR_TEXT_COLOR, &colour);
        // 0x800080 is the RGB value of purple, the colour a followed link takes.
        EXPECT_EQ(colour, 0x800080);
        // The window stays open.
        EXPECT_EQ(uitest::Popups().size(), 1u);
        // Removing the popup lets the next case check that only its own window is shown.
        RemovePopup(p);
    }
}

TEST_F(AProposAtSim, SystemInformationShowsCountAndHours) {
    SimConfig c = Bench();
    c.powerOnCount = 42;
    // 3600 × 125.5 seconds is 125.5 hours, shown with one decimal as "125.5".
    c.secondsOfUse = 3600.0 * 125.5;
    Connected(c);
    scope->clearLog();
    const int p = CreatePanelSyst();
    ASSERT_GT(p, 0);
    EXPECT_EQ(FenPrinc[FenSyst].load(), p);
    EXPECT_TRUE(ReceivedCommand("ZC:CAL:INFOS?"));
    EXPECT_EQ(uitest::Text(p, SYST_DEMARRAGES), "42");
    EXPECT_EQ(uitest::Text(p, SYST_HEURES), "125.5");
    EXPECT_EQ(uitest::WindowTitle(p), "System informations");
    char label[200] = {};
    GetCtrlAttribute(p, SYST_DEMARRAGES, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "Power on sequences:");
    GetCtrlAttribute(p, SYST_HEURES, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "Operating time(hours):");
    InstallPopup(p);
    // Unlike About, OK unloads the window: FenPrinc is cleared and no panel of SYST_PANEL remains.
    uitest::Press(p, SYST_OK);
    EXPECT_EQ(FenPrinc[FenSyst].load(), 0);
    EXPECT_TRUE(uitest::Popups().empty());
    EXPECT_EQ(uitest::PanelOfResource(SYST_PANEL), 0);
}

TEST_F(AProposAtSim, ValuesNoInstrumentCanHaveShowDashes) {
    struct Case {
        double seconds;
        int count;
        std::string hours, starts;
    };
    const Case cases[] = {
        {-7200.0, 12, "----", "12"},
        {7200.0, -5, "2.0", "----"},
    };
    for (const Case& k : cases) {
        SimConfig c = Bench();
        c.secondsOfUse = k.seconds;
        c.powerOnCount = k.count;
        Connected(c);
        const int p = CreatePanelSyst();
        ASSERT_GT(p, 0);
        EXPECT_EQ(uitest::Text(p, SYST_HEURES), k.hours);
        EXPECT_EQ(uitest::Text(p, SYST_DEMARRAGES), k.starts);
        uitest::Press(p, SYST_OK);
        // Everything is closed and the server and scope are dropped, so the next Connected starts
        // a fresh simulator with that case's configuration.
        linktest::CloseEverything();
        server.reset();
        scope.reset();
    }
}

TEST_F(AProposAtSim, AnUnreadableReplyGivesTheMessageAndNoWindow) {
    struct Case {
        const char* what;
        void (*fault)(SimFaults&);
    };
    const Case cases[] = {
        {"garbage", [](SimFaults& f) { f.garbageReplyTo = {"ZC:CAL:INFOS?"}; }},
        {"silence", [](SimFaults& f) { f.noReplyTo = {"ZC:CAL:INFOS?"}; }},
    };
    Connected(Bench());
    for (const Case& c : cases) {
        // Clearing the faults first keeps the previous case's fault from adding to this one.
        scope->setFaults({});
        scope->updateFaults(c.fault);
        uitest::ClearPopupLog();
        // The error message is answered ahead of time so CreatePanelSyst returns. The log must
        // then hold that one popup and nothing else.
        uitest::AnswerNextPopup(1);
        EXPECT_EQ(CreatePanelSyst(), 0) << c.what;
        EXPECT_EQ(FenPrinc[FenSyst].load(), 0) << c.what;
        EXPECT_EQ(uitest::PanelOfResource(SYST_PANEL), 0) << c.what;
        const auto log = uitest::PopupLog();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].title, "COMMUNICATION ERROR");
        EXPECT_EQ(log[0].message, "Read configuration is wrong.");
        EXPECT_EQ(DialCom.load(), 0);
    }
}

// The date the About window must show: that of the program file (the running executable
// where the program's name has no file beside it), in English "09 FEB 2011", in the other
// languages "09-02-2011".
std::string ExpectedProgramDate(int langue) {
    // The program file is looked for beside the executable folder; when it is absent,
    // /proc/self/exe stands for the running executable.
    QFileInfo program(QString::fromStdString(ExecutableFolder() + "/" + ProgramName()));
    if (!program.exists()) program = QFileInfo("/proc/self/exe");
    const QDate d = program.lastModified().date();
    static const char* const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QString day = QString("%1").arg(d.day(), 2, 10, QChar('0'));
    // arg(day, month) fills %1 and %2 at once, then arg(year) fills %3. In the other languages the
    // month is a zero-padded number, for example 3 becomes "03".
    if (langue == LANG_ENGLISH) return QString("%1 %2 %3").arg(day, months[d.month() - 1]).arg(d.year()).toStdString();
    return QString("%1-%2-%3").arg(day).arg(d.month(), 2, 10, QChar('0')).arg(d.year()).toStdString();
}

// Help > About, as the menu opens it.
int OpenAboutFromTheHelpMenu(int model) {
    ::Setup.modelNumber = static_cast<decltype(::Setup.modelNumber)>(model);
    // The Help menu handler is called the way the menu calls it. Processing events lets the window
    // appear before its handle is read from FenPrinc.
    GestionMenuAide(0, 59, nullptr, 0);
    uitest::ProcessEvents(20);
    return FenPrinc[FenAPropos].load();
}

TEST_F(AProposAtSim, AboutShowsTheProgramsDateAndTheModelsPictureWithNothingOverlapping) {
    Connected(Bench());
    struct Case {
        int model;
        int langue;
        int picture;
    };
    // The cases tie model 40 to picture 0, 30 to 1 and 10 to 2, whatever the language.
    const Case cases[] = {
        {40, LANG_ENGLISH, 0}, {30, LANG_FRENCH, 1}, {10, LANG_GERMAN, 2}, {40, LANG_ITALIAN, 0}, {30, LANG_ENGLISH, 1},
    };
    // When ZRN_SCREENSHOT_DIR is set, each case also saves a picture of the window named after its
    // model and language.
    const char* pictures = std::getenv("ZRN_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        LangueAppli = c.langue;
        const int p = OpenAboutFromTheHelpMenu(c.model);
        ASSERT_GT(p, 0);
        const std::string where = "model " + std::to_string(c.model) + ", language " + std::to_string(c.langue);
        // Exactly one popup must be up, the About window itself.
        ASSERT_EQ(uitest::Popups(), std::vector<int>{p}) << where;
        EXPECT_TRUE(uitest::WidgetVisible(p, 3)) << where;
        EXPECT_EQ(uitest::Text(p, 3), ExpectedProgramDate(c.langue)) << where;
        EXPECT_EQ(uitest::Text(p, 5), "Calvendor_VX v1.06") << where;
        EXPECT_EQ(uitest::Value(p, 12), c.picture) << where;
        // The model is a picture, not a greyed list.
        QWidget* model = uitest::ControlWidget(p, 12);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(uitest::WidgetVisible(p, 12)) << where;
        // A null qobject_cast shows the model control is not a combo box.
        EXPECT_EQ(qobject_cast<QComboBox*>(model), nullptr) << where;
        EXPECT_TRUE(model->isEnabled()) << where;
        for (int text : {6, 7}) EXPECT_TRUE(uitest::WidgetVisible(p, text)) << where << ", control " << text;
        // LayoutFaults lists overlaps and similar problems, each tagged with the case description.
        const auto faults = layouttest::LayoutFaults(p, where);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults[0]);
        if (pictures)
            uitest::GrabPanel(p).save(QDir(pictures).filePath(
                QString("calvendor-about-%1-%2.png").arg(c.model).arg(c.langue)));
        RemovePopup(p);
    }
}

TEST_F(AProposAtSim, AboutClosesOnItsCloseBoxEscapeAndEnter) {
    Connected(Bench());
    struct Case {
        const char* way;
        int qtKey;  // 0: the close box
    };
    for (const Case& c : {Case{"close box", 0}, Case{"Escape", Qt::Key_Escape}, Case{"Enter", Qt::Key_Return}}) {
        const int p = OpenAboutFromTheHelpMenu(40);
        ASSERT_EQ(uitest::Popups(), std::vector<int>{p}) << c.way;
        // Keys go to control 0, the same target whose visibility is checked after closing.
        if (c.qtKey) uitest::SendKeyToWidget(p, 0, c.qtKey);
        else uitest::ClosePanel(p);
        uitest::ProcessEvents();
        EXPECT_TRUE(uitest::Popups().empty()) << c.way;
        // The About window is only checked to be hidden, since it stays loaded after closing.
        EXPECT_FALSE(uitest::WidgetVisible(p, 0)) << c.way;
    }
}

TEST_F(AProposAtSim, SystemInformationClosesOnOkItsCloseBoxEscapeAndEnter) {
    Connected(Bench());
    struct Case {
        const char* way;
        int qtKey;  // 0: the close box
    };
    for (const Case& c : {Case{"close box", 0}, Case{"Escape", Qt::Key_Escape}, Case{"Enter", Qt::Key_Return}}) {
        const int p = CreatePanelSyst();
        ASSERT_GT(p, 0) << c.way;
        InstallPopup(p);
        uitest::ProcessEvents();
        if (c.qtKey) uitest::SendKeyToWidget(p, 0, c.qtKey);
        else uitest::ClosePanel(p);
        uitest::ProcessEvents();
        // Every way of closing must also unload the system window, not just hide it.
        EXPECT_EQ(FenPrinc[FenSyst].load(), 0) << c.way;
        EXPECT_TRUE(uitest::Popups().empty()) << c.way;
        EXPECT_EQ(uitest::PanelOfResource(SYST_PANEL), 0) << c.way;
    }
}

TEST_F(AProposAtSim, TheStartUpPanelMovesItsTextsDownAndOverlapsNothing) {
    // The start-up fills the name and the date and moves the texts 11, 2, 5, 3 and 4 down
    // by 130 pixels from where the resource file puts them; nothing else moves.
    int status = 0;
    std::string error;
    // The resource file gives each control's original top, which the loaded start-up panel is
    // compared against.
    const auto resources = zrn::ui::ReadResourceFile(kFichierUIR, &status, &error);
    ASSERT_TRUE(resources) << error;
    const zrn::ui::PanelDef* file = resources->panel(APROPOS_PANEL);
    ASSERT_NE(file, nullptr);
    const std::set<int> moved = {11, 2, 5, 3, 4};
    for (int langue : {LANG_ENGLISH, LANG_FRENCH}) {
        LangueAppli = langue;
        const int p = ChargerPanneauDemarrage();
        ASSERT_GT(p, 0);
        EXPECT_EQ(FenPrinc[FenAPropos].load(), p);
        EXPECT_EQ(uitest::Text(p, 5), "Calvendor_VX v1.06");
        EXPECT_EQ(uitest::Text(p, 3), ExpectedProgramDate(langue));
        int seen = 0;
        for (const zrn::ui::ControlDef& c : file->controls) {
            int top = 0;
            ASSERT_GE(GetCtrlAttribute(p, c.id, ATTR_TOP, &top), 0) << "control " << c.id;
            // A moved control must sit 130 pixels lower than in the file, for example a top of 20
            // becomes 150. All others keep their file top.
            const int expected = c.json.value("top").toInt() + (moved.count(c.id) ? 130 : 0);
            EXPECT_EQ(top, expected) << "control " << c.id << ", language " << langue;
            seen += moved.count(c.id) ? 1 : 0;
        }
        // Five hits prove all five moved ids exist in the resource, so none of the shifts passed
        // unchecked.
        EXPECT_EQ(seen, 5);
        DisplayPanel(p);
        uitest::ProcessEvents();
        const auto faults = layouttest::LayoutFaults(p, "start-up panel");
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults[0]);
        // The panel is discarded and its slot cleared, so the next language loads a fresh start-up
        // panel and no later code reads a discarded handle.
        DiscardPanel(p);
        FenPrinc[FenAPropos] = 0;
    }
}

// Zero counts as a valid start count, while any negative count, infinite hours or NaN hours become
// "----".
TEST(SystTexts, OutOfRangeValuesBecomeDashes) {
    EXPECT_EQ(TexteDemarrages(0), "0");
    EXPECT_EQ(TexteDemarrages(-2), "----");
    EXPECT_EQ(TexteHeures(2.5), "2.5");
    EXPECT_EQ(TexteHeures(std::numeric_limits<double>::infinity()), "----");
    EXPECT_EQ(TexteHeures(std::nan("")), "----");
}

}  // namespace

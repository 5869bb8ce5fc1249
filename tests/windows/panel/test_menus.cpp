// The main window's six menus against a simulated instrument: every item's
// commands, check marks and dimming, the file items through scripted file
// dialogs, and the items whose windows this build does not have.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/uitest.h"
#include "link/ProgramHooks.h"
#include "windows/display/Trace.h"
#include "windows/panel/MeasurementWindow.h"
#include "support/panel_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The fixture resets cursorMode and freeCursors and closes the trace display and the measurement
// window, so state set by one test's menu choices does not reach the next.
class Menus : public ctrltest::CtrlPanelAtSim {
protected:
    void TearDown() override {
        FermerAffichageTrace();
        if (FenPrinc[FenMeas].load() > 0) {
            DialComGuard token;
            ClosePanelMeas();
        }
        data.cursorMode = 0;
        data.freeCursors = 0;
        CtrlPanelAtSim::TearDown();
    }
    // The log is cleared after the build, so Sent sees only the commands caused by the test's own
    // menu choices.
    void Open(const std::function<void()>& prepare = {}) {
        Build(SimModel::ZRN40, prepare);
        ClearLog();
    }
    // A return of 0 means the item ran, and a negative one that it could not be chosen, as with a
    // dimmed item.
    int Choose(int item) { return uitest::ChooseMenuItem(CtrlSMenuBar, item); }
    // Starts at -1, so an attribute that cannot be read counts as not checked.
    bool Checked(int item) const {
        int v = -1;
        GetMenuBarAttribute(CtrlSMenuBar, item, ATTR_CHECKED, &v);
        return v == 1;
    }
    // As in Checked, an unreadable attribute counts as not dimmed.
    bool Dimmed(int item) const {
        int v = -1;
        GetMenuBarAttribute(CtrlSMenuBar, item, ATTR_DIMMED, &v);
        return v == 1;
    }
};

TEST_F(Menus, ItemsOfWindowsNotBuiltAreDimmedAndTheOthersWork) {
    Open();
    // Wi-Fi: no module in this instrument.
    EXPECT_TRUE(Dimmed(44));
    // Item 44 is dimmed and cannot be chosen: the simulated ZRN40 has no Wi-Fi module.
    EXPECT_LT(Choose(44), 0);
    for (int item : {3, 4, 5, 7, 8, 10, 12, 14, 17, 23, 24, 26, 27, 28, 35, 36, 37, 41, 43, 45, 48, 53, 54, 56, 58, 59})
        EXPECT_FALSE(Dimmed(item)) << item;
    int dimmed = -1;
    GetToolbarItemAttribute(gToolbar, TB_PRINT, ATTR_TOOLBAR_ITEM_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    GetToolbarItemAttribute(gToolbar, TB_EXCEL, ATTR_TOOLBAR_ITEM_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    // Print, system information and About open their windows as popups.
    struct Case {
        int item;
        int entry;
    };
    // Each item must open its window, store it in FenPrinc, and make it the newest popup.
    for (const Case& c : {Case{10, FenPrint}, Case{53, FenSyst}, Case{59, FenAPropos}}) {
        ASSERT_EQ(Choose(c.item), 0) << c.item;
        const int window = FenPrinc[c.entry].load();
        ASSERT_GT(window, 0) << c.item;
        const auto popups = uitest::Popups();
        ASSERT_FALSE(popups.empty()) << c.item;
        EXPECT_EQ(popups.back(), window) << c.item;
        // The popup is removed in every case. The Print and system-information panels are also
        // discarded and their entries zeroed, so a later choice builds them again, while the About
        // panel stays loaded.
        RemovePopup(window);
        if (c.entry != FenAPropos) {
            DiscardPanel(window);
            FenPrinc[c.entry] = 0;
        }
    }
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(Menus, HorizontalMinMaxAndAveraging) {
    Open();
    // Item 14 toggles min/max: on sends ":AVER:TYPE ENV", off sends ":AVER:TYPE NORM".
    ASSERT_EQ(Choose(14), 0);
    EXPECT_TRUE(Checked(14));
    ASSERT_EQ(Choose(14), 0);
    EXPECT_FALSE(Checked(14));
    // Choosing the average of 4 sets averagingIndex to 2, checks item 19 and unchecks 17, and
    // sends the type and then the count.
    ASSERT_EQ(Choose(19), 0);  // average of 4
    EXPECT_TRUE(Checked(19));
    EXPECT_FALSE(Checked(17));
    EXPECT_EQ(data.averagingIndex, 2);
    EXPECT_EQ(Sent(":AVER"), (Strings{":AVER:TYPE ENV", ":AVER:TYPE NORM", ":AVER:COUN 4"}));
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(Menus, DisplayModesAndPersistence) {
    Open([] {
        data.displayMode = 1;
        ::Setup.persistence = 0;
        MemModeAff = 1;
    });
    // The five commands expected below trace this sequence. Envelope sends ENV. Persistence on
    // forces vector mode and sends NORM. Persistence off restores envelope and sends ENV.
    // Persistence on again sends NORM. Vector turns persistence off and sends NORM.
    ASSERT_EQ(Choose(27), 0);  // envelope
    EXPECT_TRUE(Checked(27));
    EXPECT_FALSE(Checked(26));
    ASSERT_EQ(Choose(28), 0);  // persistence forces vector mode
    EXPECT_TRUE(Checked(28));
    EXPECT_FALSE(Checked(27));
    EXPECT_EQ(data.displayMode, 1);
    // The mode in use before persistence was remembered, so turning persistence off gives back
    // displayMode 2 and not the vector mode it forced.
    ASSERT_EQ(Choose(28), 0);  // and gives back the mode in use before
    EXPECT_EQ(data.displayMode, 2);
    EXPECT_TRUE(Checked(27));
    ASSERT_EQ(Choose(28), 0);
    ASSERT_EQ(Choose(26), 0);  // vector while persistence is on: persistence goes off
    EXPECT_EQ(::Setup.persistence, 0);
    EXPECT_FALSE(Checked(28));
    EXPECT_EQ(Sent(":DISP:TRAC:MODE"), (Strings{":DISP:TRAC:MODE ENV", ":DISP:TRAC:MODE NORM", ":DISP:TRAC:MODE ENV",
                                                ":DISP:TRAC:MODE NORM", ":DISP:TRAC:MODE NORM"}));
    // The grid is compared with its starting value, so the test holds whatever the simulator's
    // default is. The same goes for the vertical scale, whose check mark follows the new value.
    const int grid = data.gridShown;
    ASSERT_EQ(Choose(23), 0);
    EXPECT_EQ(data.gridShown, grid ? 0 : 1);
    const int scale = ::Setup.verticalScaleShown;
    ASSERT_EQ(Choose(24), 0);
    EXPECT_EQ(::Setup.verticalScaleShown, scale ? 0 : 1);
    EXPECT_EQ(Checked(24), scale == 0);
}

TEST_F(Menus, MeasurementModesExcludeOneAnother) {
    Open();
    // Free cursors set cursorMode to 0x1 with freeCursors 1. Choosing the item again clears both.
    ASSERT_EQ(Choose(37), 0);  // free cursors: bit 1 with free cursors
    EXPECT_EQ(data.cursorMode, 0x1);
    EXPECT_EQ(data.freeCursors, 1);
    EXPECT_TRUE(Checked(37));
    ASSERT_EQ(Choose(37), 0);  // and off again
    EXPECT_EQ(data.cursorMode, 0);
    EXPECT_EQ(data.freeCursors, 0);

    // Automatic phase is 0x8, and phaseTrace picks the channel. Moving to CH2 keeps the mode, and
    // choosing the checked item again turns the mode off.
    ASSERT_EQ(Choose(39), 0);  // automatic phase on CH1
    EXPECT_EQ(data.cursorMode, 0x8);
    EXPECT_EQ(data.phaseTrace, 0);
    ASSERT_EQ(Choose(40), 0);  // moves it to CH2
    EXPECT_EQ(data.cursorMode, 0x8);
    EXPECT_EQ(data.phaseTrace, 1);
    EXPECT_TRUE(Checked(40));
    EXPECT_FALSE(Checked(39));
    ASSERT_EQ(Choose(40), 0);  // the same item again: off
    EXPECT_EQ(data.cursorMode, 0);
    EXPECT_FALSE(Checked(40));

    ASSERT_EQ(Choose(41), 0);  // manual phase
    EXPECT_EQ(data.cursorMode, 0x2);
    // The modes exclude one another: attached cursors replace manual phase (0x2 becomes 0x1) and
    // uncheck item 41.
    ASSERT_EQ(Choose(36), 0);  // attached cursors replace it
    EXPECT_EQ(data.cursorMode, 0x1);
    EXPECT_TRUE(Checked(36));
    EXPECT_FALSE(Checked(41));
    // Reference CH2 is measureReference 1 and is sent as INT2.
    ASSERT_EQ(Choose(33), 0);  // reference CH2
    EXPECT_EQ(data.measureReference, 1);
    EXPECT_TRUE(Checked(33));
    EXPECT_EQ(Sent(":DISP:CURS:REF"), (Strings{":DISP:CURS:REF INT2"}));
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(Menus, AutomaticMeasurementsOpenAndCloseTheWindow) {
    // CH1 off, CH2 on: the reference moves to CH2 before the window opens.
    Open([] {
        data.shownCh1 = 0;
        data.measureReference = 0;
    });
    ASSERT_EQ(Choose(35), 0);
    EXPECT_EQ(data.measureReference, 1);
    EXPECT_GT(FenPrinc[FenMeas].load(), 0);
    EXPECT_TRUE(Checked(35));
    EXPECT_EQ(data.cursorMode & 0x10, 0x10);
    const Strings sent = Sent(":");
    const auto ref = std::find(sent.begin(), sent.end(), ":DISP:CURS:REF INT2");
    const auto on = std::find(sent.begin(), sent.end(), ":MEAS:AUTO 1");
    ASSERT_NE(ref, sent.end());
    ASSERT_NE(on, sent.end());
    EXPECT_LT(ref, on);
    ClearLog();
    // The second choice closes the window, clears bit 0x10 and sends ":MEAS:AUTO 0".
    ASSERT_EQ(Choose(35), 0);
    EXPECT_EQ(FenPrinc[FenMeas].load(), 0);
    EXPECT_FALSE(Checked(35));
    EXPECT_EQ(data.cursorMode & 0x10, 0);
    EXPECT_EQ(Sent(":MEAS:AUTO"), (Strings{":MEAS:AUTO 0"}));
}

TEST_F(Menus, SelfTestReportsItsResult) {
    Open();
    // The result message is answered in advance, so the self-test does not wait on a modal popup.
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(Choose(54), 0);
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    // The simulated instrument passes every test.
    EXPECT_EQ(log[0].title, "AutoTest");
    EXPECT_EQ(log[0].message, MsgNoErreurAutoTest());
    // The self-test is started and then queried.
    EXPECT_EQ(Sent(":SYST:AUTOT"), (Strings{":SYST:AUTOT", ":SYST:AUTOTEST?"}));
}

TEST_F(Menus, SelfTestFailureShowsTheMaskInShortHexadecimal) {
    // Five failed tests: the mask 0x1f is written as "0x%x" writes it.
    Build(SimModel::ZRN40, {}, [](SimConfig& c) { c.selfTestPassed = 0x333F & ~0x1Fu; });
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(Choose(54), 0);
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "Autotest error!");
    EXPECT_EQ(log[0].message, "Error n\xC2\xB0 0x1f");
}

TEST_F(Menus, SaveThenRecallASetupFile) {
    Open([] { data.timeBaseIndex = data.requestedTimeBaseIndex = 15; });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/bench.cfg";
    uitest::AnswerNextFileSelect(path, VAL_NEW_FILE_SELECTED);
    // Saving writes the file and remembers its folder in Setup.setupFolder.
    ASSERT_EQ(Choose(8), 0);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(std::string(::Setup.setupFolder), dir.path().toStdString());

    // A cancelled dialog changes nothing.
    uitest::AnswerNextFileSelect("", VAL_NO_FILE_SELECTED);
    ClearLog();
    ASSERT_EQ(Choose(7), 0);
    EXPECT_TRUE(Sent(":TRIG:RUN").empty());

    // The time base is moved away from the saved 15, so getting 15 back proves the file was
    // applied.
    data.timeBaseIndex = data.requestedTimeBaseIndex = 20;
    uitest::AnswerNextFileSelect(path, VAL_EXISTING_FILE_SELECTED);
    ClearLog();
    ASSERT_EQ(Choose(7), 0);
    // Stopped first, then the database goes out; the panel is rebuilt.
    const Strings sent = Sent("");
    ASSERT_FALSE(sent.empty());
    // A good recall stops the acquisition before anything else is sent.
    EXPECT_EQ(sent[0], ":TRIG:RUN:STAT 0");
    EXPECT_EQ(data.timeBaseIndex, 15);
    EXPECT_FALSE(DialComHeldByMe());
    EXPECT_EQ(DialCom.load(), 0);
}

// The values of the main panel's controls that hold a whole number.
std::vector<int> PanelValues(int panel) {
    std::vector<int> out;
    for (int control = 1; control <= 120; ++control) {
        int v = -999;
        GetCtrlVal(panel, control, &v);
        out.push_back(v);
    }
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    QFile f(QString::fromStdString(path));
    // ASSERT_TRUE in a void helper only returns from the helper, and the calling test goes on.
    // Truncate replaces a file left by an earlier case.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A recalled setup file is taken whole or not at all. One that cannot be read,
// is not there, is damaged, or holds a value the program cannot take (a probe
// of 0 with its checksum right among them) is refused with a message that says
// why: the acquisition keeps running, nothing reaches the instrument, and the
// setup held and the panel stay as they were.
TEST_F(Menus, RefusedSetupFileChangesNothing) {
    Open([] {
        data.sensitivityCh1 = data.sensitivityCh2 = 7;
        data.shownCh1 = data.shownCh2 = 1;
        data.stopped = 0;
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    // A folder with a .cfg name gives the "cannot be read" case. gone.cfg is never written, which
    // gives "not found".
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.cfg"));
    // The file as the program would save it, with other sensitivities and probes.
    InstrumentDatabase good = data;
    good.sensitivityCh1 = 3;
    good.sensitivityCh2 = 11;
    good.probeCh1 = 10.0f;
    good.probeCh2 = 100.0f;
    // The good file passes the range check, so each refusal below comes only from that case's
    // single change.
    ASSERT_EQ(CheckDatabaseRanges(good), DatabaseFault::None) << "the good file's values";
    const std::string probe = "Wrong configuration file: a probe coefficient is 0 or out of range.\nNothing was changed.";
    const std::string value = "Wrong configuration file: a setting is out of range.\nNothing was changed.";
    struct Case {
        const char* name;
        std::function<void(InstrumentDatabase&)> change;  // none: the file is written by `bytes`
        std::function<void(std::vector<uint8_t>&)> bytes;
        const char* title;
        std::string message;
    };
    // A case with change edits the database before it is encoded, so its checksum is right and
    // only the range checks can refuse it. A case with bytes edits the encoded bytes, flipping one
    // bit at 140 or cutting the file to 300 bytes, which the checksum catches.
    const Case cases[] = {
        {"folder.cfg", {}, {}, "FILE ERROR", "Configuration file cannot be read."},
        {"gone.cfg", {}, {}, "FILE ERROR", "Configuration file not found."},
        {"zero-probe-ch1.cfg", [](InstrumentDatabase& d) { d.probeCh1 = 0.0f; }, {}, "FILE ERROR", probe},
        {"zero-probe-ch2.cfg", [](InstrumentDatabase& d) { d.probeCh2 = 0.0f; }, {}, "FILE ERROR", probe},
        {"nan-probe.cfg", [](InstrumentDatabase& d) { d.probeCh1 = std::nanf(""); }, {}, "FILE ERROR", probe},
        {"huge-probe.cfg", [](InstrumentDatabase& d) { d.probeCh2 = 5000.0f; }, {}, "FILE ERROR", probe},
        {"sensitivity.cfg", [](InstrumentDatabase& d) { d.sensitivityCh1 = 15; }, {}, "FILE ERROR", value},
        {"offset.cfg", [](InstrumentDatabase& d) { d.offsetCh2 = 5000; }, {}, "FILE ERROR", value},
        {"timebase.cfg", [](InstrumentDatabase& d) { d.timeBaseIndex = 40; }, {}, "FILE ERROR", value},
        {"trigger.cfg", [](InstrumentDatabase& d) { d.triggerMode = 7; }, {}, "FILE ERROR", value},
        {"ratio.cfg", [](InstrumentDatabase& d) { d.decimation = 1e30f; }, {}, "FILE ERROR", value},
        {"checksum.cfg", {}, [](std::vector<uint8_t>& b) { b[140] ^= 1; }, "CHECKSUM ERROR", "Wrong configuration file"},
        {"short.cfg", {}, [](std::vector<uint8_t>& b) { b.resize(300); }, "CHECKSUM ERROR", "Wrong configuration file"},
    };
    for (const Case& c : cases) {
        const std::string path = base + "/" + c.name;
        // Cases with neither change nor bytes write nothing, so the folder and the missing file
        // stay as set up.
        if (c.change || c.bytes) {
            InstrumentDatabase db = good;
            if (c.change) c.change(db);
            std::vector<uint8_t> bytes = EncodeCfgBytes(db);  // its checksum right
            if (c.bytes) c.bytes(bytes);
            WriteBytes(path, bytes);
        }
        // The database and the panel are captured just before the recall, so each case is compared
        // with the state the previous refusal left behind.
        const InstrumentDatabase before = data;
        const std::vector<int> panelBefore = PanelValues(panel);
        uitest::AnswerNextFileSelect(path, VAL_EXISTING_FILE_SELECTED);
        // One answer in advance closes the refusal message.
        uitest::AnswerNextPopup(1);
        uitest::ClearPopupLog();
        ClearLog();
        ASSERT_EQ(Choose(7), 0) << c.name;
        Strings sent;
        // "*OPC?" is dropped before the check, since the test sends it itself when waiting on the
        // instrument.
        for (const std::string& t : Sent(""))
            if (t != "*OPC?") sent.push_back(t);  // the test's own wait for the instrument
        EXPECT_EQ(sent, Strings{}) << c.name << ": nothing reaches the instrument, not even the stop";
        EXPECT_EQ(std::memcmp(&data, &before, sizeof data), 0) << c.name << ": the setup held is unchanged";
        EXPECT_EQ(data.stopped, 0) << c.name;
        EXPECT_EQ(data.probeCh1, 1.0f) << c.name;
        EXPECT_EQ(data.sensitivityCh1, 7) << c.name;
        EXPECT_EQ(PanelValues(panel), panelBefore) << c.name << ": the panel is unchanged";
        const auto log = uitest::PopupLog();
        // Exactly two popups, the file dialog and then the refusal, so a refused file never shows
        // a second message.
        ASSERT_EQ(log.size(), 2u) << c.name;  // the file dialog, then the message
        EXPECT_EQ(log[1].title, c.title) << c.name;
        EXPECT_EQ(log[1].message, c.message) << c.name;
        EXPECT_EQ(DialCom.load(), 0);
    }
    // The good file is applied whole: the acquisition stopped, the database
    // sent, and the panel shows the file's values.
    const std::string path = base + "/good.cfg";
    WriteBytes(path, EncodeCfgBytes(good));
    uitest::AnswerNextFileSelect(path, VAL_EXISTING_FILE_SELECTED);
    uitest::ClearPopupLog();
    ClearLog();
    ASSERT_EQ(Choose(7), 0);
    const Strings sent = Sent("");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], ":TRIG:RUN:STAT 0");
    // The whole database goes to the instrument in a single SYST:SET command.
    EXPECT_EQ(Sent("SYST:SET").size(), 1u);
    EXPECT_EQ(uitest::PopupLog().size(), 1u) << "the file dialog only";
    EXPECT_EQ(data.sensitivityCh1, 3);
    EXPECT_EQ(data.sensitivityCh2, 11);
    EXPECT_EQ(data.probeCh1, 10.0f);
    EXPECT_EQ(data.probeCh2, 100.0f);
    // The values are checked on both sides: in data and in the simulator's own database.
    const InstrumentDatabase there = scope->database();
    EXPECT_EQ(there.sensitivityCh1, 3);
    EXPECT_EQ(there.sensitivityCh2, 11);
    EXPECT_EQ(there.probeCh1, 10.0f);
    EXPECT_EQ(there.probeCh2, 100.0f);
    EXPECT_EQ(Int(8), 3) << "the CH1 volts-per-division ring shows the file's value";
    EXPECT_EQ(Int(9), 11);
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(Menus, TraceFilesNeedTheNetworkLinkThenAskTheChannel) {
    Open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The link state is saved and restored at the end, since the test sets CnxEthernet to 0 and
    // then to 1.
    const int link = CnxEthernet.load();
    CnxEthernet = 0;
    uitest::AnswerNextPopup(1);
    // Without the Ethernet link, saving a trace stops at a warning, the only popup, before any
    // file dialog.
    ASSERT_EQ(Choose(4), 0);
    ASSERT_EQ(uitest::PopupLog().size(), 1u);
    EXPECT_EQ(uitest::PopupLog()[0].message, "Function only possible if ETHERNET link is running");
    EXPECT_EQ(uitest::PopupLog()[0].title, "WARNING !");
    CnxEthernet = 1;
    uitest::ClearPopupLog();
    const std::string path = dir.path().toStdString() + "/ch2.trc";
    uitest::AnswerNextFileSelect(path, VAL_NEW_FILE_SELECTED);
    // Answer 2 picks the second button, CH2, in the channel question that follows the file dialog.
    uitest::AnswerNextPopup(2);  // CH2
    ASSERT_EQ(Choose(4), 0);
    const auto log = uitest::PopupLog();
    ASSERT_GE(log.size(), 2u);  // the file dialog, then the channel question
    EXPECT_EQ(log[1].message, "Choose the channel :");
    EXPECT_EQ(log[1].buttons, (Strings{"CH1", "CH2"}));
    EXPECT_EQ(std::string(::Setup.traceFolder), dir.path().toStdString());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_FALSE(DialComHeldByMe());
    CnxEthernet = link;
}

TEST_F(Menus, NetworkItemOpensTheNetworkWindow) {
    Open();
    // The network window is created through the event queue, so events are run before
    // FenPrinc[FenNet] is checked.
    ASSERT_EQ(Choose(43), 0);
    uitest::ProcessEvents(10);
    EXPECT_GT(FenPrinc[FenNet].load(), 0);
    EXPECT_FALSE(DialComHeldByMe());
}

TEST_F(Menus, LanguageItemRebuildsTheMainWindowInThatLanguage) {
    Open();
    ::Setup.windowGeometry[GEOM_TRACE] = {60, 0, 440, 640};
    // Choosing French sets LangueAppli, moves the check mark from 48 to 49, and rebuilds the menu
    // captions in French.
    ASSERT_EQ(Choose(49), 0);  // French
    EXPECT_EQ(LangueAppli, LANG_FRENCH);
    EXPECT_TRUE(Checked(49));
    EXPECT_FALSE(Checked(48));
    std::string caption;
    GetMenuBarAttributeText(CtrlSMenuBar, 7, ATTR_ITEM_NAME, &caption);
    EXPECT_EQ(caption, "Rappeler une configuration ...");
}

int gManualModel = 0;
// Stands in as the openManual hook: it records the model it is given and reports 0.
int RecordManual(int model) {
    gManualModel = model;
    return 0;
}

TEST_F(Menus, HelpOpensTheManualOfTheModel) {
    Open();
    ::Setup.modelNumber = 30;
    const auto saved = Hooks().openManual;
    Hooks().openManual = &RecordManual;
    gManualModel = 0;
    ASSERT_EQ(Choose(58), 0);
    EXPECT_EQ(gManualModel, 30);
    // Without the program's help files: a message, never silence.
    Hooks().openManual = nullptr;
    uitest::AnswerNextPopup(1);
    ASSERT_EQ(Choose(58), 0);
    EXPECT_EQ(uitest::PopupLog().size(), 1u);
    Hooks().openManual = saved;
}

}  // namespace

// This test sits outside the anonymous namespace but uses the same Menus fixture.
TEST_F(Menus, SaveDialogsGivenABareNameWriteTheFileWithItsExtension) {
    Open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CnxEthernet = 1;
    struct Case {
        int item;
        const char* name;
        const char* filter;
        bool asksChannel;
    };
    // Save Setup (8) and Save Trace (.trc) (4): Open with the same filter lists the file.
    for (const Case& c : {Case{8, "bench", "*.cfg", false}, Case{4, "ch2", "*.trc", true}}) {
        uitest::ClearPopupLog();
        uitest::AnswerNextFileSelect(dir.path().toStdString() + "/" + c.name, VAL_NEW_FILE_SELECTED);
        if (c.asksChannel) uitest::AnswerNextPopup(2);  // CH2
        ASSERT_EQ(Choose(c.item), 0);
        // mid(1) drops the '*' of the filter, so "bench" with "*.cfg" must become bench.cfg.
        const QString file = QString(c.name) + QString(c.filter).mid(1);
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(file))) << c.name;
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(c.name))) << c.name;
        // Listing the folder with the same filter the open dialog uses must find exactly that file
        // and no other.
        EXPECT_EQ(QDir(dir.path()).entryList({c.filter}, QDir::Files), QStringList{file}) << c.name;
    }
}

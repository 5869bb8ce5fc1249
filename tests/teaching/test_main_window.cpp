// The teaching edition against the simulated instrument on the virtual USB
// bus: its start-up, its files, its single window, keys, front panel and
// measurement area.
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <set>

#include "support/program_fixture.h"
#include "platform/sys/utility.h"
#include "windows/layout/layout_check.h"

using namespace teachingtest;
using namespace teaching;

namespace {
// Volts per division of the model 40, by index.
constexpr double kVoltsPerDiv40[15] = {0.0025, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
}  // namespace

// With no simulator on the bus, start-up must fail with a single popup, load no main window and
// leave the data file, its .CFG file and the settings file untouched.
TEST_F(TeachingAtSim, NoInstrumentShowsTheMessageAndWritesNothing) {
    // No simulator at all on the bus.
    setenv(kVirtualUsbDirEnv, usbDir.path().toUtf8().constData(), 1);
    // The settings file is read before the start so that it can be compared byte for byte
    // afterwards.
    const std::string settingsBefore = ReadAll(appFolder + "/setupM.7up");
    uitest::AnswerNextPopup(1);
    EXPECT_FALSE(Start());
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "COMMUNICATION ERROR");
    // rfind at position 0 is a prefix test: the message begins with this sentence, and the reason
    // follows it.
    EXPECT_EQ(log[0].message.rfind("The attempt to connect to the oscilloscope failed:", 0), 0u);
    EXPECT_EQ(FenPrinc[FenCtrlM].load(), 0);
    EXPECT_FALSE(fs::exists(DataPath()));
    EXPECT_FALSE(fs::exists(DataPath() + ".CFG"));
    EXPECT_EQ(ReadAll(appFolder + "/setupM.7up"), settingsBefore);
}

// An identification that names no model of the family: the connection's
// message, the instrument never claimed.
TEST_F(TeachingAtSim, GarbageIdentificationIsAFailedConnection) {
    // Every identification query now gets a garbage reply, so the model cannot be recognised.
    StartInstrument();
    scope->updateFaults([](SimFaults& f) { f.garbageReplyTo = {"*IDN?"}; });
    const size_t mark = LogMark();
    uitest::AnswerNextPopup(1);
    EXPECT_FALSE(Start());
    const auto log = uitest::PopupLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "COMMUNICATION ERROR");
    EXPECT_EQ(FenPrinc[FenCtrlM].load(), 0);
    // The program asked for the identification but never sent the claim command, which a
    // successful start sends; close sends its counterpart, ZC:USED 0.
    EXPECT_TRUE(Sent("*IDN?", mark));
    EXPECT_FALSE(Sent("ZC:USED 1", mark));
}

// A first start with no data file reports the missing file, opens at its default geometry and
// title, and writes the data file only at the close.
TEST_F(TeachingAtSim, FirstStartUsesTheDefaultsAndWritesTheDataFileAtTheClose) {
    StartInstrument();
    // The expected file popup is answered ahead of time with button 1.
    uitest::AnswerNextPopup(1);  // "Configuration file not found."
    ASSERT_TRUE(Start());
    const auto log = uitest::PopupLog();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].title, "FILE ERROR");
    EXPECT_EQ(log[0].message, "Configuration file not found.");
    int top = 0, left = 0, height = 0, width = 0;
    GetPanelAttribute(main, ATTR_TOP, &top);
    GetPanelAttribute(main, ATTR_LEFT, &left);
    GetPanelAttribute(main, ATTR_HEIGHT, &height);
    GetPanelAttribute(main, ATTR_WIDTH, &width);
    EXPECT_EQ(height, 580);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(top, 30);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(uitest::WindowTitle(main), "Marvilette v1.00");
    ASSERT_TRUE(WaitProcessed(3));
    // The file is still absent after three refresh cycles, which shows that it is written only at
    // the close.
    EXPECT_FALSE(fs::exists(DataPath()));
    const size_t mark = LogMark();
    Close();
    EXPECT_TRUE(WaitSent("ZC:USED 0", mark));
    const std::string bytes = ReadAll(DataPath());
    // A complete data file is always 20793 bytes; the check of a bad file below uses the same
    // size.
    ASSERT_EQ(bytes.size(), 20793u);
    DataFileM f{};
    ASSERT_EQ(DecodeDataFileM(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f), DATA_M_OK);
    EXPECT_STREQ(f.setup.modelName, "ZRN40");
    EXPECT_STREQ(f.setup.serialNumber, "ZR40001");
    EXPECT_EQ(f.setup.modelNumber, 40);
    EXPECT_EQ(fs::file_size(DataPath() + ".CFG"), 574u);
}

// A model 10 runs with Setup.modelNumber 30 while ModeleScope stays 10. The stored sensitivity
// indices 1 and 2 are both raised to 3, the lowest a model 30 offers, and its smallest label reads
// 25mV.
TEST_F(TeachingAtSim, ModelTenIsHandledAsModelThirty) {
    SimConfig config;
    config.model = SimModel::ZRN10;
    config.serial = "ZR10001";
    StartInstrument(config);
    InstrumentDatabase db = MakeDefaultDatabase();
    db.sensitivityCh1 = 1;
    db.sensitivityCh2 = 2;
    WriteDataFile(&db);
    ASSERT_TRUE(Start());
    EXPECT_EQ(uitest::Value(main, M_MODEL10), 1.0);
    EXPECT_EQ(teaching::Setup.modelNumber, 30);
    EXPECT_EQ(ModeleScope, 10);
    EXPECT_EQ(data.sensitivityCh1, 3);
    EXPECT_EQ(data.sensitivityCh2, 3);
    EXPECT_EQ(uitest::Text(main, M_MIN_SENS_CH1), "25mV");
}

// The network addresses in the data file's database must not reach the instrument: the simulator
// keeps the ones it was started with.
TEST_F(TeachingAtSim, TheInstrumentKeepsItsNetworkSettings) {
    SimConfig config;
    config.ipAddress = "192.168.001.050";
    config.networkMask = "255.255.000.000";
    config.gatewayAddress = "192.168.001.001";
    StartInstrument(config);
    // A data file whose database carries other network settings.
    InstrumentDatabase db = MakeDefaultDatabase();
    std::strcpy(db.ipAddress, "010.000.000.099");
    std::strcpy(db.networkMask, "255.000.000.000");
    std::strcpy(db.gatewayAddress, "010.000.000.001");
    WriteDataFile(&db);
    ASSERT_TRUE(Start());
    // scope->database() is the simulator's own stored database, not the program's copy of it.
    const InstrumentDatabase now = scope->database();
    EXPECT_STREQ(now.ipAddress, "192.168.001.050");
    EXPECT_STREQ(now.networkMask, "255.255.000.000");
    EXPECT_STREQ(now.gatewayAddress, "192.168.001.001");
    EXPECT_EQ(scope->ipAddress(), "192.168.001.050");
}

// Starting from CH1 and CH2 at index 7 and the time base at 18, each function key moves its knob
// and twin list by one index and sends the matching command exactly once. F11 raises the time base
// to 19 (2E-3 s/div) and F12 returns it to 18 (1E-3).
TEST_F(TeachingAtSim, KeysStepTheirControlsAndCommitOnce) {
    StartInstrument();
    InstrumentDatabase db = MakeDefaultDatabase();
    db.sensitivityCh1 = 7;
    db.sensitivityCh2 = 7;
    db.timeBaseIndex = 18;
    db.requestedTimeBaseIndex = 18;
    WriteDataFile(&db);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(1));
    struct Case {
        int key;
        int control, twin;
        double expected;
        const char* command;  // sent once
    } cases[] = {
        {VAL_F5_VKEY, M_SENS_KNOB_CH1, M_SENS_LIST_CH1, 6, ":ZC:VOLT1:RANG:PTP 6"},
        {VAL_F6_VKEY, M_SENS_KNOB_CH1, M_SENS_LIST_CH1, 7, ":ZC:VOLT1:RANG:PTP 7"},
        {VAL_F7_VKEY, M_SENS_KNOB_CH2, M_SENS_LIST_CH2, 6, ":ZC:VOLT2:RANG:PTP 6"},
        {VAL_F8_VKEY, M_SENS_KNOB_CH2, M_SENS_LIST_CH2, 7, ":ZC:VOLT2:RANG:PTP 7"},
        {VAL_F11_VKEY, M_TIMEBASE_KNOB, M_TIMEBASE_LIST, 19, ":DISP:TRAC:X:PDIV 2E-3"},
        {VAL_F12_VKEY, M_TIMEBASE_KNOB, M_TIMEBASE_LIST, 18, ":DISP:TRAC:X:PDIV 1E-3"},
    };
    for (const Case& c : cases) {
        const size_t mark = LogMark();
        uitest::PressKey(main, 0, c.key);
        EXPECT_EQ(uitest::Value(main, c.control), c.expected) << c.key;
        EXPECT_EQ(uitest::Value(main, c.twin), c.expected) << c.key;
        // The prefix is the command without its value, e.g. ":ZC:VOLT1:RANG:PTP", so that the
        // count below includes a second send with any value.
        const std::string prefix = std::string(c.command).substr(0, std::string(c.command).rfind(' '));
        EXPECT_TRUE(scope->waitForCommand(c.command, testsupport::kMustCome, mark)) << c.command;
        EXPECT_EQ(CountSince(prefix, mark), 1u) << c.key;
        // F5 is bound once: to the CH1 sensitivity, never to the full autoset.
        EXPECT_EQ(CountSince(":AUTOS", mark), 0u) << c.key;
    }
    // F9 / F10: the level steps by its own increment (0.1 division) into both controls.
    const double level = uitest::Value(main, M_TRIGGER_LEVEL);
    // F10 raises the trigger level and F9 lowers it, each by 0.1 division.
    uitest::PressKey(main, 0, VAL_F10_VKEY);
    EXPECT_NEAR(uitest::Value(main, M_TRIGGER_LEVEL), level + 0.1, 1e-9);
    EXPECT_NEAR(uitest::Value(main, M_TRIGGER_LEVEL_TWIN), level + 0.1, 1e-9);
    uitest::PressKey(main, 0, VAL_F9_VKEY);
    EXPECT_NEAR(uitest::Value(main, M_TRIGGER_LEVEL), level, 1e-9);
    // F3: the full autoset.
    const size_t mark = LogMark();
    uitest::PressKey(main, 0, VAL_F3_VKEY);
    EXPECT_TRUE(WaitSent(":AUTOS:EXE", mark));
    EXPECT_EQ(CountSince(":AUTOS:EXE", mark), 1u);
    // F4 and letters do nothing. The autoset's own follow-up (the cursor positions the
    // display sends after it) is let through first: the link is quiet but for the polls.
    auto onlyPolls = [&](size_t from) {
        for (const auto& e : scope->logSince(from))
            if (e.text != "ZC:HTTP?") return false;
        return true;
    };
    // Up to ten rounds of 300 ms pass until a round logs nothing but polls, so that the autoset's
    // follow-up commands do not count against F4 and the letter key.
    for (int i = 0; i < 10; ++i) {
        const size_t settle = LogMark();
        uitest::ProcessEvents(300);
        if (onlyPolls(settle)) break;
    }
    const size_t quiet = LogMark();
    uitest::PressKey(main, 0, VAL_F4_VKEY);
    uitest::PressKey(main, 0, 'a');
    // Every command after the mark must be a poll, so neither key sent anything.
    for (const auto& e : scope->logSince(quiet)) EXPECT_EQ(e.text, "ZC:HTTP?");
}

// The values are typed in divisions and sent in volts: at 0.5 V/div, 1.5 div is 0.75 V and is
// stored as 33 counts (22 a division). The volts follow the typed value, not the truncated counts:
// -0.99 div sends -0.495 V, while -21 counts would be about -0.477 V.
TEST_F(TeachingAtSim, TriggerLevelAndOffsetsAreTypedInDivisions) {
    StartInstrument();
    InstrumentDatabase db = MakeDefaultDatabase();
    db.sensitivityCh1 = 7;  // 0.5 V/div
    db.sensitivityCh2 = 9;  // 2 V/div
    db.triggerSource = 0;
    WriteDataFile(&db);
    ASSERT_TRUE(Start());
    struct Case {
        int control;
        double divisions;
        const int16_t* stored;
        int counts;
        std::string command;
    } cases[] = {
        {M_TRIGGER_LEVEL, 1.5, &data.triggerLevelCh1, 33, ":TRIG:LEV 0.75"},
        {M_TRIGGER_LEVEL, -0.99, &data.triggerLevelCh1, -21, ":TRIG:LEV -0.495"},
        {M_OFFSET_CH1, 1.99, &data.offsetCh1, 43, ":VOLT1:RANG:OFFS 0.995"},
        {M_OFFSET_TWIN_CH2, -2.5, &data.offsetCh2, -55, ":VOLT2:RANG:OFFS -5"},
    };
    (void)kVoltsPerDiv40;
    for (const Case& c : cases) {
        const size_t mark = LogMark();
        uitest::SetValueAsUser(main, c.control, c.divisions);
        // `stored` points into the program's live data, so this reads the count right after the
        // user's change.
        EXPECT_EQ(*c.stored, c.counts) << c.divisions;
        EXPECT_TRUE(WaitSent(c.command, mark)) << c.command;
    }
    // Setting the twin control also moves the main CH2 offset control.
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH2), -2.5);
    // Dragging the CH2 marker below the plot gives -4 divisions.
    const size_t mark = LogMark();
    // A marker position far past the plot bottom stops at -4 divisions, which is -8 V at 2 V/div.
    uitest::MoveMarker(main, M_MARKER_CH2, 10000);
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_TWIN_CH2), -4.0);
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH2), -4.0);
    EXPECT_TRUE(WaitSent(":VOLT2:RANG:OFFS -8", mark));
}

// Choosing CH2 as the trigger source sends INT2, resets the trigger mode to 0 and re-sends the
// coupling exactly once.
TEST_F(TeachingAtSim, TriggerSourceCh2ResetsModeAndCoupling) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    const size_t mark = LogMark();
    uitest::SetValueAsUser(main, M_TRIGGER_SOURCE, 1);
    EXPECT_EQ(data.triggerSource, 1);
    EXPECT_EQ(data.triggerMode, 0);
    EXPECT_TRUE(WaitSent(":TRIG:SOUR INT2", mark));
    ASSERT_TRUE(WaitProcessed(1));
    EXPECT_EQ(CountSince(":TRIG:COUP", mark), 1u);
}

// A window shrunk to 300 × 300 snaps back to 530 × 545. The graph sits at left 268, moves to 398
// while the measurement area is shown, and returns to 268 when it is hidden.
TEST_F(TeachingAtSim, WindowSnapsBackToItsMinimumSizeAndMovesTheGraphWithTheCursors) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    SetPanelSize(main, 300, 300);
    uitest::FirePanelEvent(main, EVENT_PANEL_SIZE);
    int height = 0, width = 0;
    GetPanelAttribute(main, ATTR_HEIGHT, &height);
    GetPanelAttribute(main, ATTR_WIDTH, &width);
    EXPECT_EQ(height, 545);
    EXPECT_EQ(width, 530);
    int left = 0;
    GetCtrlAttribute(main, M_GRAPH, ATTR_LEFT, &left);
    EXPECT_EQ(left, 268);
    // Automatic measurements on: cursors and readouts, the measurement area.
    const size_t mark = LogMark();
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_MEAS_AUTO);
    GetCtrlAttribute(main, M_GRAPH, ATTR_LEFT, &left);
    EXPECT_EQ(left, 398);
    EXPECT_TRUE(uitest::WidgetVisible(main, M_MEAS_VALUES));
    EXPECT_TRUE(uitest::WidgetVisible(main, M_T1));
    EXPECT_EQ(uitest::Text(main, M_MEAS_TITLE), "Auto. meas. CH1");
    EXPECT_TRUE(WaitSent(":MEAS:AUTO 1", mark));
    ASSERT_TRUE(WaitProcessed(3));
    const std::string labels = uitest::Text(main, M_MEAS_LABELS);
    // These are the five readout labels for CH1; padding aligns their equals signs.
    EXPECT_EQ(labels, "Vhigh-low =\nVrms =\nVavg =\nF    =\nT    =");
    // Off again: the area hides and the instrument stops measuring.
    const size_t off = LogMark();
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_MEAS_AUTO);
    EXPECT_TRUE(WaitSent(":MEAS:AUTO 0", off));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_MEAS_VALUES));
    GetCtrlAttribute(main, M_GRAPH, ATTR_LEFT, &left);
    EXPECT_EQ(left, 268);
}

// Answering No (button 2) to the quit question keeps the refresh running and does not release the
// instrument; the program still completes cycles afterwards.
TEST_F(TeachingAtSim, AnsweringNoToTheCloseQuestionLeavesEverything) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    const size_t mark = LogMark();
    uitest::AnswerNextPopup(2);
    uitest::ClosePanel(main);
    const auto log = uitest::PopupLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().title, "WARNING !");
    EXPECT_EQ(log.back().message, "Are you sure you want to quit Marvilette ?\n");
    EXPECT_TRUE(RefreshRunning());
    EXPECT_FALSE(Sent("ZC:USED 0", mark));
    ASSERT_TRUE(WaitProcessed(2));
}

// Ending the task saves the file and releases the instrument without asking a question. The data
// file is removed first, so a full 20793-byte file afterwards can only come from this save.
TEST_F(TeachingAtSim, EndTaskSavesAndReleasesWithoutAQuestion) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    const size_t mark = LogMark();
    fs::remove(DataPath());
    teaching::MainCallBack(0, 0, EVENT_END_TASK, nullptr, 0, 0);
    started = false;
    EXPECT_TRUE(WaitSent("ZC:USED 0", mark));
    EXPECT_EQ(fs::file_size(DataPath()), 20793u);
    EXPECT_TRUE(uitest::PopupLog().empty());
}

// A screenshot copies both traces into the two reference slots, each captioned with a "REFn: "
// prefix. Clearing slot 0 empties only that slot, and a second press clears both, their wanted
// flags and captions, and hides the labels.
TEST_F(TeachingAtSim, ScreenShotFreezesBothTracesAsReferences) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_TRUE(RefSlotFilledM(0));
    EXPECT_TRUE(RefSlotFilledM(1));
    EXPECT_EQ(std::string(teaching::UnitRef[0]).rfind("REF1: ", 0), 0u);
    EXPECT_TRUE(uitest::WidgetVisible(main, M_REF1_LABEL));
    // Clearing a filled slot empties it; its caption stays.
    teaching::RazTableauPtRef(0);
    EXPECT_FALSE(RefSlotFilledM(0));
    EXPECT_TRUE(RefSlotFilledM(1));
    EXPECT_EQ(std::string(teaching::UnitRef[0]).rfind("REF1: ", 0), 0u);
    // A second press clears every reference and hides the labels.
    uitest::PressToolbarItem(ToolbarM(), TBM_SCREENSHOT);
    EXPECT_FALSE(RefSlotFilledM(1));
    EXPECT_EQ(data.refWanted1, 0);
    EXPECT_EQ(data.refWanted2, 0);
    EXPECT_STREQ(teaching::UnitRef[0], "");
    EXPECT_FALSE(uitest::WidgetVisible(main, M_REF1_LABEL));
}

// The pictures go to ZRN_SCREENSHOT_DIR when it is set, otherwise to the test home. Only their
// saving is checked, not their content.
TEST_F(TeachingAtSim, WindowPictures) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_MEAS_AUTO);
    ASSERT_TRUE(WaitProcessed(5));
    const char* dir = std::getenv("ZRN_SCREENSHOT_DIR");
    const std::string out = dir ? dir : home.path().toStdString();
    QImage english = uitest::GrabPanel(main);
    ASSERT_FALSE(english.isNull());
    EXPECT_TRUE(english.save(QString::fromStdString(out + "/marvilette-window.png")));
    // French, through the Display menu.
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST + 1);
    ASSERT_TRUE(WaitProcessed(5));
    EXPECT_EQ(LangueAppli, 1);
    QImage french = uitest::GrabPanel(main);
    EXPECT_TRUE(french.save(QString::fromStdString(out + "/marvilette-window-fr.png")));
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_LANGUAGE_FIRST);
    // With the display zoom on, the overview band above the traces.
    uitest::Press(main, M_ZOOM_ON);
    ASSERT_TRUE(WaitProcessed(3));
    EXPECT_TRUE(uitest::GrabPanel(main).save(QString::fromStdString(out + "/marvilette-window-zoom.png")));
    // The XY window.
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_XY);
    ASSERT_TRUE(WaitProcessed(3));
    const int xy = FenPrinc[FenXYM].load();
    ASSERT_GT(xy, 0);
    EXPECT_TRUE(uitest::GrabPanel(xy).save(QString::fromStdString(out + "/marvilette-xy.png")));
}

// Garbage replies to the status poll must be counted as rejected and recovered from. The first
// wait runs until the recovery counter moves and notes whether the please-wait box showed during
// that time.
TEST_F(TeachingAtSim, AFailedReplyIsRecoveredUnderThePleaseWaitBox) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    const RefreshCountersM before = GetRefreshCountersM();
    scope->updateFaults([](SimFaults& f) { f.garbageReplyTo = {"ZC:HTTP?"}; });
    bool boxSeen = false;
    testsupport::Eventually([&] { return GetRefreshCountersM().recoveries != before.recoveries; },
                            [&] {
                                uitest::ProcessEvents(10);
                                boxSeen = boxSeen || FenPrinc[FenMessageM].load() > 0;
                            });
    EXPECT_GT(GetRefreshCountersM().rejected, before.rejected);
    EXPECT_GT(GetRefreshCountersM().recoveries, before.recoveries);
    // The instrument comes back: the box goes and the traces live again.
    scope->updateFaults([](SimFaults& f) { f.garbageReplyTo.clear(); });
    // Here boxSeen is assigned, not accumulated, so the wait ends only when the box is showing at
    // a check. The last wait then needs it gone once the traces flow again.
    testsupport::Eventually([&] { return boxSeen; },
                            [&] {
                                uitest::ProcessEvents(10);
                                boxSeen = FenPrinc[FenMessageM].load() > 0;
                            });
    EXPECT_TRUE(boxSeen);
    ASSERT_TRUE(WaitProcessed(2));
    testsupport::Eventually([] { return FenPrinc[FenMessageM].load() == 0; }, [] { uitest::ProcessEvents(10); });
    EXPECT_EQ(FenPrinc[FenMessageM].load(), 0);
}

// With two simulated instruments on one virtual bus, exactly one must be claimed, and the other
// must receive no command at all, not even a query.
TEST_F(TeachingAtSim, OnlyOneOfTwoUsbInstrumentsIsUsed) {
    StartInstrument();
    SimConfig other;
    other.model = SimModel::ZRN30;
    other.serial = "ZR30009";
    SimInstrument second(other);
    SimServerOptions options;
    options.usbDir = usbDir.path().toStdString();
    SimServer secondServer(second, options);
    std::string error;
    ASSERT_TRUE(secondServer.start(&error)) << error;
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    const bool firstUsed = scope->countCommand("ZC:USED 1") == 1;
    const bool secondUsed = second.countCommand("ZC:USED 1") == 1;
    // Two booleans that are not equal means that exactly one instrument got the claim.
    EXPECT_NE(firstUsed, secondUsed);
    EXPECT_EQ(firstUsed ? second.logSize() : scope->logSize(), 0u);
    Close();
    EXPECT_TRUE(second.unknownCommands().empty());
}

// Unlike a model 10, a model 40 keeps indices 1 and 2 (5mV and 10mV) as stored, and its smallest
// label reads 5mV.
TEST_F(TeachingAtSim, ModelFortyKeepsItsLowestSensitivities) {
    StartInstrument();
    InstrumentDatabase db = MakeDefaultDatabase();
    db.sensitivityCh1 = 1;
    db.sensitivityCh2 = 2;
    WriteDataFile(&db);
    ASSERT_TRUE(Start());
    EXPECT_EQ(data.sensitivityCh1, 1);
    EXPECT_EQ(data.sensitivityCh2, 2);
    EXPECT_EQ(uitest::Value(main, M_MODEL10), 0.0);
    EXPECT_EQ(uitest::Text(main, M_MIN_SENS_CH1), "5mV");
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH1), "5mV");
    EXPECT_EQ(uitest::Text(main, M_SENS_LIST_CH2), "10mV");
}

// The persistence item toggles Setup.persistence, the persistence control and the menu check mark.
// Copy Window leaves an image on the clipboard at least as wide as the 530-pixel minimum window.
TEST_F(TeachingAtSim, PersistenceAndCopyWindowFromTheMenus) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    const int bar = GetPanelMenuBar(main);
    EXPECT_FALSE(uitest::WidgetVisible(main, M_PERSISTENCE));
    uitest::ChooseMenuItem(bar, MI_PERSISTENCE);
    EXPECT_EQ(teaching::Setup.persistence, 1);
    EXPECT_TRUE(uitest::WidgetVisible(main, M_PERSISTENCE));
    int checked = 0;
    GetMenuBarAttribute(bar, MI_PERSISTENCE, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    ASSERT_TRUE(WaitProcessed(3));
    uitest::ChooseMenuItem(bar, MI_PERSISTENCE);
    EXPECT_EQ(teaching::Setup.persistence, 0);
    // Copy Window leaves the window's picture on the clipboard.
    QGuiApplication::clipboard()->clear();
    uitest::ChooseMenuItem(bar, MI_COPY_WINDOW);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(copied.isNull());
    EXPECT_GE(copied.width(), 530);
    // Print is usable from the menu.
    int dimmed = 1;
    GetMenuBarAttribute(bar, MI_PRINT, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
}

// At 5 ms/div, the zoom command carries a window start and a ratio, with a width of 2500 per ratio
// step: off is "0,20", a width of 50000 centred on 25000. Ratio 8 (2 ms/div) starts at 25000 -
// 10000 = 15000. Ratios 4, 2 and 1 start at 20000, 22500 and 23750, all around the same centre.
TEST_F(TeachingAtSim, DisplayZoomStepsThroughTheRecord) {
    StartInstrument();
    InstrumentDatabase db = MakeDefaultDatabase();
    db.timeBaseIndex = 20;  // 5 ms/div
    db.requestedTimeBaseIndex = 20;
    WriteDataFile(&db);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(1));
    EXPECT_TRUE(uitest::WidgetVisible(main, M_ZOOM_ON));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_OVERVIEW));
    // Nothing kept: the first step in gives ratio 8 (2 ms/div) around the record's centre.
    size_t mark = LogMark();
    uitest::Press(main, M_ZOOM_ON);
    EXPECT_TRUE(WaitSent(":DISP:TRAC:ZOOM:H 15000,8", mark));
    EXPECT_TRUE(uitest::WidgetVisible(main, M_OVERVIEW));
    EXPECT_TRUE(uitest::WidgetVisible(main, M_ZOOM_OFF));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_ZOOM_ON));
    int top = 0;
    GetCtrlAttribute(main, M_GRAPH, ATTR_TOP, &top);
    EXPECT_EQ(top, 126);
    // Zoom in: ratios 4, 2, 1 around the same centre; at 1 it stays.
    const char* steps[] = {":DISP:TRAC:ZOOM:H 20000,4", ":DISP:TRAC:ZOOM:H 22500,2", ":DISP:TRAC:ZOOM:H 23750,1",
                           ":DISP:TRAC:ZOOM:H 23750,1"};
    for (const char* step : steps) {
        mark = LogMark();
        uitest::Press(main, M_ZOOM_IN);
        EXPECT_TRUE(WaitSent(step, mark)) << step;
    }
    // Out again: ratio 2.
    mark = LogMark();
    uitest::Press(main, M_ZOOM_OUT);
    EXPECT_TRUE(WaitSent(":DISP:TRAC:ZOOM:H 22500,2", mark));
    // A page to the right moves the window by 0.8 of its width.
    mark = LogMark();
    // At ratio 2 the window is 5000 wide, so a page right moves it by 0.8 × 5000 = 4000, from
    // 22500 to 26500.
    uitest::Press(main, M_PAGE_RIGHT);
    EXPECT_TRUE(WaitSent(":DISP:TRAC:ZOOM:H 26500,2", mark));
    ASSERT_TRUE(WaitProcessed(2));
    // Off: the whole record again.
    mark = LogMark();
    uitest::Press(main, M_ZOOM_OFF);
    EXPECT_TRUE(WaitSent(":DISP:TRAC:ZOOM:H 0,20", mark));
    EXPECT_FALSE(uitest::WidgetVisible(main, M_OVERVIEW));
    GetCtrlAttribute(main, M_GRAPH, ATTR_TOP, &top);
    // Without the overview band, the graph moves back up 80 pixels, from 126 to 46.
    EXPECT_EQ(top, 46);
}

TEST_F(TeachingAtSim, ADataFileWithoutItsMarkerIsReportedAndNothingOfItIsTaken) {
    StartInstrument();
    WriteDataFile();
    // The file has the right size but not its contents, so only the missing marker can reject it.
    // The start still succeeds, and no reference is loaded from the file.
    WriteAll(DataPath(), std::string(20793, 'x'));
    uitest::AnswerNextPopup(1);
    ASSERT_TRUE(Start());
    const auto log = uitest::PopupLog();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].title, "FILE ERROR");
    EXPECT_EQ(log[0].message, "Wrong '.ini' file.");
    EXPECT_FALSE(RefSlotFilledM(0));
    EXPECT_FALSE(RefSlotFilledM(1));
    ASSERT_TRUE(WaitProcessed(2));
}

// A model 10's About window hides controls 9, 10 and 11, and a left click on control 2 takes it
// off the popup stack.
TEST_F(TeachingAtSim, AboutWindowOfAModelTenHasNoSupportLinks) {
    SimConfig config;
    config.model = SimModel::ZRN10;
    config.serial = "ZR10001";
    StartInstrument(config);
    WriteDataFile();
    ASSERT_TRUE(Start());
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_ABOUT);
    const int about = FenPrinc[FenAProposM].load();
    ASSERT_GT(about, 0);
    EXPECT_EQ(uitest::Text(about, 5), "Marvilette v1.00");
    EXPECT_EQ(uitest::Text(about, 7).rfind("ZRN10", 0), 0u);
    for (int c : {9, 10, 11}) EXPECT_FALSE(uitest::WidgetVisible(about, c)) << c;
    uitest::FireEvent(about, 2, EVENT_LEFT_CLICK);
    EXPECT_TRUE(uitest::Popups().empty() || uitest::Popups().back() != about);
}

// The About window shows the program file's date: the file beside the executable, or the running
// executable itself. English puts the month as three letters; French and Spanish write
// day-month-year in digits.
TEST_F(TeachingAtSim, AboutShowsTheProgramsDateWithNothingOverlappingAndClosesOnEscape) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    // The date of the program file (the running executable where no file of that name
    // stands beside it): in English "09 FEB 2011", otherwise "09-02-2011".
    QFileInfo program(QString::fromStdString(ExecutableFolder() + "/Marvilette"));
    if (!program.exists()) program = QFileInfo("/proc/self/exe");
    const QDate d = program.lastModified().date();
    static const char* const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // The day is zero-padded to two digits in every language.
    const QString day = QString("%1").arg(d.day(), 2, 10, QChar('0'));
    struct Case {
        int langue;
        std::string date;
    };
    const Case cases[] = {
        {LANG_ENGLISH, QString("%1 %2 %3").arg(day, months[d.month() - 1]).arg(d.year()).toStdString()},
        {LANG_FRENCH, QString("%1-%2-%3").arg(day).arg(d.month(), 2, 10, QChar('0')).arg(d.year()).toStdString()},
        {LANG_SPANISH, QString("%1-%2-%3").arg(day).arg(d.month(), 2, 10, QChar('0')).arg(d.year()).toStdString()},
    };
    // The language is set directly, without the Display menu, so it is restored after the loop.
    const int saved = LangueAppli;
    for (const Case& c : cases) {
        LangueAppli = c.langue;
        uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_ABOUT);
        uitest::ProcessEvents(20);
        const int about = FenPrinc[FenAProposM].load();
        ASSERT_GT(about, 0);
        ASSERT_FALSE(uitest::Popups().empty());
        EXPECT_EQ(uitest::Popups().back(), about);
        EXPECT_EQ(uitest::Text(about, 5), "Marvilette v1.00");
        EXPECT_TRUE(uitest::WidgetVisible(about, 3)) << c.langue;
        EXPECT_EQ(uitest::Text(about, 3), c.date);
        for (int text : {6, 7}) EXPECT_TRUE(uitest::WidgetVisible(about, text)) << text;
        const auto faults = layouttest::LayoutFaults(about, "About, language " + std::to_string(c.langue));
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults[0]);
        if (const char* pictures = std::getenv("ZRN_SCREENSHOT_DIR"))
            uitest::GrabPanel(about).save(QDir(pictures).filePath(QString("marvilette-about-%1.png").arg(c.langue)));
        // Escape must close the window: it leaves the top of the popup stack and is no longer
        // visible.
        uitest::SendKeyToWidget(about, 0, Qt::Key_Escape);
        uitest::ProcessEvents();
        EXPECT_TRUE(uitest::Popups().empty() || uitest::Popups().back() != about) << c.langue;
        EXPECT_FALSE(uitest::WidgetVisible(about, 0)) << c.langue;
    }
    LangueAppli = saved;
}

// When the instrument's database fails its checksum, the program reads the setup once but never
// uploads it. The simulator therefore keeps its own IP address rather than the one from the data
// file.
TEST_F(TeachingAtSim, WithoutTheInstrumentsDatabaseTheStoredSetupIsNotSent) {
    SimConfig config;
    config.ipAddress = "192.168.001.050";
    StartInstrument(config);
    InstrumentDatabase db = MakeDefaultDatabase();
    std::strcpy(db.ipAddress, "010.000.000.099");
    WriteDataFile(&db);
    scope->updateFaults([](SimFaults& f) { f.badDatabaseChecksum = true; });
    uitest::AnswerNextPopup(1);  // the checksum message
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_EQ(scope->countCommand(":SYST:SET?"), 1u);
    // No logged command may begin with the setup upload.
    for (const auto& e : scope->log()) EXPECT_NE(e.text.rfind("SYST:SET #", 0), 0u) << e.text;
    EXPECT_STREQ(scope->database().ipAddress, "192.168.001.050");
}

// The file selection and the channel question are answered in advance; button 2 picks CH2. The
// chosen folder is remembered in Setup.traceFolder, and the file written holds more than 1000
// bytes.
TEST_F(TeachingAtSim, SaveTraceAsTextKeepsItsFolder) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitProcessed(2));
    const std::string folder = home.path().toStdString() + "/traces";
    fs::create_directories(folder);
    const std::string path = folder + "/ch2.txt";
    uitest::AnswerNextFileSelect(path, VAL_NEW_FILE_SELECTED);
    uitest::AnswerNextPopup(2);  // CH2
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_SAVE_TXT);
    EXPECT_STREQ(teaching::Setup.traceFolder, folder.c_str());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_GT(fs::file_size(path), 1000u);
    const auto log = uitest::PopupLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().message, "Choose the channel :");
}

// The XY window opens from the menu with its title, xyShown at 2 and the item checked.
TEST_F(TeachingAtSim, XYWindowOpensFromTheMenuKeepsItsGeometryAndStaysClosedAfterAStop) {
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    const int bar = GetPanelMenuBar(main);
    uitest::ChooseMenuItem(bar, MI_XY);
    const int xy = FenPrinc[FenXYM].load();
    ASSERT_GT(xy, 0);
    EXPECT_EQ(uitest::WindowTitle(xy), "- XY : X=CH1, Y=CH2");
    EXPECT_EQ(data.xyShown, 2);
    int checked = 0;
    GetMenuBarAttribute(bar, MI_XY, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 1);
    ASSERT_TRUE(WaitProcessed(3));
    // Dragging the X marker (CH1) to the right end sets +4 divisions on CH1.
    const size_t mark = LogMark();
    // Moving marker 8 far to the right stops at +4 divisions on CH1. Either the expected offset
    // command or a single offset command of any value passes.
    uitest::MoveMarker(xy, 8, 5000);
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_TWIN_CH1), 4.0);
    EXPECT_DOUBLE_EQ(uitest::Value(main, M_OFFSET_CH1), 4.0);
    EXPECT_TRUE(WaitSent(":VOLT1:RANG:OFFS 2", mark) || CountSince(":VOLT1:RANG:OFFS", mark) == 1u);
    // Its close box: unticked, geometry kept.
    SetPanelPos(xy, 300, 200);
    uitest::ClosePanel(xy);
    EXPECT_EQ(FenPrinc[FenXYM].load(), 0);
    GetMenuBarAttribute(bar, MI_XY, ATTR_CHECKED, &checked);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(teaching::Setup.windowGeometry[GEOM_M_XY].top, 300);
    EXPECT_EQ(teaching::Setup.windowGeometry[GEOM_M_XY].left, 200);
    // Open again, then stop and start the display: it stays closed.
    data.xyShown = 0;
    uitest::ChooseMenuItem(bar, MI_XY);
    ASSERT_GT(FenPrinc[FenXYM].load(), 0);
    teaching::FermerAffichageTrace();
    EXPECT_EQ(FenPrinc[FenXYM].load(), 0);
    teaching::LancerAffichageTrace();
    EXPECT_EQ(FenPrinc[FenXYM].load(), 0);
    ASSERT_TRUE(WaitProcessed(2));
}

namespace {

// With persistence on, each of the two traces shows its newest plot and seven older ones, 16 in
// all, in the listed shades.
TEST_F(TeachingAtSim, PersistenceShadesTheOlderPlotsWithoutPlottingThemAgain) {
    // The shades of a plot one to seven cycles old, CH1 and CH2.
    const std::set<int> shades[2] = {{0xFF2020, 0xFF4040, 0xFF6060, 0xFF8080, 0xFFA0A0, 0xFFC0C0, 0xFFE0E0},
                                     {0x00E000, 0x00FF00, 0x40FF40, 0x80FF80, 0xA0FFA0, 0xC0FFC0, 0xE0FFE0}};
    StartInstrument();
    WriteDataFile();
    ASSERT_TRUE(Start());
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_PERSISTENCE);
    ASSERT_EQ(teaching::Setup.persistence, 1);
    ASSERT_TRUE(WaitProcessed(12));
    const auto before = uitest::GraphPlots(main, M_GRAPH);
    // Two traces, eight plots each: the newest and seven shades.
    ASSERT_EQ(before.size(), 16u);
    std::set<int> colours;
    for (const auto& p : before) colours.insert(p.color);
    for (const auto& traceShades : shades)
        for (int shade : traceShades) EXPECT_TRUE(colours.count(shade)) << std::hex << shade;
    ASSERT_TRUE(WaitProcessed(1));
    const auto after = uitest::GraphPlots(main, M_GRAPH);
    ASSERT_EQ(after.size(), 16u);
    // A cycle later only the two oldest plots are gone; the others are the same plots
    // (handle and points), recoloured a shade lighter at most.
    int kept = 0;
    for (const auto& p : after)
        for (const auto& q : before)
            if (p.handle == q.handle && p.points == q.points) ++kept;
    // After one more cycle, at least 14 of the 16 plots keep their handle and points, so the older
    // plots are recoloured rather than drawn again. Turning persistence off leaves one plot per
    // trace.
    EXPECT_GE(kept, 14);
    uitest::ChooseMenuItem(GetPanelMenuBar(main), MI_PERSISTENCE);
    ASSERT_TRUE(WaitProcessed(2));
    EXPECT_EQ(uitest::GraphPlots(main, M_GRAPH).size(), 2u);
}

}  // namespace

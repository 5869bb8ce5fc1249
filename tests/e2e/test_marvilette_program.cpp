// The real Marvilette executable, offscreen, against a zrn-sim process on the
// virtual USB bus: it starts on the first USB instrument, polls its traces,
// and on SIGTERM saves its data file and releases the instrument.
#include <gtest/gtest.h>

#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/SetupDatabase.h"
#include "core/SetupRecord.h"
#include "core/TeachingFiles.h"
#include "standard_error.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool WaitForOutput(QProcess& p, std::string& seen, const std::string& text, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        p.waitForReadyRead(50);
        seen += p.readAllStandardOutput().toStdString();
        seen += p.readAllStandardError().toStdString();
        if (seen.find(text) != std::string::npos) return true;
    }
    return false;
}

class MarviletteProgram : public ::testing::Test {
protected:
    void SetUp() override {
        program = QString(ZRN_BINARY_DIR) + "/Marvilette";
        simulator = QString(ZRN_BINARY_DIR) + "/zrn-sim";
        if (!fs::exists(program.toStdString()) || !fs::exists(simulator.toStdString()))
            GTEST_SKIP() << "Marvilette and zrn-sim are built by the default target";
        ASSERT_TRUE(bus.isValid());
        ASSERT_TRUE(dataHome.isValid());
        sim.setProgram(simulator);
        sim.setArguments(
            {"--no-tcp", "--usb", "--usb-dir", bus.path(), "--model", "ZRN30", "--serial", "ZR30002", "--log"});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(testsupport::kMustComeMs));
        ASSERT_TRUE(WaitForOutput(sim, simLog, "usb ", testsupport::kMustComeMs)) << simLog;

        // Not a first run, English; a data file and its setup database written
        // with the file codecs.
        appFolder = dataHome.path().toStdString() + "/Marvilette";
        fs::create_directories(appFolder);
        WriteAll(appFolder + "/setupM.7up", "1\n0\n");
        auto file = std::make_unique<teaching::DataFileM>();
        std::memset(file.get(), 0, sizeof *file);
        file->setup.windowGeometry[0] = {30, 5, 580, 720};
        file->setup.windowGeometry[1] = {520, 25, 360, 440};
        WriteAll(appFolder + "/Marvilette.mrv", teaching::EncodeDataFileM(*file));
        InstrumentDatabase db = MakeDefaultDatabase();
        db.shownCh1 = 1;
        db.shownCh2 = 1;
        const std::vector<uint8_t> cfg = EncodeCfgBytes(db);
        WriteAll(appFolder + "/Marvilette.mrv.CFG", std::string(cfg.begin(), cfg.end()));
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(2000);
        }
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(3000)) sim.kill();
        }
    }

    // The program offscreen, on the data folder and the simulated USB bus.
    void StartProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ZRN_RESOURCE_DIR");  // the resource folder beside the program
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", dataHome.path());
        env.insert("ZRN_VIRTUAL_USB_DIR", bus.path());
        app.setProcessEnvironment(env);
        app.setProgram(program);
        app.start();
        ASSERT_TRUE(app.waitForStarted(testsupport::kMustComeMs));
    }

    // A copy of the program beside a copy of its resource folder that `damage` changed, started.
    void StartWithResources(const std::function<void(const std::string& uir)>& damage) {
        const std::string uir = resourceCopy.path().toStdString() + "/Marvilette.uir";
        fs::copy(std::string(ZRN_BINARY_DIR) + "/Marvilette.uir", uir, fs::copy_options::recursive);
        damage(uir);
        const std::string copy = resourceCopy.path().toStdString() + "/Marvilette";
        fs::copy_file(program.toStdString(), copy);
        program = QString::fromStdString(copy);
        StartProgram();
    }

    QString program, simulator;
    QTemporaryDir bus, dataHome, resourceCopy;
    QProcess sim, app;
    std::string simLog, appFolder;
};

TEST_F(MarviletteProgram, StartsOnTheUsbInstrumentPollsAndSavesOnSigterm) {
    StartProgram();
    ASSERT_TRUE(WaitForOutput(sim, simLog, "ZC:USED 1", testsupport::kMustComeMs)) << simLog;
    ASSERT_TRUE(WaitForOutput(sim, simLog, "SYST:SET #3572", testsupport::kMustComeMs)) << simLog;
    ASSERT_TRUE(WaitForOutput(sim, simLog, ":SYST:AUTOTEST?", testsupport::kMustComeMs)) << simLog;
    // Live traces over USB.
    ASSERT_TRUE(WaitForOutput(sim, simLog, "ZC:HTTP?", testsupport::kMustComeMs)) << simLog;
    fs::remove(appFolder + "/Marvilette.mrv");

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(testsupport::kMustComeMs));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(WaitForOutput(sim, simLog, "ZC:USED 0", testsupport::kMustComeMs)) << simLog;
    EXPECT_EQ(simLog.find("unknown command"), std::string::npos) << simLog;
    // The port-80 service and the network queries are never used.
    EXPECT_EQ(simLog.find("GET /"), std::string::npos);

    const std::string bytes = ReadAll(appFolder + "/Marvilette.mrv");
    ASSERT_EQ(bytes.size(), 20793u);
    teaching::DataFileM saved{};
    ASSERT_EQ(teaching::DecodeDataFileM(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &saved),
              teaching::DATA_M_OK);
    EXPECT_STREQ(saved.setup.modelName, "ZRN30");
    EXPECT_STREQ(saved.setup.serialNumber, "ZR30002");
    EXPECT_EQ(saved.setup.modelNumber, 30);
    EXPECT_EQ(ReadAll(appFolder + "/setupM.7up"), "1\n0\n");
}

}  // namespace

namespace {

// A data file whose main window holds a size no screen has: the program starts,
// shows live traces and saves the size held to the screen.
TEST_F(MarviletteProgram, StoredWindowSizeBeyondTheScreenIsHeldToIt) {
    std::string bytes = ReadAll(appFolder + "/Marvilette.mrv");
    ASSERT_EQ(bytes.size(), 20793u);
    for (const char* size : {"\xa0\x86\x01\x00\xa0\x86\x01\x00", "\x40\x0d\x03\x00\xff\xff\xff\x7f"}) {
        bytes.replace(679, 8, size, 8);  // height and width of the main window: 100000 (then 200000 and INT_MAX)
        WriteAll(appFolder + "/Marvilette.mrv", bytes);
        simLog.clear();
        StartProgram();
        ASSERT_TRUE(WaitForOutput(sim, simLog, "ZC:HTTP?", testsupport::kMustComeMs)) << simLog;
        ASSERT_EQ(app.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(testsupport::kMustComeMs));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        ASSERT_TRUE(WaitForOutput(sim, simLog, "ZC:USED 0", testsupport::kMustComeMs)) << simLog;
        const std::string saved = ReadAll(appFolder + "/Marvilette.mrv");
        teaching::DataFileM file{};
        ASSERT_EQ(teaching::DecodeDataFileM(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), &file),
                  teaching::DATA_M_OK);
        EXPECT_GT(file.setup.windowGeometry[0].height, 0);
        EXPECT_LE(file.setup.windowGeometry[0].height, kCoteFenetreMax);
        EXPECT_GT(file.setup.windowGeometry[0].width, 0);
        EXPECT_LE(file.setup.windowGeometry[0].width, kCoteFenetreMax);
    }
}

}  // namespace

namespace {

// The resource folder without the XY window's panel: the fatal resource
// message at start, saying which panel is missing, before the instrument is opened.
TEST_F(MarviletteProgram, MissingPanelIsFatal) {
    StartWithResources([](const std::string& uir) { ASSERT_TRUE(fs::remove(uir + "/panel-09-xy.json")); });
    // The message says why: the panel is not in the resource file.
    const std::string err = StandardErrorUntil(app, {"FILE ERROR: FATAL RUNTIME ERROR", "\nno panel 9 in "});
    EXPECT_NE(err.find("FILE ERROR: FATAL RUNTIME ERROR\n\nUIR File cannot be loaded:\nno panel 9 in "),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("UIR File not found"), std::string::npos) << err;
    WaitForOutput(sim, simLog, "\x01", 300);
    EXPECT_EQ(simLog.find("ZC:USED 1"), std::string::npos) << simLog;
}

}  // namespace

namespace {

// A data file that lost its trailer and its last caption byte: its reference
// trace and caption are read, and written back whole at the end.
TEST_F(MarviletteProgram, ShortDataFileKeepsItsReferences) {
    auto file = std::make_unique<teaching::DataFileM>();
    std::memset(file.get(), 0, sizeof *file);
    file->setup.windowGeometry[0] = {30, 5, 580, 720};
    file->setup.windowGeometry[1] = {520, 25, 360, 440};
    for (int i = 0; i < 2500; ++i) file->ptRef[0][i] = 100 + i % 50;
    std::strcpy(file->unitRef[0], "REF1: 1ms, 2.5V");
    const std::string whole = teaching::EncodeDataFileM(*file);
    WriteAll(appFolder + "/Marvilette.mrv", whole.substr(0, whole.size() - 7));
    StartProgram();
    ASSERT_TRUE(WaitForOutput(sim, simLog, "ZC:HTTP?", testsupport::kMustComeMs)) << simLog;
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(testsupport::kMustComeMs));
    EXPECT_EQ(app.exitCode(), 0);
    const std::string saved = ReadAll(appFolder + "/Marvilette.mrv");
    ASSERT_EQ(saved.size(), 20793u);
    teaching::DataFileM back{};
    ASSERT_EQ(teaching::DecodeDataFileM(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), &back),
              teaching::DATA_M_OK);
    EXPECT_EQ(back.ptRef[0][0], 100);
    EXPECT_EQ(back.ptRef[0][2499], 100 + 2499 % 50);
    EXPECT_STREQ(back.unitRef[0], "REF1: 1ms, 2.5V");
}

// The main window's fragment without its menu bar: the program does not start without its
// menus and says which is missing, as for a panel, before the instrument is opened; once its
// message is answered (here by the end of the task) it ends with code 1.
TEST_F(MarviletteProgram, MissingMenuBarIsFatal) {
    StartWithResources([](const std::string& uir) {
        const std::string main = uir + "/panel-02-main.json";
        const std::string text = ReadAll(main);
        QJsonObject fragment = QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size()))).object();
        ASSERT_TRUE(fragment.contains("menubars"));
        fragment.remove("menubars");
        fs::remove(main);
        std::ofstream(main, std::ios::binary) << QJsonDocument(fragment).toJson().toStdString();
    });
    const std::string err = StandardErrorUntil(app, {"FILE ERROR: FATAL RUNTIME ERROR", "\nno menu bar 1 in "});
    EXPECT_NE(err.find("FILE ERROR: FATAL RUNTIME ERROR\n\nUIR File cannot be loaded:\nno menu bar 1 in "),
              std::string::npos)
        << err;
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(testsupport::kMustComeMs)) << "the program ends once its message is answered";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    WaitForOutput(sim, simLog, "\x01", 300);
    EXPECT_EQ(simLog.find("ZC:USED 1"), std::string::npos) << simLog;
}

}  // namespace

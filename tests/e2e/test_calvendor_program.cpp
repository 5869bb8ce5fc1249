// The real Calvendor_VX executable, offscreen, connected with "-conf" to a
// zrn-sim process on a loopback address with mapped ports, then ended by
// SIGTERM: on a network link it leaves at once, leaves the instrument as it
// is and writes no file.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ConfigAppli.h"
#include "standard_error.h"
#include "app/SetupAveugle.h"
#include "platform/thread/end_of_task.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int FreePort(const QString& address) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress(address), 0)) return -1;
    return probe.serverPort();
}

// Reads the simulator's command log until `text` shows or the time is up.
bool WaitForOutput(QProcess& p, std::string& seen, const std::string& text, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        p.waitForReadyRead(50);
        seen += p.readAllStandardOutput().toStdString();
        if (seen.find(text) != std::string::npos) return true;
    }
    return false;
}

class CalvendorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        program = QString(ZRN_BINARY_DIR) + "/Calvendor_VX";
        simulator = QString(ZRN_BINARY_DIR) + "/zrn-sim";
        ASSERT_TRUE(fs::exists(program.toStdString())) << "the test program depends on Calvendor_VX";
        ASSERT_TRUE(fs::exists(simulator.toStdString())) << "the test program depends on zrn-sim";
        // A loopback address of this test's own.
        address = QString("127.0.%1.%2").arg((getpid() >> 8) % 200 + 20).arg(getpid() % 200 + 20);
        commandPort = FreePort(address);
        tracePort = FreePort(address);
        ASSERT_GT(commandPort, 0);
        ASSERT_GT(tracePort, 0);
        sim.setProgram(simulator);
        sim.setArguments({"--address", address, "--command-port", QString::number(commandPort), "--trace-port",
                          QString::number(tracePort), "--log"});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(testsupport::kMustComeMs));
        ASSERT_TRUE(WaitForOutput(sim, simLog, "ZRN_TCP_PORT_MAP", testsupport::kMustComeMs)) << simLog;

        // The entry and the settings, written by the program's own code.
        ASSERT_TRUE(dataHome.isValid());
        appFolder = dataHome.path().toStdString() + "/Calvendor_VX";
        fs::create_directories(appFolder);
        LireSetupAveugle(nullptr, 1);
        CopierTexte(::Setup.modelName, "ZRN40");
        CopierTexte(::Setup.serialNumber, "ZR40001");
        ::Setup.modelNumber = 40;
        const std::string ip = address.toStdString();
        std::sscanf(ip.c_str(), "%hhu.%hhu.%hhu.%hhu", &::Setup.ipBytes[0], &::Setup.ipBytes[1], &::Setup.ipBytes[2],
                    &::Setup.ipBytes[3]);
        ::Setup.linkType = LINK_NETWORK;
        SauverSetupAveugle(CheminFichierEntree(appFolder, "Demo").c_str());
        AppSettings s;
        s.firstRunDone = 1;
        s.entryName = "Demo";
        s.spreadsheetFolder = appFolder;
        ASSERT_TRUE(EcrireFichierReglages(appFolder + "/setup.7up", s));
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

    void StartProgram(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", dataHome.path());
        env.insert("ZRN_TCP_PORT_MAP", QString("23=%1,80=%2").arg(commandPort).arg(tracePort));
        app.setProcessEnvironment(env);
        app.setProgram(program);
        app.setArguments(args);
        app.start();
        ASSERT_TRUE(app.waitForStarted(testsupport::kMustComeMs));
    }

    QString program, simulator, address;
    int commandPort = -1, tracePort = -1;
    QProcess sim, app;
    std::string simLog, appFolder;
    QTemporaryDir dataHome;
};

TEST_F(CalvendorProgram, ConnectsWithConfShowsLiveTracesAndLeavesAtOnceOnSigterm) {
    const std::string entry = ReadAll(appFolder + "/Demo.ini");
    const std::string companion = ReadAll(appFolder + "/Demo.ini.CFG");
    const std::string settings = ReadAll(appFolder + "/setup.7up");
    StartProgram({"-CONF", "Demo.INI"});
    ASSERT_TRUE(WaitForOutput(sim, simLog, "ZC:USED 1", testsupport::kMustComeMs)) << simLog;
    ASSERT_TRUE(WaitForOutput(sim, simLog, "SYST:AUTOTEST?", testsupport::kMustComeMs)) << simLog;
    // Live traces on the port-80 service.
    EXPECT_TRUE(WaitForOutput(sim, simLog, "GET /courbe", testsupport::kMustComeMs)) << simLog;
    QThread::msleep(300);  // the main callback is installed once the command line is done

    const auto sent = Clock::now();
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(testsupport::kMustComeMs));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "the end task is answered, not the default signal action";
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_LT(took, end_of_task::kEndBoundMs);  // the program's own bound for its end
    WaitForOutput(sim, simLog, "\x01", 300);  // what the simulator still logs
    // No reset, but the claim is released, so that the next start may drive
    // the instrument without switching it off and on.
    EXPECT_EQ(simLog.find("*RST"), std::string::npos) << simLog;
    EXPECT_NE(simLog.find("ZC:USED 0"), std::string::npos) << simLog;
    EXPECT_EQ(ReadAll(appFolder + "/Demo.ini"), entry);
    EXPECT_EQ(ReadAll(appFolder + "/Demo.ini.CFG"), companion);
    EXPECT_EQ(ReadAll(appFolder + "/setup.7up"), settings);
}

// Starts a copy of the executable from `folder` (which holds what the test
// put beside it) and expects the fatal resource message with the texts
// `expected`, with the instrument never opened.
void ExpectFatalResourceMessage(QProcess& app, QProcess& sim, std::string& simLog, const std::string& folder,
                                const QString& program, const QString& dataHome,
                                const std::vector<std::string>& expected = {"UIR File not found !"}) {
    const std::string copy = folder + "/Calvendor_VX";
    fs::copy_file(program.toStdString(), copy);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ZRN_RESOURCE_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", dataHome);
    app.setProcessEnvironment(env);
    app.setProgram(QString::fromStdString(copy));
    app.start();
    ASSERT_TRUE(app.waitForStarted(testsupport::kMustComeMs));
    // The message's last line is written last.
    const std::string err = StandardErrorUntil(app, {"FILE ERROR: FATAL RUNTIME ERROR", expected.back()});
    EXPECT_NE(err.find("FILE ERROR: FATAL RUNTIME ERROR\n\n"), std::string::npos) << err;
    const std::string message = err.substr(std::min(err.size(), err.find("FILE ERROR: FATAL")));
    for (const std::string& text : expected) EXPECT_NE(message.find(text), std::string::npos) << text << "\n" << err;
    // Whatever the simulator logged meanwhile: the program never opened the instrument.
    WaitForOutput(sim, simLog, "\x01", 300);
    EXPECT_NE(simLog.find("ZRN_TCP_PORT_MAP"), std::string::npos) << "the simulator's output is read";
    EXPECT_EQ(simLog.find("*IDN?"), std::string::npos) << simLog;
}

TEST_F(CalvendorProgram, MissingResourceFileIsFatal) {
    // A copy of the executable in a folder without the resource file.
    QTemporaryDir alone;
    ExpectFatalResourceMessage(app, sim, simLog, alone.path().toStdString(), program, dataHome.path());
}

// The resource folder with one panel missing, one whose control names a
// callback the program does not have, a fragment that is no JSON, one larger
// than any resource, one that is a link to a device: as fatal as no resource
// file at all, and the message says why the file cannot be loaded.
TEST_F(CalvendorProgram, MissingOrDamagedPanelIsFatalAndSaysWhy) {
    const std::string resources = std::string(ZRN_BINARY_DIR) + "/Calvendor_VX.uir";
    struct Case {
        std::function<void(const std::string& uir)> damage;
        std::vector<std::string> expected;
    };
    const std::string loaded = "UIR File cannot be loaded:\n";
    const Case cases[] = {
        {[](const std::string& uir) { ASSERT_TRUE(fs::remove(uir + "/panel-03-ctrl.json")); },
         {loaded, "no panel 3 in "}},
        {[](const std::string& uir) {
             std::string panel = ReadAll(uir + "/panel-18-trace.json");
             const size_t at = panel.find("\"callback\": \"");
             ASSERT_NE(at, std::string::npos);
             panel.insert(at + 13, "NoSuch");
             fs::remove(uir + "/panel-18-trace.json");
             std::ofstream(uir + "/panel-18-trace.json", std::ios::binary) << panel;
         },
         {loaded, "callback 'NoSuch", "' is not registered"}},
        {[](const std::string& uir) {
             fs::remove(uir + "/panel-18-trace.json");
             std::ofstream(uir + "/panel-18-trace.json", std::ios::binary) << "x";
         },
         {loaded, "panel-18-trace.json: illegal value at offset "}},
        {[](const std::string& uir) {
             fs::remove(uir + "/panel-18-trace.json");
             std::ofstream(uir + "/panel-18-trace.json", std::ios::binary) << std::string((size_t(4) << 20) + 1, ' ');
         },
         {loaded, "panel-18-trace.json: larger than 4194304 bytes"}},
        {[](const std::string& uir) {
             fs::remove(uir + "/panel-18-trace.json");
             fs::create_symlink("/dev/zero", uir + "/panel-18-trace.json");
         },
         {loaded, "panel-18-trace.json (no regular file)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back());
        QTemporaryDir folder;
        const std::string uir = folder.path().toStdString() + "/Calvendor_VX.uir";
        fs::copy(resources, uir, fs::copy_options::recursive);
        c.damage(uir);
        ExpectFatalResourceMessage(app, sim, simLog, folder.path().toStdString(), program, dataHome.path(),
                                   c.expected);
        app.kill();
        app.waitForFinished(3000);
    }
}

// The menu file gone, or a folder or a named pipe in its place: the program does not start
// without its menus (no Save or Recall Setup, no Exit from the menu) and says why, as for a
// panel; once its message is answered (here by the end of the task) it ends with code 1, as
// a fatal error does, where a program that had started ends with 0.
TEST_F(CalvendorProgram, MissingOrUnreadableMenuFileIsFatalAndSaysWhy) {
    const std::string resources = std::string(ZRN_BINARY_DIR) + "/Calvendor_VX.uir";
    struct Case {
        std::function<void(const std::string& menu)> damage;
        std::string why;
    };
    const Case cases[] = {
        {[](const std::string& menu) { ASSERT_TRUE(fs::remove(menu)); }, "no menu bar 1 in "},
        {[](const std::string& menu) {
             ASSERT_TRUE(fs::remove(menu));
             ASSERT_TRUE(fs::create_directory(menu));
         },
         "menubar-ctrl.json (no regular file)"},
        {[](const std::string& menu) {
             ASSERT_TRUE(fs::remove(menu));
             ASSERT_EQ(::mkfifo(menu.c_str(), 0600), 0);
         },
         "menubar-ctrl.json (no regular file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir folder;
        const std::string uir = folder.path().toStdString() + "/Calvendor_VX.uir";
        fs::copy(resources, uir, fs::copy_options::recursive);
        c.damage(uir + "/menubar-ctrl.json");
        ExpectFatalResourceMessage(app, sim, simLog, folder.path().toStdString(), program, dataHome.path(),
                                   {"UIR File cannot be loaded:\n", c.why});
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(testsupport::kMustComeMs)) << "the program ends once its message is answered";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 1);
    }
}

}  // namespace

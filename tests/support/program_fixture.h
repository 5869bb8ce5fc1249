// A program in-process against a simulated instrument: the full program's
// instrument list and connection (`apptest::AppAtSim`: entry files in the
// test's application folder, the real list window offscreen) and the teaching
// edition (`teachingtest::TeachingAtSim`: on the virtual USB bus, with its own
// application folder). Both stand on one instrument on loopback.
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "app/ConfigAppli.h"
#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "app/SetupAveugle.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "link/communication.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"
#include "support/patience.h"
#include "teaching/LienM.h"
#include "teaching/Marvilette.h"
#include "windows/common/Fenetres.h"

// Closes the full program's trace display. Its header stays out of this one:
// the teaching edition's tests see the teaching edition's names of the same
// spelling (`using namespace teaching`), so the declaration stands here, in
// this function's body alone.
inline void CloseFullProgramTraceDisplay() {
    void FermerAffichageTrace();
    FermerAffichageTrace();
}

namespace programtest {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The simulated instrument a program meets: served on loopback (TCP with its
// fixed ports mapped, and on the virtual USB bus when asked), checked at the
// end for commands it did not know.
class ProgramAtSim : public ::testing::Test {
protected:
    void StartSimInstrument(SimConfig config, bool usb, SimServerOptions options = {}) {
        scope = std::make_unique<SimInstrument>(config);
        if (usb) {
            options.usbDir = usbDir.path().toStdString();
            setenv(kVirtualUsbDirEnv, options.usbDir.c_str(), 1);
        }
        server = std::make_unique<SimServer>(*scope, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }
    void StopSimInstrument() {
        if (scope) {
            EXPECT_TRUE(scope->unknownCommands().empty()) << "unknown command: " << scope->unknownCommands().front();
        }
        server.reset();
        scope.reset();
        unsetenv(kVirtualUsbDirEnv);
        unsetenv(kTcpPortMapEnv);
    }

    QTemporaryDir usbDir;
    std::unique_ptr<SimInstrument> scope;
    std::unique_ptr<SimServer> server;
    InstrumentDatabase savedData{};
};

}  // namespace programtest

namespace apptest {

namespace fs = std::filesystem;
using programtest::ReadAll;

// Writes an entry the way the program writes it when it closes a connection.
inline void WriteEntry(const std::string& fileName, const char* serial, const char* model, int modelNumber,
                       std::array<uint8_t, 4> ip, int link = LINK_NETWORK) {
    LireSetupAveugle(nullptr, 1);
    CopierTexte(Setup.serialNumber, serial);
    CopierTexte(Setup.modelName, model);
    Setup.modelNumber = modelNumber;
    std::memcpy(Setup.ipBytes, ip.data(), 4);
    Setup.linkType = link;
    const std::string path = AppDataFolder() + "/" + fileName;
    SauverSetupAveugle(path.c_str());
}

// True when the event loop was asked to end (a quit requested outside a loop
// makes the next loop return at once).
inline bool QuitWasRequested() {
    QTimer safety;
    safety.setSingleShot(true);
    bool fired = false;
    QObject::connect(&safety, &QTimer::timeout, [&] {
        fired = true;
        QuitUserInterface(0);
    });
    safety.start(300);
    RunUserInterface();
    safety.stop();
    return !fired;
}

inline std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!s.empty() && s[0] == ':') s.erase(0, 1);
    return s;
}

class AppAtSim : public programtest::ProgramAtSim {
protected:
    static constexpr ProbeWaits kPatientProbe{50, 10000};

    void SetUp() override {
        // The close and run/stop sequences run as the program runs them, with short pauses.
        savedPauses = Pauses();
        Pauses().afterFactoryReset = 0.05;
        Pauses().runStop = 0.05;
        uitest::Reset();
        uitest::ClearPopupLog();
        for (auto& h : FenPrinc) h = 0;
        RegisterAllCallbacks();
        ReglerDelaiPanneauDemarrage(0.0);
        // The probes wait for the simulator as long as it takes (a sanitizer
        // build on a busy machine answers late); the program's own waits are
        // held by a test of their own.
        ReglerAttentesSonde(kPatientProbe);
        folder = AppDataFolder();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
        CopierTexte(RepConfigCourant, folder);
        if (rSession == VI_NULL) viOpenDefaultRM(&rSession);
        NomFichierScope[0] = 0;
        NewConnect = 0;
        DialUSB = 0;
        savedData = data;
        data = init_par;
    }
    void TearDown() override {
        Pauses() = savedPauses;
        ReglerAttentesSonde(ProbeWaits{});
        CloseFullProgramTraceDisplay();
        if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
        if (session != VI_NULL) CloseComm(&session, 0);
        DialUSB = 0;
        CnxHttp = 0;
        uitest::Reset();
        for (auto& h : FenPrinc) h = 0;
        StopSimInstrument();
        data = savedData;
    }

    void StartInstrument(SimConfig config = {}, bool usb = false) {
        StartSimInstrument(config, usb);
        if (HasFatalFailure()) return;
        setenv(kTcpPortMapEnv, server->portMap().c_str(), 1);
    }

    int List() const { return FenPrinc[FenComm].load(); }
    int Selected() const {
        int index = -1;
        GetCtrlIndex(List(), COMM_LISTE, &index);
        return index;
    }
    std::string Path(const std::string& file) const { return folder + "/" + file; }
    bool Exists(const std::string& file) const { return fs::exists(Path(file)); }

    // Index of the first logged command beginning with `prefix` (letter case
    // and a leading ':' ignored), or -1.
    int Logged(const std::string& prefix) const {
        const auto log = scope->log();
        const std::string want = Upper(prefix);
        for (size_t i = 0; i < log.size(); ++i)
            if (Upper(log[i].text).rfind(want, 0) == 0) return static_cast<int>(i);
        return -1;
    }

    // The close at the instrument after log position `before`: the factory reset, then the
    // release, and the instrument no longer in use.
    void ExpectResetThenReleased(size_t before) {
        ASSERT_TRUE(scope->waitForCommand("ZC:USED 0", testsupport::kMustCome, before));
        const int rst = Logged("*RST"), release = Logged("ZC:USED 0");
        EXPECT_GE(rst, static_cast<int>(before));
        EXPECT_LT(rst, release);
        EXPECT_FALSE(scope->inUse());
    }

    void OpenSelected() { ASSERT_EQ(uitest::Press(List(), COMM_OUVRIR), 0); }

    std::string folder;
    LinkPauses savedPauses;
};

}  // namespace apptest

namespace teachingtest {

namespace fs = std::filesystem;
using programtest::ReadAll;
using programtest::WriteAll;

class TeachingAtSim : public programtest::ProgramAtSim {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(usbDir.isValid());
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        SetProgramName("Marvilette");
        appFolder = AppDataFolder();
        fs::create_directories(appFolder);
        // Not a first run: English.
        WriteAll(appFolder + "/setupM.7up", "1\n0\n");
        savedData = data;
        uitest::ClearAnswers();
        uitest::ClearPopupLog();
    }

    void TearDown() override {
        if (started) Close();
        teaching::MarviletteEnd();
        StopSimInstrument();
        data = savedData;
        DialUSB = 0;
    }

    void StartInstrument(SimConfig config = {}) { StartSimInstrument(config, true); }

    // A data file and its companion as the program writes them, with the
    // database `db` (the defaults when null).
    void WriteDataFile(const InstrumentDatabase* db = nullptr) {
        InitDatabase();
        if (db) data = *db;
        data.shownCh1 = 1;
        data.shownCh2 = 1;
        teaching::Setup = teaching::SetupRecordM{};
        teaching::Setup.windowGeometry[0] = {30, 5, 580, 720};
        teaching::Setup.windowGeometry[1] = {520, 25, 360, 440};
        teaching::SauverSetupAveugle(DataPath().c_str());
    }

    std::string DataPath() const { return appFolder + "/Marvilette.mrv"; }

    // The start-up up to the event loop.
    bool Start() {
        bool connected = false;
        EXPECT_EQ(teaching::MarviletteStart(&connected), 0);
        started = connected;
        main = FenPrinc[teaching::FenCtrlM].load();
        return connected;
    }

    // The instrument, a data file holding `db` and the program started on them,
    // its first reply drawn.
    bool StartWith(const InstrumentDatabase& db) {
        StartInstrument();
        WriteDataFile(&db);
        return Start() && WaitProcessed(1);
    }
    // A setup at time-base index `index` (5 ms/div at 20).
    static InstrumentDatabase AtTimeBase(int index) {
        InstrumentDatabase db = MakeDefaultDatabase();
        db.timeBaseIndex = static_cast<int16_t>(index);
        db.requestedTimeBaseIndex = static_cast<int16_t>(index);
        return db;
    }

    // Waits until the refresh has processed `n` more replies.
    bool WaitProcessed(uint64_t n, int ms = testsupport::kMustComeMs) {
        const uint64_t target = teaching::GetRefreshCountersM().processed + n;
        for (int t = 0; t < ms; t += 10) {
            uitest::ProcessEvents(10);
            if (teaching::GetRefreshCountersM().processed >= target) return true;
        }
        return false;
    }

    // The close as the user confirms it.
    void Close() {
        uitest::AnswerNextPopup(1);
        uitest::ClosePanel(main);
        started = false;
    }

    size_t LogMark() const { return scope->logSize(); }
    bool Sent(const std::string& text, size_t from) const {
        for (const auto& e : scope->logSince(from))
            if (e.text == text) return true;
        return false;
    }
    // Waits until the instrument has received `text` (its log is written as it reads).
    bool WaitSent(const std::string& text, size_t from, int ms = testsupport::kMustComeMs) const {
        return scope->waitForCommand(text, std::chrono::milliseconds(ms), from);
    }
    size_t CountSince(const std::string& prefix, size_t from) const {
        size_t n = 0;
        for (const auto& e : scope->logSince(from))
            if (e.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    QTemporaryDir home;
    std::string appFolder;
    bool started = false;
    int main = 0;
};

}  // namespace teachingtest

// The instrument list and the connection at a simulated instrument: entry
// files in the test's application folder, the real list window offscreen.
#pragma once
#include <gtest/gtest.h>

#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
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
#include "windows/common/Fenetres.h"
#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "app/SetupAveugle.h"
#include "windows/display/Trace.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "link/communication.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"

namespace apptest {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes an entry the way the program writes it when it closes a connection.
inline void WriteEntry(const std::string& fileName, const char* serial, const char* model, int modelNumber,
                       std::array<uint8_t, 4> ip, int link = LINK_NETWORK) {
    // The global Setup is loaded first; only the identity and link fields below are overwritten
    // before saving, so every other field keeps what this call left in it.
    LireSetupAveugle(nullptr, 1);
    CopierTexte(Setup.serialNumber, serial);
    CopierTexte(Setup.modelName, model);
    Setup.modelNumber = modelNumber;
    // Exactly four address bytes are copied from the array into the setup.
    std::memcpy(Setup.ipBytes, ip.data(), 4);
    Setup.linkType = link;
    // The entry lands in the application data folder, the one SetUp empties and makes the current
    // configuration folder.
    const std::string path = AppDataFolder() + "/" + fileName;
    SauverSetupAveugle(path.c_str());
}

// True when the event loop was asked to end (a quit requested outside a loop
// makes the next loop return at once).
inline bool QuitWasRequested() {
    // Runs the event loop under a 300 ms single-shot timer: if the loop returns before the timer
    // fires, a quit was already pending and the result is true; otherwise the timer ends the loop
    // itself and the result is false, at a cost of about 300 ms.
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

// The cast to unsigned char keeps toupper defined for bytes above 127; dropping one leading ':'
// lets ":zc:used 1" and "ZC:USED 1" compare equal.
inline std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!s.empty() && s[0] == ':') s.erase(0, 1);
    return s;
}

class AppAtSim : public ::testing::Test {
protected:
    // Pauses are saved before being shortened so TearDown can put them back; window handles are
    // zeroed and the folder emptied so that no window or entry from an earlier test is seen.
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
        folder = AppDataFolder();
        std::error_code ec;
        // The error_code overloads keep a missing folder or a failed removal from throwing.
        for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
        CopierTexte(RepConfigCourant, folder);
        // The default resource manager is opened once and kept for the following tests; TearDown
        // never closes it.
        if (rSession == VI_NULL) viOpenDefaultRM(&rSession);
        NomFichierScope[0] = 0;
        NewConnect = 0;
        DialUSB = 0;
        // The instrument database is swapped for its initial value and restored in TearDown.
        savedData = data;
        data = init_par;
    }
    // Only sessions still open are closed. The unknown-command check runs while the simulator
    // still exists, and the server, built on a reference to *scope, is destroyed before it. The
    // environment variables are cleared so a later test cannot reach this server or USB folder.
    void TearDown() override {
        Pauses() = savedPauses;
        FermerAffichageTrace();
        if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
        if (session != VI_NULL) CloseComm(&session, 0);
        DialUSB = 0;
        CnxHttp = 0;
        uitest::Reset();
        for (auto& h : FenPrinc) h = 0;
        if (scope) {
            // Only the first unknown command is printed.
            EXPECT_TRUE(scope->unknownCommands().empty()) << "unknown command: " << scope->unknownCommands().front();
        }
        server.reset();
        scope.reset();
        data = savedData;
        unsetenv(kVirtualUsbDirEnv);
        unsetenv(kTcpPortMapEnv);
    }

    // With usb set, the simulator serves through the temporary folder and its path is exported. A
    // failed start ends only this helper, not the calling test. The port map is exported only
    // after the server has started.
    void StartInstrument(SimConfig config = {}, bool usb = false) {
        scope = std::make_unique<SimInstrument>(config);
        SimServerOptions options;
        if (usb) {
            options.usbDir = usbDir.path().toStdString();
            setenv(kVirtualUsbDirEnv, options.usbDir.c_str(), 1);
        }
        server = std::make_unique<SimServer>(*scope, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        setenv(kTcpPortMapEnv, server->portMap().c_str(), 1);
    }

    // Handle of the instrument list window, 0 when it is not shown.
    int List() const { return FenPrinc[FenComm].load(); }
    int Selected() const {
        // Stays -1 if the call leaves the index unwritten.
        int index = -1;
        GetCtrlIndex(List(), COMM_LISTE, &index);
        return index;
    }
    std::string Path(const std::string& file) const { return folder + "/" + file; }
    bool Exists(const std::string& file) const { return fs::exists(Path(file)); }

    // Index of the first logged command beginning with `prefix` (letter case
    // and a leading ':' ignored), or -1.
    int Logged(const std::string& prefix) const {
        // A prefix match on a copy of the log, taken once: Logged("zc:used") matches both
        // "ZC:USED?" and ":ZC:USED 1", while Logged("ZC:USED 1") matches only the second.
        const auto log = scope->log();
        const std::string want = Upper(prefix);
        for (size_t i = 0; i < log.size(); ++i)
            if (Upper(log[i].text).rfind(want, 0) == 0) return static_cast<int>(i);
        return -1;
    }

    void OpenSelected() { ASSERT_EQ(uitest::Press(List(), COMM_OUVRIR), 0); }

    std::string folder;
    // A fresh folder for each test, removed along with the fixture.
    QTemporaryDir usbDir;
    LinkPauses savedPauses;
    std::unique_ptr<SimInstrument> scope;
    std::unique_ptr<SimServer> server;
    InstrumentDatabase savedData{};
};

}  // namespace apptest

// The teaching edition started in-process against a simulated instrument on
// the virtual USB bus, with its own application folder.
#pragma once
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/ui/uitest.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"
#include "teaching/LienM.h"
#include "teaching/Marvilette.h"

namespace teachingtest {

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

class TeachingAtSim : public ::testing::Test {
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
        if (scope) {
            EXPECT_TRUE(scope->unknownCommands().empty()) << "unknown command: " << scope->unknownCommands().front();
        }
        server.reset();
        scope.reset();
        unsetenv(kVirtualUsbDirEnv);
        data = savedData;
        DialUSB = 0;
    }

    void StartInstrument(SimConfig config = {}) {
        scope = std::make_unique<SimInstrument>(config);
        SimServerOptions options;
        options.usbDir = usbDir.path().toStdString();
        setenv(kVirtualUsbDirEnv, options.usbDir.c_str(), 1);
        server = std::make_unique<SimServer>(*scope, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }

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
    bool WaitProcessed(uint64_t n, int ms = 5000) {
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
    bool WaitSent(const std::string& text, size_t from, int ms = 3000) const {
        return scope->waitForCommand(text, std::chrono::milliseconds(ms), from);
    }
    size_t CountSince(const std::string& prefix, size_t from) const {
        size_t n = 0;
        for (const auto& e : scope->logSince(from))
            if (e.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    QTemporaryDir home;
    QTemporaryDir usbDir;
    std::string appFolder;
    std::unique_ptr<SimInstrument> scope;
    std::unique_ptr<SimServer> server;
    InstrumentDatabase savedData{};
    bool started = false;
    int main = 0;
};

}  // namespace teachingtest

// The firmware-update window: the file checks and the figures it derives, the
// whole update at the simulated instrument with its restart and reconnection,
// and each step's failure with the display and the acquisition started again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/FirmwareFile.h"
#include "maintenance_fixture.h"
#include "platform/thread/end_of_task.h"

using namespace maintest;

namespace {

using namespace std::chrono_literals;

std::string FirmwareImage(size_t size, const char* signature = "x03432") {
    std::string image(size, '\0');
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<char>((i * 13 + 7) & 0xFF);
    std::memcpy(image.data(), signature, std::strlen(signature));
    return image;
}

class MAJWindow : public MaintenanceAtSim {
protected:
    void SetUp() override {
        MaintenanceAtSim::SetUp();
        ReglerAttentesMAJ(0.6, 0.0);
    }
    void TearDown() override {
        end_of_task::Forget();
        ReglerAttentesMAJ(10.0, 10.0);
        MaintenanceAtSim::TearDown();
    }
    std::string WriteFirmware(const std::string& name, const std::string& bytes) {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    int Open() { return CreatePanelMAJ(); }
    // Leaves this connection for the next row of a table.
    void LeaveConnection() {
        ToutFermer(0);
        uitest::Reset();
        for (auto& h : FenPrinc) h = 0;
        uitest::ClearPopupLog();
        server.reset();
        scope.reset();
    }
    // The end of the task asked from another thread, as a signal handler or the display's
    // loss asks it.
    static void AskTheEnd() {
        std::thread([] { end_of_task::Ask(); }).join();
    }
    // The worker gives the token back when it returns. The steps under test would hold it
    // for a minute or more; an end heeded gives it back at once, and the bound only keeps a
    // failing test from waiting for the step's own end.
    static bool WorkerReturnsWithin(std::chrono::seconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (DialCom.load() != 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
        return DialCom.load() == 0;
    }
    // Handles the window's events until `lamp` is lit.
    static bool LampLit(int panel, int lamp, std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (uitest::Value(panel, lamp) != 1 && std::chrono::steady_clock::now() < end) uitest::ProcessEvents(10);
        return uitest::Value(panel, lamp) == 1;
    }
    std::string BarCaption(int panel) {
        char caption[64] = "";
        GetCtrlAttribute(panel, MAJ_PROGRESSION, ATTR_LABEL_TEXT, caption);
        return caption;
    }
    // Ticks the window's timer as its one-second timer would, until the window closes.
    bool TickUntilClosed(int panel, std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (FenPrinc[FenMAJ].load() == panel && std::chrono::steady_clock::now() < end) {
            uitest::TickTimer(panel, MAJ_TIMER);
            uitest::ProcessEvents(20);
        }
        return FenPrinc[FenMAJ].load() == 0;
    }
};

TEST_F(MAJWindow, FileChecksAndTheFiguresTheyGive) {
    CopierTexte(::Setup.modelName, "ZRN40");
    const int p = Open();
    ASSERT_GT(p, 0);
    EXPECT_EQ(uitest::WindowTitle(p), "Automatic update");
    // 1000000 bytes: the time unit 9 s, a bar of 36, about a minute.
    const std::string big = WriteFirmware("big.bin", FirmwareImage(1000000));
    ASSERT_EQ(VerifFichierMAJ(big.c_str()), 0);
    EXPECT_EQ(tailleMAJ, 1000000);
    EXPECT_EQ(dureeRAZ, 9);
    double maximum = 0;
    GetCtrlAttribute(p, MAJ_PROGRESSION, ATTR_MAX_VALUE, &maximum);
    EXPECT_EQ(maximum, 36.0);
    EXPECT_EQ(uitest::Text(p, MAJ_INFORMATION), "Automatic update : 1 minute approx.");
    const std::string small = WriteFirmware("small.bin", FirmwareImage(65535));
    ASSERT_EQ(VerifFichierMAJ(small.c_str()), 0);
    EXPECT_EQ(dureeRAZ, 2);
    EXPECT_EQ(uitest::Text(p, MAJ_INFORMATION), "Automatic update : 0 minute approx.");
    // Ticks without an update running: the percentage stays within 100.
    SetCtrlAttribute(p, MAJ_TIMER, ATTR_ENABLED, 1);
    for (int i = 0; i < 12; ++i) uitest::TickTimer(p, MAJ_TIMER);
    SetCtrlAttribute(p, MAJ_TIMER, ATTR_ENABLED, 0);
    EXPECT_EQ(uitest::Text(p, MAJ_DUREE), "00:12");
    EXPECT_EQ(BarCaption(p), "100 %");
    EXPECT_EQ(uitest::Value(p, MAJ_PROGRESSION), 8);
    // Refusals, each with its message.
    const std::string others = WriteFirmware("others.bin", FirmwareImage(100000, "X03711"));
    struct {
        const char* model;
        std::string path;
        int expected;
        const char* message;
    } rows[] = {
        {"ZRN40", others, -1, "Wrong file update"},
        {"ZRN30", others, 0, nullptr},
        {"ZRN40", Path("missing.bin"), -1, "The file update can't be found."},
        {"ZRN40", WriteFirmware("tiny.bin", FirmwareImage(100)), -1, nullptr},
        {"ZRN40", WriteFirmware("text.bin", std::string(5000, 'z')), -1, "Wrong file update"},
    };
    for (const auto& r : rows) {
        CopierTexte(::Setup.modelName, r.model);
        uitest::ClearPopupLog();
        if (r.expected != 0) uitest::AnswerNextPopup(1);
        EXPECT_EQ(VerifFichierMAJ(r.path.c_str()), r.expected) << r.path;
        if (r.message) {
            EXPECT_TRUE(PopupSeen("ERROR !", r.message)) << r.path;
        }
        if (r.expected == 0) {
            EXPECT_TRUE(uitest::PopupLog().empty());
        }
    }
    ASSERT_EQ(uitest::Press(p, MAJ_FERMER), 0);
    EXPECT_EQ(FenPrinc[FenMAJ].load(), 0);
}

// A path that names something there that is not a file to read is no missing file: the
// message says it cannot be read.
TEST_F(MAJWindow, AnythingButAReadableFileIsNamedUnreadable) {
    CopierTexte(::Setup.modelName, "ZRN40");
    const std::string folderPath = Path("folder.bin");
    ASSERT_EQ(mkdir(folderPath.c_str(), 0700), 0);
    const std::string pipePath = Path("pipe.bin");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    const std::string devicePath = Path("device.bin");
    ASSERT_EQ(symlink("/dev/zero", devicePath.c_str()), 0);
    struct {
        std::string path;
        int language;
        const char* message;
    } rows[] = {
        {folderPath, LANG_ENGLISH, "The file update can't be read."},
        {pipePath, LANG_ENGLISH, "The file update can't be read."},
        {devicePath, LANG_ENGLISH, "The file update can't be read."},
        {pipePath, LANG_FRENCH, "Le fichier de mise à jour ne peut pas être lu."},
        {folderPath, LANG_GERMAN, "Die Aktualisierungsdatei kann nicht gelesen werden."},
        {devicePath, LANG_SPANISH, "No se puede leer el archivo de actualización."},
        {folderPath, LANG_ITALIAN, "Impossibile leggere il file di aggiornamento."},
        // Nothing there at all is still a file not found.
        {Path("absent.bin"), LANG_ENGLISH, "The file update can't be found."},
        {Path("dangling.bin"), LANG_ENGLISH, "The file update can't be found."},
    };
    ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("dangling.bin").c_str()), 0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        LangueAppli = r.language;
        uitest::ClearPopupLog();
        uitest::AnswerNextPopup(1);
        EXPECT_EQ(VerifFichierMAJ(r.path.c_str()), -1);
        ASSERT_EQ(uitest::PopupLog().size(), 1u);
        EXPECT_EQ(uitest::PopupLog()[0].message, r.message);
    }
    LangueAppli = LANG_ENGLISH;
}

TEST_F(MAJWindow, SupportPageFollowsTheLanguage) {
    EXPECT_EQ(AdresseSupportMAJ(LANG_ENGLISH),
              std::string("https://") + supportSiteHost + "/SUPPORT/support.asp?txtLangue=uk&txtProcedure=&onglet=");
    for (int language : {LANG_FRENCH, LANG_GERMAN, LANG_SPANISH, LANG_ITALIAN})
        EXPECT_NE(AdresseSupportMAJ(language).find("?txtLangue=fr&txtProcedure=&onglet="), std::string::npos);
}

class MAJUpdate : public MAJWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(MAJUpdate, UpdatesRestartsAndConnectsAgain) {
    const bool usb = GetParam();
    SimConfig c;
    c.ipAddress = "127.000.000.001";
    c.firmwareRebootMs = 300;
    Connect(c, "127.0.0.1", usb);
    ASSERT_GT(FenPrinc[FenTrace].load(), 0);
    const std::string image = FirmwareImage(100016);
    const std::string path = WriteFirmware("fw.bin", image);
    const int p = Open();
    ASSERT_GT(p, 0);
    SetCtrlVal(p, MAJ_FICHIER, path);
    ASSERT_EQ(uitest::Press(p, MAJ_DEMARRER), 0);
    EXPECT_EQ(FenPrinc[FenTrace].load(), 0) << "the display stops for the update";
    for (int c2 : {MAJ_PARCOURIR, MAJ_DEMARRER, MAJ_FERMER}) {
        int dimmed = 0;
        GetCtrlAttribute(p, c2, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << c2;
    }
    // The upload has begun: its first tick shows 14 s.
    ASSERT_TRUE(scope->waitFor([](const SimLogEntry& e) { return e.text.rfind("ZC:LOADS", 0) == 0; }, testsupport::kMustCome));
    uitest::TickTimer(p, MAJ_TIMER);
    EXPECT_EQ(uitest::Text(p, MAJ_DUREE), "00:14");
    ASSERT_TRUE(TickUntilClosed(p));
    EXPECT_TRUE(uitest::PopupLog().empty()) << uitest::PopupLog()[0].message;
    EXPECT_EQ(EtapeEchecMAJ(), 0);
    EXPECT_EQ(scope->firmwareInstallCount(), 1);
    EXPECT_EQ(scope->loadedFirmware(), image.substr(16));
    // Erase, upload, install, restart in that order, then a new session.
    const int erase = Logged("ZC:RAZS"), load = Logged("ZC:LOADS"), install = Logged("ZC:MAJS"),
              reset = Logged("SYST:RESET");
    ASSERT_GE(erase, 0);
    EXPECT_LT(erase, load);
    EXPECT_LT(load, install);
    EXPECT_LT(install, reset);
    EXPECT_GT(Logged("ZC:USED 1"), reset);
    ASSERT_NE(session, VI_NULL);
    EXPECT_EQ(DialUSB.load(), usb ? 1 : 0);
    EXPECT_GT(FenPrinc[FenCtrl].load(), 0);
    EXPECT_EQ(FenPrinc[FenComm].load(), 0);
    EXPECT_GT(FenPrinc[FenTrace].load(), 0);
    EXPECT_EQ(DialCom.load(), 0);
    EXPECT_TRUE(scope->unknownCommands().empty());
}

INSTANTIATE_TEST_SUITE_P(Links, MAJUpdate, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Usb" : "Network"; });

TEST_F(MAJWindow, EachFailedStepIsNamedAndTheDisplayStartsAgain) {
    struct {
        SimFirmwareFaults faults;
        int step;
        const char* phase;
    } rows[] = {
        {{SimPhaseFault::DropLink, SimPhaseFault::None, SimPhaseFault::None}, 1, "Memory formatting failed."},
        // The instrument answers that its memory could not be erased: nothing is uploaded.
        {{SimPhaseFault::Error, SimPhaseFault::None, SimPhaseFault::None}, 1, "Memory formatting failed."},
        {{SimPhaseFault::None, SimPhaseFault::Error, SimPhaseFault::None}, 2, "Program downloading failed."},
        {{SimPhaseFault::None, SimPhaseFault::None, SimPhaseFault::Error}, 3, "Program writing failed."},
    };
    // The command that begins each step; a failed step is the last one sent.
    const char* const stepCommands[] = {"ZC:RAZS", "ZC:LOADS", "ZC:MAJS", "SYST:RESET"};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        SimConfig c;
        c.ipAddress = "127.000.000.001";
        Connect(c, "127.0.0.1");
        ASSERT_EQ(data.stopped, 0);
        const std::string path = WriteFirmware("fw.bin", FirmwareImage(50016));
        scope->updateFaults([&](SimFaults& f) { f.firmware = r.faults; });
        const int p = Open();
        ASSERT_GT(p, 0);
        SetCtrlVal(p, MAJ_FICHIER, path);
        ASSERT_EQ(uitest::Press(p, MAJ_DEMARRER), 0);
        uitest::AnswerNextPopup(1);
        ASSERT_TRUE(TickUntilClosed(p));
        EXPECT_EQ(EtapeEchecMAJ(), r.step);
        ASSERT_EQ(uitest::PopupLog().size(), 1u);
        const std::string message = uitest::PopupLog()[0].message;
        EXPECT_EQ(uitest::PopupLog()[0].title, "ERROR !");
        EXPECT_EQ(message.rfind("Update failure. - step " + std::to_string(r.step) + " -\n\n", 0), 0u) << message;
        EXPECT_NE(message.find(r.phase), std::string::npos) << message;
        EXPECT_EQ(scope->firmwareInstallCount(), 0);
        for (int step = 1; step <= 4; ++step) {
            const char* command = stepCommands[step - 1];
            if (step <= r.step) {
                EXPECT_GE(Logged(command), 0) << command << " is sent";
            } else {
                EXPECT_LT(Logged(command), 0) << command << " follows a failed step";
            }
        }
        EXPECT_GT(FenPrinc[FenTrace].load(), 0) << "the display runs again";
        if (r.step > 1) {
            EXPECT_TRUE(scope->waitForCommand(":TRIG:RUN:STAT 1", testsupport::kMustCome)) << "the acquisition runs again";
        }
        EXPECT_EQ(DialCom.load(), 0);
        EXPECT_EQ(MajOk.load(), 0);
        LeaveConnection();
    }
}

// The end of the task stops an update: the step that runs goes no further (what the
// instrument received of it stays done, its answer is no longer awaited) and nothing follows
// it but the release: no further step, no install, no restart. The program leaving by its own
// way while an update runs ends it so too, by asking the end.
TEST_F(MAJWindow, AStopFinishesTheRunningStepAndSendsNothingAfterIt) {
    struct {
        const char* running;     // the command of the step that runs when the stop comes
        SimFirmwareState after;  // the instrument once that step is done
        std::vector<const char*> never;
        bool endAsked;  // by a signal; else the program leaves by its own way
    } rows[] = {
        {"ZC:RAZS", SimFirmwareState::Erased, {"ZC:LOADS", "ZC:MAJS", "SYST:RESET"}, true},
        {"ZC:LOADS", SimFirmwareState::Loaded, {"ZC:MAJS", "SYST:RESET"}, true},
        {"ZC:MAJS", SimFirmwareState::Installed, {"SYST:RESET"}, true},
        {"ZC:RAZS", SimFirmwareState::Erased, {"ZC:LOADS", "ZC:MAJS", "SYST:RESET"}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.running);
        SCOPED_TRACE(r.endAsked ? "the end asked" : "the program leaves");
        SimConfig c;
        c.ipAddress = "127.000.000.001";
        Connect(c, "127.0.0.1");
        const std::string path = WriteFirmware("fw.bin", FirmwareImage(50016));
        // Every answer comes late: the stop meets each step while it waits for its answer.
        scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 700; });
        const int p = Open();
        ASSERT_GT(p, 0);
        SetCtrlVal(p, MAJ_FICHIER, path);
        ASSERT_EQ(uitest::Press(p, MAJ_DEMARRER), 0);
        const std::string running = r.running;
        ASSERT_TRUE(scope->waitFor([&](const SimLogEntry& e) { return e.text.rfind(running, 0) == 0; }, testsupport::kMustCome));
        {
            // The end asked as a signal asks it, then the program's end-task handling, which
            // runs as the end sequence: the update first, then the release.
            std::optional<end_of_task::Sequence> endTask;
            if (r.endAsked) {
                AskTheEnd();
                endTask.emplace();
            }
            ArreterMAJ();
        }
        EXPECT_TRUE(end_of_task::Asked());
        {
            const end_of_task::Sequence theEnd;
            EXPECT_EQ(scope->firmwareState(), r.after) << "the running step was finished";
            EXPECT_EQ(FenPrinc[FenMAJ].load(), 0);
            EXPECT_EQ(DialCom.load(), 0);
            EXPECT_EQ(MajOk.load(), 0);
            const size_t sent = scope->logSize();
            std::this_thread::sleep_for(1s);
            EXPECT_EQ(scope->logSize(), sent) << "nothing is sent once the update has stopped";
            LibererFinDeTache(&session);
            // One link, in order: once the release has come, all written before it has too.
            ASSERT_TRUE(scope->waitForCommand("ZC:USED 0", 10s, sent)) << "the release never reached the instrument";
            const std::vector<SimLogEntry> after = scope->logSince(sent);
            ASSERT_EQ(after.size(), 1u) << "only the release follows the stopped update";
            EXPECT_EQ(after[0].text.rfind("ZC:USED 0", 0), 0u) << after[0].text;
        }
        end_of_task::Forget();
        for (const char* command : r.never) EXPECT_LT(Logged(command), 0) << command;
        EXPECT_EQ(scope->firmwareInstallCount(), r.after == SimFirmwareState::Installed ? 1 : 0);
        EXPECT_TRUE(uitest::PopupLog().empty());
        scope->updateFaults([](SimFaults& f) { f.replyDelayMs = 0; });
        LeaveConnection();
    }
}

// The end of the task, asked from another thread while a step waits, ends that step at once:
// the worker returns long before the step's own wait would be over, nothing follows the
// step, no failure is shown and the window is left to the end's own sequence.
TEST_F(MAJWindow, TheEndCutsTheStepThatWaits) {
    using F = SimPhaseFault;
    struct {
        const char* step;
        bool usb;
        SimFirmwareFaults faults;  // a slow phase holds its answer for two minutes
        // 6 MB give the erase a wait of 51 s and the install one of 104 s; 12 MB go to USB in
        // 600 pieces 0.1 s apart: a minute.
        size_t imageBytes;
        int lamp;
        const char* under;  // logged once the step waits, "" none
        bool insideTheBlock;  // the end comes once part of the image has reached the instrument
        std::vector<const char*> never;
    } rows[] = {
        {"erase", false, {F::Slow, F::None, F::None}, 6000016, MAJ_LAMPE_EFFACEMENT, "ZC:RAZS", false,
         {"ZC:LOADS", "ZC:MAJS", "SYST:RESET"}},
        {"upload", true, {F::None, F::None, F::None}, 12000016, MAJ_LAMPE_CHARGEMENT, "", true,
         {"ZC:LOADS", "ZC:MAJS", "SYST:RESET"}},
        {"install", false, {F::None, F::None, F::Slow}, 6000016, MAJ_LAMPE_INSTALLATION, "ZC:MAJS", false,
         {"SYST:RESET"}},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.step);
        r.faults.slowPhase = std::chrono::minutes(2);
        SimConfig c;
        c.ipAddress = "127.000.000.001";
        Connect(c, "127.0.0.1", r.usb);
        const std::string path = WriteFirmware("fw.bin", FirmwareImage(r.imageBytes));
        scope->updateFaults([&](SimFaults& f) { f.firmware = r.faults; });
        const int p = Open();
        ASSERT_GT(p, 0);
        SetCtrlVal(p, MAJ_FICHIER, path);
        ASSERT_EQ(uitest::Press(p, MAJ_DEMARRER), 0);
        ASSERT_TRUE(LampLit(p, r.lamp));
        const std::string under = r.under;
        if (!under.empty()) {
            ASSERT_TRUE(scope->waitFor([&](const SimLogEntry& e) { return e.text.rfind(under, 0) == 0; }, testsupport::kMustCome));
        }
        if (r.insideTheBlock) {
            // The block's header and two of its pieces have arrived; the bytes kept are the
            // link's last MiB, so a header seen once and gone since lies further back still.
            bool headerSeen = false;
            const auto inside = [&] {
                const std::string raw = scope->rawReceived(SimLink::Usb);
                const size_t at = raw.find("ZC:LOADS");
                if (at == std::string::npos) return headerSeen;
                headerSeen = true;
                return raw.size() - at > 40000;
            };
            ASSERT_TRUE(testsupport::Eventually(inside, [] { std::this_thread::sleep_for(10ms); }))
                << "no part of the image reached the instrument";
        }
        AskTheEnd();
        EXPECT_TRUE(WorkerReturnsWithin(20s)) << "the step went on after the end";
        for (const char* command : r.never) EXPECT_LT(Logged(command), 0) << command;
        EXPECT_EQ(scope->firmwareInstallCount(), std::string(r.step) == "install" ? 1 : 0);
        // Ticks meanwhile show no failure: the end is no failed step.
        uitest::TickTimer(p, MAJ_TIMER);
        EXPECT_EQ(MajOk.load(), 0);
        EXPECT_EQ(FenPrinc[FenMAJ].load(), p);
        EXPECT_TRUE(uitest::PopupLog().empty());
        // The end's sequence closes the window, then releases the instrument on the session
        // the step left: an upload cut inside the image's block has opened it anew, so that
        // the release is read as a command, not taken for image bytes.
        ArreterMAJ();
        EXPECT_EQ(FenPrinc[FenMAJ].load(), 0);
        const size_t before = scope->log().size();
        {
            const end_of_task::Sequence sequence;
            LibererFinDeTache(&session);
        }
        EXPECT_TRUE(scope->waitForCommand("ZC:USED 0", 10s, before)) << "the release never reached the instrument";
        EXPECT_FALSE(scope->inUse());
        end_of_task::Forget();
        scope->updateFaults([](SimFaults& f) { f.firmware = {}; });
        LeaveConnection();
    }
}

// The instrument's entry is saved before the instrument is asked to restart, so that an end
// during the wait after the restart loses nothing; that wait ends with the end.
TEST_F(MAJWindow, TheEntryIsSavedBeforeTheRestartAndTheEndCutsTheWaitAfterIt) {
    ReglerAttentesMAJ(120.0, 0.0);
    SimConfig c;
    c.ipAddress = "127.000.000.001";
    c.firmwareRebootMs = 300;
    Connect(c, "127.0.0.1");
    const std::string path = WriteFirmware("fw.bin", FirmwareImage(50016));
    // The entry's files go: the update writes them again.
    ASSERT_EQ(std::remove(Path("Lab.ini").c_str()), 0);
    std::remove(Path("Lab.ini.CFG").c_str());
    const int p = Open();
    ASSERT_GT(p, 0);
    SetCtrlVal(p, MAJ_FICHIER, path);
    ASSERT_EQ(uitest::Press(p, MAJ_DEMARRER), 0);
    ASSERT_TRUE(scope->waitFor([](const SimLogEntry& e) { return e.text.find("SYST:RESET") != std::string::npos; }, testsupport::kMustCome));
    EXPECT_TRUE(Exists("Lab.ini")) << "the entry is saved before the restart";
    EXPECT_NE(DialCom.load(), 0) << "the worker waits after the restart";
    AskTheEnd();
    EXPECT_TRUE(WorkerReturnsWithin(20s)) << "the wait after the restart went on after the end";
    uitest::TickTimer(p, MAJ_TIMER);
    EXPECT_EQ(MajOk.load(), 0) << "no reconnection at the end";
    EXPECT_TRUE(uitest::PopupLog().empty());
    ArreterMAJ();
    end_of_task::Forget();
    EXPECT_LT(Logged("ZC:USED 1"), Logged("SYST:RESET")) << "nothing connects again";
    EXPECT_EQ(scope->firmwareInstallCount(), 1);
}

}  // namespace

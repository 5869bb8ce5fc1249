// Trace files at the simulated instrument: saving a channel as a ".TRC" file,
// exporting it as text, and recalling a file into MEM1 or MEM2.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/CaptureRecord.h"
#include "core/Langue.h"
#include "core/LangueTables.h"
#include "core/ScaleTables.h"
#include "core/SetupDatabase.h"
#include "link/GestionConfig.h"
#include "link/sim_fixture.h"
#include "platform/ui/uitest.h"
#include "windows/common/EntryPoints.h"
#include "windows/panel/GestionTrace.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// comparisons below then see as a mismatch.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A trace file written byte by byte, big-endian.
std::string TrcFile(size_t size = 100034, double position = -45.9) {
    // The buffer is always laid out at the full 100034 bytes (a 34-byte header plus 50000 two-byte
    // samples) and only cut or padded to `size` at the end, so a wrong size drops or adds bytes at
    // the tail while the header stays intact.
    std::vector<uint8_t> b(100034, 0);
    auto put = [&](size_t at, uint64_t v, int w) {
        // Most significant byte first: put(2, 18, 2) stores 0x00 at byte 2 and 0x12 at byte 3.
        for (int i = 0; i < w; ++i) b[at + i] = uint8_t(v >> (8 * (w - 1 - i)));
    };
    put(2, 18, 2);  // 1 ms/div
    float probe = 10.0f;
    uint32_t pb;
    // The float's bit pattern, not its value, is moved into an integer so that put can write it
    // big-endian.
    std::memcpy(&pb, &probe, 4);
    put(4, pb, 4);
    // position: 1/22 division
    uint64_t qb;
    // Same for the double position: its eight raw bytes go to offsets 12 to 19.
    std::memcpy(&qb, &position, 8);
    put(12, qb, 8);
    put(22, 9, 2);  // 2 V/div
    put(24, 1, 2);
    put(26, 0, 4);
    // The bytes after 'V' are still zero, so the recalled unit reads as the one-letter string "V".
    b[30] = 'V';
    // Sample i sits at byte 34 + 2i, and the values cycle through 0x0800 to 0x083F every 64
    // samples; the last sample ends at byte 100033.
    for (size_t i = 0; i < 50000; ++i) put(34 + 2 * i, 0x0800 + (i % 64), 2);
    b.resize(size, 0);
    return std::string(b.begin(), b.end());
}

// Before each test, connects to a simulated ZRN40 and clears both its command log and FileNameMem,
// so Received() holds only the test's own traffic and recalled names start empty.
class TraceFiles : public linktest::LinkAtSim {
protected:
    void SetUp() override {
        LinkAtSim::SetUp();
        // The last argument 0 keeps a ZRN_RESOURCE_DIR that is already set in the environment.
        setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
        uitest::Reset();
        uitest::EnableScriptedPopups(true);
        SelectSensRange(40);
        StartInstrument(linktest::Model(SimModel::ZRN40));
        ASSERT_EQ(Connect(), VI_SUCCESS);
        scope->clearLog();
        std::memset(FileNameMem, 0, sizeof FileNameMem);
    }
    void TearDown() override {
        uitest::Reset();
        LinkAtSim::TearDown();
    }
    // Every file a test touches lives in the fixture's temporary folder, which QTemporaryDir
    // deletes with the fixture, so each test starts with an empty folder.
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TraceFiles, SaveMakesTheInstrumentsFileOnThePc) {
    const std::string path = Path("run.trc");
    // Channel 0 is stored as INT1; ExportWritesTheTextTable shows channel 1 going to INT2. A
    // return of 0 means success, 1 failure.
    EXPECT_EQ(SauvegardeTraceTRC(path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path).size(), 100034u);
    // The check waits for the delete of the instrument's temporary file to arrive before it
    // compares the whole log.
    ASSERT_TRUE(scope->waitForCommand("MMEM:DEL \"TEMP_FILE.trc\"", testsupport::kMustCome));
    EXPECT_EQ(Received(),
              (std::vector<std::string>{"*CLS", ":MMEM:STOR:TRAC INT1,\"TEMP_FILE.trc\"", "*wai", "syst:err?",
                                        ":MMEM:DATA? \"TEMP_FILE.trc\"", ":MMEM:DEL \"TEMP_FILE.trc\""}));
    // The temporary file is gone from the simulated instrument once the save ends.
    EXPECT_TRUE(scope->files().empty());
}

TEST_F(TraceFiles, RefusedSaveKeepsTheOldFileAndSaysSo) {
    const std::string path = Path("run.trc");
    Write(path, "old");
    // The simulator reports an error after the store command, so the save must stop before any
    // download and leave the PC file untouched.
    scope->updateFaults([](SimFaults& f) { f.errorAfter = {"MMEM:STOR"}; });
    messages.Expect();
    EXPECT_EQ(SauvegardeTraceTRC(path.c_str(), 1), 1);
    EXPECT_EQ(ReadFile(path), "old");
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].first, TitreErreurFichier());
    EXPECT_EQ(messages.seen[0].second, std::string("The instrument did not save the trace."));
    // What the instrument stored before it reported the error is not left behind.
    ASSERT_TRUE(scope->waitForCommand("MMEM:DEL \"TEMP_FILE.trc\"", testsupport::kMustCome));
    EXPECT_TRUE(scope->files().empty());
}

// Each failure of a save or an export says what failed, in the user's
// language: the instrument's refusal, a failed download, a PC file that cannot
// be created ("Cannot create the file." and only then); an exported file the
// recall would refuse gets the recall's message. The PC file stays as it was.
TEST_F(TraceFiles, SaveAndExportSayWhatFailed) {
    struct Case {
        const char* what;
        // The channel-2 export (SauvegardeTraceTXT with 1) when true, the channel-2 save
        // otherwise.
        bool text;  // the export rather than the save
        std::function<void(SimFaults&)> fault;
        bool zeroProbe;
        // The target path names a subfolder that does not exist, so the PC file cannot be created.
        bool noFolder;
        std::string message;
    };
    const Case cases[] = {
        {"instrument refuses", false, [](SimFaults& f) { f.errorAfter = {"MMEM:STOR"}; }, false, false,
         "The instrument did not save the trace."},
        {"download fails", false, [](SimFaults& f) { f.badBlockHeaderTo = {"MMEM:DATA?"}; }, false, false,
         "The trace could not be read from the instrument."},
        {"PC file", false, nullptr, false, true, "Cannot create the file."},
        {"export: instrument refuses", true, [](SimFaults& f) { f.errorAfter = {"MMEM:STOR"}; }, false, false,
         "The instrument did not save the trace."},
        {"export: download fails", true, [](SimFaults& f) { f.badBlockHeaderTo = {"MMEM:DATA?"}; }, false, false,
         "The trace could not be read from the instrument."},
        {"export: PC file", true, nullptr, false, true, "Cannot create the file."},
        {"export: zero probe", true, nullptr, true, false, "Error while loading file.\n"},
    };
    for (const Case& c : cases) {
        // Faults are reset on each pass so that one case's fault never carries over into the next.
        scope->updateFaults([&](SimFaults& f) {
            f = SimFaults{};
            if (c.fault) c.fault(f);
        });
        InstrumentDatabase db = scope->database();
        // The probe is set on every pass; only the zero-probe case leaves channel 2 with a
        // coefficient of zero.
        db.probeCh2 = c.zeroProbe ? 0.0f : 1.0f;
        scope->setDatabase(db);
        const std::string path = c.noFolder ? Path("missing/run.x") : Path("run.x");
        // A missing folder has no old file to write, so the check that the file kept its content
        // is skipped for those cases.
        if (!c.noFolder) Write(path, "old");
        messages.Expect();
        EXPECT_EQ(c.text ? SauvegardeTraceTXT(path.c_str(), 1) : SauvegardeTraceTRC(path.c_str(), 1), 1) << c.what;
        ASSERT_EQ(messages.seen.size(), 1u) << c.what;
        EXPECT_EQ(messages.seen[0].first, std::string("FILE ERROR")) << c.what;
        EXPECT_EQ(messages.seen[0].second, c.message) << c.what;
        if (!c.noFolder) {
            EXPECT_EQ(ReadFile(path), "old") << c.what;
        }
    }
    // The texts of the five languages: each its own.
    for (const LanguageTable* t : {&MsgErreurSauvegardeTrace, &MsgErreurTelechargementTrace, &MsgErreurImpression}) {
        // Five texts each, none empty, and all ten pairs distinct.
        for (int a = 0; a < 5; ++a) {
            EXPECT_FALSE(std::string(t->text[a]).empty());
            for (int b = a + 1; b < 5; ++b) EXPECT_NE(std::string(t->text[a]), std::string(t->text[b]));
        }
    }
}

TEST_F(TraceFiles, ExportWritesTheTextTable) {
    InstrumentDatabase db = scope->database();
    db.timeBaseIndex = 15;  // 0.1 ms/div: 2E-8 s per sample
    scope->setDatabase(db);
    const std::string path = Path("run.txt");
    EXPECT_EQ(SauvegardeTraceTXT(path.c_str(), 1), 0);
    std::istringstream in(ReadFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One header line plus one line per sample: 1 + 50000.
    ASSERT_EQ(lines.size(), 50001u);
    EXPECT_EQ(lines[0].substr(0, 11), "t (s)     \t");
    EXPECT_EQ(lines[1].substr(0, 16), "   0.000000e+00\t");
    // The second sample's time is one sample period after the first: 2E-8 s at this time base.
    EXPECT_EQ(lines[2].substr(0, 16), "   2.000000e-08\t");
    // The export's temporary file carries an upper-case extension, unlike the save's.
    ASSERT_TRUE(scope->waitForCommand("MMEM:DEL \"TEMP_FILE.TRC\"", testsupport::kMustCome));
    EXPECT_EQ(Received()[0], "*CLS");
    EXPECT_EQ(Received()[1], ":MMEM:STOR:TRAC INT2,\"TEMP_FILE.TRC\"");
    EXPECT_EQ(Received()[4], ":MMEM:DATA? \"TEMP_FILE.TRC\"");
    EXPECT_TRUE(scope->files().empty());
    // No leftover ".part" file remains in the folder after a successful export.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST_F(TraceFiles, ExportNeverTouchesAUsersFileBesideIt) {
    const std::string path = Path("run.txt");
    Write(path + ".part", "the user's notes");
    EXPECT_EQ(SauvegardeTraceTXT(path.c_str(), 1), 0);
    EXPECT_EQ(ReadFile(path + ".part"), "the user's notes");
    EXPECT_GT(ReadFile(path).size(), 1000u);
    // Exactly two files remain, the user's notes and the export, so no other file was created or
    // renamed into place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(TraceFiles, RecallIntoMem2) {
    const std::string path = Path("ref wave.trc");
    Write(path, TrcFile());
    // Bit 0 is set beforehand to show that the recall into MEM2 leaves it alone.
    data.memoryFlags = 1;
    data.memorySlot2 = 0;
    data.shownCh2 = 0;
    EXPECT_EQ(RappelTraceTRC(path.c_str(), 1), 0);
    EXPECT_EQ(data.memoryFlags, 3);  // bit 1 set, bit 0 as it was
    EXPECT_EQ(data.memorySlot2, 1);
    EXPECT_EQ(data.shownCh2, 1);
    EXPECT_EQ(data.offsetCh2, -45);  // the position truncated toward zero
    EXPECT_STREQ(FileNameMem[1], "ref wave.trc");
    EXPECT_EQ(dataTrace[1].timeBase, 18);
    EXPECT_EQ(dataTrace[1].sensitivityIndex, 9);
    EXPECT_FLOAT_EQ(dataTrace[1].probeCoefficient, 10.0f);
    EXPECT_STREQ(dataTrace[1].unitText, "V");
    EXPECT_EQ(Signal[1][0], 2048);
    EXPECT_EQ(Signal[1][1], 2047);
    EXPECT_EQ(scope->database().memoryFlags & 2, 2);
    ASSERT_TRUE(scope->waitForCommand("MMEM:DEL \"TEMP_FILE.trc\"", testsupport::kMustCome));
    // The file goes to the instrument as a definite-length block: "#6" says six digits of length
    // follow, then 100034, then the bytes themselves.
    EXPECT_EQ(Received(), (std::vector<std::string>{"*CLS", "MMEM:DATA \"TEMP_FILE.trc\",#6100034<100034 bytes>",
                                                    "*wai", "syst:err?", ":MMEM:LOAD:TRAC TRACE2,\"TEMP_FILE.trc\"",
                                                    "*wai", "syst:err?", ":MMEM:DEL \"TEMP_FILE.trc\""}));
}

// A recalled position is the channel's offset: held to ten divisions either
// way (220 counts), as a typed or dragged offset is, on the screen and in the
// setup sent back to the instrument.
TEST_F(TraceFiles, RecalledPositionIsHeldToTheOffsetRange) {
    struct Case {
        double position;
        int16_t offset;
    };
    // Beyond the range, even far outside the int32 range, a position is held to ±220; inside it,
    // it is truncated toward zero: 219.9 gives 219, -219.9 gives -219, 0.4 gives 0.
    const Case cases[] = {
        {1e300, 220},         {2147483648.0, 220}, {32767.0, 220}, {220.9, 220},     {219.9, 219},
        {-1e300, -220},       {-2147483649.0, -220}, {-221.5, -220}, {-219.9, -219}, {0.4, 0},
    };
    for (const Case& c : cases) {
        // MEM1 sets channel 1's offset and MEM2 channel 2's; the other channel's offset starts at
        // 3 and must stay at 3.
        for (int memory : {0, 1}) {
            const std::string path = Path("far.trc");
            Write(path, TrcFile(100034, c.position));
            data.offsetCh1 = 3;
            data.offsetCh2 = 3;
            EXPECT_EQ(RappelTraceTRC(path.c_str(), memory), 0) << c.position;
            EXPECT_EQ(memory == 0 ? data.offsetCh1 : data.offsetCh2, c.offset) << c.position << " MEM" << memory + 1;
            EXPECT_EQ(memory == 0 ? data.offsetCh2 : data.offsetCh1, 3) << "the other channel keeps its offset";
            // The stored trace's position is held as well, not only the offset derived from it.
            EXPECT_LE(std::abs(dataTrace[memory].position), 220.0) << c.position;
            // The next setup sent carries the held offset.
            EnvoyerConfig();
            EXPECT_EQ(memory == 0 ? scope->database().offsetCh1 : scope->database().offsetCh2, c.offset)
                << c.position;
        }
    }
}

TEST_F(TraceFiles, RecallRefusesFilesOfAnotherSizeWithoutTraffic) {
    // One byte short and one byte long; both must be refused before any command is sent.
    for (size_t size : {size_t(100033), size_t(100035)}) {
        const std::string path = Path("bad.trc");
        Write(path, TrcFile(size));
        data.memoryFlags = 0;
        // The value 7 marks the slot so that the check below can see whether a refused recall
        // wrote anything into it.
        dataTrace[0].timeBase = 7;
        messages.Expect();
        EXPECT_EQ(RappelTraceTRC(path.c_str(), 0), 1) << size;
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].first, TitreErreurFichier());
        EXPECT_EQ(messages.seen[0].second, std::string("Error while loading file.\n"));
        EXPECT_TRUE(Received().empty()) << size;
        EXPECT_EQ(data.memoryFlags, 0);
        EXPECT_EQ(dataTrace[0].timeBase, 7) << "a refused file leaves the slot as it was";
        EXPECT_STREQ(FileNameMem[0], "");
    }
}

TEST_F(TraceFiles, RecallTheInstrumentRefusesLeavesTheSlot) {
    const std::string path = Path("w.trc");
    Write(path, TrcFile());
    scope->updateFaults([](SimFaults& f) { f.errorAfter = {"MMEM:LOAD"}; });
    // Filling the signal with 1234 shows whether a refused load overwrote the stored samples.
    std::fill(std::begin(Signal[0]), std::end(Signal[0]), 1234);
    data.memorySlot1 = 0;
    messages.Expect();
    EXPECT_EQ(RappelTraceTRC(path.c_str(), 0), 1);
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(Signal[0][0], 1234);
    EXPECT_EQ(data.memorySlot1, 0);
}

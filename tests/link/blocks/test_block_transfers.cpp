// Block transfers at the simulated instrument: files, capture records,
// firmware and Wi-Fi module records.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/SetupRecord.h"
#include "core/WifiRecords.h"
#include "link/InfoInstrument.h"
#include "link/ProgAveugleBlocks.h"
#include "link/sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 256) & 0xFF);
    return s;
}

class Blocks : public LinkAtSim {
protected:
    void Start(bool usb = false) {
        StartInstrument(Model(SimModel::ZRN40), usb);
        ASSERT_EQ(Connect(usb), VI_SUCCESS);
        scope->clearLog();
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    void ShortTimeout() { viSetAttribute(session, VI_ATTR_TMO_VALUE, 200); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Blocks, DownloadAFile) {
    Start();
    const std::string content = Pattern(70000) + std::string("\r\n\n#9", 5);  // any byte may travel
    scope->putFile("RUN.BIN", content);
    scope->putFile("TEMP_FILE.BIN", "temporary");
    const std::string path = Path("RUN.BIN");
    EXPECT_GE(RecevoirFichier(session, path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path), content);
    EXPECT_GE(RecevoirFichier(session, path.c_str(), 1), 0);
    EXPECT_EQ(ReadFile(path), "temporary");
    EXPECT_EQ(Received(), (std::vector<std::string>{":MMEM:DATA? \"RUN.BIN\"", ":MMEM:DATA? \"TEMP_FILE.BIN\""}));
    // The link is in step afterwards.
    char buffer[64] = {};
    size_t n = 0;
    EXPECT_GE(RecevoirFichierBuff(session, "TEMP_FILE.BIN", buffer, sizeof buffer, &n), 0);
    EXPECT_EQ(n, 9u);
    EXPECT_EQ(std::string(buffer, 9), "temporary");
}

TEST_F(Blocks, DownloadNeverTouchesAUsersFileBesideIt) {
    // Files of the user's whose names a fixed temporary name could take.
    Start();
    scope->putFile("RUN.BIN", "new content");
    const std::string path = Path("RUN.BIN");
    for (const char* suffix : {".part", ".tmp", "~"}) WriteFile(path + suffix, std::string("mine") + suffix);
    EXPECT_GE(RecevoirFichier(session, path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path), "new content");
    for (const char* suffix : {".part", ".tmp", "~"}) EXPECT_EQ(ReadFile(path + suffix), std::string("mine") + suffix);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(Blocks, FailedDownloadLeavesThePcFileIntact) {
    Start();
    scope->putFile("RUN.BIN", Pattern(5000));
    const std::string path = Path("RUN.BIN");
    WriteFile(path, "keep me");
    ShortTimeout();
    scope->updateFaults([](SimFaults& f) { f.truncateBlocksTo = 1000; });
    EXPECT_LT(RecevoirFichier(session, path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path), "keep me");
    scope->updateFaults([](SimFaults& f) {
        f.truncateBlocksTo = -1;
        f.noReplyTo = {"MMEM:DATA?"};
    });
    EXPECT_LT(RecevoirFichier(session, path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path), "keep me");
    scope->updateFaults([](SimFaults& f) {
        f.noReplyTo.clear();
        f.garbageReplyTo = {"MMEM:DATA?"};
    });
    EXPECT_LT(RecevoirFichier(session, path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path), "keep me");
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // No download at all into a path that did not exist.
    const std::string fresh = Path("NEW.BIN");
    EXPECT_LT(RecevoirFichier(session, fresh.c_str(), 0), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(fresh)));
}

TEST_F(Blocks, BufferDownloadIsBoundedByTheCallersBuffer) {
    Start();
    scope->putFile("BIG.BIN", Pattern(300));
    scope->putFile("SMALL.BIN", "abc");
    char buffer[100];
    std::memset(buffer, 'z', sizeof buffer);
    size_t n = 99;
    EXPECT_EQ(RecevoirFichierBuff(session, "BIG.BIN", buffer, sizeof buffer, &n), kNoBlock);
    EXPECT_EQ(n, 0u);
    // The dropped block did not stay on the link.
    EXPECT_GE(RecevoirFichierBuff(session, "SMALL.BIN", buffer, sizeof buffer, &n), 0);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(buffer[5], '\0');  // after the two terminator bytes
    // A name that could end the command is never sent.
    const size_t before = scope->logSize();
    EXPECT_EQ(RecevoirFichierBuff(session, "A\"\r*RST\r", buffer, sizeof buffer, &n), kNoBlock);
    EXPECT_EQ(scope->logSize(), before);
}

TEST_F(Blocks, UploadAFile) {
    Start();
    const std::string content = Pattern(100034);
    const std::string path = Path("wave.trc");
    WriteFile(path, content);
    EXPECT_EQ(EnvoyerFichier(session, path.c_str()), 0);
    EXPECT_EQ(scope->files()["TEMP_FILE.trc"], content);
    EXPECT_EQ(Received(), (std::vector<std::string>{"*CLS", "MMEM:DATA \"TEMP_FILE.trc\",#6100034<100034 bytes>",
                                                    "*wai", "syst:err?"}));
    EXPECT_EQ(Timeout(), 3000u);
    // A missing file sends nothing.
    scope->clearLog();
    EXPECT_EQ(EnvoyerFichier(session, Path("missing.trc").c_str()), 1);
    EXPECT_TRUE(Received().empty());
}

TEST_F(Blocks, StoreLoadAndDeleteTraces) {
    Start();
    const std::string path = Path("w.TRC");
    EXPECT_GE(SauverTrace(session, path.c_str(), 1), 0);
    EXPECT_EQ(scope->files()["TEMP_FILE.TRC"].size(), 100034u);
    EXPECT_GE(ChargerTrace(session, path.c_str(), 0), 0);
    EXPECT_EQ(scope->database().memoryFlags & 1, 1);
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_GE(SupprimerFichier(session, path.c_str(), 1), 0);
    // The deletion has no reply: wait until the instrument took it.
    ASSERT_TRUE(scope->waitForCommand("MMEM:DEL \"TEMP_FILE.TRC\"", testsupport::kMustCome));
    EXPECT_EQ(scope->files().count("TEMP_FILE.TRC"), 0u);
    EXPECT_EQ(Received(), (std::vector<std::string>{"*CLS", ":MMEM:STOR:TRAC INT2,\"TEMP_FILE.TRC\"", "*wai", "syst:err?",
                                                    ":MMEM:LOAD:TRAC TRACE1,\"TEMP_FILE.TRC\"", "*wai", "syst:err?",
                                                    ":MMEM:DEL \"TEMP_FILE.TRC\""}));
    // Loading a file that is not there: the instrument's error fails it.
    EXPECT_EQ(ChargerTrace(session, path.c_str(), 1), kTransferFailed);
    // An error queue entry after a store fails the store.
    scope->updateFaults([](SimFaults& f) { f.errorAfter = {"MMEM:STOR"}; });
    EXPECT_EQ(SauverTrace(session, path.c_str(), 0), kTransferFailed);
}

TEST_F(Blocks, CaptureRecord) {
    Start();
    std::vector<uint16_t> words(50000, 0);
    EXPECT_EQ(LectureTrace(session, 0, words.data(), 0), 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{"TRAC? INT1"}));
    for (uint16_t w : words) {
        ASSERT_GE(w, 1);
        ASSERT_LE(w, 4095);
    }
    // CH1 is a sine around the centre: it crosses it within the record.
    EXPECT_LT(*std::min_element(words.begin(), words.end()), 2048);
    EXPECT_GT(*std::max_element(words.begin(), words.end()), 2048);
    EXPECT_EQ(LectureTrace(session, 1, words.data(), 0), 0);
}

TEST_F(Blocks, CaptureRecordFaults) {
    Start();
    ShortTimeout();
    std::vector<uint16_t> words(50000, 1);
    scope->updateFaults([](SimFaults& f) { f.truncateBlocksTo = 30000; });
    EXPECT_EQ(LectureTrace(session, 0, words.data(), 7), -1);
    EXPECT_NE(words[14999], 7);
    EXPECT_EQ(words[15000], 7);  // words that did not arrive take the fill value
    EXPECT_EQ(words[49999], 7);
    scope->updateFaults([](SimFaults& f) {
        f.truncateBlocksTo = -1;
        f.badBlockHeaderTo = {"TRAC?"};
    });
    EXPECT_EQ(LectureTrace(session, 0, words.data(), 7), -1);
    EXPECT_EQ(words[0], 7);
    scope->updateFaults([](SimFaults& f) {
        f.badBlockHeaderTo.clear();
        f.noReplyTo = {"TRAC?"};
    });
    EXPECT_EQ(LectureTrace(session, 1, words.data(), 5), -1);
    EXPECT_EQ(words[0], 5);
    // After the faults the link is in step again.
    scope->updateFaults([](SimFaults& f) { f.noReplyTo.clear(); });
    scope->putFile("X.BIN", "xyz");
    char buffer[16];
    size_t n = 0;
    EXPECT_GE(RecevoirFichierBuff(session, "X.BIN", buffer, sizeof buffer, &n), 0);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(LectureTrace(session, 0, words.data(), 0), 0);
}

TEST_F(Blocks, FirmwareOverTheNetwork) {
    Start();
    const std::string image = Pattern(100016);
    const std::string path = Path("fw.bin");
    WriteFile(path, image);
    EXPECT_GE(RAZFlash(session, 2), 0);
    EXPECT_EQ(Timeout(), 3000u);
    EXPECT_GE(LoadFlash(session, path.c_str(), long(image.size()), 2), 0);
    EXPECT_EQ(scope->loadedFirmware(), image.substr(16));
    EXPECT_GE(ReleaseFlash(session, 2), 0);
    EXPECT_EQ(scope->firmwareInstallCount(), 1);
    EXPECT_EQ(Timeout(), 3000u);
    const std::vector<std::string> r = Received();
    ASSERT_GE(r.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 4),
              (std::vector<std::string>{":*CLS", "ZC:RAZS", "*WAI", "SYST:ERR?"}));
    EXPECT_EQ(std::vector<std::string>(r.begin() + 4, r.begin() + 8),
              (std::vector<std::string>{"*CLS", "ZC:LOADS #6100000<100000 bytes>", "*WAI", "SYST:ERR?"}));
}

TEST_F(Blocks, FirmwareOverUsbInPieces) {
    Start(true);
    const std::string image = Pattern(45016);
    const std::string path = Path("fw.bin");
    WriteFile(path, image);
    EXPECT_GE(RAZFlash(session, 2), 0);  // the instrument loads only into erased memory
    EXPECT_GE(LoadFlash(session, path.c_str(), long(image.size()), 2), 0);
    EXPECT_EQ(scope->loadedFirmware(), image.substr(16));
    // Installing without an image: the instrument's error fails it.
    EXPECT_GE(RAZFlash(session, 2), 0);
    EXPECT_EQ(ReleaseFlash(session, 2), kNoBlock);
    // A file shorter than its stated size sends nothing.
    scope->clearLog();
    EXPECT_EQ(LoadFlash(session, path.c_str(), long(image.size()) + 10, 2), kNoBlock);
    EXPECT_TRUE(Received().empty());
}

TEST_F(Blocks, WifiRecords) {
    Start();
    // A whole 126-byte record as the module takes it: 316 characters of text.
    uint8_t record[kWifiRecordBuffer] = {};
    for (int i = 0; i < kWifiRecordBytes; ++i) record[i] = uint8_t(0x41 + i % 26);
    char text[kWifiTextBuffer] = {};
    ASSERT_EQ(ConstruireTrameMatchPort(record, kWifiRecordBytes, kWifiRecordType, text, sizeof text), 316);
    const std::string value(text);
    EXPECT_GE(WifiSetConf(session, "S3", value.data(), value.size()), 0);
    EXPECT_EQ(scope->wifiRecords()["S3"], value);
    EXPECT_EQ(Received()[0], "*CLS");
    EXPECT_EQ(Received()[1], ":SYST:COMM:WIFI:SET #3319<319 bytes>");
    char buffer[317];
    size_t n = 0;
    ShortTimeout();
    EXPECT_GE(WifiGetConf(session, "G3", buffer, sizeof buffer, &n), 0);
    EXPECT_EQ(n, 316u);
    EXPECT_EQ(std::string(buffer), value);
    // A key of another length is refused before anything is sent.
    scope->clearLog();
    EXPECT_EQ(WifiSetConf(session, "S33", value.data(), value.size()), kNoBlock);
    // A value too long for the command's 528 bytes likewise.
    const std::string tooLong(600, 'B');
    EXPECT_EQ(WifiSetConf(session, "S3", tooLong.data(), tooLong.size()), kNoBlock);
    EXPECT_TRUE(Received().empty());
}

TEST_F(Blocks, WifiScanAndModule) {
    Start();
    ShortTimeout();
    char buffer[kWifiScanBuffer] = "Lab";
    EXPECT_GE(WifiMonitor(session, 1), 0);  // the module answers in monitor mode
    EXPECT_EQ(WifiScan(session, buffer), 0);
    EXPECT_NE(std::string(buffer).find("Lab,00:1A:2B:3C:4D:5E,-48dBm,WPA2"), std::string::npos);
    EXPECT_GE(WifiProg(session), 0);
    EXPECT_GE(WifiMonitor(session, 0), 0);
    EXPECT_EQ(Timeout(), 3000u);
    // A name holding a quote is not sent.
    scope->clearLog();
    std::strcpy(buffer, "x\" ; *RST");
    EXPECT_LT(WifiScan(session, buffer), 0);
    EXPECT_TRUE(Received().empty());
}

// The module's refusal of a record is a reply longer than the 50 bytes the
// check keeps ("-300,..." and the key); it is read to its terminator, so the
// replies that follow are each the answer to their own command.
TEST_F(Blocks, RefusedWifiRecordLeavesTheLinkInStep) {
    Start();
    uint8_t record[kWifiRecordBuffer] = {};
    char text[kWifiTextBuffer] = {};
    ASSERT_EQ(ConstruireTrameMatchPort(record, kWifiRecordBytes, kWifiRecordType, text, sizeof text), 316);
    const std::string value(text);
    scope->updateFaults([](SimFaults& f) { f.wifi.refuseKeys = {"S3"}; });
    ShortTimeout();
    EXPECT_EQ(WifiSetConf(session, "S3", value.data(), value.size()), kNoBlock);
    // The next record is accepted, and said to be.
    EXPECT_GE(WifiSetConf(session, "S8", value.data(), value.size()), 0);
    EXPECT_EQ(scope->wifiRecords()["S8"], value);
    // And the identification after it is the instrument's own.
    std::string idn;
    EXPECT_GT(LectureIdentification(session, &idn), 0);
    EXPECT_EQ(idn.substr(0, 6), "ZRN40,") << idn;
}

// A programming the module refused is a failure, and the error it left does
// not fail the next trace save.
TEST_F(Blocks, RefusedWifiProgrammingIsAFailureAndLeavesNoErrorBehind) {
    Start();
    ShortTimeout();
    EXPECT_GE(WifiMonitor(session, 1), 0);
    scope->updateFaults([](SimFaults& f) { f.wifi.refuseProgram = true; });
    EXPECT_EQ(WifiProg(session), kNoBlock);
    EXPECT_EQ(Timeout(), 3000u);
    scope->updateFaults([](SimFaults& f) { f.wifi.refuseProgram = false; });
    EXPECT_GE(WifiProg(session), 0);
    EXPECT_GE(WifiMonitor(session, 0), 0);
    const std::string path = Path("w.TRC");
    EXPECT_NE(SauverTrace(session, path.c_str(), 0), kTransferFailed);
    EXPECT_EQ(scope->files()["TEMP_FILE.TRC"].size(), 100034u);
}

// Whatever an earlier command left in the error queue, a store reads only its own.
TEST_F(Blocks, TraceStoreIsNotFailedByAnEarlierError) {
    Start();
    ShortTimeout();
    scope->updateFaults([](SimFaults& f) { f.errorAfter = {"SYST:COMM:WIFI:MON"}; });
    EXPECT_GE(WifiMonitor(session, 0), 0);  // leaves "-200" in the queue
    scope->updateFaults([](SimFaults& f) { f.errorAfter = {}; });
    const std::string path = Path("w.TRC");
    EXPECT_NE(SauverTrace(session, path.c_str(), 1), kTransferFailed);
    EXPECT_EQ(scope->files()["TEMP_FILE.TRC"].size(), 100034u);
}

// The simulated instrument's maintenance side: its Wi-Fi module (records,
// monitor mode, scan, programming, joining), its firmware steps with their
// faults and the restart, and the network settings it takes at the close of
// the session that sent them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/WifiRecords.h"
#include "sim/SimServer.h"
#include "sim/sim_client.h"

namespace {

using namespace std::chrono_literals;

// Builds a GET? query with the key in double quotes and returns the instrument's whole reply. An
// empty string means the instrument sent nothing back.
std::string Get(SimInstrument& s, const char* key) {
    return s.feed(std::string(":SYST:COMM:WIFI:GET? \"") + key + "\"\r");
}

// Wraps key, newline and text in a definite-length block: "#", the number of digits in the length,
// the length, then the bytes. For example, key "S3" with a 316-character record gives a 319-byte
// value and so the header "#3319". The leading *CLS empties the error queue, so the trailing
// SYST:ERR? reports only this SET.
std::string SetCommand(const std::string& key, const std::string& text) {
    const std::string value = key + "\n" + text;
    const std::string length = std::to_string(value.size());
    return "*CLS\r:SYST:COMM:WIFI:SET #" + std::to_string(length.size()) + length + value + "\rSYST:ERR?\r";
}

// Turns a binary record into the module's text form, which is kept only up to the count the
// encoder returns.
std::string Framed(const uint8_t* record, int length = kWifiRecordBytes) {
    char text[kWifiTextBuffer] = {};
    const int n = ConstruireTrameMatchPort(record, length, kWifiRecordType, text, sizeof text);
    return std::string(text, static_cast<size_t>(n));
}

// Decodes a "G" reply (text and the two terminator bytes) into a record.
bool Decoded(const std::string& reply, uint8_t record[kWifiRecordBuffer]) {
    // A reply counts as a record only if it ends in "\n\r" and the text before those two bytes
    // decodes to exactly kWifiRecordBytes bytes. A short or malformed reply gives false.
    if (reply.size() < 2 || reply.substr(reply.size() - 2) != "\n\r") return false;
    return ExtraireDataTrameMatchPort(reply.data(), reply.size() - 2, record, kWifiRecordBytes, nullptr) ==
           kWifiRecordBytes;
}

// A ZRN40WL with a fixed MAC address, which the record test expects to find in binary inside
// record 3.
SimConfig Wl() {
    SimConfig c;
    c.model = SimModel::ZRN40WL;
    c.macAddress = "00-50-c2-5a-40-7e";
    return c;
}

TEST(SimWifi, RecordsAsTheModuleKeepsThem) {
    SimInstrument scope(Wl());
    const std::string g3 = Get(scope, "G3");
    EXPECT_EQ(g3.size(), 316u + 2u) << "a 126-byte record's text and the terminator";
    uint8_t r3[kWifiRecordBuffer] = {};
    ASSERT_TRUE(Decoded(g3, r3));
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x5A, 0x40, 0x7E};
    // Bytes 82 to 87 of record 3 hold the configured MAC "00-50-c2-5a-40-7e" as six raw bytes.
    EXPECT_EQ(std::memcmp(r3 + 82, mac, 6), 0);
    uint8_t r8[kWifiRecordBuffer] = {};
    ASSERT_TRUE(Decoded(Get(scope, "G8"), r8));
    // Record 8 holds the network name as NUL-terminated text from byte 3. By default that name is
    // the model name.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r8 + 3)), "ZRN40WL");
    EXPECT_EQ(r8[1] & 1, 1) << "its own network: the second type";
    EXPECT_EQ(r8[2] & 3, 0) << "no security";
    // A record written is read back; a text that is no whole record is refused.
    r8[3] = 'L';
    r8[4] = 'a';
    r8[5] = 'b';
    r8[6] = 0;
    EXPECT_EQ(scope.feed(SetCommand("S8", Framed(r8))), "0,No error\n\r");
    EXPECT_EQ(Get(scope, "G8"), Framed(r8) + "\n\r");
    std::string bad = Framed(r8);
    // Toggles one character of the text ('0' becomes '1', anything else becomes '0'), so the text
    // always differs from a valid record.
    bad[12] = bad[12] == '0' ? '1' : '0';
    EXPECT_EQ(scope.feed(SetCommand("S8", bad)), "-224,\"Illegal parameter value\"\n\r");
    // The first 200 characters are only part of a record.
    const std::string cut = Framed(r8).substr(0, 200);
    EXPECT_EQ(scope.feed(SetCommand("S8", cut)), "-224,\"Illegal parameter value\"\n\r");
    EXPECT_EQ(Get(scope, "G8"), Framed(r8) + "\n\r") << "refused writes change nothing";
    // The default text puts the module's own network back.
    EXPECT_EQ(scope.feed(SetCommand("S0", TexteDefautMatchPort())), "0,No error\n\r");
    ASSERT_TRUE(Decoded(Get(scope, "G8"), r8));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r8 + 3)), "ZRN40WL");
    // Record 9 is written, never read.
    EXPECT_EQ(Get(scope, "G9"), "");
    EXPECT_EQ(scope.feed("SYST:ERR?\r"), "-224,\"Illegal parameter value\"\n\r");
    // An empty list means the simulator recognised every command the test sent.
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimWifi, MonitorScanProgramAndJoin) {
    SimInstrument scope(Wl());
    // Without monitor mode the module neither scans nor takes its records.
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI:GET? \"SA Lab\"\r"), "");
    // *OPC? still answers 1 when programming is refused. The refusal shows only in the error
    // queue.
    EXPECT_EQ(scope.feed(":ZC:WIFI ON\r*OPC?\rSYST:ERR?\r"), "1\n\r-221,\"Settings conflict\"\n\r");
    // The test expects a second SYST:ERR? to report -221 again.
    EXPECT_EQ(scope.feed("SYST:ERR?\r"), "-221,\"Settings conflict\"\n\r");
    EXPECT_EQ(scope.feed("SYST:COMM:WIFI:MON 1\r*OPC?\r"), "1\n\r");
    EXPECT_TRUE(scope.wifiModule().monitor());
    // A scan reply gives name, station address, signal level and security, ends in "\r\n", then
    // has the usual "\n\r" terminator.
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI:GET? \"SA Lab\"\r"), "Lab,00:1A:2B:3C:4D:5E,-48dBm,WPA2\r\n\n\r");
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI:GET? \"SA Elsewhere\"\r"), "") << "no access point of that name";
    // Infrastructure "Lab": joins once programmed.
    uint8_t r8[kWifiRecordBuffer] = {};
    ASSERT_TRUE(Decoded(Get(scope, "G8"), r8));
    // Starts from the module's current record 8 so that EcrireRecord8 changes only the fields it
    // writes: an infrastructure network (type 0) using WPA2 with CCMP.
    WifiSettings s;
    s.ssid = "Lab";
    s.networkType = 0;
    s.security = kSecuriteWpa2;
    s.cipher = kCipherCcmp;
    ASSERT_TRUE(EcrireRecord8(s, r8));
    EXPECT_EQ(scope.feed(SetCommand("S8", Framed(r8))), "0,No error\n\r");
    // Programming succeeds only now, with monitor mode on and a record written. programCount
    // counts it once.
    EXPECT_EQ(scope.feed(":ZC:WIFI ON\r*OPC?\rSYST:ERR?\r"), "1\n\r0,No error\n\r");
    EXPECT_EQ(scope.wifiModule().programCount(), 1);
    // The join succeeds because the simulated scan offers "Lab".
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI 1\r:SYST:COMM:WIFI?\r"), "1\n\r");
    // A network nobody offers is not joined.
    s.ssid = "Nowhere";
    ASSERT_TRUE(EcrireRecord8(s, r8));
    // Both command strings go in one feed, so their replies come back joined in order.
    EXPECT_EQ(scope.feed(SetCommand("S8", Framed(r8)) + ":ZC:WIFI ON\r*OPC?\r"), "0,No error\n\r1\n\r");
    // After "Nowhere" is programmed, the join query reports 0.
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI 1\r:SYST:COMM:WIFI?\r"), "0\n\r");
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimWifi, Faults) {
    SimInstrument scope(Wl());
    // Monitor mode is turned on first, so a silent scan below can come only from the scanSilent
    // fault.
    scope.feed("SYST:COMM:WIFI:MON 1\r*OPC?\r");
    uint8_t r9[kWifiRecordBuffer] = {};
    scope.updateFaults([](SimFaults& f) {
        f.wifi.refuseKeys = {"S9"};
        f.wifi.refuseProgram = true;
        f.wifi.readTrailingBytes = 3;
        f.wifi.scanSilent = true;
    });
    // The refused key gives a -300 error at the very start of the reply.
    EXPECT_EQ(scope.feed(SetCommand("S9", Framed(r9))).rfind("-300,", 0), 0u);
    // The -300 starts at index 3, just after the "1\n\r" from *OPC?.
    EXPECT_EQ(scope.feed(":ZC:WIFI ON\r*OPC?\rSYST:ERR?\r").find("-300,"), 3u);
    // readTrailingBytes = 3 puts three extra bytes between the 316-character record and the
    // terminator.
    EXPECT_EQ(Get(scope, "G3").size(), 316u + 3u + 2u);
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI:GET? \"SA Lab\"\r"), "");
    // Faults can be changed between feeds. joinFails takes effect on the next join.
    scope.updateFaults([](SimFaults& f) { f.wifi.joinFails = true; });
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI 1\r:SYST:COMM:WIFI?\r"), "0\n\r");
}

TEST(SimFirmware, StepsInOrderAndOutOfOrder) {
    SimInstrument scope;
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Idle);
    // Loading or installing before the erase is refused.
    EXPECT_EQ(scope.feed("*CLS\rZC:LOADS #14abcd\r*WAI\rSYST:ERR?\r").rfind("-200,", 0), 0u);
    EXPECT_EQ(scope.feed(":*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r").rfind("-200,", 0), 0u);
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Idle);
    // Only the erase is accepted from Idle.
    EXPECT_EQ(scope.feed(":*CLS\rZC:RAZS\r*WAI\rSYST:ERR?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Erased);
    // Installing after the erase still needs a loaded image.
    EXPECT_EQ(scope.feed(":*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r").rfind("-200,", 0), 0u) << "nothing loaded";
    EXPECT_EQ(scope.feed("*CLS\rZC:LOADS #14abcd\r*WAI\rSYST:ERR?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Loaded);
    EXPECT_EQ(scope.loadedFirmware(), "abcd");
    EXPECT_EQ(scope.feed(":*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Installed);
    EXPECT_EQ(scope.firmwareInstallCount(), 1);
    // No reply is read. Only the state change to Reset is checked.
    scope.feed(":SYST:RESET\r");
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Reset);
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimFirmware, EachPhaseFailsOnRequest) {
    // In each row exactly one phase is set to Error. The state reached is the one just before the
    // failed phase, because every later step is refused from there.
    struct {
        const char* name;
        SimFirmwareFaults faults;
        SimFirmwareState reached;
    } rows[] = {
        {"erase", {SimPhaseFault::Error, SimPhaseFault::None, SimPhaseFault::None}, SimFirmwareState::Idle},
        {"load", {SimPhaseFault::None, SimPhaseFault::Error, SimPhaseFault::None}, SimFirmwareState::Erased},
        {"install", {SimPhaseFault::None, SimPhaseFault::None, SimPhaseFault::Error}, SimFirmwareState::Loaded},
    };
    for (const auto& r : rows) {
        // A fresh instrument for each row, so no state carries over from the previous row.
        SimInstrument scope;
        scope.updateFaults([&](SimFaults& f) { f.firmware = r.faults; });
        std::string replies = scope.feed(":*CLS\rZC:RAZS\r*WAI\rSYST:ERR?\r");
        replies += scope.feed("*CLS\rZC:LOADS #14abcd\r*WAI\rSYST:ERR?\r");
        replies += scope.feed(":*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r");
        // All three steps are always sent. The test only needs a -300 somewhere in the combined
        // replies.
        EXPECT_NE(replies.find("-300,"), std::string::npos) << r.name;
        EXPECT_EQ(scope.firmwareState(), r.reached) << r.name;
    }
}

TEST(SimFirmware, ADroppedPhaseClosesTheLink) {
    SimInstrument scope;
    SimServer server(scope);
    ASSERT_TRUE(server.start());
    // With DropLink on the load phase, the server closes the connection instead of answering.
    scope.updateFaults([](SimFaults& f) { f.firmware.load = SimPhaseFault::DropLink; });
    RawClient c;
    ASSERT_TRUE(c.connectTcp(server.address(), server.commandPort()));
    ASSERT_TRUE(c.send(":*CLS\rZC:RAZS\r*WAI\rSYST:ERR?\r"));
    EXPECT_EQ(c.readReply(), "0,No error\n\r");
    ASSERT_TRUE(c.send("*CLS\rZC:LOADS #14abcd\r*WAI\rSYST:ERR?\r"));
    EXPECT_TRUE(c.waitClosed());
    // The dropped load leaves the erased state in place.
    EXPECT_EQ(scope.firmwareState(), SimFirmwareState::Erased);
}

TEST(SimFirmware, TheInstrumentIsAwayWhileItRestarts) {
    SimConfig config;
    config.firmwareRebootMs = 400;
    SimInstrument scope(config);
    SimServer server(scope);
    ASSERT_TRUE(server.start());
    RawClient c;
    ASSERT_TRUE(c.connectTcp(server.address(), server.commandPort()));
    // ZC:USED 1 marks the instrument as in use. The restart must clear that mark, as checked after
    // the link closes.
    ASSERT_TRUE(c.send("ZC:USED 1\r:*CLS\rZC:RAZS\r*WAI\rSYST:ERR?\r"));
    EXPECT_EQ(c.readReply(), "0,No error\n\r");
    // Two command sequences are sent at once, and their replies are read in order.
    ASSERT_TRUE(c.send("*CLS\rZC:LOADS #14abcd\r*WAI\rSYST:ERR?\r:*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r"));
    EXPECT_EQ(c.readReply(), "0,No error\n\r");
    EXPECT_EQ(c.readReply(), "0,No error\n\r");
    // The time is taken before the reset is sent, so the measured downtime is never shorter than
    // the real one.
    const auto reset = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.send(":SYST:RESET\r"));
    EXPECT_TRUE(c.waitClosed()) << "the link drops with the restart";
    EXPECT_FALSE(scope.inUse());
    // Away: connections are refused or dropped at once; then it answers again.
    bool back = false;
    // Refused or dropped probes end at once; the bound only ends a test that fails.
    while (!back && std::chrono::steady_clock::now() - reset < testsupport::kMustCome) {
        RawClient probe;
        if (probe.connectTcp(server.address(), server.commandPort()) && probe.send("*OPC?\r"))
            back = probe.readReply() == "1\n\r";
        if (!back) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(back);
    // 350 ms is 50 ms below the configured 400 ms restart time.
    EXPECT_GE(std::chrono::steady_clock::now() - reset, 350ms);
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimNetwork, SettingsAreTakenAtTheCloseOfTheSession) {
    SimInstrument scope;
    SimServer server(scope);
    ASSERT_TRUE(server.start());
    const int port = server.commandPort();
    {
        RawClient c;
        ASSERT_TRUE(c.connectTcp("127.0.0.1", port));
        ASSERT_TRUE(
            c.send(":SYST:COMM:SOCK:ADDR \"127.0.0.5\"\r:SYST:COMM:SOCK:MASK \"255.0.0.0\"\r"
                   ":SYST:COMM:SOCK:ADDR?\r"));
        // The query returns the pending value straight away, before the setting takes effect.
        EXPECT_EQ(c.readReply(), "127.0.0.5\n\r") << "the setting as sent";
        // The wait shows the address does not move while this session is still open.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(server.address(), "127.0.0.1") << "still where the session runs";
        EXPECT_EQ(scope.ipAddress(), "192.168.000.100");
    }
    // RawClient's destructor at the end of the block closes the session. The server then rebinds
    // to the new address on the same port, and the test polls until it does.
    ASSERT_TRUE(testsupport::Eventually([&] { return server.address() == "127.0.0.5"; },
                                        [] { std::this_thread::sleep_for(10ms); }));
    EXPECT_EQ(scope.networkMask(), "255.0.0.0");
    RawClient again;
    ASSERT_TRUE(again.connectTcp("127.0.0.5", port));
    ASSERT_TRUE(again.send("*OPC?\r"));
    EXPECT_EQ(again.readReply(), "1\n\r");
}

}  // namespace

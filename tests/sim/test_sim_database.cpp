// The simulated instrument's setup database follows its setting commands and
// keeps a valid checksum; blocks sent to it may hold any byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "link/GestionConfig.h"
#include "sim/SimServer.h"
#include "sim/SimTraceHook.h"
#include "tests/sim/sim_client.h"

using namespace std::chrono_literals;

namespace {

class DatabaseOverTcp : public SimTcpFixture {
protected:
    // Reads the database as the PC does; fails the test on a framing or checksum error.
    InstrumentDatabase readBack() {
        // Expects exactly a five-byte block header, the database and the two terminator bytes, and
        // reads no more than that.
        EXPECT_TRUE(client.send("\r:SYST:SET?\r"));
        std::string reply = client.readCount(5 + kDatabaseSize + 2);
        InstrumentDatabase db{};
        std::string err;
        EXPECT_TRUE(ParseDatabaseReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), &db, &err)) << err;
        return db;
    }
};

}  // namespace

TEST_F(DatabaseOverTcp, SettingCommandsShowInTheDatabaseReadBack) {
    // No reply is requested here. The SYST:SET? sent later by readBack on the same link sees the
    // effect of all these commands.
    ASSERT_TRUE(
        client.send(":ZC:VOLT1:RANG:PTP 7\r:DISP:TRAC:Y:PDIV1 1.000000\r:VOLT1:RANG:OFFS 0.250000\r"
                    ":DISP:TRAC:X:PDIV 1E-3\r:TRIG:RUN:STAT 0\r:DISP:TRAC:STAT2 0\r:INP1:COUP AC\r"
                    ":TRIG:SOUR INT2\r:TRIG:SLOP NEG\r:TRIG:FILT:HPAS ON\r:ZC:VOLT2:RANG:PTP 7\r"
                    ":TRIG:LEV 0.100000\r:INIT:CONT:NAME PUL,ON\r:TRIG:ATRIG OFF\r:AVER:COUN 8\r"
                    ":AVER:TYPE ENV\r:DISP:TRAC:MODE ENV\r:BAND1 5kHz\r:DISP:TRAC:ZOOM:H 12500,5.000000\r"
                    ":DISP:CURS:REF INT2\r"));
    InstrumentDatabase db = readBack();
    EXPECT_EQ(db.sensitivityCh1, 7);
    EXPECT_EQ(db.offsetCh1, 11);  // 0.25 V at 0.5 V/div: 22 x 0.5 + 0.5, truncated
    // The test expects 1E-3 s per division to map to index 18, for both the requested and the
    // actual time base.
    EXPECT_EQ(db.timeBaseIndex, 18);
    EXPECT_EQ(db.requestedTimeBaseIndex, 18);
    EXPECT_EQ(db.stopped, 1);
    EXPECT_EQ(db.shownCh2, 0);
    EXPECT_EQ(db.shownCh1, 1);
    EXPECT_EQ(db.couplingCh1, 0);
    EXPECT_EQ(db.triggerSource, 1);
    EXPECT_EQ(db.triggerSlopeCh2, 1);
    EXPECT_EQ(db.triggerCouplingCh2, 2);
    EXPECT_EQ(db.triggerLevelCh2, 4);  // 0.1 V at 0.5 V/div
    EXPECT_EQ(db.triggerType, 1);
    EXPECT_EQ(db.triggerMode, 1);
    EXPECT_EQ(db.averagingIndex, 3);
    EXPECT_EQ(db.minMax, 1);
    EXPECT_EQ(db.displayMode, 2);
    EXPECT_EQ(db.bandwidthCh1, 3);
    EXPECT_EQ(db.zoomStart, 12500);
    EXPECT_FLOAT_EQ(db.decimation, 5.0f);
    EXPECT_EQ(db.measureReference, 1);
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST_F(DatabaseOverTcp, ShortTimeBaseKeepsTheAcquisitionAtSix) {
    ASSERT_TRUE(client.send(":DISP:TRAC:X:PDIV 5E-9\r"));
    InstrumentDatabase db = readBack();
    EXPECT_EQ(db.requestedTimeBaseIndex, 2);
    // For 5E-9 s the requested index is 2, but the index used for acquisition stays at 6.
    EXPECT_EQ(db.timeBaseIndex, 6);
}

TEST_F(DatabaseOverTcp, SentBlockWithAnyByteIsTakenAndReadBack) {
    InstrumentDatabase mine = scope.database();
    mine.sensitivityCh2 = 12;
    mine.triggerDelay = -12345;
    // Bytes that a text parser would stumble on.
    const char tricky[] = "\r\n;#3572\"\x00\xff";
    std::memcpy(mine.reserved136, tricky, sizeof tricky);
    std::vector<uint8_t> block = EncodeDatabaseBlock(mine);
    // The block is taken by its declared count of 572 bytes, so none of the bytes inside it can
    // end the command.
    std::string cmd = "SYST:SET #3572" + std::string(block.begin(), block.end()) + "\r*OPC?\r";
    ASSERT_TRUE(client.send(cmd));
    EXPECT_EQ(client.readReply(), "1\n\r");
    InstrumentDatabase db = readBack();
    EXPECT_EQ(db.sensitivityCh2, 12);
    EXPECT_EQ(db.triggerDelay, -12345);
    EXPECT_EQ(std::memcmp(db.reserved136, tricky, sizeof tricky), 0);
    // The command log shows the block as a byte count, not as its raw bytes.
    EXPECT_TRUE(scope.waitForCommand("SYST:SET #3572<572 bytes>", testsupport::kMustCome));
}

TEST_F(DatabaseOverTcp, BlockWithWrongChecksumIsRefused) {
    InstrumentDatabase mine = scope.database();
    mine.sensitivityCh2 = 12;
    std::vector<uint8_t> block = EncodeDatabaseBlock(mine);
    // Inverting the first byte leaves a block whose checksum no longer matches.
    block[0] ^= 0xFF;
    ASSERT_TRUE(client.send("SYST:SET #3572" + std::string(block.begin(), block.end()) + "\rSYST:ERR?\r"));
    EXPECT_EQ(client.readReply(), "-222,\"Data out of range\"\n\r");
    // The refused block changes nothing, so sensitivityCh2 keeps its old value.
    EXPECT_NE(readBack().sensitivityCh2, 12);
}

TEST_F(DatabaseOverTcp, AutosetMarksTheChannelsItAdjusted) {
    ASSERT_TRUE(client.send(":DISP:TRAC:Y:PDIV1 2.000000\r:AUTOS:EXE\r*OPC?\r:DISP:TRAC:Y:PDIV1?\r"));
    EXPECT_EQ(client.readReply(), "1\n\r");
    // After the autoset, channel 1's setting of 2 V/div reads back as 1.
    EXPECT_EQ(client.readReply(), "1\n\r");
    ASSERT_TRUE(client.send(":DISP:TRAC:Y:PDIV2 2.000000\r:AUTOS:VERT INT2\r*OPC?\r:DISP:TRAC:Y:PDIV2?\r"));
    EXPECT_EQ(client.readReply(), "1\n\r");
    EXPECT_EQ(client.readReply(), "1\n\r");
    // The test expects probeCh2 to be 1.0 after a vertical autoset on channel 2 alone.
    EXPECT_EQ(readBack().probeCh2, 1.0f);
}

TEST(SimDatabase, FailingAutosetLeavesTheMarker) {
    SimConfig cfg;
    cfg.autosetSucceeds = false;
    SimInstrument scope(cfg);
    // A failing autoset still completes for *OPC?, but the 2 V/div setting stays.
    EXPECT_EQ(scope.feed(":DISP:TRAC:Y:PDIV1 2.000000\r:AUTOS:EXE\r*OPC?\r:DISP:TRAC:Y:PDIV1?\r"), "1\n\r2\n\r");
}

TEST(SimDatabase, QueriesOfTheSession) {
    SimConfig cfg;
    cfg.model = SimModel::ZRN40WL;
    // The self-test word prints as hex digits, so 0x3337 is answered as "3337".
    cfg.selfTestPassed = 0x3337;
    SimInstrument scope(cfg);
    struct Case {
        const char* command;
        const char* reply;
    };
    // All cases go to the same instrument in order, so each setting made by one case persists into
    // the cases after it.
    const Case cases[] = {
        {":ZC:CAL:HARD?\r", "32\n\r"},
        {":SYST:COMM:WIFI?\r", "0\n\r"},
        {":SYST:COMM:WIFI 1\r:SYST:COMM:WIFI?\r", "1\n\r"},
        {"*WAI\r:SYST:AUTOTEST?\r", "3337\n\r"},
        {":SYST:COMM:SOCK:ADDR?\r", "192.168.000.100\n\r"},
        {":SYST:COMM:SOCK:MASK \"255.255.0.0\"\r:SYST:COMM:SOCK:MASK?\r", "255.255.0.0\n\r"},
        {":ZC:CAL:MAC?\r", "00-50-c2-5a-40-01\n\r"},
        {"ZC:CAL:INFOS?\r", "451800.000000,42\n\r"},
        {":ZC:VOLT1:RANG:PTP 8\r:VOLT1:RANG:PTP?\r", "8\n\r"},
        {":DISP:TRAC:Y:LAB2?\r", "V\n\r"},
        {"\rZC:IDN?\r", "ZRN40WL, v2.31/2311/HW1, ZR40001\n\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(scope.feed(c.command), c.reply) << c.command;
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimDatabase, FilesFirmwareAndWifiRecords) {
    SimInstrument scope;
    // The block "#15" counts five bytes, so the CR inside "ab\rcd" is data and does not end the
    // command.
    EXPECT_EQ(scope.feed("*CLS\rMMEM:DATA \"TEMP_FILE.TRC\",#15ab\rcd\r*wai\rsyst:err?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.files().at("TEMP_FILE.TRC"), "ab\rcd");
    EXPECT_EQ(scope.feed(":MMEM:DATA? \"TEMP_FILE.TRC\"\r"), "#15ab\rcd\n\r");
    // Loading a file that holds no trace fails with -257, even though the file exists.
    EXPECT_EQ(scope.feed(":MMEM:LOAD:TRAC TRACE1,\"TEMP_FILE.TRC\"\r*wai\rsyst:err?\r"),
              "-257,\"File name error\"\n\r");
    EXPECT_EQ(scope.feed(":MMEM:STOR:TRAC INT1,\"TEMP_FILE.TRC\"\r*wai\rsyst:err?\r"), "0,No error\n\r");
    // Storing the trace replaces the file's earlier five bytes with 100034 bytes.
    EXPECT_EQ(scope.files().at("TEMP_FILE.TRC").size(), 100034u);
    // The first delete succeeds. The second finds no such file, and SYST:ERR? reports that -256.
    EXPECT_EQ(scope.feed(":MMEM:DEL \"TEMP_FILE.TRC\"\r:MMEM:DEL \"TEMP_FILE.TRC\"\rsyst:err?\r"),
              "-256,\"File name not found\"\n\r");

    EXPECT_EQ(scope.feed(":*CLS\rZC:RAZS\r*WAI\rSYST:ERR?\r"), "0,No error\n\r");
    // The four bytes include a CR. The CR after them is the one that ends the command.
    EXPECT_EQ(scope.feed("*CLS\rZC:LOADS #14\x01\x02\r\x03\r\r*WAI\rSYST:ERR?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.loadedFirmware(), std::string("\x01\x02\r\x03"));
    EXPECT_EQ(scope.feed(":*CLS\rZC:MAJS\r*WAI\rSYST:ERR?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.firmwareInstallCount(), 1);

    // A whole record written under "S3" is read back under "G3"; text that is no
    // record is refused.
    const std::string z64(64, '0');
    // The record text is three 77-character data lines, one 73-character line and a 12-character
    // end line, which makes 316. Adding "S3\n" gives the 319 bytes that the header "#3319"
    // declares.
    const std::string record = ":20000010" + z64 + "D0\r\n:20002010" + z64 + "B0\r\n:20004010" + z64 +
                               "90\r\n:1E006010" + std::string(60, '0') + "72\r\n:00000001FF\r";
    EXPECT_EQ(scope.feed("*CLS\r:SYST:COMM:WIFI:SET #3319S3\n" + record + "\rSYST:ERR?\r"), "0,No error\n\r");
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI:GET? \"G3\"\r"), record + "\n\r");
    // "#16" covers "S3\nabc", which is a valid block but not a valid record, so the text is
    // refused.
    EXPECT_EQ(scope.feed("*CLS\r:SYST:COMM:WIFI:SET #16S3\nabc\rSYST:ERR?\r"), "-224,\"Illegal parameter value\"\n\r");
    EXPECT_EQ(scope.feed(":SYST:COMM:WIFI:GET? \"G3\"\r"), record + "\n\r");
    EXPECT_TRUE(scope.unknownCommands().empty());
}

TEST(SimDatabase, CaptureRecordIsOneFullBlock) {
    SimInstrument scope;
    std::string reply = scope.feed("TRAC? INT1\r");
    // The header is "#", one digit for the count's length, then "100000". That is 8 bytes,
    // followed by the 100000 data bytes and the terminator.
    ASSERT_EQ(reply.size(), 8u + 100000u + 2u);
    EXPECT_EQ(reply.substr(0, 8), "#6100000");
    EXPECT_EQ(reply.substr(reply.size() - 2), "\n\r");
}

// A setup whose decimation no display takes (1.76e16, NaN, below 1): the
// instrument shows the whole record (ratio 20) and answers its trace requests.
TEST_F(DatabaseOverTcp, UnusableDecimationShowsTheWholeRecord) {
    struct Case {
        float decimation;
        int ratio;
    } cases[] = {{1.76e16f, 20}, {std::nanf(""), 20}, {0.5f, 20}, {-3.0f, 20}, {4.0f, 4}, {1.0f, 1}};
    for (const Case& c : cases) {
        InstrumentDatabase mine = scope.database();
        mine.decimation = c.decimation;
        // Each pass sends a whole block, so only the decimation differs from the current setup.
        std::vector<uint8_t> block = EncodeDatabaseBlock(mine);
        ASSERT_TRUE(client.send("SYST:SET #3572" + std::string(block.begin(), block.end()) + "\r*OPC?\r"));
        EXPECT_EQ(client.readReply(), "1\n\r");
        EXPECT_EQ(SimTraceSettingsOf(scope.settings()).zoomRatio, c.ratio) << c.decimation;
        // Fed over the USB link without the TCP client, the trace request still has to get an
        // answer.
        EXPECT_FALSE(scope.feed("ZC:HTTP?\r", SimLink::Usb).empty()) << c.decimation;
    }
}

// Every setting command at the simulated instrument, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>

#include "link/ProgAveugle.h"
#include "sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {

// One setting call and its wire image: name labels failures, send issues the call on the given
// session, and text holds the exact bytes, with each command ending in a carriage return.
struct CommandCase {
    const char* name;
    std::function<ViStatus(ViSession)> send;
    const char* text;  // the bytes written
};

// The commands of one text, as the instrument's log holds them.
std::vector<std::string> Commands(const std::string& text) {
    // Splits at each carriage return and drops empty pieces. For example ":INIT:CONT:NAME
    // LINE,ON\r:TRIG:ATRIG ON\r" gives two commands. Text after the last carriage return is never
    // pushed, so every case text ends with one.
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == '\r') {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

const std::vector<CommandCase>& Cases() {
    // Built once on first use, and each lambda takes the session as a parameter. Arguments are
    // table indexes where the output differs: MoyennageAcquisition 4 gives a count of 16, and
    // TimeBase 2 gives the third entry of the seconds-per-division list.
    static const std::vector<CommandCase> cases = {
        {"AcquisitionMinMax 0", [](ViSession s) { return AcquisitionMinMax(s, 0); }, ":AVER:TYPE NORM\r"},
        {"AcquisitionMinMax 1", [](ViSession s) { return AcquisitionMinMax(s, 1); }, ":AVER:TYPE ENV\r"},
        {"MoyennageAcquisition", [](ViSession s) { return MoyennageAcquisition(s, 4); }, ":AVER:COUN 16\r"},
        {"ModeAffEnveloppe 1", [](ViSession s) { return ModeAffEnveloppe(s, 1); }, ":DISP:TRAC:MODE NORM\r"},
        {"ModeAffEnveloppe 2", [](ViSession s) { return ModeAffEnveloppe(s, 2); }, ":DISP:TRAC:MODE ENV\r"},
        {"BwLimitChx", [](ViSession s) { return BwLimitChx(s, 1, 2); }, ":BAND2 1.5Mhz\r"},
        {"BwLimitChx none", [](ViSession s) { return BwLimitChx(s, 0, 0); }, ":BAND1 0\r"},
        {"CouplChx", [](ViSession s) { return CouplChx(s, 0, 2); }, ":INP1:COUP GROUND\r"},
        {"DecadChx microvolts", [](ViSession s) { return DecadChx(s, 1, -0.000004); }, ":VOLT2:RANG:OFFS -0.000004\r"},
        {"DecadChx volts", [](ViSession s) { return DecadChx(s, 0, 1.25); }, ":VOLT1:RANG:OFFS 1.25\r"},
        {"SensibAffVx", [](ViSession s) { return SensibAffVx(s, 1, 14); }, ":ZC:VOLT2:RANG:PTP 14\r"},
        {"SondeVx", [](ViSession s) { return SondeVx(s, 0, 10.0); }, ":DISP:TRAC:Y:PDIV1 10\r"},
        {"ValidChx", [](ViSession s) { return ValidChx(s, 1, 1); }, ":DISP:TRAC:STAT2 1\r"},
        {"ReferenceChx", [](ViSession s) { return ReferenceChx(s, 0, 1); }, ":DISP:TRAC:REF1:STAT 1\r"},
        {"TimeBase 2", [](ViSession s) { return TimeBase(s, 2); }, ":DISP:TRAC:X:PDIV 5E-9\r"},
        {"TimeBase 15", [](ViSession s) { return TimeBase(s, 15); }, ":DISP:TRAC:X:PDIV 0.1E-3\r"},
        {"TimeBase 34", [](ViSession s) { return TimeBase(s, 34); }, ":DISP:TRAC:X:PDIV 200\r"},
        {"ZoomH", [](ViSession s) { return ZoomH(s, 1200, 2.5f); }, ":DISP:TRAC:ZOOM:H 1200,2.5\r"},
        {"ZoomH whole", [](ViSession s) { return ZoomH(s, 0, 20.0f); }, ":DISP:TRAC:ZOOM:H 0,20\r"},
        {"RunAfterDelay nanoseconds", [](ViSession s) { return RunAfterDelay(s, -5e-8); },
         ":SWE:OFFS:TIME -0.00000005\r"},
        {"RunStop stop", [](ViSession s) { return RunStop(s, 1); }, ":TRIG:RUN:STAT 0\r"},
        {"RunStop run", [](ViSession s) { return RunStop(s, 0); }, ":TRIG:RUN:STAT 1\r"},
        {"ModeTrig auto line", [](ViSession s) { return ModeTrig(s, 0, 5); },
         ":INIT:CONT:NAME LINE,ON\r:TRIG:ATRIG ON\r"},
        {"ModeTrig triggered edge", [](ViSession s) { return ModeTrig(s, 1, 0); },
         ":INIT:CONT:NAME EDGE,ON\r:TRIG:ATRIG OFF\r"},
        {"ModeTrig single pulse", [](ViSession s) { return ModeTrig(s, 2, 1); }, ":INIT:NAME PUL\r"},
        {"TrigSource", [](ViSession s) { return TrigSource(s, 1); }, ":TRIG:SOUR INT2\r"},
        {"TrigSource none", [](ViSession s) { return TrigSource(s, 2); }, ":TRIG:SOUR NONE\r"},
        {"TrigSlopeChx", [](ViSession s) { return TrigSlopeChx(s, 1); }, ":TRIG:SLOP NEG\r"},
        {"TrigCoup AC", [](ViSession s) { return TrigCoup(s, 0); }, ":TRIG:COUP AC\r"},
        {"TrigCoup DC", [](ViSession s) { return TrigCoup(s, 1); }, ":TRIG:COUP DC\r"},
        {"TrigCoup HPAS", [](ViSession s) { return TrigCoup(s, 2); }, ":TRIG:FILT:HPAS ON\r"},
        {"TrigCoup LPAS", [](ViSession s) { return TrigCoup(s, 3); }, ":TRIG:FILT:LPAS ON\r"},
        {"TrigLevelChx", [](ViSession s) { return TrigLevelChx(s, -0.0125); }, ":TRIG:LEV -0.0125\r"},
        {"TrigNoise", [](ViSession s) { return TrigNoise(s, 4); }, ":TRIG:HYST 12\r"},
        {"MesuresAutomatiques", [](ViSession s) { return MesuresAutomatiques(s, 1); }, ":MEAS:AUTO 1\r"},
        {"MesureReferenceChx", [](ViSession s) { return MesureReferenceChx(s, 1); }, ":DISP:CURS:REF INT2\r"},
        {"PositionCurseur", [](ViSession s) { return PositionCurseur(s, 100, 49000); },
         ":DISP:CURS:TIME1:POS 100\r:DISP:CURS:TIME2:POS 49000\r"},
        {"DemandeEchantFFT 7", [](ViSession s) { return DemandeEchantFFT(s, 7); }, ":ZC:FFT 1\r"},
        {"DemandeEchantFFT 0", [](ViSession s) { return DemandeEchantFFT(s, 0); }, ":ZC:FFT 0\r"},
        {"ConfigUsine", [](ViSession s) { return ConfigUsine(s); }, "*RST\r"},
        {"WifiActive", [](ViSession s) { return WifiActive(s, 1); }, ":SYST:COMM:WIFI 1\r"},
        {"AdresseIP", [](ViSession s) { return AdresseIP(s, "192.168.001.042"); },
         ":SYST:COMM:SOCK:ADDR \"192.168.001.042\"\r"},
        {"MasqueReseau", [](ViSession s) { return MasqueReseau(s, "255.255.000.000"); },
         ":SYST:COMM:SOCK:MASK \"255.255.000.000\"\r"},
        {"PasserelleReseau", [](ViSession s) { return PasserelleReseau(s, "192.168.001.001"); },
         ":SYST:COMM:SOCK:GATE \"192.168.001.001\"\r"},
        {"MasqueIP", [](ViSession s) { return MasqueIP(s, "255.000.000.000"); },
         ":SYST:COMM:SOCK:MASK \"255.000.000.000\"\r"},
        {"ResetSystem", [](ViSession s) { return ResetSystem(s); }, ":SYST:RESET\r"},
    };
    return cases;
}

}  // namespace

TEST_F(LinkAtSim, EverySettingCommandWritesItsText) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_GE(Connect(), 0);
    // Each case starts from an empty log, so whatever is found afterwards came from that one call
    // alone.
    for (const auto& c : Cases()) {
        scope->clearLog();
        const ViStatus status = c.send(session);
        EXPECT_GE(status, 0) << c.name;
        const auto expected = Commands(c.text);
        // Commands arrive asynchronously, so the test waits for the last expected one before
        // comparing; ASSERT ends the loop if it never comes, so later cases are not checked
        // against a stale log.
        ASSERT_TRUE(scope->waitForCommand(expected.back(), testsupport::kMustCome)) << c.name;
        EXPECT_EQ(Received(), expected) << c.name;
        // Byte for byte as it went on the wire: nothing before, nothing after.
        EXPECT_EQ(scope->rawReceived(SimLink::Tcp), c.text) << c.name;
    }
}

// Every word of the keyword tables, as the instrument must receive it.
TEST_F(LinkAtSim, EveryKeywordOfTheTablesGoesOutAsWritten) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_GE(Connect(), 0);
    struct Row {
        std::function<ViStatus(ViSession)> send;
        std::string bytes;
    };
    std::vector<Row> rows;
    // The index is the TimeBase argument: index 10 gives "2E-6", which is 2 µs per division. There
    // are 35 entries, so 0 to 34 are valid; 35 is used below as the first value that is refused.
    static const char* const kSecondsPerDivision[35] = {
        "1E-9",   "2E-9",   "5E-9",   "10E-9",  "20E-9",  "50E-9",  "0.1E-6", "0.2E-6", "0.5E-6",
        "1E-6",   "2E-6",   "5E-6",   "10E-6",  "20E-6",  "50E-6",  "0.1E-3", "0.2E-3", "0.5E-3",
        "1E-3",   "2E-3",   "5E-3",   "10E-3",  "20E-3",  "50E-3",  "100E-3", "200E-3", "500E-3",
        "1",      "2",      "5",      "10",     "20",     "50",     "100",    "200"};
    for (int i = 0; i < 35; ++i)
        rows.push_back({[i](ViSession s) { return TimeBase(s, i); },
                        std::string(":DISP:TRAC:X:PDIV ") + kSecondsPerDivision[i] + "\r"});
    static const char* const kTypes[6] = {"EDGE", "PUL", "DEL", "EVEN", "TV", "LINE"};
    // Three rows per trigger type: mode 0 adds ATRIG ON, mode 1 adds ATRIG OFF, and mode 2 sends
    // the single :INIT:NAME command with no ATRIG. Type 6 is refused in the test below.
    for (int type = 0; type < 6; ++type) {
        rows.push_back({[type](ViSession s) { return ModeTrig(s, 0, type); },
                        std::string(":INIT:CONT:NAME ") + kTypes[type] + ",ON\r:TRIG:ATRIG ON\r"});
        rows.push_back({[type](ViSession s) { return ModeTrig(s, 1, type); },
                        std::string(":INIT:CONT:NAME ") + kTypes[type] + ",ON\r:TRIG:ATRIG OFF\r"});
        rows.push_back({[type](ViSession s) { return ModeTrig(s, 2, type); },
                        std::string(":INIT:NAME ") + kTypes[type] + "\r"});
    }
    static const char* const kCouplings[3] = {"AC", "DC", "GROUND"};
    // The expected strings are compared byte for byte, including the case of each unit exactly as
    // written here.
    static const char* const kBandwidths[4] = {"0", "15MHz", "1.5Mhz", "5kHz"};
    for (int ch = 0; ch < 2; ++ch) {
        // Channel arguments 0 and 1 appear as 1 and 2 in the keywords.
        const std::string n = std::to_string(ch + 1);
        for (int k = 0; k < 3; ++k)
            rows.push_back({[ch, k](ViSession s) { return CouplChx(s, ch, k); },
                            ":INP" + n + ":COUP " + kCouplings[k] + "\r"});
        for (int k = 0; k < 4; ++k)
            rows.push_back({[ch, k](ViSession s) { return BwLimitChx(s, ch, k); },
                            ":BAND" + n + " " + kBandwidths[k] + "\r"});
        rows.push_back({[ch](ViSession s) { return MesureReferenceChx(s, ch); }, ":DISP:CURS:REF INT" + n + "\r"});
    }
    // The index maps to the count: 0 gives "0", and 4 gives "16", the same as the single case
    // above.
    static const char* const kCounts[5] = {"0", "2", "4", "8", "16"};
    for (int k = 0; k < 5; ++k)
        rows.push_back({[k](ViSession s) { return MoyennageAcquisition(s, k); },
                        std::string(":AVER:COUN ") + kCounts[k] + "\r"});
    // These single rows cover the table entries that the case list does not send: the first
    // source, positive slope, zero hysteresis, and the off values.
    rows.push_back({[](ViSession s) { return TrigSource(s, 0); }, ":TRIG:SOUR INT1\r"});
    rows.push_back({[](ViSession s) { return TrigSlopeChx(s, 0); }, ":TRIG:SLOP POS\r"});
    rows.push_back({[](ViSession s) { return TrigNoise(s, 0); }, ":TRIG:HYST 0\r"});
    rows.push_back({[](ViSession s) { return WifiActive(s, 0); }, ":SYST:COMM:WIFI 0\r"});
    rows.push_back({[](ViSession s) { return ValidChx(s, 0, 0); }, ":DISP:TRAC:STAT1 0\r"});
    rows.push_back({[](ViSession s) { return ReferenceChx(s, 1, 0); }, ":DISP:TRAC:REF2:STAT 0\r"});
    for (const Row& r : rows) {
        scope->clearLog();
        EXPECT_GE(r.send(session), 0) << r.bytes;
        const auto expected = Commands(r.bytes);
        ASSERT_TRUE(scope->waitForCommand(expected.back(), testsupport::kMustCome)) << r.bytes;
        // Only the raw bytes are compared here; the split form is used only to know which command
        // to wait for.
        EXPECT_EQ(scope->rawReceived(SimLink::Tcp), r.bytes);
    }
    // Checked once after all rows, so a keyword the simulator does not recognize fails this test
    // here and not only in TearDown.
    EXPECT_TRUE(scope->unknownCommands().empty());
}

TEST_F(LinkAtSim, RunStopPausesHalfASecond) {
    StartInstrument(Model(SimModel::ZRN30));
    ASSERT_GE(Connect(), 0);
    const auto start = std::chrono::steady_clock::now();
    RunStop(session, 1);
    // The 490 ms bound leaves 10 ms below half a second to allow for clock granularity; only the
    // lower bound is checked.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(490));
}

// Arguments outside their tables send nothing.
TEST_F(LinkAtSim, OutOfTableArgumentsSendNothing) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_GE(Connect(), 0);
    scope->clearLog();
    // Each call passes an argument just outside its table or a value that cannot be sent: a NaN
    // offset, an empty mask, and an address with a quote and a carriage return, which would end
    // the quoted field and start a second command.
    const std::vector<std::function<ViStatus()>> refused = {
        [] { return ModeTrig(session, 3, 0); },
        [] { return ModeTrig(session, 0, 6); },
        [] { return TrigCoup(session, 4); },
        [] { return TrigCoup(session, -1); },
        [] { return TimeBase(session, 35); },
        [] { return BwLimitChx(session, 2, 0); },
        [] { return CouplChx(session, 0, 3); },
        [] { return MoyennageAcquisition(session, 5); },
        [] { return ModeAffEnveloppe(session, 0); },
        [] { return SensibAffVx(session, 0, 15); },
        [] { return TrigSource(session, 3); },
        [] { return DecadChx(session, 0, std::numeric_limits<double>::quiet_NaN()); },
        [] { return AdresseIP(session, "1.2.3.4\"\r*RST"); },
        [] { return MasqueReseau(session, ""); },
    };
    for (const auto& call : refused) EXPECT_EQ(call(), kCommandRefused);
    // A marker command shows that nothing came before it.
    ConfigUsine(session);
    // The log was cleared before the refused calls, so a log holding only "*RST" shows that none
    // of them wrote anything.
    ASSERT_TRUE(scope->waitForCommand("*RST", testsupport::kMustCome));
    EXPECT_EQ(Received(), std::vector<std::string>{"*RST"});
}

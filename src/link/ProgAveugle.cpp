// Instrument commands: settings, queries, autosets, self-test and waits.
#include "link/ProgAveugle.h"
#include "core/NameCase.h"
#include "link/LinkPauses.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/EditionProfile.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgramHooks.h"
#include "link/communication.h"
#include "platform/sys/utility.h"

// Indexed by the requested time-base index, 0 to 23, in SpectrumTimeBaseAfterAutoset. The entry
// read becomes the new time-base index when an autoset ends with the spectrum view open. Every
// entry lies within kSecondsPerDivision.
const uint16_t TableBaseDeTempsFFT[24] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16,
                                          15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 0};
// Indexed by a channel's sensitivity, 0 to 15, in SetSpectrumOffset. The entry read becomes that
// channel's spectrum offset in `data`.
const int16_t TableDecadrageFFT[16] = {110, 88, 88, 66, 44, 44, 22, 0, 0, -22, -44, -44, -66, -88, -88, -110};

namespace {

const char* const kCoupling[] = {"AC", "DC", "GROUND"};
// Index 0 through 3 selects the text sent after ":BANDn".
const char* const kBandwidth[] = {"0", "15MHz", "1.5Mhz", "5kHz"};
// Index is the time-base index that TimeBase and `data.timeBaseIndex` use. TimeBase checks it
// against all 35 entries, 0 to 34.
const char* const kSecondsPerDivision[] = {
    "1E-9",   "2E-9",   "5E-9",   "10E-9",  "20E-9",  "50E-9",  "0.1E-6", "0.2E-6", "0.5E-6", "1E-6",  "2E-6",  "5E-6",
    "10E-6",  "20E-6",  "50E-6",  "0.1E-3", "0.2E-3", "0.5E-3", "1E-3",   "2E-3",   "5E-3",   "10E-3", "20E-3", "50E-3",
    "100E-3", "200E-3", "500E-3", "1",      "2",      "5",      "10",     "20",     "50",     "100",   "200"};
// Index 0 is auto trigger on and 1 is off. ModeTrig uses the continuous modes 0 and 1 directly as
// this index.
const char* const kAutoTrigger[] = {"TRIG:ATRIG ON", "TRIG:ATRIG OFF"};
// kContinuousType and kSingleType have six entries each, in the same order. ModeTrig checks
// triggerType against this table only and then indexes either table with it.
const char* const kContinuousType[] = {"INIT:CONT:NAME EDGE,ON", "INIT:CONT:NAME PUL,ON", "INIT:CONT:NAME DEL,ON",
                                       "INIT:CONT:NAME EVEN,ON", "INIT:CONT:NAME TV,ON",  "INIT:CONT:NAME LINE,ON"};
const char* const kSingleType[] = {"INIT:NAME EDGE", "INIT:NAME PUL", "INIT:NAME DEL",
                                   "INIT:NAME EVEN", "INIT:NAME TV",  "INIT:NAME LINE"};
const char* const kTriggerSource[] = {"INT1", "INT2", "NONE"};
const char* const kSlope[] = {"POS", "NEG"};
const char* const kAcquisitionType[] = {"NORM", "ENV"};
const char* const kAveraging[] = {"0", "2", "4", "8", "16"};
// Each entry is a whole command, with its leading colon and closing carriage return. TrigCoup
// sends it as it stands. Index 1 is DC coupling, which Autoset relies on.
const char* const kTriggerCoupling[] = {":TRIG:COUP AC\r", ":TRIG:COUP DC\r", ":TRIG:FILT:HPAS ON\r",
                                        ":TRIG:FILT:LPAS ON\r"};

// N is deduced from the array itself, so each table's own size bounds the index. Negative indexes
// fail too.
template <size_t N>
bool InTable(const char* const (&)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N;
}
// Channels are 0-based here. ChannelText turns 0 into "1" and 1 into "2" for the command text.
bool ValidChannel(int channel) {
    return channel == 0 || channel == 1;
}

// When no hook is installed, the spectrum view counts as closed.
bool SpectrumViewOpen() {
    const auto& h = Hooks().spectrumViewOpen;
    return h && h();
}
// When no hook is installed, no reference slot holds a trace, so the refWanted flags become 0.
bool ReferenceHoldsTrace(int slot) {
    const auto& h = Hooks().referenceHoldsTrace;
    return h && h(slot);
}
// When no hook is installed, nothing is cleared.
void ClearReference(int slot) {
    if (const auto& h = Hooks().clearReference) h(slot);
}

ViStatus Send(ViSession s, const std::string& text) {
    return LinkWrite(s, text);
}

// Puts the session's time-out back to its resting 3000 ms on every path.
class RestingTimeout {
public:
    explicit RestingTimeout(ViSession s) : s_(s) {}
    // Runs on every exit from the scope. Callers can raise the time-out for a long wait and then
    // return anywhere without leaving it raised.
    ~RestingTimeout() { viSetAttribute(s_, VI_ATTR_TMO_VALUE, 3000); }
    RestingTimeout(const RestingTimeout&) = delete;
    RestingTimeout& operator=(const RestingTimeout&) = delete;

private:
    ViSession s_;
};

struct Reply {
    ViStatus status = VI_SUCCESS;
    ViUInt32 count = 0;
    std::string bytes;
};

// Reads at most maxBytes bytes into `bytes`. `count` is clamped to maxBytes, so `bytes` never
// claims more than the buffer holds. The status returned is the one ReadRestOfReply gives back,
// not the one from the first viRead.
Reply ReadReply(ViSession s, size_t maxBytes) {
    Reply r;
    std::string buffer(maxBytes, '\0');
    r.status = viRead(s, reinterpret_cast<ViBuf>(buffer.data()), static_cast<ViUInt32>(maxBytes), &r.count);
    if (r.count > maxBytes) r.count = static_cast<ViUInt32>(maxBytes);
    r.bytes.assign(buffer.data(), r.count);
    // A longer reply is read to its terminator all the same.
    r.status = ReadRestOfReply(s, r.status);
    return r;
}

// Skips blanks and tabs and one leading '+', which from_chars would refuse. Text after the number
// is ignored, so "  +2.5E-3\r\n" gives 0.0025. Infinities, NaN, out-of-range values and text
// without a number leave *value unchanged and give false.
bool ParseNumber(const std::string& text, double* value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (res.ec != std::errc() || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Same leading rules as ParseNumber: "12,3" gives 12 and "abc" gives false with *value unchanged.
// A value beyond long long's range also fails.
bool ParseInteger(const std::string& text, long long* value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    long long v = 0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (res.ec != std::errc()) return false;
    *value = v;
    return true;
}

// Needs size of at least 1. Copies at most size - 1 bytes and always ends with a NUL, so with size
// 4, "ABCDE" becomes "ABC".
void CopyText(char* dst, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

// A reply that is not a dotted address (silence, blanks, garbage) leaves the
// known value in place: a non-address must never reach the database, the
// instrument or the ".CFG".
ViStatus DottedQuery(ViSession s, const char* command, char out[16]) {
    Send(s, command);
    linkui::Delay(0.001);
    const Reply r = ReadReply(s, 512);
    if (r.count == 0) return r.status < 0 ? r.status : kNoReply;
    const std::string text = CutReply(r.bytes.data(), r.bytes.size());
    if (!AcceptDottedText(text)) return kNoReply;
    CopyText(out, 16, text);
    return r.status;
}

std::string ChannelText(int channel) {
    return std::to_string(channel + 1);
}

}  // namespace

// Rounds to 12 significant digits, then writes the result in plain decimal without an exponent.
// For example, 0.1 + 0.2 (0.30000000000000004) gives "0.3", and 1E-9 gives "0.000000001".
// Non-finite values give "0". Values that round to zero, including -0.0, also give "0".
std::string FormatInstrumentNumber(double value) {
    if (!std::isfinite(value)) return "0";
    char general[64];
    auto r = std::to_chars(general, general + sizeof general, value, std::chars_format::general, 12);
    double rounded = 0;
    std::from_chars(general, r.ptr, rounded);
    if (rounded == 0) return "0";
    char fixed[400];
    // 400 bytes can hold the fixed-point digits of any finite double.
    r = std::to_chars(fixed, fixed + sizeof fixed, rounded, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::string(general, r.ptr);
    return std::string(fixed, r.ptr);
}

// Drops the last two bytes, which are taken to be the reply's terminator pair, then stops at the
// first NUL. So "1.5\r\n" (count 5) gives "1.5", and a count of 2 or less gives an empty string.
std::string CutReply(const char* reply, size_t count) {
    if (!reply || count <= 2) return std::string();
    std::string text(reply, count - 2);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

bool AcceptDottedText(const std::string& text) {
    // The size includes the NUL that c_str() adds, so that AdresseIPValide finds its terminator
    // within the field.
    return AdresseIPValide(text.c_str(), text.size() + 1);
}

// Skips blanks and an optional "0x" or "0X", then reads hexadecimal digits. Text after them is
// ignored. The result keeps only the low 31 bits, so it is never negative: "0x333F\r\n" gives
// 0x333F.
bool ParseSelfTestAnswer(const std::string& text, int* value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) i += 2;
    unsigned long long v = 0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), v, 16);
    if (res.ec != std::errc()) return false;
    *value = static_cast<int>(v & 0x7FFFFFFF);
    return true;
}

// ---- Settings -------------------------------------------------------------
ViStatus AcquisitionMinMax(ViSession s, int type) {
    // type 0 is normal acquisition and 1 is envelope. Anything else is refused and nothing is
    // sent.
    if (!InTable(kAcquisitionType, type)) return kCommandRefused;
    return Send(s, std::string(":AVER:TYPE ") + kAcquisitionType[type] + "\r");
}

ViStatus MoyennageAcquisition(ViSession s, int averagingIndex) {
    // averagingIndex 0 to 4 selects the average count sent, from "0" up to "16".
    if (!InTable(kAveraging, averagingIndex)) return kCommandRefused;
    return Send(s, std::string(":AVER:COUN ") + kAveraging[averagingIndex] + "\r");
}

ViStatus ModeAffEnveloppe(ViSession s, int mode) {
    // mode is 1-based here: 1 sends NORM and 2 sends ENV. Mode 0 is refused.
    if (!InTable(kAcquisitionType, mode - 1)) return kCommandRefused;
    return Send(s, std::string(":DISP:TRAC:MODE ") + kAcquisitionType[mode - 1] + "\r");
}

ViStatus BwLimitChx(ViSession s, int channel, int bandwidthIndex) {
    if (!ValidChannel(channel) || !InTable(kBandwidth, bandwidthIndex)) return kCommandRefused;
    return Send(s, ":BAND" + ChannelText(channel) + " " + kBandwidth[bandwidthIndex] + "\r");
}

ViStatus CouplChx(ViSession s, int channel, int couplingIndex) {
    if (!ValidChannel(channel) || !InTable(kCoupling, couplingIndex)) return kCommandRefused;
    return Send(s, ":INP" + ChannelText(channel) + ":COUP " + kCoupling[couplingIndex] + "\r");
}

ViStatus DecadChx(ViSession s, int channel, double offset) {
    if (!ValidChannel(channel) || !std::isfinite(offset)) return kCommandRefused;
    return Send(s, ":VOLT" + ChannelText(channel) + ":RANG:OFFS " + FormatInstrumentNumber(offset) + "\r");
}

ViStatus SensibAffVx(ViSession s, int channel, int sensitivityIndex) {
    // The index, 0 to 14, is sent as the number itself, not looked up in a table.
    if (!ValidChannel(channel) || sensitivityIndex < 0 || sensitivityIndex > 14) return kCommandRefused;
    return Send(s, ":ZC:VOLT" + ChannelText(channel) + ":RANG:PTP " + std::to_string(sensitivityIndex) + "\r");
}

ViStatus SondeVx(ViSession s, int channel, double probe) {
    if (!ValidChannel(channel) || !std::isfinite(probe)) return kCommandRefused;
    return Send(s, ":DISP:TRAC:Y:PDIV" + ChannelText(channel) + " " + FormatInstrumentNumber(probe) + "\r");
}

ViStatus ValidChx(ViSession s, int channel, int shown) {
    if (!ValidChannel(channel)) return kCommandRefused;
    return Send(s, ":DISP:TRAC:STAT" + ChannelText(channel) + " " + std::to_string(shown) + "\r");
}

ViStatus ReferenceChx(ViSession s, int channel, int on) {
    if (!ValidChannel(channel)) return kCommandRefused;
    return Send(s, ":DISP:TRAC:REF" + ChannelText(channel) + ":STAT " + std::to_string(on) + "\r");
}

ViStatus TimeBase(ViSession s, int timeBaseIndex) {
    if (!InTable(kSecondsPerDivision, timeBaseIndex)) return kCommandRefused;
    return Send(s, std::string(":DISP:TRAC:X:PDIV ") + kSecondsPerDivision[timeBaseIndex] + "\r");
}

// firstSample goes out unchecked.
ViStatus ZoomH(ViSession s, int firstSample, float ratio) {
    if (!std::isfinite(ratio)) return kCommandRefused;
    // A float carries about seven digits; more would only show its binary noise.
    char general[32];
    // For example, 0.1f is 0.100000001490116… as a double and goes out as "0.1".
    auto r = std::to_chars(general, general + sizeof general, ratio, std::chars_format::general, 7);
    double rounded = 0;
    std::from_chars(general, r.ptr, rounded);
    return Send(s, ":DISP:TRAC:ZOOM:H " + std::to_string(firstSample) + "," + FormatInstrumentNumber(rounded) + "\r");
}

ViStatus RunAfterDelay(ViSession s, double seconds) {
    if (!std::isfinite(seconds)) return kCommandRefused;
    return Send(s, ":SWE:OFFS:TIME " + FormatInstrumentNumber(seconds) + "\r");
}

// A non-zero `stop` sends state 0 and zero sends state 1. The runStop pause follows even when the
// write failed, so two run or stop commands in a row stay spaced apart. The write status is
// returned.
ViStatus RunStop(ViSession s, int stop) {
    const ViStatus st = Send(s, std::string(":TRIG:RUN:STAT ") + (stop ? "0" : "1") + "\r");
    linkui::Delay(Pauses().runStop);
    return st;
}

ViStatus ModeTrig(ViSession s, int mode, int triggerType) {
    // Modes 0 and 1 are continuous, with auto trigger on or off. Mode 2 is single. Mode 1 with
    // type 0 sends ":INIT:CONT:NAME EDGE,ON\r:TRIG:ATRIG OFF\r" in one write.
    if (mode < 0 || mode > 2 || !InTable(kContinuousType, triggerType)) return kCommandRefused;
    if (mode == 2) return Send(s, std::string(":") + kSingleType[triggerType] + "\r");
    return Send(s, std::string(":") + kContinuousType[triggerType] + "\r:" + kAutoTrigger[mode] + "\r");
}

ViStatus TrigSource(ViSession s, int source) {
    if (!InTable(kTriggerSource, source)) return kCommandRefused;
    return Send(s, std::string(":TRIG:SOUR ") + kTriggerSource[source] + "\r");
}

ViStatus TrigSlopeChx(ViSession s, int slope) {
    if (!InTable(kSlope, slope)) return kCommandRefused;
    return Send(s, std::string(":TRIG:SLOP ") + kSlope[slope] + "\r");
}

ViStatus TrigCoup(ViSession s, int coupling) {
    if (!InTable(kTriggerCoupling, coupling)) return kCommandRefused;
    return Send(s, kTriggerCoupling[coupling]);
}

ViStatus TrigLevelChx(ViSession s, double level) {
    if (!std::isfinite(level)) return kCommandRefused;
    return Send(s, ":TRIG:LEV " + FormatInstrumentNumber(level) + "\r");
}

ViStatus TrigNoise(ViSession s, int n) {
    // The product is formed in long long, so no int value can overflow it: n = 2 sends 6.
    return Send(s, ":TRIG:HYST " + std::to_string(3LL * n) + "\r");
}

ViStatus MesuresAutomatiques(ViSession s, int on) {
    return Send(s, ":MEAS:AUTO " + std::to_string(on) + "\r");
}

ViStatus MesureReferenceChx(ViSession s, int channel) {
    if (!ValidChannel(channel)) return kCommandRefused;
    return Send(s, ":DISP:CURS:REF INT" + ChannelText(channel) + "\r");
}

// Both cursor commands go in one write. Neither position is checked.
ViStatus PositionCurseur(ViSession s, int cursor1, int cursor2) {
    return Send(s, ":DISP:CURS:TIME1:POS " + std::to_string(cursor1) + "\r:DISP:CURS:TIME2:POS " +
                       std::to_string(cursor2) + "\r");
}

ViStatus DemandeEchantFFT(ViSession s, int on) {
    return Send(s, std::string(":ZC:FFT ") + (on ? "1" : "0") + "\r");
}

ViStatus ConfigUsine(ViSession s) {
    return Send(s, "*RST\r");
}

ViStatus ResetSystem(ViSession s) {
    return Send(s, ":SYST:RESET\r");
}

ViStatus WifiActive(ViSession s, int on) {
    return Send(s, ":SYST:COMM:WIFI " + std::to_string(on) + "\r");
}

namespace {
// A network text goes inside double quotes: only digits and dots may travel,
// so that no outside text can close the quotes and add a command.
bool SafeNetworkText(const char* text) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    if (n == 0 || n > 15) return false;
    for (size_t i = 0; i < n; ++i)
        if (!(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == ' ')) return false;
    return true;
}
ViStatus NetworkCommand(ViSession s, const char* head, const char* text) {
    if (!SafeNetworkText(text)) return kCommandRefused;
    return Send(s, std::string(head) + " \"" + text + "\"\r");
}
}  // namespace

ViStatus AdresseIP(ViSession s, const char* address) {
    return NetworkCommand(s, ":SYST:COMM:SOCK:ADDR", address);
}
ViStatus MasqueReseau(ViSession s, const char* mask) {
    return NetworkCommand(s, ":SYST:COMM:SOCK:MASK", mask);
}
ViStatus PasserelleReseau(ViSession s, const char* gateway) {
    return NetworkCommand(s, ":SYST:COMM:SOCK:GATE", gateway);
}
// Same as MasqueReseau.
ViStatus MasqueIP(ViSession s, const char* mask) {
    return MasqueReseau(s, mask);
}

// ---- Queries --------------------------------------------------------------
ViStatus GetAdresseIP(ViSession s, char address[16]) {
    return DottedQuery(s, ":SYST:COMM:SOCK:ADDR?\r", address);
}
ViStatus GetMasqueReseau(ViSession s, char mask[16]) {
    return DottedQuery(s, ":SYST:COMM:SOCK:MASK?\r", mask);
}
ViStatus GetPasserelleReseau(ViSession s, char gateway[16]) {
    return DottedQuery(s, ":SYST:COMM:SOCK:GATE?\r", gateway);
}

// After a 0.3 s wait, reads up to 50 bytes. Fewer than 2 bytes leaves `mac` unchanged. Otherwise
// the cut reply is kept to its first 17 characters, the length of a colon-separated MAC text, and
// turned to upper case. It always ends with a NUL within the 18 bytes.
ViStatus GetMacAdresse(ViSession s, char mac[18]) {
    Send(s, ":ZC:CAL:MAC?\r");
    linkui::Delay(0.3);
    const Reply r = ReadReply(s, 50);
    if (r.count < 2) return r.status < 0 ? r.status : kNoReply;
    std::string text = CutReply(r.bytes.data(), r.bytes.size());
    if (text.size() > 17) text.resize(17);
    text = AsciiUpperText(text);
    CopyText(mac, 18, text);
    return r.status;
}

// *optionBits is written only when the reply starts with an integer. A null pointer is allowed.
ViStatus GetConfigHard(ViSession s, int* optionBits) {
    Send(s, ":ZC:CAL:HARD?\r");
    linkui::Delay(0.001);
    const Reply r = ReadReply(s, 512);
    if (r.count == 0) return r.status < 0 ? r.status : kNoReply;
    long long v = 0;
    if (!ParseInteger(CutReply(r.bytes.data(), r.bytes.size()), &v)) return kNoReply;
    if (optionBits) *optionBits = static_cast<int>(v);
    return r.status;
}

// Expects "seconds,count". More than 4 bytes must come, otherwise the outputs are untouched.
// "7200,15\r\n" gives 2 hours and a count of 15, because ParseInteger stops at the carriage
// return. Either pointer may be null.
ViStatus LectureInfoSysteme(ViSession s, double* hours, int* count) {
    Send(s, "ZC:CAL:INFOS?\r");
    const Reply r = ReadReply(s, 50);
    if (r.count <= 4) return r.status < 0 ? r.status : kNoReply;
    const size_t comma = r.bytes.find(',');
    double seconds = 0;
    long long n = 0;
    if (comma == std::string::npos || !ParseNumber(r.bytes.substr(0, comma), &seconds) ||
        !ParseInteger(r.bytes.substr(comma + 1), &n))
        return kNoReply;
    if (hours) *hours = seconds / 3600.0;
    if (count) *count = static_cast<int>(n);
    return r.status;
}

ViStatus GetSensibVoie(ViSession s, int channel, char label[4], double* voltsPerDivision) {
    if (!ValidChannel(channel)) return kCommandRefused;
    // The "*opc?" exchange and its 0.2 s wait come first. Its answer is read and dropped, so it
    // cannot pass for the range reply that follows.
    Send(s, "*opc?\r");
    linkui::Delay(0.2);
    ReadReply(s, 20);
    Send(s, ":VOLT" + ChannelText(channel) + ":RANG:PTP?\r");
    Reply r = ReadReply(s, 20);
    double range = 0;
    // The peak-to-peak range is divided by 8, so a range of 8 gives 1 per division. When no number
    // comes, *voltsPerDivision keeps its value.
    if (r.count > 0 && ParseNumber(CutReply(r.bytes.data(), r.bytes.size()), &range) && voltsPerDivision)
        *voltsPerDivision = range / 8.0;
    Send(s, ":DISP:TRAC:Y:LAB" + ChannelText(channel) + "?\r");
    r = ReadReply(s, 20);
    // The label holds at most 3 characters plus its NUL. The status returned is the one from the
    // label read.
    if (r.count > 0 && label) CopyText(label, 4, CutReply(r.bytes.data(), r.bytes.size()));
    return r.status;
}

ViStatus ValeurAutotest(ViSession s, int* failureMask) {
    Send(s, "*WAI\r:SYST:AUTOTEST?\r");
    const Reply r = ReadReply(s, 50);
    // Without a readable answer, every bit of 0x333F counts as passed, so the mask reports no
    // failure.
    int value = 0x333F;
    if (r.status >= 0 && r.count > 0) {
        int parsed = 0;
        if (ParseSelfTestAnswer(r.bytes, &parsed)) value = parsed;
    }
    // The failure mask is the bits of 0x333F that the answer leaves clear. An answer of 0x3337
    // gives 0x0008.
    int mask = ~value & 0x333F;
    // Unless the edition enables the mask for all models, it is reported only for model number 40
    // and is 0 for every other model.
    if (!zrn::Edition().selfTestMaskAllModels && Setup.modelNumber != 40) mask = 0;
    if (failureMask) *failureMask = mask;
    return r.status;
}

// ---- Waits and autosets ---------------------------------------------------
ViStatus LancerAutotest(ViSession s) {
    // The 10 s time-out covers only the wait for the "*OPC?" reply. On return, `resting` puts the
    // time-out back to 3000 ms.
    RestingTimeout resting(s);
    Send(s, ":SYST:AUTOT\r*OPC?\r");
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 10000);
    return ReadReply(s, 10).status;
}

// The "*OPC?" reply is waited for, then 1 s more, before `data` is read back. When that read
// fails, `data` is left untouched. The status returned is the one from the reply read.
ViStatus TrigLevelAuto(ViSession s) {
    Send(s, ":TRIG:LEVEL:AUTO\r*OPC?\r");
    linkui::Delay(0.001);
    const ViStatus st = ReadReply(s, 512).status;
    linkui::Delay(1.0);
    LireConfig();
    return st;
}

namespace {
// Reads a channel's probe coefficient back; false when no number came.
bool ReadProbe(ViSession s, int channel, size_t maxBytes, double* probe) {
    // The existing comment explains why the terminator is stripped. Stripping the trailing NUL
    // also lets a padded reply parse.
    Send(s, ":DISP:TRAC:Y:PDIV" + ChannelText(channel) + "?\r");
    const Reply r = ReadReply(s, maxBytes);
    if (r.count == 0) return false;
    // The reply may come with or without its terminator.
    std::string text = r.bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0')) text.pop_back();
    return ParseNumber(text, probe);
}

// A sensitivity outside 0 to 15 leaves the channel's spectrum offset as it was.
void SetSpectrumOffset(int channel) {
    const int sens = channel == 0 ? data.sensitivityCh1 : data.sensitivityCh2;
    if (sens < 0 || sens >= 16) return;
    (channel == 0 ? data.fftOffsetCh1 : data.fftOffsetCh2) = TableDecadrageFFT[sens];
}
}  // namespace

// Returns -1 outside 0 to 23, and Autoset then leaves the time base unchanged. Requested index 11
// gives 16.
int SpectrumTimeBaseAfterAutoset(int requestedTimeBaseIndex) {
    if (requestedTimeBaseIndex < 0 || requestedTimeBaseIndex >= 24) return -1;
    return TableBaseDeTempsFFT[requestedTimeBaseIndex];
}

// Channel 1's probe coefficient is set to 2 first, and the value read back after the autoset
// decides the outcome. The autoset succeeds only when a readable 1.0 comes back. On failure,
// `data` is sent back to the instrument and the call returns 0. On success, `data` is read back,
// the reference flags and spectrum settings are updated, and the call returns 1.
int Autoset(ViSession s) {
    SondeVx(s, 0, 2.0);
    double probe = 0;
    bool gotProbe = false;
    {
        // The 20 s time-out covers the autoset itself and the 6 s one covers the probe read. The
        // scope ends before LireConfig, so the read-back runs at the resting 3000 ms.
        RestingTimeout resting(s);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 20000);
        Send(s, ":AUTOS:EXE\r*OPC?\r");
        linkui::Delay(0.001);
        ReadReply(s, 10);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 6000);
        gotProbe = ReadProbe(s, 0, 20, &probe);
    }
    if (gotProbe && probe == 1.0) {
        LireConfig();
        if (zrn::Edition().autosetShowsBothChannels) {
            // Both channels end up shown; the trigger takes DC coupling.
            for (int ch = 0; ch < 2; ++ch) {
                int32_t& chShown = ch == 0 ? data.shownCh1 : data.shownCh2;
                int32_t& refWanted = ch == 0 ? data.refWanted1 : data.refWanted2;
                if (!chShown) {
                    ClearReference(ch);
                    chShown = 1;
                    ValidChx(s, ch, 1);
                } else {
                    refWanted = ReferenceHoldsTrace(ch) ? 1 : 0;
                }
            }
            // Both data fields and the instrument get index 1, DC, from kTriggerCoupling. This
            // path returns before the spectrum handling below.
            data.triggerCouplingCh1 = 1;
            data.triggerCouplingCh2 = 1;
            TrigCoup(s, 1);
            return 1;
        }
        if (data.shownCh1) data.refWanted1 = ReferenceHoldsTrace(0) ? 1 : 0;
        else ClearReference(0);
        if (data.shownCh2) data.refWanted2 = ReferenceHoldsTrace(1) ? 1 : 0;
        else ClearReference(1);
        if (SpectrumViewOpen()) {
            const int index = SpectrumTimeBaseAfterAutoset(data.requestedTimeBaseIndex);
            if (index >= 0) {
                data.timeBaseIndex = static_cast<int16_t>(index);
                // The requested index follows the applied one, so a later autoset starts from the
                // new time base.
                data.requestedTimeBaseIndex = data.timeBaseIndex;
                TimeBase(s, data.timeBaseIndex);
            }
            if (data.shownCh1) SetSpectrumOffset(0);
            if (data.shownCh2) SetSpectrumOffset(1);
        }
        return 1;
    }
    EnvoyerConfig();
    return 0;
}

// An invalid channel returns 0 without sending anything. The probe coefficient is set to 2 first.
// An autoset is taken as failed when 2.0 is read back, or when no number comes. In that case the
// channel's probe is set back from `data` and the call returns 0. Otherwise `data` is read back
// and the call returns 1.
int AutosetChx(ViSession s, int channel) {
    if (!ValidChannel(channel)) return 0;
    SondeVx(s, channel, 2.0);
    double probe = 0;
    bool gotProbe = false;
    {
        RestingTimeout resting(s);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 6000);
        Send(s, ":AUTOS:VERT INT" + ChannelText(channel) + "\r*OPC?\r");
        linkui::Delay(0.001);
        ReadReply(s, 10);
        gotProbe = ReadProbe(s, channel, 512, &probe);
    }
    // No answer tells nothing about the autoset: it counts as failed.
    if (!gotProbe || probe == 2.0) {
        SondeVx(s, channel, channel == 0 ? data.probeCh1 : data.probeCh2);
        return 0;
    }
    LireConfig();
    // Every reference flag is refreshed, not only the autoset channel's. The third one is
    // refreshed only when the edition has more than two reference slots.
    data.refWanted1 = ReferenceHoldsTrace(0) ? 1 : 0;
    data.refWanted2 = ReferenceHoldsTrace(1) ? 1 : 0;
    if (zrn::Edition().referenceSlots > 2) data.refWanted3 = ReferenceHoldsTrace(2) ? 1 : 0;
    const bool shown = channel == 0 ? data.shownCh1 != 0 : data.shownCh2 != 0;
    // Only the autoset channel gets a new spectrum offset, and only while it is shown.
    if (SpectrumViewOpen() && shown) SetSpectrumOffset(channel);
    return 1;
}

/*
 * Interprets the simulated instrument's commands through a table of case-insensitive
 * regular-expression handlers, built once by makeHandlers, which act on the setup database db_ and
 * a few side fields, and offers locked accessors through which tests read and steer the
 * instrument. handle normalises each parsed command, takes the first handler whose block need and
 * pattern match, logs it, runs it, then lets faults_ suppress or replace the reply. All state sits
 * behind mutex_: handlers and the Locked helpers run with it held, while trace replies are built
 * from a copied SimSettings after it is released. The log is a bounded deque whose absolute
 * positions survive trimming through logDropped_.
 */
#include "sim/SimInstrument.h"

#include <algorithm>
#include <utility>
#include <charconv>
#include <cmath>
#include <cstring>
#include <regex>

#include "core/ScaleTables.h"
#include "sim/SimTraceHook.h"

namespace {

// Beyond this the oldest entry is dropped; logDropped_ counts them so positions handed to logSince
// and waitFor stay absolute.
constexpr size_t kLogCapacity = 200000;

// Shortest round-trip form by default, e.g. 0.5 gives "0.5"; with fixedDecimals that many
// decimals, e.g. 12.5 with 6 gives "12.500000".
std::string Number(double value, int fixedDecimals = -1) {
    char buf[64];
    std::to_chars_result r = fixedDecimals < 0
                                 ? std::to_chars(buf, buf + sizeof buf, value)
                                 : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, fixedDecimals);
    return std::string(buf, r.ptr);
}

// Leading spaces and one '+', which from_chars refuses, are skipped; trailing characters, NaN and
// infinities fail.
bool ParseDouble(const std::string& text, double* out) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    if (b < e && *b == '+') ++b;
    auto r = std::from_chars(b, e, *out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(*out);
}

bool ParseInt(const std::string& text, long* out) {
    double d = 0;
    // Integers go through the double parser, so "5.0" and "1e3" give 5 and 1000, while "5.5" or a
    // magnitude beyond 2e9 fails.
    if (!ParseDouble(text, &d) || d != std::trunc(d) || std::fabs(d) > 2e9) return false;
    *out = static_cast<long>(d);
    return true;
}

// Counts of 1/22 division for a value in volts at a scale, halves away from zero.
int CountsOf(double volts, double scale) {
    if (scale <= 0) return 0;
    // E.g. 0.25 V at 0.5 V per division gives 22 * 0.25 / 0.5 = 11 counts; a non-positive scale
    // gives 0 instead of dividing, and the result is clamped to the int16_t range of the database
    // fields.
    double c = 22.0 * volts / scale;
    c = c >= 0 ? std::trunc(c + 0.5) : std::trunc(c - 0.5);
    return static_cast<int>(std::clamp(c, -32768.0, 32767.0));
}

// The command as the handlers see it: no leading ':' or blanks, keyword part
// in upper case, arguments as they came.
std::string Normalise(const std::string& text) {
    size_t b = 0;
    while (b < text.size() && (text[b] == ':' || text[b] == ' ' || text[b] == '\t')) ++b;
    size_t e = text.size();
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    std::string s = text.substr(b, e - b);
    // Only the text before the first space is upper-cased, so quoted names and network strings
    // keep their case.
    size_t space = s.find(' ');
    if (space == std::string::npos) return SimUpper(s);
    return SimUpper(s.substr(0, space)) + s.substr(space);
}

// The field is zero-filled and takes at most width - 1 bytes, so it always ends in a zero and
// longer text is cut; width must be at least 1.
void CopyText(char* field, size_t width, const std::string& text) {
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width - 1, text.size()));
}

// Stops at the first zero or at width bytes, so a full field without a terminator is still read
// within bounds.
std::string FieldText(const char* field, size_t width) {
    return std::string(field, strnlen(field, width));
}

// The regex admits one to three digits per octet; each octet is then checked against 255, so an
// octet of 300 fails.
bool IsDottedQuad(const std::string& text) {
    static const std::regex quad(R"re(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})re");
    if (!std::regex_match(text, quad)) return false;
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        size_t dot = text.find('.', pos);
        if (std::stoi(text.substr(pos, dot - pos)) > 255) return false;
        pos = dot + 1;
    }
    return true;
}

// Appends the low `bytes` bytes of value, most significant first: 0x0102 with 2 gives 0x01 then
// 0x02.
void PutBigEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A word's position is the code the database stores: averaging count "8" is index 3, coupling DC
// is 1, trigger type LINE is 5.
const char* const kAverageCounts[] = {"0", "2", "4", "8", "16"};
const char* const kBandwidthWords[] = {"0", "15MHZ", "1.5MHZ", "5KHZ"};
const char* const kCouplingWords[] = {"AC", "DC", "GROUND"};
const char* const kTriggerTypeWords[] = {"EDGE", "PUL", "DEL", "EVEN", "TV", "LINE"};

// Case-insensitive; -1 when absent, though callers only pass words their pattern already
// restricted to the table.
int IndexOfWord(const char* const* words, int count, const std::string& word) {
    std::string w = SimUpper(word);
    for (int i = 0; i < count; ++i)
        if (w == words[i]) return i;
    return -1;
}

// Bytes that no reader of the programs can take for a valid reply.
SimReply GarbageReply() {
    SimReply r;
    r.answered = true;
    // Marked answered and ended with kSimTerminator, so the reader receives it as one complete
    // line.
    r.bytes = std::string("\x7F\x01?garbage\xFE#x", 13) + kSimTerminator;
    return r;
}

}  // namespace

// ---- Models and tables ------------------------------------------------------

std::string SimModelName(SimModel model) {
    // An enum value outside the switch falls back to ZRN40.
    switch (model) {
    case SimModel::ZRN40: return "ZRN40";
    case SimModel::ZRN30: return "ZRN30";
    case SimModel::ZRN10: return "ZRN10";
    case SimModel::ZRN40WL: return "ZRN40WL";
    }
    return "ZRN40";
}

// ZRN40WL takes the default branch and reports 40, so it uses the same sensitivity table as ZRN40.
int SimModelNumber(SimModel model) {
    switch (model) {
    case SimModel::ZRN30: return 30;
    case SimModel::ZRN10: return 10;
    default: return 40;
    }
}

// Accepts the name with or without the ZRN prefix in any case, e.g. "zrn30" and "30" both give
// ZRN30; on failure *out is untouched.
bool SimParseModel(const std::string& text, SimModel* out) {
    std::string t = SimUpper(text);
    if (t.rfind("ZRN", 0) == 0) t = t.substr(3);
    if (t == "40") *out = SimModel::ZRN40;
    else if (t == "30") *out = SimModel::ZRN30;
    else if (t == "10") *out = SimModel::ZRN10;
    else if (t == "40WL") *out = SimModel::ZRN40WL;
    else return false;
    return true;
}

const char* SimLinkName(SimLink link) {
    switch (link) {
    case SimLink::Tcp: return "tcp";
    case SimLink::Usb: return "usb";
    case SimLink::Trace: return "trace";
    case SimLink::Udp: return "udp";
    }
    return "?";
}

// Model 40 reads SensRange1, every other model SensRange2; an index outside 0..kSensRangeCount-1
// gives 0, which CountsOf turns into 0 counts for offsets and trigger levels.
double SimVoltsPerDivision(int modelNumber, int index) {
    if (index < 0 || index >= kSensRangeCount) return 0;
    return modelNumber == 40 ? SensRange1[index] : SensRange2[index];
}

double SimSecondsPerDivision(int index) {
    return TbaseRangeAt(index);
}

// The parsed value must equal a table entry within a relative 1e-6, so "2E-4" and "0.0002" find
// the same index; a value between entries gives -1.
int SimTimeBaseIndexOfWord(const std::string& word) {
    double value = 0;
    if (!ParseDouble(SimUpper(word), &value) || value <= 0) return -1;
    for (int i = 0; i < kTbaseRangeCount; ++i)
        if (std::fabs(TbaseRange[i] - value) <= TbaseRange[i] * 1e-6) return i;
    return -1;
}

// ---- The command table ------------------------------------------------------

struct SimInstrument::Handler {
    const char* pattern;  // shown in reports; also the regular expression
    bool needsBlock;
    std::function<SimReply(SimInstrument&, const std::smatch&, const SimCommand&)> run;
    // Compiled once, case-insensitive, from pattern when the table is built.
    std::regex compiled;
};

namespace {
using H = std::function<SimReply(SimInstrument&, const std::smatch&, const SimCommand&)>;
}

SimReply SimInstrument::reply(const std::string& text) const {
    SimReply r;
    r.answered = true;
    // Every text reply ends in kSimTerminator.
    r.bytes = text + kSimTerminator;
    return r;
}

// The header is built from the payload length, e.g. 572 bytes give "#3572". When truncateBlocksTo
// is set and below the payload size, the bytes stop after that many payload bytes with no
// terminator, while the header still announces the full length.
SimReply SimInstrument::blockReply(const std::string& payload) const {
    SimReply r;
    r.answered = true;
    r.block = true;
    std::string length = std::to_string(payload.size());
    r.bytes = "#" + std::to_string(length.size()) + length;
    if (faults_.truncateBlocksTo >= 0 && static_cast<size_t>(faults_.truncateBlocksTo) < payload.size()) {
        r.bytes += payload.substr(0, static_cast<size_t>(faults_.truncateBlocksTo));
        return r;
    }
    r.bytes += payload;
    r.bytes += kSimTerminator;
    return r;
}

const std::vector<SimInstrument::Handler>& SimInstrument::handlers() {
    // A function-local static, so the regexes compile once for all instruments.
    static const std::vector<Handler> table = makeHandlers();
    return table;
}

SimInstrument::SimInstrument(SimConfig config) : config_(std::move(config)) {
    // A negative hardwareOptions takes the model's value: 0x20 for ZRN40WL, the bit SYST:COMM:WIFI
    // checks, else 0.
    if (config_.hardwareOptions < 0) config_.hardwareOptions = config_.model == SimModel::ZRN40WL ? 0x20 : 0;
    ipAddress_ = config_.ipAddress;
    networkMask_ = config_.networkMask;
    gatewayAddress_ = config_.gatewayAddress;
    wifiOn_ = config_.wifiOn;
    wifiModule_ = SimWifiModule(config_.macAddress);
    firmwareModule_.rebootTime = std::chrono::milliseconds(config_.firmwareRebootMs);
    // Must follow the network copies above, since resetSetup writes ipAddress_, networkMask_ and
    // gatewayAddress_ into db_.
    resetSetup();
}

std::vector<std::string> SimInstrument::knownCommandPatterns() {
    std::vector<std::string> out;
    // A pattern that needs a block is listed with " <block>" appended.
    for (const Handler& h : handlers()) out.push_back(std::string(h.pattern) + (h.needsBlock ? " <block>" : ""));
    return out;
}

void SimInstrument::resetSetup() {
    // The factory setup: the built-in defaults, running, both channels shown.
    db_ = MakeDefaultDatabase();
    db_.stopped = 0;
    db_.shownCh1 = 1;
    db_.shownCh2 = 1;
    db_.couplingCh1 = 1;
    db_.couplingCh2 = 1;
    // The live network settings, not the config's, survive a reset; cursors go back to the whole
    // record 0..49999 and the other side fields to their defaults.
    CopyText(db_.ipAddress, sizeof db_.ipAddress, ipAddress_);
    CopyText(db_.networkMask, sizeof db_.networkMask, networkMask_);
    CopyText(db_.gatewayAddress, sizeof db_.gatewayAddress, gatewayAddress_);
    offsetVolts_ = {0, 0};
    cursorTime_ = {0, 49999};
    referenceShown_ = {false, false};
    measurementsAuto_ = false;
    fftSamples_ = false;
    triggerHysteresis_ = 0;
    horizontalOffsetSeconds_ = 0;
}

std::string SimInstrument::identification() const {
    // Comma-separated: model, then version, date and extra joined by '/', then serial.
    return SimModelName(config_.model) + ", v" + config_.firmwareVersion + "/" + config_.firmwareDate + "/" +
           config_.identityExtra + ", " + config_.serial;
}

// Needs mutex_ held; copies each pair of per-channel db_ fields into a two-entry array so one loop
// fills both channels.
SimSettings SimInstrument::settingsLocked() const {
    SimSettings s;
    s.model = config_.model;
    s.modelNumber = SimModelNumber(config_.model);
    const int16_t sens[2] = {db_.sensitivityCh1, db_.sensitivityCh2};
    const float probe[2] = {db_.probeCh1, db_.probeCh2};
    const int16_t offset[2] = {db_.offsetCh1, db_.offsetCh2};
    const int32_t shown[2] = {db_.shownCh1, db_.shownCh2};
    const int16_t coupling[2] = {db_.couplingCh1, db_.couplingCh2};
    const int32_t bw[2] = {db_.bandwidthCh1, db_.bandwidthCh2};
    const int16_t level[2] = {db_.triggerLevelCh1, db_.triggerLevelCh2};
    const int16_t tcoup[2] = {db_.triggerCouplingCh1, db_.triggerCouplingCh2};
    const int16_t slope[2] = {db_.triggerSlopeCh1, db_.triggerSlopeCh2};
    const char* unit[2] = {db_.unitCh1, db_.unitCh2};
    for (int c = 0; c < 2; ++c) {
        SimChannelSettings& ch = s.channel[c];
        ch.shown = shown[c] != 0;
        ch.coupling = coupling[c];
        ch.bandwidthIndex = bw[c];
        ch.sensitivityIndex = sens[c];
        // 0 for an index outside the model's table.
        ch.voltsPerDivision = SimVoltsPerDivision(s.modelNumber, sens[c]);
        ch.probe = probe[c];
        ch.offsetCounts = offset[c];
        ch.offsetVolts = offsetVolts_[c];
        ch.triggerLevelCounts = level[c];
        ch.triggerCoupling = tcoup[c];
        ch.triggerSlope = slope[c];
        ch.referenceShown = referenceShown_[c];
        ch.unit = FieldText(unit[c], 4);
    }
    s.timeBaseIndex = db_.timeBaseIndex;
    s.requestedTimeBaseIndex = db_.requestedTimeBaseIndex;
    s.secondsPerDivision = SimSecondsPerDivision(db_.timeBaseIndex);
    s.triggerDelay = db_.triggerDelay;
    s.horizontalOffsetSeconds = horizontalOffsetSeconds_;
    s.stopped = db_.stopped != 0;
    s.triggerMode = db_.triggerMode;
    s.triggerType = db_.triggerType;
    s.triggerSource = db_.triggerSource;
    s.triggerHysteresis = triggerHysteresis_;
    s.acquisitionType = db_.minMax;
    s.averagingIndex = db_.averagingIndex;
    s.displayMode = db_.displayMode;
    s.measurementsAuto = measurementsAuto_;
    s.measureReference = db_.measureReference;
    s.cursorTime = cursorTime_;
    s.zoomStart = db_.zoomStart;
    // The database's decimation is reported as the zoom ratio, 20 meaning the whole record.
    s.zoomRatio = db_.decimation;
    s.fftSamples = fftSamples_;
    // Seconds since powerOn_.
    s.timeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - powerOn_).count();
    s.frozenTimeSeconds = frozenTime_;
    return s;
}

std::string SimInstrument::databaseBlockLocked() const {
    std::vector<uint8_t> block = EncodeDatabaseBlock(db_);
    // The byte at offset 3 of the encoded block is XORed with 0x5A, so the block no longer matches
    // what EncodeDatabaseBlock produced; the block must hold at least 4 bytes.
    if (faults_.badDatabaseChecksum) block[3] ^= 0x5A;
    return std::string(block.begin(), block.end());
}

void SimInstrument::applyAutoset(int channelOrAll) {
    // The autoset leaves each channel it adjusted with probe coefficient 1.0:
    // the PC reads that back to know the autoset took place.
    if (!config_.autosetSucceeds) return;
    // With autosetSucceeds false nothing changes and no error is queued; -1 adjusts both channels
    // plus the time base and trigger below, 0 or 1 only that channel.
    for (int c = 0; c < 2; ++c) {
        if (channelOrAll >= 0 && channelOrAll != c) continue;
        (c == 0 ? db_.shownCh1 : db_.shownCh2) = 1;
        (c == 0 ? db_.probeCh1 : db_.probeCh2) = 1.0f;
        (c == 0 ? db_.sensitivityCh1 : db_.sensitivityCh2) = 7;  // 0.5 V/div
        (c == 0 ? db_.offsetCh1 : db_.offsetCh2) = 0;
        (c == 0 ? db_.couplingCh1 : db_.couplingCh2) = 1;
        offsetVolts_[c] = 0;
    }
    if (channelOrAll < 0) {
        db_.timeBaseIndex = 16;  // 0.2 ms/div
        db_.requestedTimeBaseIndex = 16;
        // -25000 puts the trigger point mid-record, half of the 50000 samples.
        db_.triggerDelay = -25000;
        db_.triggerSource = 0;
        db_.triggerLevelCh1 = 0;
        db_.triggerMode = 0;
        db_.stopped = 0;
        // A decimation of 20 shows the whole record.
        db_.decimation = 20.0f;
        db_.zoomStart = 0;
    }
}

// Every command the instrument knows. Patterns match the normalised command
// (no leading ':', keywords in upper case) as a whole, without letter case.
std::vector<SimInstrument::Handler> SimInstrument::makeHandlers() {
    using S = SimInstrument;
    // Handlers that only accept the command return an unanswered SimReply, so nothing is written
    // back.
    auto none = [](S&, const std::smatch&, const SimCommand&) { return SimReply{}; };
    std::vector<S::Handler> t;
    // Order matters: handle takes the first match, so the quoted "SA ..." scan must stay ahead of
    // the general WIFI:GET query that would also match it.
    auto add = [&t](const char* pattern, H run, bool needsBlock = false) {
        t.push_back(S::Handler{pattern, needsBlock, std::move(run), std::regex(pattern, std::regex::icase)});
    };
    add(R"re(\*IDN\?)re", [](S& s, const std::smatch&, const SimCommand&) { return s.reply(s.identification()); });
    add(R"re(ZC:IDN\?)re", [](S& s, const std::smatch&, const SimCommand&) { return s.reply(s.identification()); });
    add(R"re(ZC:USED\?)re", [](S& s, const std::smatch&, const SimCommand&) {
        // inUseByOtherPc forces "1" whatever inUse_ holds.
        return s.reply(s.inUse_ || s.faults_.inUseByOtherPc ? "1" : "0");
    });
    add(R"re(ZC:USED ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.inUse_ = m[1] == "1";
        return SimReply{};
    });
    add(R"re(FORM:DATA INT)re", none);
    add(R"re(DINT OFF)re", none);
    add(R"re(\*OPC\?)re", [](S& s, const std::smatch&, const SimCommand&) { return s.reply("1"); });
    add(R"re(\*WAI)re", none);
    add(R"re(\*CLS)re", [](S& s, const std::smatch&, const SimCommand&) {
        s.errors_.clear();
        return SimReply{};
    });
    add(R"re(SYST:ERR\?)re", [](S& s, const std::smatch&, const SimCommand&) {
        // Errors come out oldest first; an empty queue answers "0,No error".
        if (s.errors_.empty()) return s.reply("0,No error");
        std::string e = s.errors_.front();
        s.errors_.pop_front();
        return s.reply(e);
    });
    add(R"re(\*RST)re", [](S& s, const std::smatch&, const SimCommand&) {
        s.resetSetup();
        return SimReply{};
    });
    add(R"re(SYST:RESET)re", [](S& s, const std::smatch&, const SimCommand&) {
        // After an installed update the instrument restarts and is away a while.
        s.firmwareModule_.reset(std::chrono::steady_clock::now());
        s.inUse_ = false;
        s.resetSetup();
        return SimReply{};
    });

    // Acquisition and display.
    add(R"re(AVER:TYPE (NORM|ENV))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.minMax = SimUpper(m[1]) == "ENV" ? 1 : 0;
        return SimReply{};
    });
    add(R"re(AVER:TYPE\?)re", [](S& s, const std::smatch&, const SimCommand&) {
        return s.reply(s.db_.minMax ? "ENV" : "NORM");
    });
    add(R"re(AVER:COUN (0|2|4|8|16))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.averagingIndex = static_cast<int16_t>(IndexOfWord(kAverageCounts, 5, m[1]));
        return SimReply{};
    });
    add(R"re(DISP:TRAC:MODE (NORM|ENV))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.displayMode = SimUpper(m[1]) == "ENV" ? 2 : 1;
        return SimReply{};
    });
    add(R"re(BAND([12]) (0|15MHZ|1\.5MHZ|5KHZ))re", [](S& s, const std::smatch& m, const SimCommand&) {
        int idx = IndexOfWord(kBandwidthWords, 4, m[2]);
        (m[1] == "1" ? s.db_.bandwidthCh1 : s.db_.bandwidthCh2) = idx;
        return SimReply{};
    });
    add(R"re(INP([12]):COUP (AC|DC|GROUND))re", [](S& s, const std::smatch& m, const SimCommand&) {
        int idx = IndexOfWord(kCouplingWords, 3, m[2]);
        (m[1] == "1" ? s.db_.couplingCh1 : s.db_.couplingCh2) = static_cast<int16_t>(idx);
        return SimReply{};
    });
    // The offset is kept in volts and in counts at the current scale: 1 V with probe 10 at 0.5 V
    // per division (scale 5 V) gives 22 * 1 / 5 = 4.4, stored as 4. Later sensitivity or probe
    // changes do not recompute the counts.
    add(R"re(VOLT([12]):RANG:OFFS (\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        double v = 0;
        if (!ParseDouble(m[2], &v)) {
            s.errors_.push_back("-224,\"Illegal parameter value\"");
            return SimReply{};
        }
        int c = m[1] == "1" ? 0 : 1;
        SimSettings now = s.settingsLocked();
        s.offsetVolts_[c] = v;
        int counts = CountsOf(v, now.channel[c].probe * now.channel[c].voltsPerDivision);
        (c == 0 ? s.db_.offsetCh1 : s.db_.offsetCh2) = static_cast<int16_t>(counts);
        return SimReply{};
    });
    add(R"re(VOLT([12]):RANG:PTP\?)re", [](S& s, const std::smatch& m, const SimCommand&) {
        SimSettings now = s.settingsLocked();
        const SimChannelSettings& ch = now.channel[m[1] == "1" ? 0 : 1];
        // The range spans 8 divisions at the probe tip: 0.5 V per division with probe 10 answers
        // 40.
        return s.reply(Number(8.0 * ch.voltsPerDivision * ch.probe));
    });
    add(R"re(ZC:VOLT([12]):RANG:PTP (\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        long idx = 0;
        // This form takes a table index rather than volts; an index outside the table queues -222
        // and changes nothing.
        if (!ParseInt(m[2], &idx) || idx < 0 || idx >= kSensRangeCount) {
            s.errors_.push_back("-222,\"Data out of range\"");
            return SimReply{};
        }
        (m[1] == "1" ? s.db_.sensitivityCh1 : s.db_.sensitivityCh2) = static_cast<int16_t>(idx);
        return SimReply{};
    });
    add(R"re(DISP:TRAC:Y:PDIV([12]) (\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        double v = 0;
        // The probe coefficient must be positive; zero or a negative value is refused.
        if (!ParseDouble(m[2], &v) || v <= 0) {
            s.errors_.push_back("-224,\"Illegal parameter value\"");
            return SimReply{};
        }
        (m[1] == "1" ? s.db_.probeCh1 : s.db_.probeCh2) = static_cast<float>(v);
        return SimReply{};
    });
    add(R"re(DISP:TRAC:Y:PDIV([12])\?)re", [](S& s, const std::smatch& m, const SimCommand&) {
        return s.reply(Number(m[1] == "1" ? s.db_.probeCh1 : s.db_.probeCh2));
    });
    add(R"re(DISP:TRAC:Y:LAB([12])\?)re", [](S& s, const std::smatch& m, const SimCommand&) {
        return s.reply(FieldText(m[1] == "1" ? s.db_.unitCh1 : s.db_.unitCh2, 4));
    });
    add(R"re(DISP:TRAC:STAT([12]) ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        (m[1] == "1" ? s.db_.shownCh1 : s.db_.shownCh2) = m[2] == "1" ? 1 : 0;
        return SimReply{};
    });
    add(R"re(DISP:TRAC:REF([12]):STAT ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.referenceShown_[m[1] == "1" ? 0 : 1] = m[2] == "1";
        return SimReply{};
    });
    add(R"re(DISP:TRAC:X:PDIV (\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        int idx = SimTimeBaseIndexOfWord(m[1]);
        if (idx < 0) {
            s.errors_.push_back("-224,\"Illegal parameter value\"");
            return SimReply{};
        }
        s.db_.requestedTimeBaseIndex = static_cast<int16_t>(idx);
        // The requested index is kept as given while acquisition runs at no less than 6, so a
        // request for index 3 reads back 3 but acquires at 6.
        s.db_.timeBaseIndex = static_cast<int16_t>(std::max(idx, 6));  // the acquisition keeps at least 6
        return SimReply{};
    });
    add(R"re(DISP:TRAC:ZOOM:H (-?\d+),(\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        long start = 0;
        double ratio = 0;
        // Both values are checked before either is stored, so a rejected command changes nothing;
        // ratio must lie in 1..20 and start in 0..50000.
        if (!ParseInt(m[1], &start) || !ParseDouble(m[2], &ratio) || ratio < 1 || ratio > 20 || start < 0 ||
            start > 50000) {
            s.errors_.push_back("-222,\"Data out of range\"");
            return SimReply{};
        }
        s.db_.zoomStart = static_cast<int32_t>(start);
        s.db_.decimation = static_cast<float>(ratio);
        return SimReply{};
    });
    add(R"re(SWE:OFFS:TIME (\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        double t = 0;
        double spd = SimSecondsPerDivision(s.db_.timeBaseIndex);
        if (!ParseDouble(m[1], &t) || spd <= 0) {
            s.errors_.push_back("-224,\"Illegal parameter value\"");
            return SimReply{};
        }
        s.horizontalOffsetSeconds_ = t;
        // E.g. 1 ms at 0.2 ms per division gives 1e-3 * 5000 / 2e-4 = 25000 samples; the clamp
        // keeps the value inside int32_t.
        double samples = std::round(t * 5000.0 / spd);  // 5000 samples per division
        s.db_.triggerDelay = static_cast<int32_t>(std::clamp(samples, -1e9, 1e9));
        return SimReply{};
    });

    // Trigger and run.
    add(R"re(TRIG:RUN:STAT ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        // State 0 stops acquisition; handle then records frozenTime_ when running turns to
        // stopped.
        s.db_.stopped = m[1] == "0" ? 1 : 0;
        return SimReply{};
    });
    add(R"re(INIT:CONT:NAME (EDGE|PUL|DEL|EVEN|TV|LINE),ON)re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.triggerType = static_cast<int16_t>(IndexOfWord(kTriggerTypeWords, 6, m[1]));
        // Leaves single mode (2) for automatic (0); automatic and triggered modes stay as they
        // are.
        if (s.db_.triggerMode == 2) s.db_.triggerMode = 0;
        return SimReply{};
    });
    add(R"re(TRIG:ATRIG (ON|OFF))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.triggerMode = SimUpper(m[1]) == "ON" ? 0 : 1;
        return SimReply{};
    });
    add(R"re(INIT:NAME (EDGE|PUL|DEL|EVEN|TV|LINE))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.triggerType = static_cast<int16_t>(IndexOfWord(kTriggerTypeWords, 6, m[1]));
        s.db_.triggerMode = 2;
        s.db_.stopped = 0;  // armed for one acquisition
        return SimReply{};
    });
    add(R"re(TRIG:SOUR (INT1|INT2|NONE))re", [](S& s, const std::smatch& m, const SimCommand&) {
        std::string w = SimUpper(m[1]);
        // NONE leaves the source as it was.
        if (w != "NONE") s.db_.triggerSource = w == "INT1" ? 0 : 1;
        return SimReply{};
    });
    add(R"re(TRIG:SLOP (POS|NEG))re", [](S& s, const std::smatch& m, const SimCommand&) {
        int16_t v = SimUpper(m[1]) == "NEG" ? 1 : 0;
        (s.db_.triggerSource == 1 ? s.db_.triggerSlopeCh2 : s.db_.triggerSlopeCh1) = v;
        if (s.db_.triggerType == 5) s.db_.lineTriggerSlope = v;
        return SimReply{};
    });
    // Stores the given code (AC 0, DC 1, high-pass 2, low-pass 3) on the current source's channel,
    // CH1 unless the source is 1.
    auto coupling = [](int value) {
        return [value](S& s, const std::smatch&, const SimCommand&) {
            (s.db_.triggerSource == 1 ? s.db_.triggerCouplingCh2 : s.db_.triggerCouplingCh1) =
                static_cast<int16_t>(value);
            return SimReply{};
        };
    };
    add(R"re(TRIG:COUP AC)re", coupling(0));
    add(R"re(TRIG:COUP DC)re", coupling(1));
    add(R"re(TRIG:FILT:HPAS ON)re", coupling(2));
    add(R"re(TRIG:FILT:LPAS ON)re", coupling(3));
    add(R"re(TRIG:LEV (\S+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        double v = 0;
        if (!ParseDouble(m[1], &v)) {
            s.errors_.push_back("-224,\"Illegal parameter value\"");
            return SimReply{};
        }
        int c = s.db_.triggerSource == 1 ? 1 : 0;
        SimSettings now = s.settingsLocked();
        // Counts at the source channel's scale: 0.25 V at 0.5 V per division with probe 1 gives
        // 11.
        int counts = CountsOf(v, now.channel[c].probe * now.channel[c].voltsPerDivision);
        (c == 0 ? s.db_.triggerLevelCh1 : s.db_.triggerLevelCh2) = static_cast<int16_t>(counts);
        return SimReply{};
    });
    add(R"re(TRIG:LEVEL:AUTO)re", [](S& s, const std::smatch&, const SimCommand&) {
        // The signals are centred on 0 V: the 50 % level is the channel's offset.
        if (s.db_.triggerSource == 1) s.db_.triggerLevelCh2 = s.db_.offsetCh2;
        else s.db_.triggerLevelCh1 = s.db_.offsetCh1;
        return SimReply{};
    });
    add(R"re(TRIG:HYST (\d+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        // Only the first six digits are read, so a long digit string cannot overflow stoi.
        s.triggerHysteresis_ = std::stoi(m[1].str().substr(0, 6));
        return SimReply{};
    });

    // Measurements, cursors, spectrum.
    add(R"re(MEAS:AUTO ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.measurementsAuto_ = m[1] == "1";
        return SimReply{};
    });
    add(R"re(DISP:CURS:REF INT([12]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.db_.measureReference = m[1] == "1" ? 0 : 1;
        return SimReply{};
    });
    add(R"re(DISP:CURS:TIME([12]):POS (-?\d+))re", [](S& s, const std::smatch& m, const SimCommand&) {
        long p = 0;
        if (!ParseInt(m[2], &p)) return SimReply{};
        // Positions are clamped to the record, 0..49999; a value ParseInt refuses leaves the
        // cursor unchanged without an error.
        s.cursorTime_[m[1] == "1" ? 0 : 1] = static_cast<int>(std::clamp(p, 0L, 49999L));
        return SimReply{};
    });
    add(R"re(ZC:FFT ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.fftSamples_ = m[1] == "1";
        return SimReply{};
    });

    // Autosets and self-test.
    add(R"re(AUTOS:EXE)re", [](S& s, const std::smatch&, const SimCommand&) {
        s.applyAutoset(-1);
        return SimReply{};
    });
    add(R"re(AUTOS:VERT INT([12]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.applyAutoset(m[1] == "1" ? 0 : 1);
        return SimReply{};
    });
    add(R"re(SYST:AUTOT)re", none);
    add(R"re(SYST:AUTOTEST\?)re", [](S& s, const std::smatch&, const SimCommand&) {
        char buf[16];
        // The low 16 bits in upper-case hexadecimal, e.g. 255 answers "FF".
        auto r = std::to_chars(buf, buf + sizeof buf, s.config_.selfTestPassed & 0xFFFFu, 16);
        return s.reply(SimUpper(std::string(buf, r.ptr)));
    });

    // System information.
    add(R"re(ZC:CAL:HARD\?)re",
        [](S& s, const std::smatch&, const SimCommand&) { return s.reply(std::to_string(s.config_.hardwareOptions)); });
    add(R"re(ZC:CAL:MAC\?)re",
        [](S& s, const std::smatch&, const SimCommand&) { return s.reply(s.config_.macAddress); });
    add(R"re(ZC:CAL:INFOS\?)re", [](S& s, const std::smatch&, const SimCommand&) {
        // Seconds of use with six decimals, a comma, then the power-on count.
        return s.reply(Number(s.config_.secondsOfUse, 6) + "," + std::to_string(s.config_.powerOnCount));
    });

    // Network settings.
    add(R"re(SYST:COMM:SOCK:(ADDR|MASK|GATE)\?)re", [](S& s, const std::smatch& m, const SimCommand&) {
        std::string which = SimUpper(m[1]);
        // The settings as sent, even before the session's close applies them.
        auto configured = [](const std::string& pending, const std::string& now) {
            return pending.empty() ? now : pending;
        };
        return s.reply(which == "ADDR"   ? configured(s.pendingIp_, s.ipAddress_)
                       : which == "MASK" ? configured(s.pendingMask_, s.networkMask_)
                                         : configured(s.pendingGateway_, s.gatewayAddress_));
    });
    add(R"re(SYST:COMM:SOCK:(ADDR|MASK|GATE) "([^"]*)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        std::string value = m[2];
        // The value must be a quoted dotted quad; db_ takes it at once while the live setting
        // waits in its pending field for sessionClosed.
        if (!IsDottedQuad(value)) {
            s.errors_.push_back("-224,\"Illegal parameter value\"");
            return SimReply{};
        }
        std::string which = SimUpper(m[1]);
        // Taken at the close of the session (sessionClosed), as the instrument does.
        if (which == "ADDR") {
            s.pendingIp_ = value;
            CopyText(s.db_.ipAddress, sizeof s.db_.ipAddress, value);
        } else if (which == "MASK") {
            s.pendingMask_ = value;
            CopyText(s.db_.networkMask, sizeof s.db_.networkMask, value);
        } else {
            s.pendingGateway_ = value;
            CopyText(s.db_.gatewayAddress, sizeof s.db_.gatewayAddress, value);
        }
        return SimReply{};
    });

    // Setup database.
    add(R"re(SYST:SET\?)re",
        [](S& s, const std::smatch&, const SimCommand&) { return s.blockReply(s.databaseBlockLocked()); });
    add(R"re(SYST:SET)re",
        [](S& s, const std::smatch&, const SimCommand& c) {
            InstrumentDatabase incoming{};
            std::string err;
            const std::string& b = *c.block;
            // A block that does not decode queues -222 and leaves db_ untouched.
            if (!DecodeDatabaseBlock(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &incoming, &err)) {
                s.errors_.push_back("-222,\"Data out of range\"");
                return SimReply{};
            }
            // The network settings are the instrument's own; a setup block does not change them.
            std::memcpy(incoming.ipAddress, s.db_.ipAddress, sizeof incoming.ipAddress);
            std::memcpy(incoming.networkMask, s.db_.networkMask, sizeof incoming.networkMask);
            std::memcpy(incoming.gatewayAddress, s.db_.gatewayAddress, sizeof incoming.gatewayAddress);
            s.db_ = incoming;
            return SimReply{};
        },
        true);

    // Traces and capture records.
    add(R"re(ZC:HTTP\?)re", [](S& s, const std::smatch&, const SimCommand&) {
        // Built here rather than through blockReply, so truncateBlocksTo does not apply, but the
        // block flag still lets applyBlockFaults alter its first byte.
        SimReply r;
        r.answered = true;
        r.block = true;
        r.bytes = SimTraceReply(s.settingsLocked(), s.faults_.traceFault, true);
        return r;
    });
    add(R"re(TRAC\? INT([12]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        return s.blockReply(SimCaptureRecord(s.settingsLocked(), m[1] == "1" ? 0 : 1));
    });

    // Files.
    add(R"re(MMEM:DATA\? "([^"]+)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        // A missing file queues -256 yet still answers an empty block, "#10" plus the terminator.
        auto it = s.files_.find(m[1]);
        if (it == s.files_.end()) {
            s.errors_.push_back("-256,\"File name not found\"");
            return s.blockReply("");
        }
        return s.blockReply(it->second);
    });
    // The pattern ends at the comma; the file's bytes come as the command's block and replace any
    // earlier file of that name.
    add(R"re(MMEM:DATA "([^"]+)",)re",
        [](S& s, const std::smatch& m, const SimCommand& c) {
            s.files_[m[1]] = *c.block;
            return SimReply{};
        },
        true);
    add(R"re(MMEM:STOR:TRAC INT([12]),"([^"]+)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        // A trace file: a 34-byte big-endian header, then the 50000 capture words.
        int c = m[1] == "1" ? 0 : 1;
        SimSettings now = s.settingsLocked();
        const SimChannelSettings& ch = now.channel[c];
        std::string file;
        // 34 header bytes (2+2+4+4+8+2+2+2+4+4) before the capture record; with a 100000-byte
        // record the file is the 100034 bytes MMEM:LOAD:TRAC insists on.
        PutBigEndian(file, 0, 2);
        PutBigEndian(file, static_cast<uint16_t>(now.timeBaseIndex), 2);
        float probe = static_cast<float>(ch.probe);
        uint32_t probeBits;
        std::memcpy(&probeBits, &probe, 4);
        PutBigEndian(file, probeBits, 4);
        PutBigEndian(file, 0, 4);
        // The vertical position is written as a double holding the offset counts.
        double position = ch.offsetCounts;
        uint64_t positionBits;
        std::memcpy(&positionBits, &position, 8);
        PutBigEndian(file, positionBits, 8);
        PutBigEndian(file, 0, 2);
        PutBigEndian(file, static_cast<uint16_t>(ch.sensitivityIndex), 2);
        PutBigEndian(file, static_cast<uint16_t>(ch.coupling), 2);
        PutBigEndian(file, static_cast<uint32_t>(ch.bandwidthIndex), 4);
        // The unit keeps at most 3 characters and is zero-padded to 4 bytes.
        std::string unit = ch.unit.substr(0, 3);
        unit.resize(4, '\0');
        file += unit;
        file += SimCaptureRecord(now, c);
        s.files_[m[2]] = file;
        return SimReply{};
    });
    add(R"re(MMEM:LOAD:TRAC TRACE([12]),"([^"]+)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        auto it = s.files_.find(m[2]);
        if (it == s.files_.end()) {
            s.errors_.push_back("-256,\"File name not found\"");
        } else if (it->second.size() != 100034) {
            s.errors_.push_back("-257,\"File name error\"");
        } else {
            // Only the size is checked; trace 1 sets bit 1 and trace 2 bit 2 of memoryFlags, and
            // the file's contents are not read.
            s.db_.memoryFlags = static_cast<int16_t>(s.db_.memoryFlags | (m[1] == "1" ? 1 : 2));
        }
        return SimReply{};
    });
    add(R"re(MMEM:DEL "([^"]+)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        if (s.files_.erase(m[1]) == 0) s.errors_.push_back("-256,\"File name not found\"");
        return SimReply{};
    });

    // Firmware (SimFirmware) and Wi-Fi module (SimWifi).
    add(R"re(ZC:RAZS)re", [](S& s, const std::smatch&, const SimCommand&) {
        // Faults are copied on each step, so a change made through setFaults applies to the next
        // phase.
        s.firmwareModule_.faults = s.faults_.firmware;
        return s.firmwareStep(s.firmwareModule_.erase());
    });
    add(R"re(ZC:LOADS)re",
        [](S& s, const std::smatch&, const SimCommand& c) {
            s.firmwareModule_.faults = s.faults_.firmware;
            return s.firmwareStep(s.firmwareModule_.load(*c.block));
        },
        true);
    add(R"re(ZC:MAJS)re", [](S& s, const std::smatch&, const SimCommand&) {
        s.firmwareModule_.faults = s.faults_.firmware;
        return s.firmwareStep(s.firmwareModule_.install());
    });
    add(R"re(SYST:COMM:WIFI\?)re",
        [](S& s, const std::smatch&, const SimCommand&) { return s.reply(s.wifiOn_ ? "1" : "0"); });
    add(R"re(SYST:COMM:WIFI ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        // Without the 0x20 hardware bit the command queues -241 and Wi-Fi stays as it was.
        if (!(s.config_.hardwareOptions & 0x20)) {
            s.errors_.push_back("-241,\"Hardware missing\"");
            return SimReply{};
        }
        s.wifiModule_.faults = s.faults_.wifi;
        // Wi-Fi ends up on only when asked and joins() succeeds; asking for 1 when joining fails
        // turns it off.
        s.wifiOn_ = m[1] == "1" && s.wifiModule_.joins();
        return SimReply{};
    });
    add(R"re(SYST:COMM:WIFI:GET\? "SA ([^"]*)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.wifiModule_.faults = s.faults_.wifi;
        if (!s.wifiModule_.monitor()) s.errors_.push_back("-221,\"Settings conflict\"");
        // Monitor mode is read twice; without it the conflict is queued and no scan runs, and an
        // empty result sends no reply.
        const std::string found = s.wifiModule_.monitor() ? s.wifiModule_.scan(m[1]) : std::string();
        return found.empty() ? SimReply{} : s.reply(found);
    });
    add(R"re(SYST:COMM:WIFI:GET\? "([^"]+)")re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.wifiModule_.faults = s.faults_.wifi;
        std::string text, error;
        if (!s.wifiModule_.get(SimUpper(m[1]), &text, &error)) {
            s.errors_.push_back(error);
            return SimReply{};
        }
        return s.reply(text);
    });
    add(R"re(SYST:COMM:WIFI:SET)re",
        [](S& s, const std::smatch&, const SimCommand& c) {
            const std::string& b = *c.block;
            size_t lf = b.find('\n');
            std::string error;
            s.wifiModule_.faults = s.faults_.wifi;
            // The block holds a name, a line feed, then the value; a missing line feed or an empty
            // name is an illegal parameter.
            if (lf == std::string::npos || lf == 0) error = "-224,\"Illegal parameter value\"";
            else s.wifiModule_.set(SimUpper(b.substr(0, lf)), b.substr(lf + 1), &error);
            if (!error.empty()) s.errors_.push_back(error);
            return SimReply{};
        },
        true);
    add(R"re(ZC:WIFI (ON|OFF))re", [](S& s, const std::smatch& m, const SimCommand&) {
        // OFF only clears wifiOn_; ON programs the module without setting wifiOn_.
        if (SimUpper(m[1]) == "OFF") {
            s.wifiOn_ = false;
            return SimReply{};
        }
        s.wifiModule_.faults = s.faults_.wifi;
        std::string error;
        if (!s.wifiModule_.program(&error)) s.errors_.push_back(error);
        return SimReply{};
    });
    add(R"re(SYST:COMM:WIFI:MON ([01]))re", [](S& s, const std::smatch& m, const SimCommand&) {
        s.wifiModule_.setMonitor(m[1] == "1");
        return SimReply{};
    });
    return t;
}

// ---- Dispatch ---------------------------------------------------------------

bool SimInstrument::matches(const std::vector<std::string>& names, const std::string& command) const {
    // Prefix match after normalising both sides: a name "TRAC?" matches "trac? int1", "*" matches
    // every command, and an empty name matches nothing.
    std::string c = SimUpper(Normalise(command));
    for (const std::string& name : names) {
        if (name == "*") return true;
        std::string n = SimUpper(Normalise(name));
        if (!n.empty() && c.rfind(n, 0) == 0) return true;
    }
    return false;
}

// Needs mutex_ held; each entry, known or not, wakes every waitFor.
void SimInstrument::logCommand(SimLink link, const std::string& text, bool known) {
    log_.push_back(SimLogEntry{std::chrono::steady_clock::now(), link, text, known});
    if (log_.size() > kLogCapacity) {
        log_.pop_front();
        ++logDropped_;
    }
    if (!known) unknown_.push_back(text);
    logChanged_.notify_all();
}

SimReply SimInstrument::handle(const SimCommand& command, SimLink link) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string normal = Normalise(command.text);
    const std::string logged = command.logText();
    const Handler* found = nullptr;
    std::smatch m;
    for (const Handler& h : handlers()) {
        // A command with a block only reaches block handlers and one without only the others, so
        // "SYST:SET" with a block and "SYST:SET?" reach different entries.
        if (h.needsBlock != command.block.has_value()) continue;
        if (std::regex_match(normal, m, h.compiled)) {
            found = &h;
            break;
        }
    }
    logCommand(link, logged, found != nullptr);
    // Recorded so firmwareStep can tie a reply hold to the link that asked.
    handlingLink_ = link;
    if (!found) {
        errors_.push_back("-113,\"Undefined header\"");
        return SimReply{};
    }
    // Catches any handler that moves the instrument from running to stopped, so frozenTime_ holds
    // the moment of the stop.
    const bool wasStopped = db_.stopped != 0;
    SimReply r = found->run(*this, m, command);
    if (!wasStopped && db_.stopped != 0)
        frozenTime_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - powerOn_).count();
    // The handler has already run, so a suppressed reply still leaves its state change behind.
    if (matches(faults_.noReplyTo, normal)) return SimReply{};
    if (matches(faults_.garbageReplyTo, normal)) {
        r = GarbageReply();
    }
    applyBlockFaults(normal, &r);
    return r;
}

SimReply SimInstrument::handleTraceRequest(const std::string& request) {
    // Only the first line is logged and matched against the fault lists.
    std::string firstLine = request.substr(0, request.find_first_of("\r\n"));
    const bool known = IsTraceHttpRequest(request);
    SimSettings now;
    TraceReplyFault fault;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        logCommand(SimLink::Trace, firstLine, known);
        if (!known || matches(faults_.noReplyTo, firstLine)) return SimReply{};
        if (matches(faults_.garbageReplyTo, firstLine)) {
            return GarbageReply();
        }
        now = settingsLocked();
        fault = faults_.traceFault;
    }
    // Built after mutex_ is released, from the copied settings and fault, so building the trace
    // does not hold up commands.
    SimReply r;
    r.answered = true;
    r.bytes = SimTraceReply(now, fault, false);
    return r;
}

void SimInstrument::logEvent(SimLink link, const std::string& text, bool known) {
    std::lock_guard<std::mutex> lock(mutex_);
    logCommand(link, text, known);
}

std::string SimInstrument::traceReply() {
    SimSettings now;
    TraceReplyFault fault;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now = settingsLocked();
        fault = faults_.traceFault;
    }
    return SimTraceReply(now, fault, false);
}

std::string SimInstrument::feed(const std::string& bytes, SimLink link) {
    // A fresh parser per call, so each call must carry whole commands; bytes of an unfinished
    // command are discarded.
    SimCommandParser parser;
    std::string out;
    for (const SimCommand& c : parser.feed(bytes)) {
        SimReply r = handle(c, link);
        if (r.answered) out += r.bytes;
    }
    sessionClosed();  // the fed bytes are one whole session
    return out;
}

// ---- State ------------------------------------------------------------------

SimConfig SimInstrument::config() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return config_;
}

SimSettings SimInstrument::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settingsLocked();
}

InstrumentDatabase SimInstrument::database() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_;
}

void SimInstrument::setDatabase(const InstrumentDatabase& db) {
    std::lock_guard<std::mutex> lock(mutex_);
    db_ = db;
}

bool SimInstrument::inUse() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inUse_ || faults_.inUseByOtherPc;
}

bool SimInstrument::wifiOn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wifiOn_;
}

std::string SimInstrument::ipAddress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ipAddress_;
}

// Updates the live address and db_ at once, bypassing the pending value sessionClosed applies.
void SimInstrument::setIpAddress(const std::string& dotted) {
    std::lock_guard<std::mutex> lock(mutex_);
    ipAddress_ = dotted;
    CopyText(db_.ipAddress, sizeof db_.ipAddress, dotted);
}

std::string SimInstrument::networkMask() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return networkMask_;
}

void SimInstrument::setNetwork(const std::string& address, const std::string& mask) {
    std::lock_guard<std::mutex> lock(mutex_);
    ipAddress_ = address;
    networkMask_ = mask;
    CopyText(db_.ipAddress, sizeof db_.ipAddress, address);
    CopyText(db_.networkMask, sizeof db_.networkMask, mask);
}

// Clears the in-use flag, the error queue and the setup; files, firmware state and network
// settings are kept.
void SimInstrument::restart() {
    std::lock_guard<std::mutex> lock(mutex_);
    inUse_ = false;
    errors_.clear();
    resetSetup();
}

std::map<std::string, std::string> SimInstrument::files() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
}

void SimInstrument::putFile(const std::string& name, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = bytes;
}

std::string SimInstrument::loadedFirmware() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmwareModule_.image();
}

int SimInstrument::firmwareInstallCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmwareModule_.installCount();
}

std::map<std::string, std::string> SimInstrument::wifiRecords() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::string, std::string> out;
    // Records 3, 8 and 9 are formatted through ConstruireTrameMatchPort under keys "S3", "S8",
    // "S9"; a non-positive length gives empty text.
    for (int n : {3, 8, 9}) {
        char text[kWifiTextBuffer] = {};
        const int length = ConstruireTrameMatchPort(wifiModule_.record(n).data(), kWifiRecordBytes, kWifiRecordType,
                                                    text, sizeof text);
        out["S" + std::to_string(n)] = std::string(text, static_cast<size_t>(length > 0 ? length : 0));
    }
    return out;
}

SimWifiModule SimInstrument::wifiModule() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wifiModule_;
}

void SimInstrument::setWifiAccessPoints(const std::vector<SimAccessPoint>& accessPoints) {
    std::lock_guard<std::mutex> lock(mutex_);
    wifiModule_.accessPoints = accessPoints;
}

SimFirmwareState SimInstrument::firmwareState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmwareModule_.state();
}

bool SimInstrument::online() {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmwareModule_.online(std::chrono::steady_clock::now());
}

void SimInstrument::sessionClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only settings sent during the session replace the live ones, then every pending value is
    // cleared.
    if (!pendingIp_.empty()) ipAddress_ = pendingIp_;
    if (!pendingMask_.empty()) networkMask_ = pendingMask_;
    if (!pendingGateway_.empty()) gatewayAddress_ = pendingGateway_;
    pendingIp_.clear();
    pendingMask_.clear();
    pendingGateway_.clear();
}

SimReply SimInstrument::firmwareStep(const SimFirmware::Outcome& outcome) {
    if (!outcome.error.empty()) errors_.push_back(outcome.error);
    // A zero command drop budget makes the next non-empty write on a command link pass no bytes
    // (see takeDropBudget).
    if (outcome.dropLink) faults_.dropCommandLinkAfter = 0;
    // The hold is tied to handlingLink_, the link the phase command came on.
    if (outcome.holdMs > 0) {
        replyHoldMs_ = outcome.holdMs;
        replyHoldLink_ = handlingLink_;
    }
    return SimReply{};
}

int SimInstrument::takeReplyHold(SimLink link) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (replyHoldMs_ <= 0 || replyHoldLink_ != link) return 0;
    // Hands out the hold once, and only to the link that asked for it.
    return std::exchange(replyHoldMs_, 0);
}

// ---- Faults -----------------------------------------------------------------

SimFaults SimInstrument::faults() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
}

void SimInstrument::setFaults(const SimFaults& faults) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = faults;
}

void SimInstrument::updateFaults(const std::function<void(SimFaults&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Runs change under mutex_, so a read-modify-write of the faults cannot interleave with a
    // command.
    change(faults_);
}

// A negative budget means no limit. Each write's size is taken from it until a write exceeds what
// remains; that write gets the remainder and the budget is disabled. E.g. budget 10 with two
// writes of 6: the first returns -1 leaving 4, the second returns 4.
long SimInstrument::takeDropBudget(SimLink link, size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    long& budget = link == SimLink::Trace ? faults_.dropTraceLinkAfter : faults_.dropCommandLinkAfter;
    if (budget < 0) return -1;
    if (static_cast<size_t>(budget) >= size) {
        budget -= static_cast<long>(size);
        return -1;
    }
    long allowed = budget;
    budget = -1;  // fires once
    return allowed;
}

// ---- Log --------------------------------------------------------------------

std::vector<SimLogEntry> SimInstrument::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<SimLogEntry>(log_.begin(), log_.end());
}

std::vector<SimLogEntry> SimInstrument::logSince(size_t from, size_t* next) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (next) *next = logDropped_ + log_.size();
    // from and *next are absolute positions; a from older than the oldest kept entry starts there,
    // and one beyond the end gives nothing.
    size_t skip = from > logDropped_ ? std::min(from - logDropped_, log_.size()) : 0;
    return std::vector<SimLogEntry>(log_.begin() + static_cast<long>(skip), log_.end());
}

size_t SimInstrument::logSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logDropped_ + log_.size();
}

std::string SimInstrument::rawReceived(SimLink link) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return link == SimLink::Usb ? rawUsb_ : rawTcp_;
}

void SimInstrument::noteReceived(SimLink link, const char* bytes, size_t count) {
    constexpr size_t kRawCapacity = 1 << 20;
    std::lock_guard<std::mutex> lock(mutex_);
    // Only USB has its own buffer; every other link, Trace and Udp included, appends to the TCP
    // one.
    std::string& raw = link == SimLink::Usb ? rawUsb_ : rawTcp_;
    raw.append(bytes, count);
    // Keeps the newest 1 MiB, dropping the oldest bytes.
    if (raw.size() > kRawCapacity) raw.erase(0, raw.size() - kRawCapacity);
}

void SimInstrument::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    // logDropped_ advances by the cleared entries, so absolute positions keep growing after a
    // clear.
    logDropped_ += log_.size();
    log_.clear();
    rawTcp_.clear();
    rawUsb_.clear();
    unknown_.clear();
}

std::vector<std::string> SimInstrument::unknownCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unknown_;
}

// Scans from the absolute position `from`, then sleeps on logChanged_ until a new entry or the
// deadline; each wake rescans only entries not yet checked, and a timeout gets one last scan
// before returning false.
bool SimInstrument::waitFor(const std::function<bool(const SimLogEntry&)>& match, std::chrono::milliseconds timeout,
                            size_t from) const {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t next = from;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t end = logDropped_ + log_.size();
        // Entries trimmed from the log before they were checked are skipped.
        if (next < logDropped_) next = logDropped_;
        for (; next < end; ++next)
            if (match(log_[next - logDropped_])) return true;
        if (logChanged_.wait_until(lock, deadline) == std::cv_status::timeout) {
            end = logDropped_ + log_.size();
            for (; next < end; ++next)
                if (next >= logDropped_ && match(log_[next - logDropped_])) return true;
            return false;
        }
    }
}

bool SimInstrument::waitForCommand(const std::string& text, std::chrono::milliseconds timeout, size_t from) const {
    const std::string want = SimUpper(Normalise(text));
    // Both sides are normalised and upper-cased; a logged block command carries its "<n bytes>"
    // marker, so text must include it to match.
    return waitFor([&want](const SimLogEntry& e) { return SimUpper(Normalise(e.text)) == want; }, timeout, from);
}

size_t SimInstrument::countCommand(const std::string& text) const {
    const std::string want = SimUpper(Normalise(text));
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(
        log_.begin(), log_.end(), [&want](const SimLogEntry& e) { return SimUpper(Normalise(e.text)) == want; }));
}

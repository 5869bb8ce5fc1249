// The simulated instrument's state and command set, without any transport.
// SimServer (SimServer.h) puts it on sockets. Every public member is
// thread-safe: transports, tests and the zrn-sim program call it from their own
// threads.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"
#include "sim/SimCommandParser.h"
#include "sim/SimFirmware.h"
#include "sim/SimWifi.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimSettings.h"
#include "sim/TraceService.h"

// Two terminator bytes end every text reply and every block.
inline constexpr const char* kSimTerminator = kReplyTerminator;

// What the instrument is.
struct SimConfig {
    SimModel model = SimModel::ZRN40;
    std::string serial = "ZR40001";
    std::string firmwareVersion = "2.31";  // sent after ", v"
    std::string firmwareDate = "2311";     // the skipped part between the two '/'
    std::string identityExtra = "HW1";     // third part
    std::string ipAddress = "192.168.000.100";
    std::string networkMask = "255.255.255.000";
    std::string gatewayAddress = "000.000.000.000";
    std::string macAddress = "00-50-c2-5a-40-01";  // the programs upper-case it
    int hardwareOptions = -1;                      // -1: 0x20 (Wi-Fi module) on a ZRN40WL, else 0
    bool wifiOn = false;
    unsigned selfTestPassed = 0x333F;  // bits of the self-tests that pass
    double secondsOfUse = 3600.0 * 125.5;
    int powerOnCount = 42;
    bool autosetSucceeds = true;  // false: an autoset leaves the probe marker in place
    int firmwareRebootMs = 2000;  // away this long after a firmware restart
};

std::string SimModelName(SimModel model);  // "ZRN40", ..., "ZRN40WL"
int SimModelNumber(SimModel model);        // 40, 30, 10, 40
// "zrn40", "ZRN30", "40", "40wl" ...; false when unknown.
bool SimParseModel(const std::string& text, SimModel* out);

enum class SimLink { Tcp, Usb, Trace, Udp };
const char* SimLinkName(SimLink link);

struct SimLogEntry {
    std::chrono::steady_clock::time_point time;
    SimLink link = SimLink::Tcp;
    std::string text;  // as received, block shown as "#3572<572 bytes>"
    bool known = true;
};

// Faults the tests and zrn-sim can switch on at any time. Command names are
// matched without letter case and without a leading ':' against the start of
// the command ("SYST:SET?" matches ":syst:set?"); "*" matches every command.
// The trace service's request is named "GET /courbe".
struct SimFaults {
    int replyDelayMs = 0;                     // before every reply
    bool holdReplies = false;                 // replies wait until let through or the hold ends
    int repliesLetThrough = 0;                // while held: this many more replies go, one each
    std::vector<std::string> noReplyTo;       // commands left unanswered
    std::vector<std::string> garbageReplyTo;  // commands answered with garbage
    long truncateBlocksTo = -1;               // block replies carry only this many data bytes (-1 off)
    bool badDatabaseChecksum = false;         // the database block goes out with a wrong checksum
    long dropCommandLinkAfter = -1;           // close the command link after this many more reply bytes (once)
    long dropTraceLinkAfter = -1;             // the same on the trace service (once)
    bool inUseByOtherPc = false;              // the in-use flag reads set whatever happened
    bool refuseTracePort = false;             // port 80 refuses connections
    TraceReplyFault traceFault = TraceReplyFault::None;  // trace replies (port 80 and "ZC:HTTP?")
    SimFirmwareFaults firmware;                          // a phase of the firmware update fails
    SimWifiFaults wifi;                                  // the Wi-Fi module refuses or stays silent
    std::vector<std::string> errorAfter;        // commands that put "-200,\"Execution error\"" in the error queue
    std::vector<std::string> badBlockHeaderTo;  // block replies to these start with '!' instead of '#'
};

// A reply to one command. `bytes` is empty and `answered` false when the
// command gets no reply.
struct SimReply {
    bool answered = false;
    std::string bytes;
    bool block = false;
};

class SimInstrument {
public:
    explicit SimInstrument(SimConfig config = {});

    // ---- Commands --------------------------------------------------------
    // Carries out one command received on `link` and gives its reply, with the
    // faults applied (delays and link drops are the transport's).
    SimReply handle(const SimCommand& command, SimLink link);
    // One request of the port-80 service ("GET /courbe ..." up to its blank
    // line): logged by its first line, answered with a bare trace reply.
    SimReply handleTraceRequest(const std::string& request);
    // Logs something that is not a command of the session (UDP datagrams).
    void logEvent(SimLink link, const std::string& text, bool known);
    // A trace reply of the port-80 service (bare; "ZC:HTTP?" gives it as a block).
    std::string traceReply();
    // Feeds raw bytes as if they came on a link and returns the concatenated
    // replies (for tests that need no socket).
    std::string feed(const std::string& bytes, SimLink link = SimLink::Tcp);

    // ---- State -----------------------------------------------------------
    SimConfig config() const;
    SimSettings settings() const;
    InstrumentDatabase database() const;             // PC order
    void setDatabase(const InstrumentDatabase& db);  // PC order
    bool inUse() const;                              // as "ZC:USED?" would answer
    bool wifiOn() const;
    std::string ipAddress() const;
    void setIpAddress(const std::string& dotted);
    std::string networkMask() const;
    // Address and mask as an assignment gives them (dotted texts).
    void setNetwork(const std::string& address, const std::string& mask);
    // A power cycle: the in-use flag clears, the factory setup returns.
    void restart();
    // Files of the instrument's file system, by name.
    std::map<std::string, std::string> files() const;
    void putFile(const std::string& name, const std::string& bytes);
    // The last firmware image loaded and whether it was installed.
    std::string loadedFirmware() const;
    int firmwareInstallCount() const;
    std::map<std::string, std::string> wifiRecords() const;  // "S3", "S8", "S9": framed texts
    SimWifiModule wifiModule() const;
    void setWifiAccessPoints(const std::vector<SimAccessPoint>& accessPoints);
    SimFirmwareState firmwareState() const;
    // How long the next answer on `link` is held (a slow firmware phase), 0 none; taken once.
    int takeReplyHold(SimLink link);
    // False while the instrument restarts after a firmware update; the links
    // drop and refuse connections meanwhile.
    bool online();
    // The command session ended: network settings sent during it take effect.
    void sessionClosed();

    // ---- Faults ----------------------------------------------------------
    SimFaults faults() const;
    void setFaults(const SimFaults& faults);
    void updateFaults(const std::function<void(SimFaults&)>& change);
    // Takes one unit of a "drop after N bytes" fault: returns how many of
    // `size` reply bytes may still go out before the link is dropped, or -1
    // when the link stays up. The fault clears once it fired.
    long takeDropBudget(SimLink link, size_t size);

    // ---- Command log -----------------------------------------------------
    std::vector<SimLogEntry> log() const;
    // The bytes received on the command session (TCP) or the USB link, exactly
    // as they arrived (leading carriage returns and block bytes included), since
    // the log was last cleared; the last 1 MiB at most of each link.
    std::string rawReceived(SimLink link) const;
    // Called by the transport for every read from the link.
    void noteReceived(SimLink link, const char* bytes, size_t count);
    // Entries from absolute index `from` on (indexes count every entry ever
    // logged); `next` receives the index that follows the last one returned.
    std::vector<SimLogEntry> logSince(size_t from, size_t* next = nullptr) const;
    size_t logSize() const;
    void clearLog();
    // Commands not recognised, as received.
    std::vector<std::string> unknownCommands() const;
    // Waits until a command equal to `text` (no letter case, no leading ':',
    // block shown as in the log) has been logged at index `from` or later.
    bool waitForCommand(const std::string& text, std::chrono::milliseconds timeout, size_t from = 0) const;
    // Waits for any logged command for which `match` is true.
    bool waitFor(const std::function<bool(const SimLogEntry&)>& match, std::chrono::milliseconds timeout,
                 size_t from = 0) const;
    size_t countCommand(const std::string& text) const;

    // The command patterns the simulator knows, for reports and --help.
    static std::vector<std::string> knownCommandPatterns();

private:
    struct Handler;
    static std::vector<Handler> makeHandlers();
    static const std::vector<Handler>& handlers();
    void resetSetup();
    std::string identification() const;
    SimReply reply(const std::string& text) const;
    SimReply blockReply(const std::string& payload) const;
    void applyAutoset(int channelOrAll);
    bool matches(const std::vector<std::string>& names, const std::string& command) const;
    // The block-transfer faults of SimFaults (SimBlockFaults.cpp).
    void applyBlockFaults(const std::string& command, SimReply* reply);
    void logCommand(SimLink link, const std::string& text, bool known);
    SimSettings settingsLocked() const;
    SimReply firmwareStep(const SimFirmware::Outcome& outcome);
    std::string databaseBlockLocked() const;

    mutable std::mutex mutex_;
    mutable std::condition_variable logChanged_;
    SimConfig config_;
    InstrumentDatabase db_{};
    SimFaults faults_;
    bool inUse_ = false;
    bool wifiOn_ = false;
    std::string ipAddress_, networkMask_, gatewayAddress_;
    std::array<double, 2> offsetVolts_{0, 0};
    std::array<int, 2> cursorTime_{0, 49999};
    std::array<bool, 2> referenceShown_{false, false};
    bool measurementsAuto_ = false;
    bool fftSamples_ = false;
    std::chrono::steady_clock::time_point powerOn_ = std::chrono::steady_clock::now();
    double frozenTime_ = 0;
    int triggerHysteresis_ = 0;
    double horizontalOffsetSeconds_ = 0;
    std::deque<std::string> errors_;
    std::map<std::string, std::string> files_;
    SimFirmware firmwareModule_;
    int replyHoldMs_ = 0;
    SimLink replyHoldLink_ = SimLink::Tcp;
    SimLink handlingLink_ = SimLink::Tcp;  // the link of the command being carried out
    SimWifiModule wifiModule_;
    std::string pendingIp_, pendingMask_, pendingGateway_;  // applied at the session's close
    std::deque<SimLogEntry> log_;
    size_t logDropped_ = 0;
    std::string rawTcp_, rawUsb_;
    std::vector<std::string> unknown_;
};

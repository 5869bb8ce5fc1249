// zrn-sim: simulated ZRN instruments on loopback addresses and the virtual USB
// bus, for demonstrations and end-to-end runs of the programs.
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"

namespace {

// Starts the line that gives the number of links open on an instrument (with --log).
constexpr const char* kOpenLinksMark = "-- open links";

// Printed by --help. The --log and --list-commands entries are handled in main rather than by
// Apply, so they cannot appear inside an --instrument SPEC.
const char* kHelp = R"(Usage: zrn-sim [options] [--instrument SPEC ...]

Runs simulated ZRN oscilloscopes until SIGINT or SIGTERM. Each instrument has a
TCP command session (port 23), a trace service (port 80) and, optionally, a
place on the virtual USB bus and a UDP discovery service (port 50000).

Without --instrument, one instrument is made from the options below. Each
--instrument SPEC adds one, SPEC being comma-separated key=value pairs with the
option names below without their dashes, e.g.
  --instrument address=127.0.0.2,model=ZRN30,serial=ZR30002,usb=1
Options given outside a SPEC are the defaults of every instrument.

Instrument:
  --address A          loopback address to listen on (default 127.0.0.1)
  --model M            ZRN40, ZRN30, ZRN10 or ZRN40WL (Wi-Fi module) (default ZRN40)
  --serial S           serial number (default ZR40001)
  --firmware V         firmware version in the identification (default 2.31)
  --ip A               the instrument's own IP setting (default 192.168.000.100)
  --mac M              MAC address (default 00-50-c2-5a-40-01)
  --hardware N         hardware option bits (default 0x20 on a ZRN40WL, else 0)
  --wifi-on            Wi-Fi switched on
  --selftest HEX       self-tests that pass (default 333F)
  --autoset-fails      autosets find nothing (the probe marker stays)

Links:
  --command-port P     TCP command port (default: port 23 after ZRN_TCP_PORT_MAP;
                       12323 when 23 cannot be bound)
  --trace-port P       TCP trace port (default: 80 after ZRN_TCP_PORT_MAP; 12380 when
                       80 cannot be bound)
  --no-tcp             no TCP links
  --usb                also on the virtual USB bus
  --usb-dir D          folder of the virtual USB bus (default $ZRN_VIRTUAL_USB_DIR)
  --discovery          answer UDP discovery and address assignment
  --discovery-port P   UDP port (default 50000)

Faults:
  --reply-delay MS     wait before every reply
  --no-reply CMD       leave CMD unanswered ("*" every command; repeatable)
  --garbage-reply CMD  answer CMD with garbage (repeatable)
  --truncate-blocks N  block replies carry only N data bytes
  --error-after CMD    CMD leaves an error in the error queue (repeatable)
  --bad-block-header CMD  block replies to CMD start with '!' (repeatable)
  --bad-checksum       the setup database goes out with a wrong checksum
  --drop-after N       drop the command link after N more reply bytes (once)
  --drop-trace-after N drop the trace link after N more reply bytes (once)
  --trace-fault F      trace replies with a fault: malformed-header, truncated,
                       wrong-block-count, bad-points, bad-prefix, oversized
  --in-use             the instrument is in use by another PC
  --refuse-port80      the trace service refuses connections
  --reboot-ms=N        time away after a firmware restart (default 2000)
  --firmware-fault=P:K a firmware phase fails: P erase, load or install; K error or drop;
                       or K slow: the phase is done but its answer is held for
                       --firmware-slow-ms (default 60000) or until the PC closes the link
  --firmware-slow-ms=N how long a slow firmware phase holds its answer
  --wifi-refuse=KEY    the Wi-Fi module refuses a record (S0, S3, S8, S9) or "program"
  --wifi-join-fails    switching the Wi-Fi on never joins a network

Other:
  --log                print every command as it arrives
  --log-times          with --log, each line starts with the command's arrival
                       time in microseconds on the system's monotonic clock
                       With --log, "-- open links SERIAL N" follows each change of the
                       number of links open on an instrument, printed after every
                       command of the links that had ended by then
  --list-commands      print the commands the simulator knows and exit
  --help               this text
)";

struct Spec {
    std::string address = "127.0.0.1";
    SimConfig config;
    SimFaults faults;
    // -2 lets StartServer pick the mapped standard port, with a fallback. -1 is passed on as "no
    // listener", and any other value is used as given.
    int commandPort = -2;  // -2: the default rule
    int tracePort = -2;
    bool tcp = true;
    bool usb = false;
    bool discovery = false;
    int discoveryPort = 50000;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "zrn-sim: %s\n", message.c_str());
    // Exits with status 2 for every command-line or start-up error, without cleanup.
    std::exit(2);
}

long Integer(const std::string& key, const std::string& value, int base = 10) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(value.c_str(), &end, base);
    // Empty text, trailing characters and out-of-range values all fail. Base 0 (used for
    // --hardware) also accepts a 0x or leading-0 prefix.
    if (value.empty() || *end || errno) Fail("bad number for " + key + ": " + value);
    return v;
}

// Applies one option; false when the key is unknown.
bool Apply(Spec& s, const std::string& key, const std::string& value) {
    // Flags arrive as "1" when given bare, and "0" turns them off. Two flags are inverted:
    // autoset-fails sets autosetSucceeds only for "0", and no-tcp keeps TCP only for "0".
    if (key == "address") s.address = value;
    else if (key == "model") {
        if (!SimParseModel(value, &s.config.model)) Fail("unknown model: " + value);
    } else if (key == "serial") s.config.serial = value;
    else if (key == "firmware") s.config.firmwareVersion = value;
    else if (key == "ip") s.config.ipAddress = value;
    else if (key == "mac") s.config.macAddress = value;
    else if (key == "hardware") s.config.hardwareOptions = static_cast<int>(Integer(key, value, 0));
    else if (key == "wifi-on") s.config.wifiOn = value != "0";
    else if (key == "selftest") s.config.selfTestPassed = static_cast<unsigned>(Integer(key, value, 16));
    else if (key == "autoset-fails") s.config.autosetSucceeds = value == "0";
    else if (key == "command-port") s.commandPort = static_cast<int>(Integer(key, value));
    else if (key == "trace-port") s.tracePort = static_cast<int>(Integer(key, value));
    else if (key == "no-tcp") s.tcp = value == "0";
    else if (key == "usb") s.usb = value != "0";
    else if (key == "discovery") s.discovery = value != "0";
    else if (key == "discovery-port") s.discoveryPort = static_cast<int>(Integer(key, value));
    else if (key == "reply-delay") s.faults.replyDelayMs = static_cast<int>(Integer(key, value));
    else if (key == "no-reply") s.faults.noReplyTo.push_back(value);
    else if (key == "garbage-reply") s.faults.garbageReplyTo.push_back(value);
    else if (key == "truncate-blocks") s.faults.truncateBlocksTo = Integer(key, value);
    else if (key == "error-after") s.faults.errorAfter.push_back(value);
    else if (key == "bad-block-header") s.faults.badBlockHeaderTo.push_back(value);
    else if (key == "bad-checksum") s.faults.badDatabaseChecksum = value != "0";
    else if (key == "drop-after") s.faults.dropCommandLinkAfter = Integer(key, value);
    else if (key == "drop-trace-after") s.faults.dropTraceLinkAfter = Integer(key, value);
    else if (key == "trace-fault") {
        // Maps each --trace-fault word to its fault. "none" clears a fault set earlier.
        static const std::pair<const char*, TraceReplyFault> kinds[] = {
            {"none", TraceReplyFault::None},
            {"malformed-header", TraceReplyFault::MalformedHeader},
            {"truncated", TraceReplyFault::TruncatedBody},
            {"wrong-block-count", TraceReplyFault::WrongBlockCount},
            {"bad-points", TraceReplyFault::BadPoints},
            {"bad-prefix", TraceReplyFault::BadUsbPrefix},
            {"oversized", TraceReplyFault::OversizedLength},
        };
        // The loop does not stop at a match; the words are distinct, so at most one entry is
        // taken.
        bool found = false;
        for (const auto& k : kinds)
            if (value == k.first) {
                s.faults.traceFault = k.second;
                found = true;
            }
        if (!found) Fail("unknown trace fault: " + value);
    } else if (key == "in-use") s.faults.inUseByOtherPc = value != "0";
    else if (key == "refuse-port80") s.faults.refuseTracePort = value != "0";
    else if (key == "reboot-ms") s.config.firmwareRebootMs = static_cast<int>(Integer(key, value));
    else if (key == "firmware-slow-ms")
        s.faults.firmware.slowPhase = std::chrono::milliseconds(Integer(key, value));
    else if (key == "firmware-fault") {
        // "load:drop" splits into phase "load" and kind "drop". Without a colon the kind is empty,
        // which fails as an unknown fault.
        const size_t colon = value.find(':');
        const std::string phase = value.substr(0, colon),
                          kind = colon == std::string::npos ? "" : value.substr(colon + 1);
        const SimPhaseFault f = kind == "error"  ? SimPhaseFault::Error
                                : kind == "drop" ? SimPhaseFault::DropLink
                                : kind == "slow" ? SimPhaseFault::Slow
                                                 : SimPhaseFault::None;
        if (f == SimPhaseFault::None) Fail("unknown firmware fault: " + value);
        if (phase == "erase") s.faults.firmware.erase = f;
        else if (phase == "load") s.faults.firmware.load = f;
        else if (phase == "install") s.faults.firmware.install = f;
        else Fail("unknown firmware phase: " + value);
    } else if (key == "wifi-refuse") {
        // "program" refuses programming; every other value is stored as a refused record key
        // without checking it.
        if (value == "program") s.faults.wifi.refuseProgram = true;
        else s.faults.wifi.refuseKeys.push_back(value);
    } else if (key == "wifi-join-fails") s.faults.wifi.joinFails = value != "0";
    else return false;
    // Reached for every known key, so only unknown keys return false.
    return true;
}

bool IsFlag(const std::string& key) {
    // These options take no separate argument on the command line, so main gives them "1" instead
    // of consuming the next argument. Inside a SPEC any key without '=' also gets "1".
    return key == "wifi-on" || key == "autoset-fails" || key == "no-tcp" || key == "usb" || key == "discovery" ||
           key == "bad-checksum" || key == "in-use" || key == "refuse-port80" || key == "wifi-join-fails";
}

Spec ParseSpec(const Spec& defaults, const std::string& text) {
    // Each SPEC starts from a copy of the defaults, so its pairs only override them.
    Spec s = defaults;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string pair = text.substr(start, comma - start);
        size_t eq = pair.find('=');
        std::string key = pair.substr(0, eq);
        std::string value = eq == std::string::npos ? "1" : pair.substr(eq + 1);
        if (!Apply(s, key, value)) Fail("unknown key in --instrument: " + key);
        start = comma + 1;
    }
    return s;
}

// Listens on the port, or on the fallback when the fixed port needs privileges.
std::unique_ptr<SimServer> StartServer(SimInstrument& scope, const Spec& spec, const std::string& usbDir) {
    // "--no-tcp" sets both TCP ports to -1, while the USB and discovery links still follow the
    // spec.
    SimServerOptions o;
    o.address = spec.address;
    // The fallback below applies only when neither port was given explicitly.
    const bool defaultPorts = spec.commandPort == -2 && spec.tracePort == -2;
    o.commandPort = !spec.tcp ? -1 : spec.commandPort == -2 ? MappedTcpPort(23) : spec.commandPort;
    o.tracePort = !spec.tcp ? -1 : spec.tracePort == -2 ? MappedTcpPort(80) : spec.tracePort;
    o.usbDir = spec.usb ? usbDir : "";
    o.discovery = spec.discovery;
    o.discoveryPort = spec.discoveryPort;
    auto server = std::make_unique<SimServer>(scope, o);
    std::string error;
    if (server->start(&error)) return server;
    // A retry happens only if the first start failed and the mapped ports were exactly 23 or 80. A
    // mapped non-standard port that fails is not retried.
    if (defaultPorts && spec.tcp && (o.commandPort == 23 || o.tracePort == 80)) {
        if (o.commandPort == 23) o.commandPort = 12323;
        if (o.tracePort == 80) o.tracePort = 12380;
        // Assigning a new server destroys the one that failed to start.
        server = std::make_unique<SimServer>(scope, o);
        if (server->start(&error)) return server;
    }
    // Fail never returns, so no return statement follows.
    Fail(spec.address + ": " + error);
}

}  // namespace

int main(int argc, char** argv) {
    Spec defaults;
    std::vector<std::string> specTexts;
    bool printLog = false;
    bool printTimes = false;
    const char* envUsb = std::getenv(kVirtualUsbDirEnv);
    // ZRN_VIRTUAL_USB_DIR gives the bus folder unless --usb-dir is present anywhere on the line,
    // since options are read before any server starts.
    std::string usbDir = envUsb ? envUsb : "";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--list-commands") {
            for (const std::string& p : SimInstrument::knownCommandPatterns()) std::printf("%s\n", p.c_str());
            return 0;
        }
        // Positional arguments are rejected; everything must be an option.
        if (arg.rfind("--", 0) != 0) Fail("unexpected argument: " + arg + " (see --help)");
        std::string key = arg.substr(2), value;
        // Values come either as "--key=value", as an implied "1" for flags, or from the next
        // argument.
        size_t eq = key.find('=');
        if (eq != std::string::npos) {
            value = key.substr(eq + 1);
            key = key.substr(0, eq);
        } else if (key == "log" || key == "log-times" || IsFlag(key)) {
            value = "1";
        } else {
            if (i + 1 >= argc) Fail("missing value for --" + key);
            value = argv[++i];
        }
        if (key == "log") printLog = true;
        else if (key == "log-times") printTimes = true;
        else if (key == "instrument") specTexts.push_back(value);
        else if (key == "usb-dir") usbDir = value;
        else if (!Apply(defaults, key, value)) Fail("unknown option --" + key + " (see --help)");
    }
    std::vector<Spec> specs;
    for (const std::string& t : specTexts) specs.push_back(ParseSpec(defaults, t));
    // Without --instrument the defaults alone describe the single instrument.
    if (specs.empty()) specs.push_back(defaults);
    for (const Spec& s : specs)
        if (s.usb && usbDir.empty()) Fail("--usb needs --usb-dir or ZRN_VIRTUAL_USB_DIR");

    // Signals are taken by sigwait below, not by handlers.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread is created, so every server and logger thread inherits the mask
    // and only sigwait receives these signals.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Held through unique_ptr so each instrument's address stays fixed as the vector grows; each
    // server keeps a reference to its instrument.
    std::vector<std::unique_ptr<SimInstrument>> scopes;
    std::vector<std::unique_ptr<SimServer>> servers;
    for (const Spec& s : specs) {
        scopes.push_back(std::make_unique<SimInstrument>(s.config));
        // Faults are set before the server starts, so they already apply to the first connection.
        scopes.back()->setFaults(s.faults);
        // StartServer ends the process on failure, so a server is always present here.
        servers.push_back(StartServer(*scopes.back(), s, usbDir));
        SimServer& sv = *servers.back();
        std::printf("%s %s at %s:", SimModelName(s.config.model).c_str(), s.config.serial.c_str(), s.address.c_str());
        // A positive command port means TCP is on; the trace port is printed alongside it.
        if (sv.commandPort() > 0) std::printf(" commands tcp %d, traces tcp %d", sv.commandPort(), sv.tracePort());
        if (!sv.usbSocketPath().empty()) std::printf(", usb %s", sv.usbSocketPath().c_str());
        if (sv.discoveryPort() > 0) std::printf(", discovery udp %d", sv.discoveryPort());
        std::printf("\n");
        // The port-map line is printed only when a port differs from 23 or 80.
        if (sv.commandPort() > 0 && (sv.commandPort() != 23 || sv.tracePort() != 80))
            std::printf("  %s=%s\n", kTcpPortMapEnv, sv.portMap().c_str());
    }
    // Flushed so the start-up lines reach a pipe at once.
    std::fflush(stdout);

    std::atomic<bool> stopping{false};
    std::thread logger;
    if (printLog) {
        // Polls every instrument every 100 ms until stopping is set. The logger only reads scopes,
        // servers and specs, which stay unchanged while it runs.
        logger = std::thread([&] {
            // seen holds each instrument's position in its log. openShown starts at -1 so the
            // first pass always prints the count.
            std::vector<size_t> seen(scopes.size(), 0);
            std::vector<int> openShown(scopes.size(), -1);
            while (!stopping) {
                for (size_t i = 0; i < scopes.size(); ++i) {
                    // Counted before the log is read: every command of a link that had ended by
                    // then is printed above the count that no longer holds that link.
                    const int open = servers[i]->connectionCount();
                    // logSince returns the entries after seen[i] and moves seen[i] past them, so
                    // each command is printed once.
                    for (const SimLogEntry& e : scopes[i]->logSince(seen[i], &seen[i])) {
                        if (printTimes) {
                            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                e.time.time_since_epoch());
                            // Microseconds from the clock's epoch; the entries carry monotonic
                            // times, so this is not wall-clock time.
                            std::printf("@%lld ", static_cast<long long>(us.count()));
                        }
                        std::printf("[%s %s] %s%s\n", specs[i].config.serial.c_str(), SimLinkName(e.link),
                                    e.text.c_str(), e.known ? "" : "   <- unknown");
                    }
                    // The count line is printed only when the number of open links has changed
                    // since it was last shown.
                    if (open != openShown[i]) {
                        std::printf("%s %s %d\n", kOpenLinksMark, specs[i].config.serial.c_str(), open);
                        openShown[i] = open;
                    }
                }
                std::fflush(stdout);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }

    int sig = 0;
    // The main thread blocks here until SIGINT or SIGTERM arrives.
    sigwait(&stopSignals, &sig);
    stopping = true;
    // The logger is joined before the servers stop, so it never reads a stopped server.
    if (logger.joinable()) logger.join();
    for (auto& s : servers) s->stop();
    // After shutdown, every command an instrument did not know goes to stderr. The exit status is
    // still 0.
    for (auto& scope : scopes) {
        std::vector<std::string> unknown = scope->unknownCommands();
        for (const std::string& u : unknown)
            std::fprintf(stderr, "zrn-sim: %s: unknown command \"%s\"\n", scope->config().serial.c_str(), u.c_str());
    }
    return 0;
}

// The live benchmarks' rig: the real programs in processes of their own, an X
// server (Xvfb) when one can be started, the simulated instrument (zrn-sim) on
// a loopback address of its own with its command log timed on the system's
// monotonic clock, and Calvendor_VX connected to it with "-conf".
//
// Short runs: ZRN_BENCH_SHORT=1 (scripts/test.sh sets it) or --short. ZRN_XVFB: the X
// server to start (default /usr/bin/Xvfb); set and empty, the windows are drawn offscreen.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>

#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <netinet/tcp.h>

#include "app/ConfigAppli.h"
#include "app/SetupAveugle.h"
#include "core/TraceReply.h"
#include "core/SetupDatabase.h"

namespace rig {

using Clock = std::chrono::steady_clock;

// Microseconds on the system's monotonic clock (the clock of zrn-sim's --log-times).
inline long long NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

inline bool ShortRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0) return true;
    const char* e = std::getenv("ZRN_BENCH_SHORT");
    return e && *e && std::strcmp(e, "0") != 0;
}

// The run's length: the first plain number on the command line, else the short or the long default.
inline double RunLength(int argc, char** argv, double longRun, double shortRun) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') return std::atof(argv[i]);
    return ShortRun(argc, argv) ? shortRun : longRun;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// A child process; its standard output read through a pipe when asked.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string pending;  // a started line
};

// Starts argv[0] with `env` (KEY=VALUE) added to this process's environment. `keepFd`
// stays open in the child (for Xvfb's -displayfd), -1 for none.
inline bool Spawn(Child& c, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  bool captureOut, bool quietErr = true, int keepFd = -1) {
    int fds[2] = {-1, -1};
    if (captureOut && pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the benchmark
        if (!captureOut) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 1);
        }
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (captureOut) dup2(fds[1], 1);
        if (quietErr) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
        }
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    c.pid = pid;
    if (captureOut) {
        close(fds[1]);
        c.out = fds[0];
        fcntl(c.out, F_SETFL, O_NONBLOCK);
    }
    return true;
}

inline bool Running(const Child& c) {
    return c.pid > 0 && waitpid(c.pid, nullptr, WNOHANG) == 0;
}

inline void Stop(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (waitpid(c.pid, nullptr, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(c.pid, SIGKILL);
                waitpid(c.pid, nullptr, 0);
                break;
            }
            usleep(10000);
        }
    }
    if (c.out >= 0) close(c.out);
    c.pid = -1;
    c.out = -1;
}

// Whole lines read from the child's output within `timeoutMs` (at least one wait).
inline std::vector<std::string> ReadLines(Child& c, int timeoutMs) {
    std::vector<std::string> lines;
    if (c.out < 0) return lines;
    pollfd p{c.out, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return lines;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0) break;
        c.pending.append(buf, static_cast<size_t>(n));
    }
    size_t start = 0, nl;
    while ((nl = c.pending.find('\n', start)) != std::string::npos) {
        lines.push_back(c.pending.substr(start, nl - start));
        start = nl + 1;
    }
    c.pending.erase(0, start);
    return lines;
}

// CPU time (user + system, every thread) of a process so far, in seconds.
inline double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 3.. after "pid (comm)"
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// An X server of our own: Xvfb on a free display, one screen of w x h x 24. Empty
// display and `why` when it cannot start.
inline std::string StartXvfb(Child& x, int w, int h, std::string* why) {
    // ZRN_XVFB names the X server to start; set and empty, none is started.
    const char* chosen = std::getenv("ZRN_XVFB");
    std::string xvfb;
    if (chosen) {
        xvfb = chosen;
    } else {
        for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
            if (access(p, X_OK) == 0) xvfb = p;
    }
    if (xvfb.empty() || access(xvfb.c_str(), X_OK) != 0) {
        *why = chosen && !*chosen ? "none wanted (ZRN_XVFB is empty)" : "Xvfb is not installed";
        return {};
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return {};
    }
    const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
    if (!Spawn(x, {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
               {}, false, true, fds[1])) {
        *why = "Xvfb could not be started";
        return {};
    }
    close(fds[1]);
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(10);
    pollfd p{fds[0], POLLIN, 0};
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) > 0) {
            char b[16];
            const ssize_t n = read(fds[0], b, sizeof b);
            if (n <= 0) break;
            number.append(b, static_cast<size_t>(n));
        }
        if (!Running(x)) break;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        Stop(x);
        *why = "Xvfb did not report a display";
        return {};
    }
    return ":" + number.substr(0, number.find('\n'));
}

// One command of zrn-sim's log: its arrival, its link ("tcp", "trace"), its text.
struct LogEntry {
    long long us = 0;
    std::string link, text;
};

inline int FreePort(const std::string& address) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// zrn-sim on a loopback address of this run, printing its timed command log.
struct Sim {
    Child proc;
    std::string address;
    int commandPort = -1, tracePort = -1;
    std::vector<LogEntry> log;
    std::vector<std::string> unknown;

    bool Start(std::string* why) {
        address = "127.0." + std::to_string((getpid() >> 8) % 200 + 20) + "." + std::to_string(getpid() % 200 + 20);
        commandPort = FreePort(address);
        tracePort = FreePort(address);
        if (commandPort <= 0 || tracePort <= 0) {
            *why = "no free port on " + address;
            return false;
        }
        if (!Spawn(proc,
                   {ZRN_BINARY_DIR "/zrn-sim", "--address", address, "--command-port", std::to_string(commandPort),
                    "--trace-port", std::to_string(tracePort), "--log", "--log-times"},
                   {}, true)) {
            *why = "zrn-sim could not be started";
            return false;
        }
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            for (const std::string& l : ReadLines(proc, 100))
                if (l.find("ZRN_TCP_PORT_MAP") != std::string::npos) return true;
            if (!Running(proc)) break;
        }
        *why = "zrn-sim did not start";
        return false;
    }
    // Takes in what the simulator logged meanwhile.
    void Poll(int timeoutMs) {
        for (const std::string& l : ReadLines(proc, timeoutMs)) {
            if (l.empty() || l[0] != '@') continue;
            LogEntry e;
            e.us = std::atoll(l.c_str() + 1);
            const size_t open = l.find('['), space = l.find(' ', open), close = l.find("] ", open);
            if (open == std::string::npos || space == std::string::npos || close == std::string::npos) continue;
            e.link = l.substr(space + 1, close - space - 1);
            e.text = l.substr(close + 2);
            if (e.text.find("<- unknown") != std::string::npos) unknown.push_back(e.text);
            log.push_back(std::move(e));
        }
    }
    std::string PortMap() const {
        return "23=" + std::to_string(commandPort) + ",80=" + std::to_string(tracePort);
    }
};

// The screen of the live runs: a 1280x800 trace window with the front panel beside it.
constexpr int kScreenWidth = 2100, kScreenHeight = 900;
constexpr int kTraceWidth = 1280, kTraceHeight = 800;

// The simulator's own share of a trace cycle: the median time from a trace request sent
// on a plain socket of this process to its whole reply, over `count` requests (the program
// must not be polling meanwhile). Negative when the service does not answer.
inline double TraceRoundTripMs(const Sim& sim, int count) {
    char request[kTraceRequestTextSize];
    const int len = BuildTraceRequest(request, sizeof request, TraceLink::Network, sim.address.c_str());
    if (len <= 0) return -1;
    std::vector<uint8_t> buf(kTraceReplyMaxBytes);
    std::vector<double> times;
    int s = -1;
    for (int i = 0; i < count; ++i) {
        if (s < 0) {
            s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(sim.tracePort));
            inet_pton(AF_INET, sim.address.c_str(), &a.sin_addr);
            int one = 1;
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) break;
        }
        const long long t0 = NowUs();
        if (write(s, request, static_cast<size_t>(len)) != len) break;
        size_t have = 0;
        bool done = false;
        for (;;) {
            const TraceFrame f = FrameTraceReply(TraceLink::Network, buf.data(), have);
            if (f.code != TRACE_NEED_MORE) {
                done = f.code >= 0;
                break;
            }
            if (f.needed <= have) break;
            const ssize_t n = read(s, buf.data() + have, f.needed - have);
            if (n <= 0) break;
            have += static_cast<size_t>(n);
        }
        if (!done) {  // the service ended the connection: a new one for the next request
            close(s);
            s = -1;
            continue;
        }
        times.push_back((NowUs() - t0) / 1000.0);
    }
    if (s >= 0) close(s);
    return times.empty() ? -1 : Percentile(times, 0.5);
}

// The entry "Bench" for the simulated instrument, written by the program's own code, with
// persistence and MATH as asked, the trace window 1280x800 at the top left and the front
// panel to its right, and the application settings naming it.
inline bool WriteEntry(const std::string& dataHome, const std::string& address, bool persistence, bool math) {
    const std::string folder = dataHome + "/Calvendor_VX";
    QDir().mkpath(QString::fromStdString(folder));
    LireSetupAveugle(nullptr, 1);
    // Half a volt per division: the simulator's signals (1 V and 0.5 V peak) fit the screen.
    data.sensitivityCh1 = 7;
    data.sensitivityCh2 = 7;
    CopierTexte(::Setup.modelName, "ZRN40");
    CopierTexte(::Setup.serialNumber, "ZR40001");
    ::Setup.modelNumber = 40;
    std::sscanf(address.c_str(), "%hhu.%hhu.%hhu.%hhu", &::Setup.ipBytes[0], &::Setup.ipBytes[1],
                &::Setup.ipBytes[2], &::Setup.ipBytes[3]);
    ::Setup.linkType = LINK_NETWORK;
    ::Setup.persistence = persistence ? 1 : 0;
    ::Setup.mathShown = math ? 1 : 0;
    if (math && ::Setup.mathOperator < 1) ::Setup.mathOperator = 1;
    ::Setup.windowGeometry[GEOM_TRACE] = {22, 0, kTraceHeight, kTraceWidth};
    ::Setup.windowGeometry[GEOM_MAIN].top = 22;
    ::Setup.windowGeometry[GEOM_MAIN].left = kTraceWidth + 20;
    SauverSetupAveugle(CheminFichierEntree(folder, "Bench").c_str());
    AppSettings s;
    s.firstRunDone = 1;
    s.entryName = "Bench";
    s.spreadsheetFolder = folder;
    return EcrireFichierReglages(folder + "/setup.7up", s);
}

// Calvendor_VX with "-conf Bench.ini": on `display` (an X display) or offscreen when empty.
inline bool StartCalvendor(Child& app, const std::string& display, const std::string& dataHome, const Sim& sim,
                           const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + dataHome, "ZRN_TCP_PORT_MAP=" + sim.PortMap(),
                                    "ZRN_UDEV_INSTALLER=true"};
    if (display.empty()) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    } else {
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=" + display);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return Spawn(app, {ZRN_BINARY_DIR "/Calvendor_VX", "-conf", "Bench.ini"}, env, false);
}

// Waits until the program polls traces (a trace request in the simulator's log).
inline bool WaitForLiveTraces(Sim& sim, const Child& app, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        sim.Poll(100);
        for (const LogEntry& e : sim.log)
            if (e.link == "trace") return true;
        if (!Running(app)) return false;
    }
    return false;
}

}  // namespace rig

// The real Calvendor_VX, live against a zrn-sim process on loopback, on a
// trace window of 1280x800: the CPU the program alone takes (utime + stime of its
// process from /proc over a window, every thread), with and without
// persistence and MATH, and the refresh rate it reaches against its limit
// 1 / (50 ms + round trip) (trace requests counted in the simulator's log).
// The simulator runs in its own process and is not counted; the X server's
// share is shown apart. Under Xvfb when it can be started, offscreen otherwise
// (the report says which).
//
//   bench_live_cpu [--short] [seconds]   default 20 s per case; --short 1.5 s, two cases
// ZRN_BENCH_SCREENSHOTS=<folder>: a picture of the screen of each case (xwd, convert).
// Aims: < 3 % of one core plain, < 5 % with persistence and MATH.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "live_rig.h"

namespace {

struct Case {
    const char* name;
    bool persistence, math;
    double aim;  // percent of one core
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const bool shortRun = rig::ShortRun(argc, argv);
    const double seconds = rig::RunLength(argc, argv, 20.0, 1.5);

    rig::Child xvfb;
    std::string why;
    const std::string display = rig::StartXvfb(xvfb, rig::kScreenWidth, rig::kScreenHeight, &why);
    if (display.empty())
        std::printf("no X server (%s): the windows are drawn offscreen\n", why.c_str());
    else
        std::printf("under Xvfb %s, trace window 1280x800\n", display.c_str());

    const Case cases[] = {{"plain (CH1 + CH2)", false, false, 3.0},
                          {"persistence", true, false, 5.0},
                          {"MATH", false, true, 5.0},
                          {"persistence + MATH", true, true, 5.0}};
    int failures = 0;
    for (const Case& c : cases) {
        if (shortRun && c.persistence != c.math) continue;  // a short run: plain, and both on
        QTemporaryDir home;
        rig::Sim sim;
        if (!sim.Start(&why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        rig::WriteEntry(home.path().toStdString(), sim.address, c.persistence, c.math);
        rig::Child app;
        rig::StartCalvendor(app, display, home.path().toStdString(), sim);
        if (!rig::WaitForLiveTraces(sim, app, 15)) {
            std::fprintf(stderr, "%s: the program shows no live traces\n", c.name);
            rig::Stop(app);
            rig::Stop(sim.proc);
            ++failures;
            continue;
        }
        // Settle: windows shown, first paints done, persistence ring filled.
        const auto settle = rig::Clock::now() + std::chrono::milliseconds(shortRun ? 500 : 2000);
        while (rig::Clock::now() < settle) sim.Poll(50);

        if (const char* shot = std::getenv("ZRN_BENCH_SCREENSHOTS"); shot && *shot && !display.empty()) {
            const std::string cmd = "xwd -root -silent -display " + display + " | convert xwd:- '" + shot + "/" +
                                    std::to_string(&c - cases) + ".png'";
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "no screenshot\n");
        }
        const double cpu0 = rig::CpuSeconds(app.pid);
        const double x0 = xvfb.pid > 0 ? rig::CpuSeconds(xvfb.pid) : 0;
        const long long t0 = rig::NowUs();
        const auto end = rig::Clock::now() + std::chrono::duration<double>(seconds);
        while (rig::Clock::now() < end) sim.Poll(50);
        const long long t1 = rig::NowUs();
        const double cpu = rig::CpuSeconds(app.pid) - cpu0;
        const double xcpu = xvfb.pid > 0 ? rig::CpuSeconds(xvfb.pid) - x0 : 0;
        sim.Poll(150);  // the simulator prints its log every 100 ms
        const double elapsed = static_cast<double>(t1 - t0) / 1e6;
        // The refresh rate: trace requests in the window, over the time between the first and the last.
        long long first = -1, last = -1;
        int requests = 0;
        for (const rig::LogEntry& e : sim.log) {
            if (e.link != "trace" || e.us < t0 || e.us >= t1) continue;
            if (first < 0) first = e.us;
            last = e.us;
            ++requests;
        }
        const double rate = requests > 1 ? (requests - 1) / (static_cast<double>(last - first) / 1e6) : 0;

        const double percent = 100.0 * cpu / elapsed;
        std::printf("%-20s CPU %5.2f %% of one core (aim < %.0f %%)   over %.1f s", c.name, percent, c.aim, elapsed);
        if (xvfb.pid > 0) std::printf("   (the X server apart: %.2f %%)", 100.0 * xcpu / elapsed);
        std::printf("\n");
        if (!sim.unknown.empty()) {
            std::printf("unknown command at the instrument: %s\n", sim.unknown.front().c_str());
            ++failures;
        }
        if (requests < 2) ++failures;
        rig::Stop(app);
        const double roundTrip = rig::TraceRoundTripMs(sim, 20);
        std::printf("%-20s refresh %.2f cycles/s, %.3f of the limit 1 / (50 ms + round trip %.2f ms)\n", "",
                    rate, rate * (50.0 + roundTrip) / 1000.0, roundTrip);
        rig::Stop(sim.proc);
    }
    rig::Stop(xvfb);
    return failures == 0 ? 0 : 1;
}

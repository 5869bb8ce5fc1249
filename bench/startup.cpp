// Start-up of the real program, timed from outside its process: from just
// before the exec to the instrument list shown (20 entries in the application
// folder, the list filled and its window painted and handed to the window
// system), beside the smallest Qt window program started the same way
// (zrn_minimal_window: one QWidget). Both report the moment on the system's
// monotonic clock once the window system shows their window and they have
// painted it (the program does this under ZRN_STARTUP_PROBE=1, then ends).
// The start-up panel's deliberate hold (1.5 s) is reported apart and taken
// out of the program's figure. Under Xvfb when it can be started, offscreen
// otherwise (the report says which).
//
//   bench_startup [--short] [runs]   default 10 runs of each, --short 1
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "live_rig.h"

namespace {

void PrepareFolder(const std::string& dataHome) {
    const std::string folder = dataHome + "/Calvendor_VX";
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < 20; ++i) {
        LireSetupAveugle(nullptr, 1);
        CopierTexte(Setup.modelName, "ZRN40");
        CopierTexte(Setup.serialNumber, "ZR4" + std::to_string(1000 + i));
        Setup.modelNumber = 40;
        SauverSetupAveugle(CheminFichierEntree(folder, "Bench" + std::to_string(i)).c_str());
    }
    AppSettings s;
    s.firstRunDone = 1;
    s.entryName = "Bench7";
    EcrireFichierReglages(folder + "/setup.7up", s);
}

struct Run {
    double shownMs = -1;  // exec -> window shown
    double holdMs = 0;
    double exitMs = -1;  // exec -> process ended
};

// Starts `program`, reads its report line, waits for its end.
Run StartOnce(const std::string& program, const std::vector<std::string>& env, bool calvendor) {
    Run r;
    rig::Child c;
    const long long t0 = rig::NowUs();
    if (!rig::Spawn(c, {program}, env, true)) return r;
    std::string line;
    const auto end = rig::Clock::now() + std::chrono::seconds(15);
    while (line.empty() && rig::Clock::now() < end) {
        for (const std::string& l : rig::ReadLines(c, 50))
            if (line.empty() && (l.rfind("list-", 0) == 0 || l.rfind("shown", 0) == 0 || l.rfind("not-", 0) == 0))
                line = l;
    }
    long long at = 0;
    double sinceMain = 0, hold = 0;
    if (calvendor && std::sscanf(line.c_str(), "list-shown %lf hold %lf at %lld", &sinceMain, &hold, &at) == 3) {
        r.shownMs = (at - t0) / 1000.0;
        r.holdMs = hold;
    } else if (!calvendor && std::sscanf(line.c_str(), "shown at %lld", &at) == 1) {
        r.shownMs = (at - t0) / 1000.0;
    } else {
        std::fprintf(stderr, "%s: no start-up report (\"%s\")\n", program.c_str(), line.c_str());
    }
    int status = 0;
    while (waitpid(c.pid, &status, WNOHANG) == 0) {
        if (rig::Clock::now() > end) {
            rig::Stop(c);
            return r;
        }
        usleep(500);
    }
    r.exitMs = (rig::NowUs() - t0) / 1000.0;
    close(c.out);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const int runs = std::max(1, static_cast<int>(rig::RunLength(argc, argv, 10, 1)));

    QTemporaryDir home;
    PrepareFolder(home.path().toStdString());
    rig::Child xvfb;
    std::string why;
    const std::string display = rig::StartXvfb(xvfb, 1280, 800, &why);
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home.path().toStdString(), "ZRN_STARTUP_PROBE=1",
                                    "ZRN_UDEV_INSTALLER=true"};
    if (display.empty()) {
        std::printf("no X server (%s): the windows are drawn offscreen\n", why.c_str());
        env.push_back("QT_QPA_PLATFORM=offscreen");
    } else {
        std::printf("under Xvfb %s\n", display.c_str());
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=" + display);
    }

    std::vector<double> program, work, hold, programExit, minimal, minimalExit;
    for (int i = 0; i < runs; ++i) {
        const Run p = StartOnce(ZRN_BINARY_DIR "/Calvendor_VX", env, true);
        const Run m = StartOnce(ZRN_BINARY_DIR "/bench/zrn_minimal_window", env, false);
        if (p.shownMs < 0 || m.shownMs < 0) {
            rig::Stop(xvfb);
            return 1;
        }
        program.push_back(p.shownMs);
        work.push_back(p.shownMs - p.holdMs);
        hold.push_back(p.holdMs);
        programExit.push_back(p.exitMs);
        minimal.push_back(m.shownMs);
        minimalExit.push_back(m.exitMs);
    }
    rig::Stop(xvfb);
    auto row = [](const char* what, const std::vector<double>& v) {
        std::printf("%-54s median %8.1f ms   p90 %8.1f ms\n", what, rig::Percentile(v, 0.5), rig::Percentile(v, 0.9));
    };
    std::printf("%d runs of each, timed from just before the exec\n", runs);
    row("Calvendor_VX: exec -> instrument list shown", program);
    row("  of which the start-up panel's deliberate hold", hold);
    row("  start-up work (less the hold)", work);
    row("  exec -> process ended", programExit);
    row("minimal Qt window: exec -> window shown", minimal);
    row("  exec -> process ended", minimalExit);
    std::vector<double> beyond;
    for (size_t i = 0; i < work.size(); ++i) beyond.push_back(work[i] - minimal[i]);
    row("the program's start-up work beyond the minimal window", beyond);
    return 0;
}

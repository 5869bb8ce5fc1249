// End to end, as a user sees it: a front-panel key (Page Up / Page Down, the
// CH1 volts per division) pressed on the X server -> the command at the
// simulated instrument -> the new trace on the screen.
//
// The real Calvendor_VX runs under an Xvfb of its own (its trace window
// 1280x800, the front panel beside it) against a zrn-sim process on loopback.
// The key goes in through the X server's test extension (XTEST) to the front
// panel, as a keyboard's would. "Command at the instrument" is the command's
// arrival in zrn-sim's timed log (--log-times: the system's monotonic clock,
// which this program reads too). "New trace on screen" is read from the X
// server itself: every change of the trace window's pixels is reported by the
// DAMAGE extension and the window is read back (XGetImage). Page Up and Page
// Down alternate, so the window alternates between two states; the live trace
// moves a little from one acquisition to the next, so each state shows a few
// pictures, learnt over the run (those before a key that leaves the state, and
// those 200-500 ms after a key that leads to it). The new trace is on the screen
// at the first change after the key to a picture of the new state that the old
// state never shows (a press without one is counted apart). Such a change before
// the first trace request that follows the command would not be the reply's, so
// it is counted apart, not measured. The poll wait is the time from
// the command's arrival to that trace request; the simulator's reply time is
// measured on a plain socket once the program has ended; what the program adds
// is the rest (key to command, reply to pixels).
//
//   bench_end_to_end [--short] [presses]   default 100 presses, --short 5
// Aims: median <= 30 ms, p90 <= 50 ms, the program's part <= 3 ms.
// Without an X server it says why ("skipped: ...") and ends with success.
// ZRN_E2E_DEBUG=1: the windows found, and each press's screen changes and log.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "live_rig.h"

// The X headers last: their macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

struct TopWindow {
    Window id = 0;
    std::string name;
    int width = 0, height = 0;
};

std::vector<TopWindow> ViewableWindows(Display* d) {
    std::vector<TopWindow> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        TopWindow w;
        w.id = children[i];
        w.width = a.width;
        w.height = a.height;
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            w.name = name;
            XFree(name);
        }
        out.push_back(w);
    }
    if (children) XFree(children);
    return out;
}

// FNV-1a over the window's pixels as the X server holds them.
uint64_t Picture(Display* d, const TopWindow& w) {
    XImage* img = XGetImage(d, w.id, 0, 0, static_cast<unsigned>(w.width), static_cast<unsigned>(w.height),
                            AllPlanes, ZPixmap);
    if (!img) return 0;
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < img->height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(img->data + static_cast<ptrdiff_t>(y) * img->bytes_per_line);
        for (int x = 0; x < img->width * 4; ++x) h = (h ^ row[x]) * 1099511628211ull;
    }
    XDestroyImage(img);
    return h;
}

// A window gone or a request refused ends nothing: the figures say what was seen.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

struct Frame {
    long long us;
    uint64_t picture;
};

constexpr long long kWatchAfterUs = 500000;    // changes watched after each key
constexpr long long kSettledAfterUs = 200000;  // from then on the window shows the new state

// Every change of the window's pixels until `endUs`: its moment (the DAMAGE event's
// arrival) and the picture read back at once.
std::vector<Frame> WatchChanges(Display* dpy, const TopWindow& w, Damage damage, int damageEvent, long long endUs) {
    std::vector<Frame> frames;
    for (long long now = rig::NowUs(); now < endUs; now = rig::NowUs()) {
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        if (!XPending(dpy)) poll(&p, 1, static_cast<int>((endUs - now) / 1000) + 1);
        long long at = 0;
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == damageEvent + XDamageNotify && at == 0) at = rig::NowUs();
        }
        if (at != 0) {
            XDamageSubtract(dpy, damage, None, None);
            frames.push_back({at, Picture(dpy, w)});
        }
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const bool shortRun = rig::ShortRun(argc, argv);
    const int presses = std::max(1, static_cast<int>(rig::RunLength(argc, argv, 100, 5)));
    const bool listWindows = std::getenv("ZRN_E2E_DEBUG") != nullptr;

    rig::Child xvfb;
    std::string why;
    const std::string display = rig::StartXvfb(xvfb, rig::kScreenWidth, rig::kScreenHeight, &why);
    if (display.empty()) {
        std::printf("skipped: no X server (%s)\n", why.c_str());
        return 0;
    }
    XSetErrorHandler(IgnoreXError);
    Display* dpy = XOpenDisplay(display.c_str());
    int damageEvent = 0, damageError = 0, xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!dpy || !XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
        !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &major, &minor)) {
        std::printf("skipped: the X server lacks DAMAGE or XTEST\n");
        if (dpy) XCloseDisplay(dpy);
        rig::Stop(xvfb);
        return 0;
    }

    QTemporaryDir home;
    rig::Sim sim;
    rig::Child app;
    auto finish = [&](int status) {
        rig::Stop(app);
        rig::Stop(sim.proc);
        XCloseDisplay(dpy);
        rig::Stop(xvfb);
        return status;
    };
    if (!sim.Start(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return finish(1);
    }
    rig::WriteEntry(home.path().toStdString(), sim.address, false, false);
    rig::StartCalvendor(app, display, home.path().toStdString(), sim);
    if (!rig::WaitForLiveTraces(sim, app, 15)) {
        std::fprintf(stderr, "the program shows no live traces\n");
        return finish(1);
    }
    const auto settle = rig::Clock::now() + std::chrono::milliseconds(1500);
    while (rig::Clock::now() < settle) sim.Poll(50);

    // The front panel (the main control panel) takes the keys; the trace window is watched.
    TopWindow panel, trace;
    for (const TopWindow& w : ViewableWindows(dpy)) {
        if (listWindows) std::printf("window 0x%lx %dx%d \"%s\"\n", w.id, w.width, w.height, w.name.c_str());
        // The English titles: "- <entry> - Oscilloscope Trace", "- <model> <entry> - Oscilloscope Control".
        if (w.name.find("Oscilloscope Trace") != std::string::npos) trace = w;
        else if (w.name.find("Oscilloscope Control") != std::string::npos) panel = w;
    }
    if (!trace.id || !panel.id) {
        std::fprintf(stderr, "the front panel or the trace window is not on the screen\n");
        return finish(1);
    }
    XSetInputFocus(dpy, panel.id, RevertToPointerRoot, CurrentTime);
    const Damage damage = XDamageCreate(dpy, trace.id, XDamageReportNonEmpty);
    XSync(dpy, False);
    const KeyCode keys[2] = {XKeysymToKeycode(dpy, XK_Prior), XKeysymToKeycode(dpy, XK_Next)};

    // Page Up and Page Down in turn: the window alternates between two states, the one it
    // started in (state 0, after each Page Down) and state 1 (after each Page Up).
    struct Press {
        long long keyUs = 0;
        int state = 0;                 // the state the key leads to
        std::vector<uint64_t> before;  // pictures in the old state, before the key
        std::vector<Frame> frames;     // every change after the key
    };
    std::mt19937 random(12);
    std::vector<Press> runs;
    for (int i = 0; i < presses; ++i) {
        Press r;
        r.state = i % 2 == 0 ? 1 : 0;
        // The pictures the window shows before the key, watched for 200 ms plus a random part
        // that spreads the key's phase against the program's 50 ms poll.
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
        XDamageSubtract(dpy, damage, None, None);
        r.before = {Picture(dpy, trace)};
        const long long watchEnd = rig::NowUs() + 200000 + static_cast<long long>(random() % 50000);
        for (const Frame& f : WatchChanges(dpy, trace, damage, damageEvent, watchEnd)) r.before.push_back(f.picture);
        sim.Poll(0);

        r.keyUs = rig::NowUs();
        XTestFakeKeyEvent(dpy, keys[i % 2], True, 0);
        XTestFakeKeyEvent(dpy, keys[i % 2], False, 0);
        XFlush(dpy);
        r.frames = WatchChanges(dpy, trace, damage, damageEvent, r.keyUs + kWatchAfterUs);
        sim.Poll(0);
        runs.push_back(std::move(r));
    }
    sim.Poll(150);

    // The pictures of each state: those before a key that leaves it, and those once settled
    // after a key that leads to it. The live trace moves a little from one acquisition to the
    // next, so each state has a few.
    std::vector<uint64_t> pictures[2];
    for (const Press& r : runs) {
        for (uint64_t p : r.before) pictures[1 - r.state].push_back(p);
        for (const Frame& f : r.frames)
            if (f.us >= r.keyUs + kSettledAfterUs) pictures[r.state].push_back(f.picture);
    }
    auto holds = [](const std::vector<uint64_t>& v, uint64_t p) { return std::find(v.begin(), v.end(), p) != v.end(); };

    std::vector<double> toCommand, pollWait, toScreen, total, programPart;
    int unchanged = 0, unknownPicture = 0, noCommand = 0, early = 0;
    for (const Press& r : runs) {
        // The new trace: the first change to a picture of the new state that the old state never shows.
        long long shownUs = 0;
        bool changed = false;
        for (const Frame& f : r.frames) {
            changed = changed || !holds(r.before, f.picture);
            if (holds(pictures[r.state], f.picture) && !holds(pictures[1 - r.state], f.picture)) {
                shownUs = f.us;
                break;
            }
        }
        if (shownUs == 0) {
            ++(changed ? unknownPicture : unchanged);
            continue;
        }
        long long commandUs = -1, requestUs = -1;
        for (const rig::LogEntry& e : sim.log) {
            if (commandUs < 0 && e.link != "trace" && e.us >= r.keyUs) commandUs = e.us;
            if (commandUs >= 0 && e.link == "trace" && e.us >= commandUs) {
                requestUs = e.us;
                break;
            }
        }
        if (std::getenv("ZRN_E2E_DEBUG")) {
            std::printf("press to state %d:", r.state);
            for (const Frame& f : r.frames)
                std::printf(" %.1f:%04llx", (f.us - r.keyUs) / 1000.0, static_cast<unsigned long long>(f.picture & 0xffff));
            std::printf("\n   shown %.1f, command %.1f, request %.1f\n", (shownUs - r.keyUs) / 1000.0,
                        (commandUs - r.keyUs) / 1000.0, (requestUs - r.keyUs) / 1000.0);
        }
        if (commandUs < 0 || requestUs < 0) {
            ++noCommand;
            continue;
        }
        if (shownUs < requestUs) {  // no reply to a request after the command can have made it
            ++early;
            continue;
        }
        toCommand.push_back((commandUs - r.keyUs) / 1000.0);
        pollWait.push_back((requestUs - commandUs) / 1000.0);
        toScreen.push_back((shownUs - requestUs) / 1000.0);
        total.push_back((shownUs - r.keyUs) / 1000.0);
        programPart.push_back(((shownUs - r.keyUs) - (requestUs - commandUs)) / 1000.0);
    }
    // The simulator's share: its reply to a trace request, timed on a plain socket once the
    // program has ended.
    rig::Stop(app);
    const double roundTrip = rig::TraceRoundTripMs(sim, shortRun ? 10 : 100);
    for (double& v : programPart) v -= roundTrip;

    auto row = [](const char* what, const std::vector<double>& v, const char* aim) {
        std::printf("%-46s median %7.2f ms   p90 %7.2f ms   max %7.2f ms%s\n", what, rig::Percentile(v, 0.5),
                    rig::Percentile(v, 0.9), rig::Percentile(v, 1.0), aim);
    };
    std::printf("under Xvfb %s (trace window 1280x800), %d presses, %zu measured; not measured: %d without a "
                "change, %d without a picture known to the new state only, %d without a command, %d changed to "
                "the new state before the trace request\n",
                display.c_str(), presses, total.size(), unchanged, unknownPicture, noCommand, early);
    std::printf("%-46s median %7.2f ms (a plain socket, the program ended)\n", "simulator: trace request -> whole reply",
                roundTrip);
    row("key -> command at the instrument", toCommand, "");
    row("command -> next trace request (poll wait)", pollWait, "");
    row("trace request -> new trace on screen", toScreen, "");
    row("key -> new trace on screen", total, "   (aim: median <= 30, p90 <= 50)");
    row("the program's part (less poll wait and reply)", programPart, "   (aim: median <= 3)");
    // A key that changes nothing on the screen is a failure; a press left unmeasured is not.
    int status = total.empty() || unchanged > presses / 5 ? 1 : 0;
    if (!sim.unknown.empty()) {
        std::printf("unknown command at the instrument: %s\n", sim.unknown.front().c_str());
        status = 1;
    }
    XDamageDestroy(dpy, damage);
    return finish(status);
}

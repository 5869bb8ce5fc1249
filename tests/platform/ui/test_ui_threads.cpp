// Threads: workers set values and plot while the window thread runs; deferred and awaited
// calls; Delay on the window thread; the end-task event.
#include "ui_fixture.h"
#include "platform/ui/ui_model.h"

#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/thread/end_of_task.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

TEST_F(UiTest, WorkerPlottingWhileTheWindowThreadDiscardsThePanel) {
    int p = load(2);
    DisplayPanel(p);
    std::atomic<bool> done{false};
    std::atomic<int> drawn{0}, refused{0};
    std::thread worker([&] {
        std::vector<double> y(2500);
        for (int frame = 0; frame < 1000; ++frame) {
            for (size_t i = 0; i < y.size(); ++i) y[i] = 128 + 100 * std::sin(double(i + size_t(frame)) * 0.01);
            DeleteGraphPlot(p, 41, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
            int h = PlotY(p, 41, y.data(), y.size(), VAL_DOUBLE, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, VAL_RED);
            SetGraphCursor(p, 41, 1, frame % 2500, 128);
            SetCtrlAttribute(p, 48, ATTR_TOP, 7 + frame % 300);
            (h > 0 ? drawn : refused)++;
        }
        done = true;
    });
    // The window thread paints meanwhile, then discards the panel under the worker's feet.
    while (drawn < 50 && !done) uitest::ProcessEvents(1);
    uitest::GrabPanel(p);
    EXPECT_EQ(DiscardPanel(p), 0);
    while (!done) uitest::ProcessEvents(1);
    worker.join();
    uitest::ProcessEvents();
    EXPECT_GE(drawn.load(), 50);
    EXPECT_EQ(drawn + refused, 1000);
    EXPECT_TRUE(uitest::OpenPanels().empty());
}

TEST_F(UiTest, GettersReadTheModelAtOnceFromAnyThread) {
    int p = load(1);
    std::thread t([&] {
        EXPECT_EQ(SetCtrlVal(p, 12, "from the worker"), 0);
        EXPECT_EQ(uitest::Text(p, 12), "from the worker");
        EXPECT_EQ(SetCtrlVal(p, 5, 42), 0);
        int v = 0;
        GetCtrlVal(p, 5, &v);
        EXPECT_EQ(v, 42);
    });
    t.join();
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::WidgetText(p, 12), "from the worker");
}

TEST_F(UiTest, DeferredAndAwaitedCallsRunOnTheWindowThread) {
    std::atomic<bool> ranOnGui{false}, awaited{false};
    std::thread t([&] {
        PostDeferredCall([&] { ranOnGui = IsGuiThread(); });
        CallOnGuiThreadAndWait([&] { awaited = IsGuiThread(); });
    });
    while (!awaited) uitest::ProcessEvents(1);
    t.join();
    uitest::ProcessEvents();
    EXPECT_TRUE(ranOnGui);
    EXPECT_TRUE(awaited);
}

TEST_F(UiTest, DelayOnTheWindowThreadPaintsButRunsNoCallback) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents();
    SetCtrlAttribute(p, 15, ATTR_INTERVAL, 0.005);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    uitest::ProcessEvents();
    takeReceived();
    bool deferredRan = false;
    PostDeferredCall([&] { deferredRan = true; });
    SetCtrlVal(p, 12, "painted during the wait");
    Delay(0.1);
    EXPECT_FALSE(deferredRan);
    EXPECT_TRUE(takeReceived().empty());  // no timer tick
    EXPECT_EQ(uitest::WidgetText(p, 12), "painted during the wait");
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 0);
    uitest::ProcessEvents();
    EXPECT_TRUE(deferredRan);
}

namespace {
std::atomic<int> endTaskCalls{0};
std::atomic<int> endTaskAnswer{0};
int MainCb(int, int, int event, void*, int, int) {
    if (event == EVENT_END_TASK) {
        ++endTaskCalls;
        return endTaskAnswer;
    }
    return 0;
}
// Runs the program's loop; a loop still running after 5 s is ended with 99.
int RunUserInterfaceAtMost5s() {
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QuitUserInterface(99); });
    timeout.start(5000);
    return RunUserInterface();
}
}  // namespace

TEST_F(UiTest, SigtermReachesTheMainCallbackAsEndTask) {
    InstallMainCallback(&MainCb, nullptr, 1);
    // Refused: the program keeps running until it quits by itself.
    endTaskCalls = 0;
    endTaskAnswer = 1;
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    QTimer::singleShot(200, [] { QuitUserInterface(7); });
    EXPECT_EQ(RunUserInterface(), 7);
    EXPECT_EQ(endTaskCalls, 1);
    // Accepted: the loop ends.
    endTaskAnswer = 0;
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    EXPECT_EQ(RunUserInterfaceAtMost5s(), 0);
    EXPECT_EQ(endTaskCalls, 2);
    InstallMainCallback(nullptr, nullptr, 0);
}

// Before any event loop (a first run's chooser waits for its button), SIGTERM ends the wait
// for the user's input: nobody is there to press.
TEST_F(UiTest, SigtermEndsAWaitForTheUsersInput) {
    InstallMainCallback(&MainCb, nullptr, 1);
    endTaskCalls = 0;
    endTaskAnswer = 0;
    QTimer::singleShot(50, [] { raise(SIGTERM); });
    // Were the wait to go on, this press would end it.
    QTimer::singleShot(3000, [] { zrn::ui::QueueUserEvent(EVENT_COMMIT, 98, 99); });
    int panel = -1, control = -1;
    EXPECT_EQ(GetUserEvent(1, &panel, &control), EVENT_NONE);
    EXPECT_EQ(endTaskCalls, 0) << "the program's end-task handling waits for its event loop";
    InstallMainCallback(nullptr, nullptr, 0);
    uitest::Reset();
}

// A hang-up (a closed terminal) and an interrupt (Ctrl+C) end the program exactly as SIGTERM
// does: the main callback gets the end-task event and the loop ends.
TEST_F(UiTest, EveryEndSignalReachesTheMainCallbackAsSigtermDoes) {
    // Started as from a terminal, where neither is ignored.
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    CatchEndSignals();
    InstallMainCallback(&MainCb, nullptr, 1);
    endTaskAnswer = 0;
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        endTaskCalls = 0;
        QTimer::singleShot(0, [sig] { raise(sig); });
        EXPECT_EQ(RunUserInterfaceAtMost5s(), 0);
        EXPECT_EQ(endTaskCalls, 1);
        zrn::ui::ClearPendingQuit();
    }
    InstallMainCallback(nullptr, nullptr, 0);
}

// A hang-up or an interrupt the program was started to ignore (nohup, a background job of a
// script) stays ignored: taking the end signals leaves it so, and it asks no end.
TEST_F(UiTest, AnEndSignalTheProgramWasStartedToIgnoreStaysIgnored) {
    for (int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        std::signal(sig, SIG_IGN);
        CatchEndSignals();
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        raise(sig);
        EXPECT_FALSE(end_of_task::Asked());
        std::signal(sig, SIG_DFL);
        zrn::ui::ClearPendingQuit();
    }
}

// An end signal that comes before the program's handling is in place (the toolkit still
// starting) waits for it: the start-up knows at once, and the loop ends the program.
TEST_F(UiTest, AnEndSignalBeforeTheMainCallbackIsTakenByTheLoop) {
    std::signal(SIGHUP, SIG_DFL);
    CatchEndSignals();
    endTaskCalls = 0;
    endTaskAnswer = 0;
    raise(SIGHUP);
    EXPECT_TRUE(end_of_task::Asked());
    InstallMainCallback(&MainCb, nullptr, 1);
    EXPECT_EQ(RunUserInterfaceAtMost5s(), 0);
    EXPECT_EQ(endTaskCalls, 1);
    InstallMainCallback(nullptr, nullptr, 0);
    zrn::ui::ClearPendingQuit();
}

namespace {
std::atomic<bool> eventRan{false};
// What a program's end does when the display has gone: a message goes to the standard error
// at once, a wait only waits, the loop does not run again.
int EndWithoutWindow(int, int, int event, void*, int, int) {
    if (event != EVENT_END_TASK) return 0;
    QTimer::singleShot(0, [] { eventRan = true; });
    const bool lost = end_of_task::DisplayGone();
    MessagePopup("FILE ERROR", "Cannot write the file.");
    Delay(0.05);
    const int loop = RunUserInterface();
    std::fprintf(stderr, "ended without display: lost %d, event ran %d, loop %d\n", lost ? 1 : 0,
                 eventRan.load() ? 1 : 0, loop);
    return 0;
}
}  // namespace

// The toolkit ends the process itself when its display connection breaks; the program's
// end-task handling runs first, without any window, and the process then ends.
TEST_F(UiTest, ALostDisplayRunsTheEndTaskWithoutAnyWindowBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            uitest::EnableScriptedPopups(false);
            InstallMainCallback(&EndWithoutWindow, nullptr, 1);
            const int p = load(1);
            DisplayPanel(p);
            uitest::ProcessEvents();
            uitest::LoseDisplay();
        },
        ::testing::ExitedWithCode(1),
        "FILE ERROR: Cannot write the file\\..*ended without display: lost 1, event ran 0, loop 0");
}

namespace {
// An end that never finishes. It says when the end's bound has passed, then waits on until
// 20 s have passed since it began: the limit must fall between the two, above the bound so
// that an end that keeps to it is never cut short, within 20 s so that an end that hangs
// does not hold the instrument long.
int EndThatHangs(int, int, int event, void*, int, int) {
    if (event != EVENT_END_TASK) return 0;
    const auto began = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(end_of_task::kEndBoundMs));
    std::fputs("the end's bound passed\n", stderr);
    std::this_thread::sleep_until(began + std::chrono::seconds(20));
    std::fputs("no limit ended the end within 20 s\n", stderr);
    std::_Exit(3);
}
}  // namespace

// The display gone, an end that hangs is ended by its limit, with the toolkit's code 1; the
// limit lies above the end's own bound, so that an end that keeps to it is never cut short.
TEST_F(UiTest, AnEndWithoutDisplayThatHangsIsEndedByItsLimitAfterTheEndsBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallMainCallback(&EndThatHangs, nullptr, 1);
            uitest::LoseDisplay();
        },
        ::testing::ExitedWithCode(1), "the end's bound passed\n.*the end took too long");
}

TEST_F(UiTest, CallbacksAreBoundByNameAtLoad) {
    ClearRegisteredCallbacks();
    EXPECT_EQ(LoadPanel(0, everyFile().c_str(), 1), UIECallbackNotFound);
    RegisterCallbacks({{"CtrlCb", &CtrlCb}, {"PanelCb", &PanelCb}, {"DiscardSelf", &DiscardSelf}});
    int p = LoadPanel(0, everyFile().c_str(), 1);
    ASSERT_GT(p, 0);
    char name[64];
    GetCtrlAttribute(p, 5, ATTR_CALLBACK_NAME, name);
    EXPECT_STREQ(name, "CtrlCb");
    EXPECT_EQ(LoadMenuBar(p, everyFile().c_str(), 1), UIECallbackNotFound);  // MenuCb not registered
}

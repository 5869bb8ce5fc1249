// A command that waits on the window thread for an instrument that does not answer: the
// windows keep painting, the wait cursor shows, and no other callback of the program runs
// until the wait is over.
#include "ui_fixture.h"

#include "platform/ui/desktop.h"
#include "platform/ui/ui_model.h"
#include "platform/visa/peers.h"
#include "platform/visa/visa.h"
#include "platform/thread/end_of_task.h"
#include "support/patience.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kStatusText = 12;  // a text message of the every-kind panel
constexpr int kTicker = 15;      // its timer

struct SeenDuringWait {
    bool looked = false;
    std::string text;
    bool waitCursor = false;
    bool deferredRan = false;
    int ticks = 0;
    int closes = 0;
};

int CountEvents(const std::vector<Received>& r, int control, int event) {
    return int(
        std::count_if(r.begin(), r.end(), [&](const Received& e) { return e.control == control && e.event == event; }));
}

class BlockedWait : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        viSetWaitHook(&PaintWhileWaiting);
    }
    void TearDown() override {
        viSetWaitHook(nullptr);
        UiTest::TearDown();
    }
    // The every-kind panel shown, its status "RUN" and its timer ticking, nothing received yet.
    int showTicking() {
        int p = load(1);
        DisplayPanel(p);
        SetCtrlVal(p, kStatusText, "RUN");
        SetCtrlAttribute(p, kTicker, ATTR_INTERVAL, 0.05);
        SetCtrlAttribute(p, kTicker, ATTR_ENABLED, 1);
        uitest::ProcessEvents(20);
        takeReceived();
        return p;
    }
};

// An instrument that hears every command and answers "*IDN?" only once told to: a wait for
// its answer lasts as long as the test needs, however slow the machine, and the read's
// time-out is only there to end a test that fails. Told at the latest when it goes.
class AnswersWhenTold {
public:
    AnswersWhenTold()
        : peer_([this](int fd) {
              for (std::string c; !(c = visa_test::ReadCommand(fd)).empty();) {
                  {
                      std::lock_guard l(mx_);
                      heard_.push_back(c);
                  }
                  if (c != "*IDN?\r") continue;
                  testsupport::Eventually([this] { return answer_.load(); },
                                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
                  visa_test::SendAll(fd, kIdentity);
              }
          }) {}
    ~AnswersWhenTold() { answer_ = true; }
    AnswersWhenTold(const AnswersWhenTold&) = delete;
    AnswersWhenTold& operator=(const AnswersWhenTold&) = delete;
    void Answer() { answer_ = true; }
    std::string Resource() const { return peer_.Resource(); }
    std::vector<std::string> Heard() const {
        std::lock_guard l(mx_);
        return heard_;
    }
    static constexpr const char* kIdentity = "ZRN40, v1.06/a/b, SN1\n\r";

private:
    std::atomic<bool> answer_{false};
    mutable std::mutex mx_;
    std::vector<std::string> heard_;
    visa_test::TcpPeer peer_;  // last: its connections end before the members above go
};

}  // namespace

TEST_F(BlockedWait, AStalledInstrumentLeavesTheWindowsPaintingAndNothingElseRunning) {
    // The instrument answers once the test has looked at the windows during the wait.
    AnswersWhenTold instrument;
    ViSession rm = VI_NULL, s = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm, instrument.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(s, VI_ATTR_TMO_VALUE, testsupport::kMustComeMs), VI_SUCCESS);

    int p = showTicking();

    // During the wait (the timers below run only when the window thread runs, and the test's
    // thread is in the read): the refresh thread writes the status, the user closes the window,
    // a deferred call is pending. The look at the window comes once the refresh thread's write
    // was made and the window thread has run again since, and no sooner than 5 of the ticker's
    // intervals into the wait, so that a tick let through would have come by then.
    constexpr qint64 kTickerRoomMs = 250;
    std::atomic<bool> deferredRan{false};
    PostDeferredCall([&] { deferredRan = true; });
    std::atomic<bool> written{false};
    std::thread refresher;
    SeenDuringWait seen;
    QElapsedTimer inTheWait;
    QObject scope;  // the timers below end with the test
    QTimer::singleShot(0, &scope, [&, p] {
        inTheWait.start();
        refresher = std::thread([p, &written] {
            SetCtrlVal(p, kStatusText, "STOP");
            written = true;
        });
        uitest::ControlWidget(p, 0)->close();
    });
    bool writtenSeen = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, &scope, [&, p] {
        if (seen.looked || !inTheWait.isValid()) return;
        // The look comes on a pass of the window thread after the one that saw the write made.
        if (!writtenSeen) {
            writtenSeen = written.load();
            return;
        }
        if (inTheWait.elapsed() < kTickerRoomMs) return;
        seen.looked = true;
        seen.text = uitest::WidgetText(p, kStatusText);
        seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        seen.deferredRan = deferredRan;
        auto r = takeReceived();
        seen.ticks = CountEvents(r, kTicker, EVENT_TIMER_TICK);
        seen.closes = CountEvents(r, 0, EVENT_CLOSE);
        instrument.Answer();
    });
    look.start();

    ViUInt32 n = 0;
    EXPECT_EQ(viWrite(s, "*IDN?\r", 6, &n), VI_SUCCESS);
    char reply[64];
    const ViStatus read = viRead(s, reply, sizeof reply, &n);
    look.stop();
    if (refresher.joinable()) refresher.join();

    ASSERT_TRUE(seen.looked) << "the window thread did not run during the wait";
    EXPECT_EQ(read, VI_SUCCESS);
    EXPECT_EQ(std::string(reply, n), AnswersWhenTold::kIdentity);
    EXPECT_EQ(seen.text, "STOP");
    EXPECT_TRUE(seen.waitCursor);
    EXPECT_FALSE(seen.deferredRan);
    EXPECT_EQ(seen.ticks, 0);
    EXPECT_EQ(seen.closes, 0);
    // Over: the cursor is back, the held close request and deferred call run.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    std::vector<Received> after;
    testsupport::Eventually(
        [&] {
            for (const Received& e : takeReceived()) after.push_back(e);
            return deferredRan.load() && CountEvents(after, 0, EVENT_CLOSE) > 0;
        },
        [] { uitest::ProcessEvents(10); });
    EXPECT_TRUE(deferredRan);
    EXPECT_EQ(CountEvents(after, 0, EVENT_CLOSE), 1);
    SetCtrlAttribute(p, kTicker, ATTR_ENABLED, 0);
    viClose(s);
    viClose(rm);
}

TEST_F(BlockedWait, AnotherThreadWaitsInOnePieceWithoutTouchingTheWindows) {
    visa_test::TcpPeer instrument([](int fd) {
        while (!visa_test::ReadCommand(fd).empty()) {}
    });
    ViSession rm = VI_NULL, s = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm, instrument.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(s, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
    EXPECT_TRUE(PaintWhileWaiting(kWaitQuery));  // this is the window thread
    ViStatus status = VI_SUCCESS;
    bool asked = true;
    std::thread worker([&] {
        asked = PaintWhileWaiting(kWaitQuery);
        ViUInt32 n = 0;
        viWrite(s, "*IDN?\r", 6, &n);
        char reply[16];
        status = viRead(s, reply, sizeof reply, &n);
    });
    worker.join();
    EXPECT_FALSE(asked);
    EXPECT_EQ(status, VI_ERROR_TMO);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    viClose(s);
    viClose(rm);
}

// What runs on the window thread while one of its reads waits (the end of the program once the
// display has gone) cannot read that session before the read returns: it is told so at once
// instead of waiting for itself, and its commands still reach the instrument.
TEST_F(BlockedWait, ASessionReadFromInsideItsOwnWaitIsRefusedAtOnceAndWritesGoThrough) {
    // The instrument answers the query only once the window thread's own calls are done: a
    // nested read that waited for itself would wait the session's whole minute.
    AnswersWhenTold instrument;
    ViSession rm = VI_NULL, s = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm, instrument.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(s, VI_ATTR_TMO_VALUE, testsupport::kMustComeMs), VI_SUCCESS);
    ViStatus nestedFlush = VI_SUCCESS, nestedRead = VI_SUCCESS, nestedWrite = VI_ERROR_TMO;
    qint64 nestedMs = -1;
    QObject scope;
    // Runs only once the window thread runs again, that is inside the read's wait.
    QTimer::singleShot(0, &scope, [&] {
        QElapsedTimer t;
        t.start();
        nestedFlush = viFlush(s, VI_READ_BUF);
        char buf[16];
        ViUInt32 got = 0;
        nestedRead = viRead(s, buf, sizeof buf, &got);
        nestedMs = t.elapsed();
        ViUInt32 n = 0;
        nestedWrite = viWrite(s, "ZC:USED 0\r", 10, &n);
        instrument.Answer();
    });
    ViUInt32 n = 0;
    EXPECT_EQ(viWrite(s, "*IDN?\r", 6, &n), VI_SUCCESS);
    char reply[64];
    EXPECT_EQ(viRead(s, reply, sizeof reply, &n), VI_SUCCESS);
    ASSERT_GE(nestedMs, 0) << "the window thread did not run during the wait";
    EXPECT_EQ(nestedFlush, VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(nestedRead, VI_ERROR_RSRC_LOCKED);
    // At once: far below the minute the session would wait for itself, with room for a
    // loaded machine.
    EXPECT_LT(nestedMs, testsupport::kMustComeMs / 2);
    EXPECT_EQ(nestedWrite, VI_SUCCESS);
    // Once the read has returned the session reads again as usual.
    EXPECT_EQ(viFlush(s, VI_READ_BUF), VI_SUCCESS);
    testsupport::Eventually([&] { return instrument.Heard().size() >= 2; },
                            [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    const std::vector<std::string> heard = instrument.Heard();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "*IDN?\r");
    EXPECT_EQ(heard[1], "ZC:USED 0\r");
    viClose(s);
    viClose(rm);
}

namespace {
int NoRefusal(int, int, int, void*, int, int) {
    return 0;
}
}  // namespace

// The end of the task asked while the window thread waits long for an instrument that stays
// silent (a self-test's 20 s): the wait ends at once, stopped (the reply it leaves owed is
// waited for by the release that follows, not by this wait).
TEST_F(BlockedWait, TheEndOfTheTaskCutsALongWaitShort) {
    visa_test::TcpPeer instrument([](int fd) {
        while (!visa_test::ReadCommand(fd).empty()) {}
    });
    ViSession rm = VI_NULL, s = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm, instrument.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(s, VI_ATTR_TMO_VALUE, 20000), VI_SUCCESS);
    InstallMainCallback(NoRefusal, nullptr, 1);
    QObject scope;
    QTimer::singleShot(200, &scope, [] { ::kill(::getpid(), SIGTERM); });
    ViUInt32 n = 0;
    ASSERT_EQ(viWrite(s, "*TST?\r", 6, &n), VI_SUCCESS);
    char reply[16];
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(viRead(s, reply, sizeof reply, &n), VI_ERROR_ABORT);
    const qint64 took = t.elapsed();
    EXPECT_TRUE(end_of_task::Asked());
    // Half the read's 20 s time-out: room for a loaded machine, and far from a wait served out.
    EXPECT_LE(took, 10000) << "the end of the task did not cut the wait short";
    InstallMainCallback(nullptr, nullptr, 0);
    // The end asked here is not carried into the tests that follow in this process: the loop
    // takes the signal's byte first, then the end is forgotten and boxes show again.
    uitest::ProcessEvents(100);
    zrn::ui::ClearPendingQuit();
    viClose(s);
    viClose(rm);
}

// A delay of the window thread (a pause between two commands) ends when the end of the task is
// asked; the end sequence's own delay (the pause after the factory reset, before the release)
// runs whole.
TEST_F(BlockedWait, TheEndOfTheTaskEndsADelayButNotTheEndSequencesOwn) {
    std::thread asker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        end_of_task::Ask();
    });
    // Ten minutes: were the end not heeded, the test would hold past its time-out.
    Delay(600.0);
    asker.join();
    EXPECT_TRUE(end_of_task::Asked());
    QElapsedTimer t;
    t.start();
    {
        end_of_task::Sequence ending;
        Delay(0.3);
    }
    EXPECT_GE(t.elapsed(), 300) << "the end sequence's own pause was cut short";
    // Off the window thread too.
    std::thread worker([] { Delay(600.0); });
    worker.join();
    end_of_task::Forget();
    zrn::ui::ClearPendingQuit();
}

namespace {

// How often the window thread's event loop woke up or went to sleep while `wait` ran.
template <class Wait>
int LoopWakeUpsDuring(Wait wait) {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    std::atomic<int> count{0};
    const auto a = QObject::connect(loop, &QAbstractEventDispatcher::awake, [&] { ++count; });
    const auto b = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [&] { ++count; });
    wait();
    QObject::disconnect(a);
    QObject::disconnect(b);
    return count.load();
}

}  // namespace

// A delay of the window thread sleeps until the loop has something to do: over a second on an
// idle window it wakes a handful of times, where a loop that looks every millisecond would
// wake a thousand. The bound lies far from both, and the delay still lasts its whole second.
TEST_F(BlockedWait, ADelayOnAnIdleWindowSleepsInsteadOfLooking) {
    int p = load(1);
    DisplayPanel(p);
    uitest::ProcessEvents(20);
    QElapsedTimer t;
    int wakeUps = 0;
    wakeUps = LoopWakeUpsDuring([&] {
        t.start();
        Delay(1.0);
    });
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(wakeUps, 60) << "the delay kept waking the window thread";
}

// Each wait of the window thread that paints ends when the end of the task is asked from
// another thread, within the end's bound, long before its own time is out; meanwhile the
// windows paint what a refresh thread writes, and no callback of the program runs.
TEST_F(BlockedWait, TheEndAskedFromAnotherThreadEndsEveryPaintingWaitOfTheWindowThread) {
    struct Case {
        const char* name;
        bool probe;  // the start-up probe's wait for a window that never shows, else a delay
    };
    for (const Case& c : {Case{"delay", false}, Case{"start-up probe", true}}) {
        SCOPED_TRACE(c.name);
        int hidden = load(1);
        int p = showTicking();

        std::atomic<bool> deferredRan{false};
        PostDeferredCall([&] { deferredRan = true; });
        // The refresh thread writes; the window thread looks until it shows the text, and
        // records what ran meanwhile; then the end is asked from a third thread.
        std::thread refresher([p] { SetCtrlVal(p, kStatusText, "STOP"); });
        SeenDuringWait seen;
        std::atomic<bool> looked{false};
        QObject scope;
        QTimer look(&scope);
        QObject::connect(&look, &QTimer::timeout, &scope, [&] {
            if (looked || uitest::WidgetText(p, kStatusText) != "STOP") return;
            seen.looked = true;
            seen.deferredRan = deferredRan;
            auto r = takeReceived();
            seen.ticks = CountEvents(r, kTicker, EVENT_TIMER_TICK);
            // Nothing wakes the window thread from here on but what the wait itself heeds.
            look.stop();
            SetCtrlAttribute(p, kTicker, ATTR_ENABLED, 0);
            looked = true;
        });
        look.start(20);
        std::atomic<int64_t> askedAtNs{0};
        std::thread asker([&] {
            testsupport::Eventually([&] { return looked.load(); },
                                    [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
            askedAtNs = std::chrono::steady_clock::now().time_since_epoch().count();
            end_of_task::Ask();
        });
        // Far longer than the end's bound: a wait the end does not wake outlasts it.
        constexpr double kWaitSeconds = 4.0 * end_of_task::kEndBoundMs / 1000.0;
        int shown = 0;
        if (c.probe) shown = PaintPanelWhenShown(hidden, kWaitSeconds);
        else Delay(kWaitSeconds);
        const auto over = std::chrono::steady_clock::now().time_since_epoch().count();
        asker.join();
        refresher.join();

        ASSERT_TRUE(seen.looked) << "the windows did not paint during the wait";
        EXPECT_FALSE(seen.deferredRan);
        EXPECT_EQ(seen.ticks, 0);
        if (c.probe) {
            EXPECT_EQ(shown, -1);
        }
        const int64_t tookMs = (over - askedAtNs.load()) / 1000000;
        EXPECT_LE(tookMs, int64_t{end_of_task::kEndBoundMs}) << "the end did not end the wait";

        end_of_task::Forget();
        zrn::ui::ClearPendingQuit();
        uitest::ProcessEvents(20);
        EXPECT_TRUE(deferredRan);
        DiscardPanel(hidden);
        DiscardPanel(p);
    }
}

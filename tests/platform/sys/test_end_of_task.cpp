// The end of the task: a wait that has begun ends when the end is asked from another thread or
// from a signal handler, and one begun after it ends at once, until the end is forgotten.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "platform/thread/end_of_task.h"

namespace {

// The end is asked only by these tests in this process: each forgets it at its close.
struct EndOfTask : ::testing::Test {
    void TearDown() override { end_of_task::Forget(); }
};

// A pause of ten minutes: were the end not heeded, the join below would hold the test past
// its time-out and fail it.
constexpr uint32_t kLongPauseMs = 600000;

TEST_F(EndOfTask, APauseUnderWayEndsWhenTheEndIsAskedFromAnotherThread) {
    ASSERT_FALSE(end_of_task::Asked());
    std::promise<void> started;
    auto pause = std::async(std::launch::async, [&] {
        started.set_value();
        return end_of_task::Pause(kLongPauseMs);
    });
    started.get_future().wait();
    end_of_task::Ask();
    EXPECT_FALSE(pause.get());
    EXPECT_TRUE(end_of_task::Asked());
}

TEST_F(EndOfTask, ThePauseAfterTheEndEndsAtOnceAndAForgottenEndLetsPausesRunWhole) {
    end_of_task::Ask();
    end_of_task::Ask();  // twice is once
    EXPECT_FALSE(end_of_task::Pause(kLongPauseMs));
    end_of_task::Forget();
    EXPECT_FALSE(end_of_task::Asked());
    EXPECT_TRUE(end_of_task::Pause(1));
}

TEST_F(EndOfTask, TheDescriptorIsReadableFromTheEndUntilItIsForgotten) {
    const int fd = end_of_task::Fd();
    ASSERT_GE(fd, 0);
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);
    end_of_task::Ask();
    p.revents = 0;
    EXPECT_EQ(poll(&p, 1, 0), 1);
    end_of_task::Forget();
    p.revents = 0;
    EXPECT_EQ(poll(&p, 1, 0), 0);
}

std::atomic<int> handled{0};
void AskFromHandler(int) {
    end_of_task::Ask();
    handled.store(1);
}

TEST_F(EndOfTask, ASignalHandlerAsksTheEnd) {
    struct sigaction sa {}, before {};
    sa.sa_handler = AskFromHandler;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &sa, &before), 0);
    auto pause = std::async(std::launch::async, [] { return end_of_task::Pause(kLongPauseMs); });
    raise(SIGUSR2);
    EXPECT_FALSE(pause.get());
    EXPECT_EQ(handled.load(), 1);
    sigaction(SIGUSR2, &before, nullptr);
}

// Who a wait ends for: any thread once the end is asked, but the one inside the end sequence
// (sequences nest), whose own waits go on; the descriptor a wait polls and the pause follow
// the same rule.
TEST_F(EndOfTask, TheEndStopsTheWaitsOfEveryThreadButTheOneRunningTheEndSequence) {
    const struct {
        bool asked;
        int depth;  // sequences the thread is inside
        bool stops;
        bool inSequence;
    } rows[] = {
        {false, 0, false, false}, {false, 1, false, true}, {true, 0, true, false},
        {true, 1, false, true},   {true, 2, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "asked " << r.asked << ", depth " << r.depth);
        if (r.asked) end_of_task::Ask();
        {
            std::optional<end_of_task::Sequence> outer, inner;
            if (r.depth >= 1) outer.emplace();
            if (r.depth >= 2) inner.emplace();
            EXPECT_EQ(end_of_task::Stops(), r.stops);
            EXPECT_EQ(end_of_task::InSequence(), r.inSequence);
            EXPECT_EQ(end_of_task::WaitFd(), r.inSequence ? -1 : end_of_task::Fd());
            // A pause of this thread follows the same rule: it runs whole unless it stops.
            EXPECT_EQ(end_of_task::Pause(1), !r.stops);
            // Another thread is never inside this one's sequence.
            std::async(std::launch::async, [&] {
                EXPECT_EQ(end_of_task::Stops(), r.asked);
                EXPECT_FALSE(end_of_task::InSequence());
                EXPECT_EQ(end_of_task::WaitFd(), end_of_task::Fd());
            }).get();
            if (r.depth == 2) {
                inner.reset();
                EXPECT_EQ(end_of_task::Stops(), false) << "left the inner sequence only";
            }
        }
        EXPECT_EQ(end_of_task::Stops(), r.asked) << "out of every sequence";
        EXPECT_FALSE(end_of_task::InSequence());
        end_of_task::Forget();
    }
}

// The limit ends a process whose end hangs, with code 1 and its line; an end forgotten
// before the limit falls frees it (the process goes on), and a second start while one runs
// changes nothing. Each runs in a process of its own, since the limit ends the process.
TEST_F(EndOfTask, TheLimitEndsAnEndThatHangsAndNoneThatWasForgotten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An end that hangs: ended by its limit, far below the minute this waits at most.
    EXPECT_EXIT(
        {
            end_of_task::Ask();
            end_of_task::StartLimit(100);
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(1), "the end took too long: the process ends without it");
    // Forgotten: the limit no longer ends the process, and a new end gets a limit of its own.
    EXPECT_EXIT(
        {
            end_of_task::Ask();
            end_of_task::StartLimit(100);
            end_of_task::Forget();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::fputs("the forgotten end's limit let the process be\n", stderr);
            end_of_task::Ask();
            end_of_task::StartLimit(100);
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(1), "let the process be\n.*the end took too long");
    // Started again while it runs: the first limit stands, the shorter one is not taken.
    EXPECT_EXIT(
        {
            end_of_task::Ask();
            end_of_task::StartLimit(60000);
            end_of_task::StartLimit(100);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::fputs("the first limit stands\n", stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "the first limit stands");
}

}  // namespace

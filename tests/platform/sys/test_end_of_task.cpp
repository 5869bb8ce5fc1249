// The end of the task: a wait that has begun ends when the end is asked from another thread or
// from a signal handler, and one begun after it ends at once, until the end is forgotten.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <atomic>
#include <future>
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

}  // namespace

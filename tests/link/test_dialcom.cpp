// The link-busy token: one holder at a time, re-entry by its holder, release
// only by its holder, the connection sequence's reset, and the waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "link/communication.h"
#include "platform/thread/end_of_task.h"

namespace {
class DialComTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDialCom(); }
    void TearDown() override { ResetDialCom(); }
};
}  // namespace

TEST_F(DialComTest, HolderReentersWithoutWaitingAndReleasesLevelByLevel) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    EXPECT_EQ(DialCom.load(), 1);
    // A routine that takes the token itself, called by the holder (e.g. a
    // recall of a setup file from the menu), goes straight on.
    {
        DialComGuard inner(DialComWait::UiThread);
        EXPECT_TRUE(inner.held());
    }
    EXPECT_EQ(DialCom.load(), 1);
    EXPECT_TRUE(DialComHeldByMe());
    EXPECT_TRUE(ReleaseDialCom());
    EXPECT_EQ(DialCom.load(), 0);
    EXPECT_FALSE(ReleaseDialCom());
}

TEST_F(DialComTest, ReleaseByAnotherThreadIsRefused) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    bool released = true;
    std::thread other([&] { released = ReleaseDialCom(); });
    other.join();
    EXPECT_FALSE(released);
    EXPECT_EQ(DialCom.load(), 1);
    EXPECT_TRUE(ReleaseDialCom());
}

TEST_F(DialComTest, OthersCannotTakeAHeldToken) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    bool took = true;
    std::thread other([&] { took = TakeDialCom(DialComWait::NoWait); });
    other.join();
    EXPECT_FALSE(took);
    ReleaseDialCom();
}

// How long a worker's wait may take to give up before the test calls it a fault: a bound
// far above a step, so that a wait that never gives up fails the test instead of holding it.
constexpr auto kGiveUpBound = std::chrono::seconds(20);

// Waits for the worker's wait to give up. Should it not within the bound, the token is let go
// so that the worker takes it and ends, and the test fails.
int GivenUp(std::future<int>& waiter) {
    if (waiter.wait_for(kGiveUpBound) == std::future_status::ready) return waiter.get();
    ADD_FAILURE() << "the worker's wait for the token did not give up";
    ReleaseDialCom();
    return waiter.get();
}

// The end of the task: a worker waiting for the token gives up within a step, without a stop
// of its own; later waits give up at once, until the end is forgotten.
TEST_F(DialComTest, RefreshWaitGivesUpAtTheEndOfTheTask) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    std::promise<void> started;
    auto refresh = std::async(std::launch::async, [&] {
        started.set_value();
        return TakeDialCom(DialComWait::RefreshThread) ? 1 : 0;
    });
    started.get_future().wait();
    EXPECT_EQ(refresh.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);  // still waiting
    end_of_task::Ask();
    EXPECT_EQ(GivenUp(refresh), 0);
    EXPECT_TRUE(ReleaseDialCom());
    auto late = std::async(std::launch::async, [] { return TakeDialCom(DialComWait::RefreshThread) ? 1 : 0; });
    EXPECT_EQ(late.get(), 0);
    EXPECT_EQ(DialCom.load(), 0);
    end_of_task::Forget();
}

// The refresh worker's stop: raised while it waits, the wait gives up within a
// step; raised before, the worker never takes the token, even a free one.
TEST_F(DialComTest, RefreshWaitGivesUpWhenItsStopIsRaised) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    StopSignal stop;
    std::promise<void> started;
    auto refresh = std::async(std::launch::async, [&] {
        started.set_value();
        return TakeDialCom(DialComWait::RefreshThread, &stop) ? 1 : 0;
    });
    started.get_future().wait();
    EXPECT_EQ(refresh.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);  // still waiting
    stop.Raise();
    EXPECT_EQ(GivenUp(refresh), 0);
    EXPECT_TRUE(ReleaseDialCom());
    auto late = std::async(std::launch::async, [&] { return TakeDialCom(DialComWait::RefreshThread, &stop) ? 1 : 0; });
    EXPECT_EQ(late.get(), 0);
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(DialComTest, WaiterGetsTheTokenOnceReleased) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    std::atomic<bool> got{false};
    std::thread refresh([&] {
        got = TakeDialCom(DialComWait::RefreshThread);
        if (got) ReleaseDialCom();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(got.load());
    ReleaseDialCom();
    refresh.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(DialComTest, ResetFreesATokenHeldElsewhere) {
    std::thread holder([] { TakeDialCom(DialComWait::NoWait); });
    holder.join();
    EXPECT_EQ(DialCom.load(), 1);
    ResetDialCom();
    EXPECT_EQ(DialCom.load(), 0);
    EXPECT_TRUE(TakeDialCom(DialComWait::NoWait));
    ReleaseDialCom();
}

TEST_F(DialComTest, HandOverLetsTheWorkerRelease) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    std::atomic<bool> go{false};
    bool released = false;
    std::thread worker([&] {
        while (!go) std::this_thread::yield();
        released = ReleaseDialCom();
    });
    EXPECT_TRUE(HandOverDialCom(worker.get_id()));
    EXPECT_FALSE(DialComHeldByMe());
    go = true;
    worker.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(DialCom.load(), 0);
}

// Many threads count inside the token: never two inside at once.
TEST_F(DialComTest, ContentionKeepsOneHolderAtATime) {
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                DialComGuard guard(DialComWait::RefreshThread);
                ASSERT_TRUE(guard.held());
                if (inside.fetch_add(1) != 0) overlaps++;
                ++counter;  // plain: protected by the token alone
                inside.fetch_sub(1);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, 240);
    EXPECT_EQ(DialCom.load(), 0);
}

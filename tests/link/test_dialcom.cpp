// The link-busy token: one holder at a time, re-entry by its holder, release
// only by its holder, the connection sequence's reset, and the waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "link/communication.h"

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

TEST_F(DialComTest, RefreshWaitGivesUpWhenToldToStop) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    std::atomic<int> running{1};
    std::atomic<int> result{-1};
    std::thread refresh([&] { result = TakeDialCom(DialComWait::RefreshThread, &running) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.load(), -1);  // still waiting
    running = 0;
    refresh.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(DialCom.load(), 1);
    ReleaseDialCom();
}

// The refresh worker's stop: raised while it waits, the wait gives up within a
// step; raised before, the worker never takes the token, even a free one.
TEST_F(DialComTest, RefreshWaitGivesUpWhenItsStopIsRaised) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    std::atomic<int> running{1};
    StopSignal stop;
    std::atomic<int> result{-1};
    std::thread refresh([&] { result = TakeDialCom(DialComWait::RefreshThread, &running, &stop) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.load(), -1);  // still waiting
    stop.Raise();
    refresh.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(ReleaseDialCom());
    std::thread late([&] { result = TakeDialCom(DialComWait::RefreshThread, &running, &stop) ? 1 : 0; });
    late.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(DialCom.load(), 0);
}

TEST_F(DialComTest, WaiterGetsTheTokenOnceReleased) {
    ASSERT_TRUE(TakeDialCom(DialComWait::NoWait));
    std::atomic<int> running{1};
    std::atomic<bool> got{false};
    std::thread refresh([&] {
        got = TakeDialCom(DialComWait::RefreshThread, &running);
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
    std::atomic<int> running{1};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                DialComGuard guard(DialComWait::RefreshThread, &running);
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

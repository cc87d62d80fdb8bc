/*
 * Runs an entry function that blocks at a gate on an SDL1_2Thread, to check starting, waiting,
 * destruction and creation through the creator. Test and thread share just the atomics of a Gate
 * on the test's stack, so a test that starts a thread must open the gate and have the thread
 * waited for before that Gate is destroyed.
 */
#include "../helper/HelperTestTools.h"
#include "SDL1.2Backend/SDL1.2Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Shared with the entry function; it stays inside its call until released.
struct Gate {
    std::atomic<bool> released{false};
    std::atomic<int> entered{0};
    std::atomic<bool> finished{false};
};

int waitAtGate(void* data) {
    Gate& gate = *static_cast<Gate*>(data);
    gate.entered.fetch_add(1);
    while (!gate.released.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stored last, so reading true after a wait shows that the wait lasted until the work was
    // done.
    gate.finished.store(true);
    return 7;
}

TEST(SDL1_2ThreadTest, WaitingForANeverStartedThreadLogs) {
    helpertest::LogWatch log;
    SDL1_2Thread thread;
    thread.waitToFinish();
    EXPECT_EQ(log.count("SDL1.2Thread: Calling waitToFinish() on a non-existent thread.\n"), 1u);
}

TEST(SDL1_2ThreadTest, SecondStartWhileRunningStartsNothing) {
    Gate gate;
    SDL1_2Thread thread;
    helpertest::LogWatch log;
    EXPECT_TRUE(thread.start(waitAtGate, L"first", &gate));
    // Returns true although the first run is still held at the gate; entered staying at 1 shows
    // that no second run began.
    EXPECT_TRUE(thread.start(waitAtGate, L"second", &gate));
    gate.released = true;
    thread.waitToFinish();
    EXPECT_EQ(gate.entered.load(), 1);
    EXPECT_TRUE(gate.finished.load());
    EXPECT_EQ(log.added(), "");

    // Idle again: it may be started anew, and waiting twice logs the second time.
    Gate again;
    again.released = true;
    EXPECT_TRUE(thread.start(waitAtGate, L"", &again));
    thread.waitToFinish();
    EXPECT_EQ(again.entered.load(), 1);
    thread.waitToFinish();
    EXPECT_EQ(log.count("SDL1.2Thread: Calling waitToFinish() on a non-existent thread.\n"), 1u);
}

TEST(SDL1_2ThreadTest, DestroyingARunningThreadWaitsForIt) {
    Gate gate;
    auto thread = std::make_unique<SDL1_2Thread>();
    ASSERT_TRUE(thread->start(waitAtGate, L"", &gate));
    while (gate.entered.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.released = true;
    });
    // The gate stays closed for about 100 ms, so finished can be true afterwards only if
    // destruction waited. This thread is blocked meanwhile, which is why opener has to be another
    // one.
    thread.reset();
    EXPECT_TRUE(gate.finished.load());
    opener.join();
}

TEST(SDL1_2ThreadTest, CreatorMakesIdleThreads) {
    std::shared_ptr<BackendThread> thread = SDL1_2Thread::creator.create();
    ASSERT_NE(std::dynamic_pointer_cast<SDL1_2Thread>(thread), nullptr);
    Gate gate;
    gate.released = true;
    EXPECT_TRUE(thread->start(waitAtGate, L"", &gate));
    SDL1_2Thread::creator.sleep(1);
    // gate is declared after thread and so destroyed before it; without this wait the entry
    // function could still be using it.
    thread->waitToFinish();
    EXPECT_TRUE(gate.finished.load());
}

} // namespace

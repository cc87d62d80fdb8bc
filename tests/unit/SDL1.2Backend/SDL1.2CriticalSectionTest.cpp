#include "../helper/HelperTestTools.h"
#include "SDL1.2Backend/SDL1.2CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Locks on another thread and tells when it held the lock. A lock that never comes would
// hang the test program, so the waiting side gives up after a generous time and the test
// fails instead; the thread is detached and owns everything it touches.
struct OtherLocker {
    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
    std::future<bool> result;
};

OtherLocker lockElsewhere(std::shared_ptr<BackendCritSec> lock) {
    OtherLocker locker;
    auto promise = std::make_shared<std::promise<bool>>();
    locker.result = promise->get_future();
    std::thread([lock, promise, held = locker.held] {
        const bool locked = lock->lock();
        *held = true;
        lock->unlock();
        promise->set_value(locked);
    }).detach();
    return locker;
}

TEST(SDL1_2CriticalSectionTest, UnlockLetsAnotherThreadLock) {
    helpertest::LogWatch log;
    std::shared_ptr<BackendCritSec> lock = SDL1_2CriticalSection::creator.create();
    ASSERT_NE(std::dynamic_pointer_cast<SDL1_2CriticalSection>(lock), nullptr);
    EXPECT_TRUE(lock->lock());
    lock->unlock();
    OtherLocker other = lockElsewhere(lock);
    ASSERT_EQ(other.result.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(other.result.get());
    EXPECT_TRUE(lock->lock());
    lock->unlock();
    EXPECT_EQ(log.added(), "");
}

TEST(SDL1_2CriticalSectionTest, HolderKeepsOthersOut) {
    std::shared_ptr<BackendCritSec> lock = std::make_shared<SDL1_2CriticalSection>();
    ASSERT_TRUE(lock->lock());
    OtherLocker other = lockElsewhere(lock);
    EXPECT_EQ(other.result.wait_for(100ms), std::future_status::timeout);
    EXPECT_FALSE(other.held->load());
    lock->unlock();
    ASSERT_EQ(other.result.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(other.result.get());
    EXPECT_TRUE(other.held->load());
}

} // namespace

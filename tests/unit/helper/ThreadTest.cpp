/*
 * Checks the rules of two program-wide slots, one for the creator of threads and one for that of
 * critical sections. The fakes return null because the tests only compare their addresses and
 * never make a thread or a lock. Those fakes live on each test's stack, so the reset in TearDown
 * keeps the slots from pointing at objects that are gone.
 */
#include "helper/Thread.h"
#include "HelperTestTools.h"

#include <gtest/gtest.h>

namespace {

class FakeThreadCreator : public BackendThread::Creator {
public:
    std::shared_ptr<BackendThread> create() override { return nullptr; }
    void sleep(int) override {}
};

class FakeCritSecCreator : public BackendCritSec::Creator {
public:
    std::shared_ptr<BackendCritSec> create() override { return nullptr; }
};

// The factory slots are program-wide; every test starts and ends with them empty.
class CreatorSlots : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        BackendThread::resetCreator();
        BackendCritSec::resetCreator();
    }
};

TEST_F(CreatorSlots, FirstThreadCreatorStaysAndASecondIsLogged) {
    FakeThreadCreator first;
    FakeThreadCreator second;
    EXPECT_EQ(BackendThread::getCreator(), nullptr);
    helpertest::LogWatch log;
    BackendThread::setCreator(&first);
    EXPECT_EQ(log.added(), "");
    // A filled slot refuses the newcomer and logs one line; the first creator stays in use.
    BackendThread::setCreator(&second);
    EXPECT_EQ(BackendThread::getCreator(), &first);
    EXPECT_EQ(log.count("Thread: Trying to add multiple BackendThread::Creators!\n"), 1u);
}

TEST_F(CreatorSlots, CritSecCreatorIsReplacedSilently) {
    FakeCritSecCreator first;
    FakeCritSecCreator second;
    EXPECT_EQ(BackendCritSec::getCreator(), nullptr);
    helpertest::LogWatch log;
    BackendCritSec::setCreator(&first);
    // Unlike the thread slot, this one takes the latest creator.
    BackendCritSec::setCreator(&second);
    EXPECT_EQ(BackendCritSec::getCreator(), &second);
    EXPECT_EQ(log.added(), "");
}

TEST_F(CreatorSlots, ResetEmptiesOnlyItsOwnSlot) {
    FakeThreadCreator threads;
    FakeCritSecCreator locks;
    BackendThread::setCreator(&threads);
    BackendCritSec::setCreator(&locks);
    BackendThread::resetCreator();
    EXPECT_EQ(BackendThread::getCreator(), nullptr);
    EXPECT_EQ(BackendCritSec::getCreator(), &locks);
    helpertest::LogWatch log;
    // Setting the same creator again logs nothing, which shows that the reset really emptied the
    // slot.
    BackendThread::setCreator(&threads);
    EXPECT_EQ(BackendThread::getCreator(), &threads);
    EXPECT_EQ(log.added(), "");
}

} // namespace

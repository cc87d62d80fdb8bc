// The keeper between a device and the frame loop: a fake device that can lose its output and
// answer reopens as a test says, a thread creator that runs the reopen at once, and a clock
// the test drives.

#include "sound/AudioKeeper.h"

#include "TestEnvironment.h"
#include "sound/AudioDevice.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace {

class FakeDevice : public AudioDevice {
public:
    void setApi(const std::wstring& /*name*/) override {}
    bool start() override { return true; }
    void stop() override {}
    bool reopen() override {
        ++reopens;
        const bool opened = answers.empty() ? false : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        if (opened) {
            lost = false;
        }
        return opened;
    }
    bool outputLost() override { return lost; }

    bool lost = false;
    int reopens = 0;
    std::deque<bool> answers;
};

// Runs the thread's work inside start(), so that a test sees its result on the next frame.
class InlineThread : public BackendThread {
public:
    bool start(EntryFunction entry, const std::wstring& /*name*/, void* data) override {
        entry(data);
        return true;
    }
    void waitToFinish() override {}
};

class InlineThreads : public BackendThread::Creator {
public:
    std::shared_ptr<BackendThread> create() override {
        ++created;
        return std::make_shared<InlineThread>();
    }
    void sleep(int /*milliseconds*/) override {}
    int created = 0;
};

int count(const std::string& text, const std::string& line) {
    int found = 0;
    for (std::size_t at = text.find(line); at != std::string::npos;
         at = text.find(line, at + line.size())) {
        ++found;
    }
    return found;
}

class AudioKeeperTest : public testing::Test {
protected:
    // Frames of 16 ms for ms milliseconds; the device's callback beats every 93 ms while
    // beating is set.
    void run(std::uint64_t ms) {
        for (std::uint64_t end = now + ms; now < end;) {
            now += 16;
            if (beating && now % 93 < 16) {
                keeper.beat();
            }
            keeper.frame(now);
        }
    }
    std::string log() const { return TestEnvironment::logText().substr(mark); }

    FakeDevice device;
    InlineThreads threads;
    AudioKeeper keeper{device, &threads};
    std::uint64_t now = 50000;
    bool beating = true;
    std::size_t mark = TestEnvironment::logText().size();
};

TEST_F(AudioKeeperTest, AGoneServerIsLoggedOnceAndTheDeviceReopenedWhenItComesBack) {
    keeper.started(now);
    run(3000);
    EXPECT_EQ(log(), "");

    device.lost = true;
    device.answers = {false, false, true};
    run(20000);
    const std::string text = log();
    EXPECT_EQ(count(text, "AudioKeeper: The audio output is gone (the sound server went away?)"), 1)
        << text;
    EXPECT_EQ(device.reopens, 3);
    EXPECT_EQ(count(text, "AudioKeeper: Opening the audio device again.\n"), 3);
    EXPECT_EQ(count(text, "; next try in 2 s.\n"), 1) << text;
    EXPECT_EQ(count(text, "; next try in 4 s.\n"), 1);
    EXPECT_EQ(count(text, "AudioKeeper: The audio device is open again (in "), 1);
    EXPECT_FALSE(keeper.isSilent());
    // Playing again, with blocks coming: no further tries.
    run(20000);
    EXPECT_EQ(device.reopens, 3);
}

TEST_F(AudioKeeperTest, ADeviceThatStopsCallingBackIsLoggedAsSuch) {
    keeper.started(now);
    run(2000);
    beating = false;
    device.answers = {true};
    run(1600);
    const std::string text = log();
    EXPECT_EQ(count(text, "AudioKeeper: The audio device stopped calling back"), 1) << text;
    EXPECT_TRUE(keeper.isSilent());
    // The reopened device calls back again.
    beating = true;
    run(2000);
    EXPECT_EQ(device.reopens, 1);
    EXPECT_FALSE(keeper.isSilent());
    EXPECT_EQ(count(log(), "AudioKeeper: The audio device is open again (in "), 1);
}

TEST_F(AudioKeeperTest, AnUnstartedDeviceIsLeftAlone) {
    // Muted, or no device at start-up: nothing to watch or reopen.
    device.lost = true;
    beating = false;
    run(30000);
    keeper.calmMoment();
    run(1000);
    EXPECT_EQ(device.reopens, 0);
    EXPECT_EQ(log(), "");
}

TEST(AudioKeeperNoThreadsTest, WithoutThreadsTheLossIsLoggedAndNothingReopened) {
    const std::size_t mark = TestEnvironment::logText().size();
    FakeDevice device;
    AudioKeeper keeper(device, nullptr);
    keeper.started(1000);
    device.lost = true;
    for (std::uint64_t t = 1000; t < 40000; t += 16) {
        keeper.frame(t);
    }
    const std::string text = TestEnvironment::logText().substr(mark);
    EXPECT_EQ(device.reopens, 0);
    EXPECT_EQ(count(text, "AudioKeeper: The audio output is gone"), 1) << text;
    EXPECT_EQ(count(text, "AudioKeeper: No thread to open the audio device again on"), 1) << text;
}

} // namespace

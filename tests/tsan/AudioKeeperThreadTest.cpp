// The keeper's reopen on a thread of its own while the audio thread keeps beating and the main
// thread watches: the reopen's result must reach the main thread only through its done flag.
// Built with ThreadSanitizer, so any unordered access between the three threads fails.
#include "sound/AudioDevice.h"
#include "sound/AudioKeeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

class StdThread : public BackendThread {
public:
    ~StdThread() override { waitToFinish(); }
    bool start(EntryFunction entry, const std::wstring& /*name*/, void* data) override {
        thread = std::thread([entry, data] { entry(data); });
        return true;
    }
    void waitToFinish() override {
        if (thread.joinable()) {
            thread.join();
        }
    }

private:
    std::thread thread;
};

class StdThreads : public BackendThread::Creator {
public:
    std::shared_ptr<BackendThread> create() override { return std::make_shared<StdThread>(); }
    void sleep(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// Loses its output when told; a reopen takes a while, as a real one does, and brings it back.
class SlowReopenDevice : public AudioDevice {
public:
    void setApi(const std::wstring& /*name*/) override {}
    bool start() override { return true; }
    void stop() override {}
    bool reopen() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        reopens.fetch_add(1);
        lost.store(false);
        return true;
    }
    bool outputLost() override { return lost.load(); }

    std::atomic<bool> lost{false};
    std::atomic<int> reopens{0};
};

TEST(AudioKeeperThreadTest, AReopenOnItsOwnThreadHandsItsResultToTheMainThread) {
    SlowReopenDevice device;
    StdThreads threads;
    AudioWatch::Timing timing;
    timing.firstRetryMs = 50;
    AudioKeeper keeper(device, &threads, timing);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load()) {
            keeper.beat();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::uint64_t now = 1000;
    keeper.started(now);
    for (int loss = 0; loss < 3; ++loss) {
        device.lost.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Frames of a driven 16 ms, a real 2 ms apart, until the device is back.
        do {
            now += 16;
            keeper.frame(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while ((device.outputLost() || keeper.isSilent()) &&
                 std::chrono::steady_clock::now() < deadline);
        EXPECT_FALSE(keeper.isSilent()) << "loss " << loss;
    }
    stop.store(true);
    audio.join();
    keeper.finish();
    EXPECT_EQ(device.reopens.load(), 3);
}

} // namespace

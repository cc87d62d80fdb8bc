#pragma once

#include "sound/AudioDevice.h"
#include "sound/Sounder.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

// The application's part in the sound chain, for programs that run the audio start-up without
// a window: every block goes to the sounder, and so does a granted format.
class ApplicationAudioStandIn : public AudioDeviceCallback {
public:
    explicit ApplicationAudioStandIn(std::shared_ptr<Sounder> sounder)
        : sounder(std::move(sounder)) {}

    void process(const float* input, float* output, int frames) override {
        sounder->process(input, output, frames);
        blocks.fetch_add(1);
    }
    void formatGranted(int inputs, int outputs, double sampleRate) override {
        sounder->setFormat(inputs, outputs, sampleRate);
    }

    // Waits until count blocks were rendered; false after 20 s, however busy the machine.
    bool waitForBlocks(int count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (blocks.load() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::atomic<int> blocks{0};

private:
    std::shared_ptr<Sounder> sounder;
};

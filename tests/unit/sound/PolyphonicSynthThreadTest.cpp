#include "sound/PolyphonicSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The game thread starts notes while the audio thread renders, with no lock between them;
// run under ThreadSanitizer this shows that the playing flag is a sufficient hand-over.
TEST(PolyphonicSynthThread, StartsNotesWhileAnotherThreadRenders) {
    auto synth = std::make_unique<PolyphonicSynth>();
    const float shortNotes[16] = {0.5f, 0, 0, 0,    0,      0.01f, 0.5f, 0.5f,
                                  0,    0, 0, 0.5f, 0.004f, 1,     1,    0};
    synth->setParameters(16, shortNotes);

    std::atomic<bool> starting{true};
    std::atomic<long> blocks{0};
    bool finite = true;
    double energy = 0.0;

    std::thread audio([&] {
        std::vector<StereoFrame> buffer(256);
        while (starting.load() || blocks.load() < 40) {
            std::fill(buffer.begin(), buffer.end(), StereoFrame{0.0f, 0.0f});
            synth->process(buffer.data(), 256);
            for (const StereoFrame& frame : buffer) {
                finite = finite && std::isfinite(frame.left);
                energy += frame.left * frame.left;
            }
            blocks.fetch_add(1);
        }
        // Let every note run out so that the voices end idle.
        for (int i = 0; i < 100; ++i) {
            synth->process(buffer.data(), 256);
        }
    });

    for (int i = 0; i < 3000; ++i) {
        synth->noteOn(200.0f + (i % 8) * 50.0f);
        if (i % 16 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    starting.store(false);
    audio.join();

    EXPECT_TRUE(finite);
    EXPECT_GT(energy, 0.0);
    EXPECT_GE(blocks.load(), 40);
    for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
        EXPECT_FALSE(synth->getVoice(v).isPlaying()) << "voice " << v;
    }
}

} // namespace

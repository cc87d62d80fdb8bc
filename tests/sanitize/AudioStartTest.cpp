// The audio part of the application's start-up on a real SDL device (the disk driver), built
// into programs with ThreadSanitizer and with AddressSanitizer and UBSan: the audio thread
// must only ever see a sounder that already has the device's granted format.
#include "SDL1.2Backend/SDL1.2ApplicationAudio.h"
#include "SDL1.2Backend/SDL1.2AudioDevice.h"
#include "audio/GlintmereSounder.h"

#include "ApplicationAudioStandIn.h"
#include "TestEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class AudioStart : public testing::Test {
protected:
    void SetUp() override {
        outputPath = TestEnvironment::root() + "/sdl-disk-audio.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
        // Blocks follow each other after 5 ms instead of in real time.
        ::setenv("SDL_DISKAUDIODELAY", "5", 1);
        ASSERT_GE(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    std::string outputPath;
};

TEST_F(AudioStart, TheAudioThreadSeesTheSounderOnlyWithItsFormat) {
    auto sounder = std::make_shared<GlintmereSounder>();
    ApplicationAudioStandIn application(sounder);
    const auto device = createAudioDevice(L"SDL", &application);
    startAudioDevice(*device, *sounder, false);
    sounder->playerShot(0.5f);
    EXPECT_TRUE(application.waitForBlocks(8));
    device->stop();

    EXPECT_EQ(sounder->numInputs, 2);
    EXPECT_EQ(sounder->numOutputs, 2);
    EXPECT_EQ(sounder->sampleRate, 44100.0);
}

// SDL may grant a single channel. This device asks for one, as the game never does, and is
// slow to return from start, as a busy main thread can be: SDL's first blocks come meanwhile.
class MonoGrantDevice : public SDL1_2AudioDevice {
public:
    explicit MonoGrantDevice(const ApplicationAudioStandIn& application)
        : application(application) {}

    bool start() override {
        setNumChannels(0, 1);
        setSampleRate(22050.0);
        const bool started = SDL1_2AudioDevice::start();
        if (started) {
            application.waitForBlocks(2);
        }
        return started;
    }

private:
    const ApplicationAudioStandIn& application;
};

TEST_F(AudioStart, AMonoGrantIsRenderedIntoAMonoBlock) {
    auto sounder = std::make_shared<GlintmereSounder>();
    ApplicationAudioStandIn application(sounder);
    MonoGrantDevice device(application);
    device.setCallback(&application);
    startAudioDevice(device, *sounder, false);
    EXPECT_TRUE(application.waitForBlocks(4));
    device.stop();

    EXPECT_EQ(device.getNumOutputs(), 1);
    EXPECT_EQ(sounder->numInputs, 1);
    EXPECT_EQ(sounder->numOutputs, 1);
    EXPECT_EQ(sounder->sampleRate, 22050.0);
}

// Writes NaN, infinities and a plain value in turn into both channels.
class OddValuesCallback : public AudioDeviceCallback {
public:
    void process(const float* /*input*/, float* output, int frames) override {
        for (int i = 0; i < 2 * frames; ++i) {
            output[i] = values[(i / 2) % 4];
        }
        blocks.fetch_add(1);
    }

    std::atomic<int> blocks{0};

    static constexpr float values[4] = {std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(), 0.5f};
};

TEST_F(AudioStart, NaNReachesTheStreamAsSilence) {
    OddValuesCallback odd;
    SDL1_2AudioDevice device;
    device.setCallback(&odd);
    ASSERT_TRUE(device.start());
    // The disk driver has written a block once the next one has been asked for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (odd.blocks.load() < 3 && std::chrono::steady_clock::now() < deadline) {
        SDL_Delay(2);
    }
    device.stop();

    std::ifstream in(outputPath, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // The driver may write silence before the first block: it starts at the first full scale.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                       (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8)));
    }
    std::size_t first = 0;
    while (first < samples.size() && samples[first] != 32767) {
        ++first;
    }
    ASSERT_GE(first, 2u);
    first -= 2;
    ASSERT_GE(samples.size(), first + 2 * 4096);
    const std::int16_t expected[4] = {0, 32767, -32767, 16383};
    for (std::size_t f = 0; f < 4096; ++f) {
        ASSERT_EQ(samples[first + 2 * f], expected[f % 4]) << "frame " << f;
        ASSERT_EQ(samples[first + 2 * f + 1], expected[f % 4]) << "frame " << f;
    }
}

} // namespace

// The SDL device on SDL's disk driver, which writes the stream to a file in real time, always
// as signed 16-bit stereo at 44100 Hz whatever the program was granted.

#include "SDL1.2Backend/SDL1.2AudioDevice.h"

#include "AudioDeviceTestSignals.h"
#include "TestEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SdlDiskAudioTest : public testing::Test {
protected:
    void SetUp() override {
        outputPath = TestEnvironment::root() + "/sdl-disk-audio.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
        ASSERT_GE(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    std::string outputPath;
};

struct SineCase {
    double sampleRate;
    int channels;
};

class SdlDiskSineTest : public SdlDiskAudioTest, public testing::WithParamInterface<SineCase> {};

// Also records what the device tells it of the granted format, and when.
class FormatRecordingSine : public audiotest::SineCallback {
public:
    using SineCallback::SineCallback;

    void formatGranted(int inputs, int outputs, double sampleRate) override {
        ++calls;
        grantedInputs = inputs;
        grantedOutputs = outputs;
        grantedRate = sampleRate;
        blocksBefore = blocks.load();
    }

    int calls = 0;
    int grantedInputs = -1;
    int grantedOutputs = -1;
    double grantedRate = 0.0;
    int blocksBefore = -1;
};

TEST_P(SdlDiskSineTest, WritesTheCallbacksSineAtTheGrantedFormat) {
    const SineCase c = GetParam();
    SDL1_2AudioDevice device;
    device.setNumChannels(0, c.channels);
    device.setSampleRate(c.sampleRate);
    FormatRecordingSine sine(440.0, c.sampleRate, c.channels);
    device.setCallback(&sine);

    const std::size_t mark = TestEnvironment::logText().size();
    ASSERT_TRUE(device.start());
    // The callback knows the granted format before its first block.
    EXPECT_EQ(sine.calls, 1);
    EXPECT_EQ(sine.blocksBefore, 0);
    EXPECT_EQ(sine.grantedInputs, c.channels);
    EXPECT_EQ(sine.grantedOutputs, c.channels);
    EXPECT_EQ(sine.grantedRate, c.sampleRate);
    // The granted format replaces the request: inputs and outputs both take the channel count.
    EXPECT_EQ(device.getNumInputs(), c.channels);
    EXPECT_EQ(device.getNumOutputs(), c.channels);
    EXPECT_EQ(device.getSampleRate(), c.sampleRate);
    std::this_thread::sleep_for(400ms);
    device.stop();

    const auto samples = audiotest::readS16File(outputPath);
    ASSERT_GE(samples.size(), 2u * 4096u);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_NEAR(audiotest::measureFrequency(audiotest::channel(samples, 2, ch), 44100.0), 440.0,
                    1.0)
            << "channel " << ch;
    }
    const std::string expectedLine =
        "SDL1.2AudioDevice: Desired audioSpec: 0(in) " + std::to_string(c.channels) +
        "(out); samplerate: " + std::to_string(static_cast<int>(c.sampleRate)) + "\n";
    const std::string log = TestEnvironment::logText().substr(mark);
    EXPECT_NE(log.find(expectedLine), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Formats, SdlDiskSineTest,
                         testing::Values(SineCase{44100.0, 2}, SineCase{22050.0, 1}));

// Puts a fixed sequence of values into the two channels and records how it was called.
class ValueSequenceCallback : public AudioDeviceCallback {
public:
    static constexpr std::array<float, 9> values = {1.5f, -0.5f, -2.0f,  0.25f, 0.0f,
                                                    1.0f, -1.0f, 0.999f, -0.25f};

    void process(const float* input, float* output, int frames) override {
        if (input != output) {
            separateBuffers = true;
        }
        for (int f = 0; f < frames; ++f, ++frame) {
            output[2 * f] = values[frame % values.size()];
            output[2 * f + 1] = values[(frame + 4) % values.size()];
        }
    }

    std::size_t frame = 0;
    std::atomic<bool> separateBuffers{false};
};

TEST_F(SdlDiskAudioTest, ClipsAndTruncatesFloatsIntoTheStream) {
    // value -> 16-bit sample, clipped to -1..1, scaled by 32767 and truncated toward zero.
    const std::array<std::int16_t, 9> expected = {32767, -16383, -32767, 8191, 0,
                                                  32767, -32767, 32734,  -8191};
    SDL1_2AudioDevice device;
    ValueSequenceCallback sequence;
    device.setCallback(&sequence);
    ASSERT_TRUE(device.start());
    std::this_thread::sleep_for(200ms);
    device.stop();

    EXPECT_FALSE(sequence.separateBuffers) << "input and output must be the same buffer";
    const auto samples = audiotest::readS16File(outputPath);
    // The driver may write silence before the first block.
    std::size_t first = 0;
    while (2 * first < samples.size() && samples[2 * first] == 0) {
        ++first;
    }
    ASSERT_GE(samples.size(), 2 * (first + 4096));
    for (std::size_t f = 0; f < 4096; ++f) {
        const std::size_t at = 2 * (first + f);
        ASSERT_EQ(samples[at], expected[f % expected.size()]) << "frame " << f;
        ASSERT_EQ(samples[at + 1], expected[(f + 4) % expected.size()]) << "frame " << f;
    }
}

TEST_F(SdlDiskAudioTest, StartsOnceAndStopsCallingBackAfterStop) {
    audiotest::SineCallback sine(440.0, 44100.0, 2);
    {
        SDL1_2AudioDevice device;
        device.setCallback(&sine);
        EXPECT_TRUE(device.start());
        EXPECT_FALSE(device.start());
        std::this_thread::sleep_for(150ms);
        device.stop();
        const int blocksAtStop = sine.blocks.load();
        EXPECT_GT(blocksAtStop, 0);
        device.stop();
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(sine.blocks.load(), blocksAtStop);

        // A stopped device starts again.
        EXPECT_TRUE(device.start());
    }
    // Destroying a running device closes the audio, so SDL can open it once more.
    SDL1_2AudioDevice second;
    EXPECT_TRUE(second.start());
    second.stop();
}

struct NoDeviceCase {
    const char* driver;
    // An ALSA configuration whose only device cannot be opened, or empty for none.
    const char* alsaConfig;
};

class SdlNoDeviceTest : public testing::TestWithParam<NoDeviceCase> {};

TEST_P(SdlNoDeviceTest, StartFailsWithTheLoggedSdlError) {
    const NoDeviceCase c = GetParam();
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (*c.alsaConfig != '\0') {
        const std::string configPath = TestEnvironment::root() + "/no-device-asound.conf";
        std::ofstream(configPath) << c.alsaConfig;
        ::setenv("ALSA_CONFIG_PATH", configPath.c_str(), 1);
    }
    SDL_Init(0);

    SDL1_2AudioDevice device;
    audiotest::SineCallback sine(440.0, 44100.0, 2);
    device.setCallback(&sine);
    const std::size_t mark = TestEnvironment::logText().size();
    EXPECT_FALSE(device.start());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sine.blocks.load(), 0);
    // The request stays as it was.
    EXPECT_EQ(device.getNumInputs(), 0);
    EXPECT_EQ(device.getNumOutputs(), 2);
    EXPECT_EQ(device.getSampleRate(), 44100.0);
    device.stop();

    const std::string error = SDL_GetError();
    const std::string log = TestEnvironment::logText().substr(mark);
    EXPECT_NE(log.find("SDL1.2AudioDevice: Could not open audio device: " + error + "\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(error.empty());
    SDL_Quit();
    ::unsetenv("ALSA_CONFIG_PATH");
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SdlNoDeviceTest,
    testing::Values(NoDeviceCase{"nosuchdriver", ""},
                    NoDeviceCase{"alsa", "pcm.!default {\n    type hw\n    card 99\n}\n"}));

} // namespace

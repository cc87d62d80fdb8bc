// The PortAudio device through ALSA configurations written for each test: a file device that
// pipes the stream through pv (paced at 44100 Hz stereo float) into a file, or a default
// device that cannot be opened.

#include "sound/PortAudioDevice.h"

#include "AudioDeviceTestSignals.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Points ALSA at a configuration in the test's folder (read again by every Pa_Initialize).
void useAlsaConfig(const std::string& text) {
    const std::string path = TestEnvironment::root() + "/asound.conf";
    std::ofstream(path) << text;
    ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
}

std::string fileDeviceConfig(const std::string& outputPath) {
    return "pcm.!default {\n"
           "    type file\n"
           "    slave.pcm {\n"
           "        type null\n"
           "    }\n"
           "    file \"|pv -q -L 352800 > " +
           outputPath +
           "\"\n"
           "    format \"raw\"\n"
           "}\n";
}

const char* const unopenableDefaultConfig = "pcm.!default {\n"
                                            "    type hw\n"
                                            "    card 99\n"
                                            "}\n";

// Pa_Initialize and Pa_Terminate are counted: PortAudio is left initialised exactly when
// the device took one more initialisation than it gave back.
bool portAudioInitialised() {
    return Pa_GetHostApiCount() != paNotInitialized;
}

// What the log received after a mark taken with logMark().
std::size_t logMark() {
    return TestEnvironment::logText().size();
}
std::string logSince(std::size_t mark) {
    return TestEnvironment::logText().substr(mark);
}
bool logHas(std::size_t mark, const std::string& line) {
    return logSince(mark).find(line + "\n") != std::string::npos;
}

class PortAudioFileDeviceTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        outputPath = TestEnvironment::root() + "/portaudio-out.raw";
        std::filesystem::remove(outputPath);
        useAlsaConfig(fileDeviceConfig(outputPath));
    }

    std::string outputPath;
};

TEST_P(PortAudioFileDeviceTest, AlsaDevicePlaysTheCallbacksSine) {
    const int channels = GetParam();
    PortAudioDevice device;
    device.setApi(L"ALSA");
    device.setNumChannels(0, channels);
    audiotest::SineCallback sine(440.0, 44100.0, channels);
    device.setCallback(&sine);

    const std::size_t mark = logMark();
    ASSERT_TRUE(device.start()) << logSince(mark);
    EXPECT_TRUE(logHas(mark, "PortAudioDevice: Using ALSA API."));
    EXPECT_EQ(device.getSampleRate(), 44100.0);
    std::this_thread::sleep_for(300ms);
    device.stop();
    EXPECT_GT(sine.blocks.load(), 0);
    EXPECT_FALSE(portAudioInitialised());

    // The file is complete once the stream is closed: ALSA waits for pv to finish.
    const auto samples = audiotest::readFloatFile(outputPath);
    ASSERT_GE(samples.size(), static_cast<std::size_t>(4096 * channels));
    for (int ch = 0; ch < channels; ++ch) {
        const auto one = audiotest::channel(samples, channels, ch);
        EXPECT_NEAR(audiotest::measureFrequency(one, 44100.0), 440.0, 1.0) << "channel " << ch;
        // The sine is added into a cleared block, so nothing else is in it.
        for (float sample : one) {
            ASSERT_LE(std::abs(sample), 0.5f + 1e-6f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, PortAudioFileDeviceTest, testing::Values(2, 1));

TEST_F(PortAudioFileDeviceTest, StartsOnceAndStopsCallingBackAfterStop) {
    audiotest::SineCallback sine(440.0, 44100.0, 2);
    {
        PortAudioDevice device;
        device.setApi(L"ALSA");
        device.setCallback(&sine);
        EXPECT_TRUE(device.start());
        EXPECT_FALSE(device.start());
        std::this_thread::sleep_for(150ms);
        device.stop();
        EXPECT_FALSE(portAudioInitialised());
        const int blocksAtStop = sine.blocks.load();
        EXPECT_GT(blocksAtStop, 0);
        device.stop();
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(sine.blocks.load(), blocksAtStop);

        EXPECT_TRUE(device.start());
    }
    // Destroying a running device stops its stream and gives back its initialisation.
    EXPECT_FALSE(portAudioInitialised());
}

TEST(PortAudioDeviceApiTest, NamesSelectHostApisWhateverTheirCase) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"DirectSound", paDirectSound},
        {L"MME", paMME},
        {L"ASIO", paASIO},
        {L"CoreAudio", paCoreAudio},
        {L"OSS", paOSS},
        {L"ALSA", paALSA},
        {L"WDM", paWDMKS},
        {L"JACK", paJACK},
        {L"WASAPI", paWASAPI},
        {L"wasapi", paWASAPI},
        {L"alsa", paALSA},
        {L"Jack", paJACK},
        {L"SDL", PortAudioDevice::noSuchApi},
        {L"", PortAudioDevice::noSuchApi},
        {L"ALSA ", PortAudioDevice::noSuchApi},
        {L"ALS", PortAudioDevice::noSuchApi},
    };
    for (const auto& [name, id] : cases) {
        PortAudioDevice device;
        device.setApi(L"ALSA");
        device.setApi(name);
        EXPECT_EQ(device.getHostApi(), id) << std::wstring(name).size();
    }
    EXPECT_EQ(PortAudioDevice::canonicalName(L"oss"), L"OSS");
    EXPECT_EQ(PortAudioDevice::canonicalName(L"coreaudio"), L"CoreAudio");
    EXPECT_EQ(PortAudioDevice::canonicalName(L"Pulse"), L"Pulse");
}

// Host APIs that this PortAudio does not have, or that have no server running, and names of
// none at all: the reason and the APIs that are here go to the log, and the default API is
// tried instead.
struct MissingApiCase {
    const wchar_t* api;
    const char* reason;
};

class PortAudioMissingApiTest : public testing::TestWithParam<MissingApiCase> {};

TEST_P(PortAudioMissingApiTest, SaysWhyAndTriesTheDefaultApi) {
    useAlsaConfig(unopenableDefaultConfig);
    PortAudioDevice device;
    device.setApi(GetParam().api);
    audiotest::SineCallback sine(440.0, 44100.0, 2);
    device.setCallback(&sine);

    const std::size_t mark = logMark();
    // The default (ALSA here) has no device it can open either.
    EXPECT_FALSE(device.start());
    const std::string log = logSince(mark);
    EXPECT_NE(
        log.find(std::string("PortAudioDevice: ") + GetParam().reason + "; the APIs here: ALSA ("),
        std::string::npos)
        << log;
    EXPECT_TRUE(logHas(mark, "PortAudioDevice: Using ALSA API.")) << log;
    EXPECT_TRUE(logHas(mark, "PortAudioDevice Error: Could not open stream.")) << log;
    EXPECT_FALSE(portAudioInitialised());
    EXPECT_EQ(sine.blocks.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Apis, PortAudioMissingApiTest,
    testing::Values(MissingApiCase{L"JACK", "The JACK API is not available here"},
                    MissingApiCase{L"CoreAudio", "The CoreAudio API is not available here"},
                    MissingApiCase{L"wasapi", "The WASAPI API is not available here"},
                    MissingApiCase{L"Pulse", "There is no audio API called \"Pulse\""}));

TEST_F(PortAudioFileDeviceTest, AMissingApiPlaysThroughTheDefaultOne) {
    PortAudioDevice device;
    device.setApi(L"JACK");
    audiotest::SineCallback sine(440.0, 44100.0, 2);
    device.setCallback(&sine);
    ASSERT_TRUE(device.start());
    std::this_thread::sleep_for(300ms);
    device.stop();
    const auto samples = audiotest::readFloatFile(outputPath);
    ASSERT_GE(samples.size(), 2u * 4096u);
    EXPECT_NEAR(audiotest::measureFrequency(audiotest::channel(samples, 2, 0), 44100.0), 440.0,
                1.0);
}

struct NoDeviceCase {
    const wchar_t* api;
    const char* usingLine;
};

class PortAudioNoDeviceTest : public testing::TestWithParam<NoDeviceCase> {};

TEST_P(PortAudioNoDeviceTest, OpenFailsWithPortAudiosReason) {
    if (std::wstring(GetParam().api) == L"OSS" && std::filesystem::exists("/dev/dsp")) {
        GTEST_SKIP() << "this machine has an OSS device";
    }
    useAlsaConfig(unopenableDefaultConfig);
    PortAudioDevice device;
    device.setApi(GetParam().api);
    audiotest::SineCallback sine(440.0, 44100.0, 2);
    device.setCallback(&sine);

    const std::size_t mark = logMark();
    EXPECT_FALSE(device.start());
    EXPECT_TRUE(logHas(mark, GetParam().usingLine));
    EXPECT_TRUE(logHas(mark, "PortAudioDevice Error: Could not open stream."));
    // PortAudio's own text for the error follows as an entry of its own.
    EXPECT_TRUE(logHas(mark, std::string(Pa_GetErrorText(paInvalidDevice)))) << logSince(mark);
    EXPECT_FALSE(portAudioInitialised());
    device.stop();
}

INSTANTIATE_TEST_SUITE_P(Machines, PortAudioNoDeviceTest,
                         testing::Values(NoDeviceCase{L"ALSA", "PortAudioDevice: Using ALSA API."},
                                         NoDeviceCase{L"OSS", "PortAudioDevice: Using OSS API."}));

} // namespace

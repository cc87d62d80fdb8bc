// The game's sounder as the application uses it: the game thread starts notes on all six
// instruments and loads pitch sets while the audio thread renders blocks, with no lock
// between them. Built with ThreadSanitizer, so any unordered access between the two fails.
#include "audio/GlintmereSounder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A pitch file in a folder of its own, removed at the end.
class PitchFolder {
public:
    PitchFolder() {
        std::string pattern = (fs::temp_directory_path() / "glintmere-tsan-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::ofstream out(folder / "set.txt", std::ios::binary);
        out << "\xEF\xBB\xBF"
            << "440\n494\n523\n587\n659\n698\n784\n880\n";
    }
    ~PitchFolder() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    PitchFolder(const PitchFolder&) = delete;
    PitchFolder& operator=(const PitchFolder&) = delete;

    FilePath file() const { return FilePath((folder / "set.txt").wstring()); }

private:
    fs::path folder;
};

int playingVoices(GlintmereSounder& sounder) {
    int playing = 0;
    for (int k = 0; k < GlintmereSounder::numInstruments; ++k) {
        for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
            playing += sounder.getInstrument(k).getVoice(v).isPlaying() ? 1 : 0;
        }
    }
    return playing;
}

TEST(SounderHandOver, GameThreadPlaysNotesWhileTheAudioThreadRenders) {
    PitchFolder pitches;
    auto sounder = std::make_shared<GlintmereSounder>();
    sounder->loadPitchFile(pitches.file());

    std::atomic<bool> gameRunning{true};
    std::atomic<long> blocks{0};
    bool finite = true;
    double energy = 0.0;

    std::thread audio([&] {
        std::vector<float> output(2 * 512);
        const auto render = [&] {
            std::fill(output.begin(), output.end(), 0.0f);
            sounder->process(nullptr, output.data(), 512);
            for (const float sample : output) {
                finite = finite && std::isfinite(sample);
                energy += static_cast<double>(sample) * sample;
            }
            blocks.fetch_add(1);
        };
        while (gameRunning.load() || blocks.load() < 20) {
            render();
        }
        // Long enough (3.5 s of sound) for the longest note, 2 s on instrument 3, to end.
        for (int i = 0; i < 300; ++i) {
            render();
        }
    });

    // The game thread as a busy arena drives it: shots, kills, edits and pickups, with a new
    // pitch set now and then as a new run starts.
    for (int frame = 0; frame < 400; ++frame) {
        const float x = static_cast<float>(frame % 37) / 36.0f;
        sounder->playerShot(x);
        sounder->enemyShot(1.0f - x);
        if (frame % 3 == 0) {
            sounder->enemyKilled(x);
            sounder->mineKilled(x);
        }
        if (frame % 50 == 0) {
            sounder->clipboardAction(x);
            sounder->pickupCollected(x);
            sounder->loadPitchFile(pitches.file());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    gameRunning.store(false);
    audio.join();

    EXPECT_TRUE(finite);
    EXPECT_GT(energy, 0.0);
    EXPECT_GE(blocks.load(), 320);
    EXPECT_EQ(playingVoices(*sounder), 0);
}

} // namespace

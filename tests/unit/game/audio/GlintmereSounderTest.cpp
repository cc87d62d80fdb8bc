/*
 * Feeds a GlintmereSounder pitch files, notes and audio blocks, and checks its pitch table, its
 * voices and its samples. Temporary files pass through loadPitchFile() or loadRandomPitches() into
 * a table of eight entries; a note method picks an entry by a position from 0 to 1 and starts a
 * voice on one of six instruments. process() sends each instrument through its own echo and adds
 * the mix to the caller's buffer. A table that was not loaded holds zeros, so the sound tests
 * start from sounderWithScale() and play their notes before rendering.
 */
#include "audio/GlintmereSounder.h"
#include "GameRandom.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Deletes what an earlier test or run left behind, so the folder holds just what the caller writes
// next. Asking for the same name twice wipes the first folder, which does not matter once a
// sounder has read its file into the table.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::path(TestEnvironment::root()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Puts a UTF-8 byte order mark before the text, so each file written here also checks that the
// mark does not spoil the first line. Binary mode keeps line ends as given, and the temporary
// stream closes at the end of its statement, before a reader gets the path.
fs::path writeFile(const fs::path& folder, const std::string& name, const std::string& text) {
    const fs::path file = folder / name;
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" << text;
    return file;
}

FilePath toFilePath(const fs::path& path) {
    return FilePath(path.wstring());
}

// Loading divides these by 4: 440 becomes 110, 494 becomes 123.5 and 880 becomes 220, the values
// expected further down.
const std::string scale = "440\n494\n523\n587\n659\n698\n784\n880\n";

std::unique_ptr<GlintmereSounder> sounderWithScale() {
    auto sounder = std::make_unique<GlintmereSounder>();
    sounder->loadPitchFile(toFilePath(writeFile(freshFolder("scale"), "scale.txt", scale)));
    return sounder;
}

struct PitchFileCase {
    const char* label;
    std::string text;
    std::array<float, 8> table;
};

class PitchFile : public testing::TestWithParam<PitchFileCase> {};

// Each case is loaded over a table that already holds the scale, so untouched entries show.
TEST_P(PitchFile, FillsTheTableFromTheTop) {
    auto sounder = sounderWithScale();
    sounder->loadPitchFile(toFilePath(writeFile(freshFolder("case"), "case.txt", GetParam().text)));
    EXPECT_EQ(sounder->getPitchTable(), GetParam().table);
}

// A line with a usable number fills the next entry with a quarter of it, and a skipped line uses
// up no entry. With "nan" and "1e999" passed over, 100 and 200 land side by side as 25 and 50, and
// the entries from the third on keep the scale. Numbers after the eighth are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, PitchFile,
    testing::Values(
        PitchFileCase{"threeLines",
                      "100\n200\n300\n",
                      {25.0f, 50.0f, 75.0f, 146.75f, 164.75f, 174.5f, 196.0f, 220.0f}},
        PitchFileCase{"twelveLines",
                      "4\n8\n12\n16\n20\n24\n28\n32\n36\n40\n44\n48\n",
                      {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}},
        PitchFileCase{"blanksAndTrailingText",
                      "  100 Hz\n\t200.5\n",
                      {25.0f, 50.125f, 130.75f, 146.75f, 164.75f, 174.5f, 196.0f, 220.0f}},
        PitchFileCase{"linesWithoutANumberAreSkipped",
                      "# A minor\n100\nnan\n\n1e999\n200\n",
                      {25.0f, 50.0f, 130.75f, 146.75f, 164.75f, 174.5f, 196.0f, 220.0f}},
        PitchFileCase{"lastLineWithoutLineEndIsNotUsed",
                      "100\n200",
                      {25.0f, 123.5f, 130.75f, 146.75f, 164.75f, 174.5f, 196.0f, 220.0f}},
        PitchFileCase{
            "empty", "", {110.0f, 123.5f, 130.75f, 146.75f, 164.75f, 174.5f, 196.0f, 220.0f}}),
    [](const testing::TestParamInfo<PitchFileCase>& info) {
        // The label becomes part of the test name, so it may hold only letters, digits and
        // underscores and must differ between cases.
        return std::string(info.param.label);
    });

TEST(GlintmereSounder, PitchTableStartsSilent) {
    auto sounder = std::make_unique<GlintmereSounder>();
    EXPECT_EQ(sounder->getPitchTable(), (std::array<float, 8>{}));
}

struct NoteCase {
    const char* label;
    void (GlintmereSounder::*operation)(float);
    int instrument;
    float x;
    float frequency;
};

class Note : public testing::TestWithParam<NoteCase> {};

TEST_P(Note, SoundsAtTheInstrumentsShareOfThePitch) {
    auto sounder = sounderWithScale();
    (sounder.get()->*GetParam().operation)(GetParam().x);
    SimpleSynth& voice = sounder->getInstrument(GetParam().instrument).getVoice(0);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_FLOAT_EQ(voice.getFrequency(), GetParam().frequency);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Note,
    testing::Values(
        NoteCase{"playerShot", &GlintmereSounder::playerShot, 0, 0.0f, 440.0f},
        NoteCase{"enemyKilled", &GlintmereSounder::enemyKilled, 1, 1.0f, 110.0f},
        NoteCase{"clipboardAction", &GlintmereSounder::clipboardAction, 2, 0.5f, 146.75f},
        NoteCase{"mineKilled", &GlintmereSounder::mineKilled, 3, 1.0f, 110.0f},
        NoteCase{"pickupCollected", &GlintmereSounder::pickupCollected, 4, 0.0f, 220.0f},
        NoteCase{"enemyShot", &GlintmereSounder::enemyShot, 5, 0.2f, 123.5f},
        // Out of range: the nearest end of the table rather than past it.
        NoteCase{"belowZero", &GlintmereSounder::enemyShot, 5, -0.5f, 110.0f},
        NoteCase{"aboveOne", &GlintmereSounder::enemyShot, 5, 3.0f, 220.0f},
        NoteCase{"notANumber", &GlintmereSounder::enemyShot, 5, NAN, 110.0f}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.label); });

TEST(GlintmereSounder, DropsThe33rdNoteOfAnInstrument) {
    auto sounder = sounderWithScale();
    for (int i = 0; i < 32; ++i) {
        sounder->enemyShot(0.0f);
    }
    // This note would sound at 220, so finding 110 in each voice shows that it was dropped and did
    // not take over a voice already playing.
    sounder->enemyShot(1.0f);
    PolyphonicSynth& instrument = sounder->getInstrument(5);
    for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
        EXPECT_TRUE(instrument.getVoice(v).isPlaying());
        EXPECT_FLOAT_EQ(instrument.getVoice(v).getFrequency(), 110.0f) << "voice " << v;
    }
}

struct FolderCase {
    const char* label;
    std::vector<std::string> files;
    bool loaded;
};

class RandomPitches : public testing::TestWithParam<FolderCase> {};

TEST_P(RandomPitches, LoadsOnlyATxtFile) {
    const fs::path folder = freshFolder("pitches");
    for (const std::string& name : GetParam().files) {
        if (name.back() == '/') {
            fs::create_directories(folder / name);
        } else {
            writeFile(folder, name, "100\n");
        }
    }
    auto sounder = std::make_unique<GlintmereSounder>();
    GameRandom::setCounter(0); // the next draw is 0.38, so the first of one or two entries
    // The log keeps growing across tests, so only the text added after this point belongs to the
    // call.
    const std::size_t mark = TestEnvironment::logText().size();
    sounder->loadRandomPitches(toFilePath(folder));
    EXPECT_EQ(sounder->getPitchTable()[0], GetParam().loaded ? 25.0f : 0.0f);
    // The log names the set a run plays in, and says so when there is none to choose from.
    const std::string logged = TestEnvironment::logText().substr(mark);
    EXPECT_EQ(logged.find("GlintmereSounder: Pitches from " + (folder / "set.txt").string()) !=
                  std::string::npos,
              GetParam().loaded)
        << logged;
    // An entry of the wrong kind is not treated like an empty folder: for set.TXT neither message
    // is expected, only a table left at zero.
    EXPECT_EQ(logged.find("GlintmereSounder: No pitch files in") != std::string::npos,
              GetParam().files.empty())
        << logged;
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomPitches,
                         testing::Values(FolderCase{"oneSet", {"set.txt"}, true},
                                         FolderCase{"upperCaseExtension", {"set.TXT"}, false},
                                         FolderCase{"otherExtension", {"set.txt.bak"}, false},
                                         FolderCase{"folderOnly", {"sets.txt/"}, false},
                                         FolderCase{"empty", {}, false}),
                         [](const testing::TestParamInfo<FolderCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(GlintmereSounder, KeepsItsPitchesWithoutAFolder) {
    auto sounder = sounderWithScale();
    const std::array<float, 8> before = sounder->getPitchTable();
    const std::size_t mark = TestEnvironment::logText().size();
    // This folder is not created, so the call meets a missing directory: the table must stay as it
    // was and the log must name the path.
    sounder->loadRandomPitches(toFilePath(fs::path(TestEnvironment::root()) / "no-such-folder"));
    EXPECT_EQ(sounder->getPitchTable(), before);
    EXPECT_NE(TestEnvironment::logText().substr(mark).find("GlintmereSounder: No pitch files in " +
                                                           TestEnvironment::root() +
                                                           "/no-such-folder;"),
              std::string::npos);
}

// The sets shipped with the game: eight audible frequencies each.
TEST(GlintmereSounder, ShippedPitchSetsHoldEightFrequencies) {
    fs::path folder;
    // Climbs from the test program's own folder until a parent holds assets/pitches, so the
    // working directory does not matter. At the root the relative path is empty and the loop ends.
    for (fs::path dir = fs::canonical("/proc/self/exe").parent_path(); dir.has_relative_path();
         dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "pitches")) {
            folder = dir / "assets" / "pitches";
            break;
        }
    }
    if (folder.empty()) {
        GTEST_SKIP() << "no assets/pitches above the test program";
    }
    int sets = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        auto sounder = std::make_unique<GlintmereSounder>();
        sounder->loadPitchFile(toFilePath(entry.path()));
        for (float pitch : sounder->getPitchTable()) {
            // Times 4 turns an entry back into the frequency written in the file. A set with fewer
            // than eight usable lines leaves zeros in this new sounder's table and fails the lower
            // bound.
            EXPECT_GE(pitch * 4.0f, 100.0f) << entry.path();
            EXPECT_LE(pitch * 4.0f, 2000.0f) << entry.path();
        }
        ++sets;
    }
    // Keeps the test from passing on an empty folder, where the loop checks nothing.
    EXPECT_GE(sets, 2);
}

// Returns the interleaved mix, calling process() in blocks of at most piece frames. The buffer
// starts at zero because process() adds to it. The last block may be shorter: 10000 frames in
// pieces of 4096 would end with one of 1808. The sounder keeps its state, so a second call carries
// on where the first stopped.
std::vector<float> render(GlintmereSounder& sounder, int frames, int piece, int channels = 2) {
    sounder.numOutputs = channels;
    std::vector<float> output(static_cast<size_t>(frames) * channels, 0.0f);
    for (int start = 0; start < frames; start += piece) {
        const int count = std::min(piece, frames - start);
        sounder.process(nullptr, output.data() + static_cast<size_t>(start) * channels, count);
    }
    return output;
}

void playChord(GlintmereSounder& sounder) {
    sounder.playerShot(0.1f);
    sounder.enemyKilled(0.3f);
    sounder.clipboardAction(0.5f);
    sounder.mineKilled(0.7f);
    sounder.pickupCollected(0.9f);
    sounder.enemyShot(1.0f);
}

TEST(GlintmereSounder, IsSilentWithNothingPlaying) {
    auto sounder = sounderWithScale();
    const std::vector<float> output = render(*sounder, 4096, 4096);
    for (float sample : output) {
        ASSERT_EQ(sample, 0.0f);
    }
}

TEST(GlintmereSounder, EchoesOutlastTheNotes) {
    auto sounder = sounderWithScale();
    sounder->enemyShot(0.5f);
    // The note lasts about 0.27 s; render until its voice is idle.
    int frames = 0;
    // Rendering is what moves a note on, so the loop drives the sounder until the voice goes idle.
    // The cap of 44100 frames, one second, stops it from hanging if the voice does not end.
    while (sounder->getInstrument(5).getVoice(0).isPlaying() && frames < 44100) {
        render(*sounder, 512, 512);
        frames += 512;
    }
    ASSERT_FALSE(sounder->getInstrument(5).getVoice(0).isPlaying());
    const std::vector<float> tail = render(*sounder, 4096, 4096);
    double energy = 0.0;
    for (float sample : tail) {
        energy += sample * sample;
    }
    EXPECT_GT(energy, 1e-6);
}

// Blocks longer than the mixing buffers are rendered in pieces; how a stretch of sound is
// cut into blocks does not change it.
TEST(GlintmereSounder, RendersLongBlocksLikeShortOnes) {
    auto whole = sounderWithScale();
    auto pieces = sounderWithScale();
    playChord(*whole);
    playChord(*pieces);
    const std::vector<float> long_ = render(*whole, 30000, 30000);
    const std::vector<float> short_ = render(*pieces, 30000, 1000);
    ASSERT_EQ(long_.size(), short_.size());
    for (size_t i = 0; i < long_.size(); ++i) {
        ASSERT_EQ(long_[i], short_[i]) << "sample " << i;
    }
    // The left sample of frame 20000 must sound, or two silent renders would pass as equal.
    EXPECT_NE(long_[2 * 20000], 0.0f);
}

// The sounder renders the voices of all instruments together; the result must be what each
// instrument gives on its own, through its own echo, summed in instrument order.
TEST(GlintmereSounder, MixesEachInstrumentThroughItsEcho) {
    auto sounder = sounderWithScale();
    auto parts = sounderWithScale();
    playChord(*sounder);
    playChord(*parts);
    sounder->enemyShot(0.4f);
    parts->enemyShot(0.4f);
    // 6000 frames are about 0.136 s, just past the shortest echo of 0.125 s (some 5512 frames), so
    // the comparison covers echoed sound as well as the notes themselves.
    const int frames = 6000;
    const std::vector<float> mixed = render(*sounder, frames, frames);

    const float echoes[GlintmereSounder::numInstruments] = {0.125f, 0.25f,  0.33f,
                                                            0.167f, 0.167f, 0.125f};
    std::vector<std::vector<float>> buffers;
    for (int k = 0; k < GlintmereSounder::numInstruments; ++k) {
        buffers.emplace_back(2 * frames, 0.0f);
        parts->getInstrument(k).process(reinterpret_cast<StereoFrame*>(buffers[k].data()), frames);
        auto delay = std::make_unique<StereoDelay>();
        delay->setDelayTime(echoes[k]);
        delay->setFeedback(0.75f);
        delay->process(buffers[k].data(), frames);
    }
    for (int i = 0; i < 2 * frames; ++i) {
        // Float addition depends on its order, so the brackets follow the order of the
        // instruments; another order could differ in the last bit and fail the exact check.
        const float expected =
            ((((buffers[0][i] + buffers[1][i]) + buffers[2][i]) + buffers[3][i]) + buffers[4][i]) +
            buffers[5][i];
        ASSERT_EQ(mixed[i], expected) << i;
    }
    EXPECT_NE(mixed[2 * 3000], 0.0f);
}

// With feedback 0.75 an echo that has decayed to one or two ulp would stay there for ever (0.75
// of it rounds back); after two minutes of silence nothing the sounder holds or gives may be
// subnormal. The caller's floating-point mode is left as it was.
TEST(GlintmereSounder, EchoesDecayToZeroRatherThanSubnormals) {
    auto sounder = sounderWithScale();
    playChord(*sounder);
#if defined(__SSE__)
    // Reads the SSE control and status register before any rendering, so the check at the end can
    // tell whether process() put the caller's settings back.
    const unsigned callerMode = _mm_getcsr();
#endif
    // With this block size 122 * 44100 / 4096 comes to 1313 in integer division; the extra block
    // makes 1314, just over the 122 seconds wanted.
    const int blockFrames = 4096;
    // The longest note (2 s) ends first, then two minutes of silence.
    const int blocks = 122 * 44100 / blockFrames + 1;
    std::vector<float> block(2 * blockFrames);
    long subnormalOutputs = 0;
    for (int b = 0; b < blocks; ++b) {
        // Cleared each time, since process() adds to what is there and the sound of earlier blocks
        // would pile up.
        std::fill(block.begin(), block.end(), 0.0f);
        sounder->process(nullptr, block.data(), blockFrames);
        for (float sample : block) {
            subnormalOutputs += std::fpclassify(sample) == FP_SUBNORMAL ? 1 : 0;
        }
    }
    EXPECT_EQ(subnormalOutputs, 0);
    for (int k = 0; k < GlintmereSounder::numInstruments; ++k) {
        // Clean output alone would not prove the point: tiny values could linger inside the echo,
        // so both of its delay lines are searched as well.
        const StereoDelay& echo = sounder->getEcho(k);
        for (const auto* line : {&echo.getLeftLine(), &echo.getRightLine()}) {
            const auto subnormal = std::count_if(line->begin(), line->end(), [](float sample) {
                return std::fpclassify(sample) == FP_SUBNORMAL;
            });
            EXPECT_EQ(subnormal, 0) << "echo of instrument " << k + 1;
        }
    }
#if defined(__SSE__)
    EXPECT_EQ(_mm_getcsr(), callerMode);
#endif
}

class Layout : public testing::TestWithParam<int> {};

// Other channel counts get the stereo mix in their first channels (mono: the average), leave
// the rest as the device filled them, and never write past the block.
TEST_P(Layout, GetsTheMixWithoutWritingPastTheBlock) {
    const int channels = GetParam();
    const int frames = 10000;
    auto stereo = sounderWithScale();
    auto other = sounderWithScale();
    playChord(*stereo);
    playChord(*other);
    const std::vector<float> reference = render(*stereo, frames, frames);

    other->numOutputs = channels;
    // The 0.25 is a marker: written samples show it plus the mix, untouched ones keep it exactly.
    // The 64 extra values lie past the block to catch a write that runs over.
    std::vector<float> output(static_cast<size_t>(frames) * channels + 64, 0.25f);
    other->process(nullptr, output.data(), frames);
    for (int f = 0; f < frames; ++f) {
        const float left = reference[2 * f];
        const float right = reference[2 * f + 1];
        const float* frame = &output[static_cast<size_t>(f) * channels];
        if (channels == 1) {
            ASSERT_FLOAT_EQ(frame[0], 0.25f + (left + right) * 0.5f) << f;
        } else {
            // Compared with a tolerance because the sum with 0.25 is rounded; the channels that
            // must not be written are compared exactly.
            ASSERT_FLOAT_EQ(frame[0], 0.25f + left) << f;
            ASSERT_FLOAT_EQ(frame[1], 0.25f + right) << f;
            for (int c = 2; c < channels; ++c) {
                ASSERT_EQ(frame[c], 0.25f) << f;
            }
        }
    }
    for (size_t i = static_cast<size_t>(frames) * channels; i < output.size(); ++i) {
        ASSERT_EQ(output[i], 0.25f) << "past the block at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, Layout, testing::Values(1, 6));

TEST(GlintmereSounder, IgnoresEmptyRequests) {
    auto sounder = sounderWithScale();
    playChord(*sounder);
    // Sixteen values make 8 stereo frames. Notes are already playing, so a call that did render
    // would show in the buffer.
    std::vector<float> output(16, 0.5f);
    sounder->process(nullptr, output.data(), 0);
    sounder->process(nullptr, nullptr, 8);
    sounder->numOutputs = 0;
    sounder->process(nullptr, output.data(), 8);
    EXPECT_EQ(output, std::vector<float>(16, 0.5f));
}

} // namespace

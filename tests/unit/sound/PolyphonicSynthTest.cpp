/*
 * Checks that PolyphonicSynth hands notes to its voices, mixes them and passes on parameters just
 * as separate SimpleSynth objects would. The mixing tests render the same notes both ways and
 * compare the frames exactly, so the order in which voices are added matters as well as their
 * sound. Rendering adds to the buffer it is given, and voices become free again only by being
 * rendered to their end.
 */
#include "sound/PolyphonicSynth.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Renders 100 blocks of 8192 frames, 819200 in all, which must outlast the notes. The buffer keeps
// summing up and its content is ignored.
void renderUntilIdle(PolyphonicSynth& synth) {
    std::vector<StereoFrame> buffer(8192, StereoFrame{0.0f, 0.0f});
    for (int block = 0; block < 100; ++block) {
        synth.process(buffer.data(), 8192);
    }
}

// Note i lands in voice i, so each voice's frequency tells whether it was left alone. The extra
// note at 999 must vanish and not take over a sounding voice.
TEST(PolyphonicSynth, DropsNotesWhenEveryVoiceIsBusy) {
    auto synth = std::make_unique<PolyphonicSynth>();
    for (int i = 0; i < PolyphonicSynth::numVoices; ++i) {
        synth->noteOn(100.0f + i);
    }
    synth->noteOn(999.0f);
    for (int i = 0; i < PolyphonicSynth::numVoices; ++i) {
        EXPECT_TRUE(synth->getVoice(i).isPlaying());
        EXPECT_EQ(synth->getVoice(i).getFrequency(), 100.0f + i) << "voice " << i;
    }

    // Once the notes are over, new ones go to the lowest idle voices again.
    renderUntilIdle(*synth);
    synth->noteOn(999.0f);
    synth->noteOn(998.0f);
    EXPECT_EQ(synth->getVoice(0).getFrequency(), 999.0f);
    EXPECT_EQ(synth->getVoice(1).getFrequency(), 998.0f);
    EXPECT_TRUE(synth->getVoice(1).isPlaying());
    EXPECT_FALSE(synth->getVoice(2).isPlaying());
}

TEST(PolyphonicSynth, AddsEveryPlayingVoiceToTheBuffer) {
    auto synth = std::make_unique<PolyphonicSynth>();
    synth->noteOn(220.0f);
    synth->noteOn(330.0f);
    SimpleSynth first;
    SimpleSynth second;
    first.noteOn(220.0f, 0);
    second.noteOn(330.0f, 0);

    const int frames = 2000;
    // Starts from a value other than zero, so that a synth overwriting the buffer would be told
    // from one adding to it.
    std::vector<StereoFrame> mixed(frames, StereoFrame{0.25f, -0.25f});
    synth->process(mixed.data(), frames);
    std::vector<StereoFrame> expected(frames, StereoFrame{0.25f, -0.25f});
    first.process(expected.data(), frames);
    second.process(expected.data(), frames);
    for (int i = 0; i < frames; ++i) {
        ASSERT_EQ(mixed[i].left, expected[i].left) << i;
        ASSERT_EQ(mixed[i].right, expected[i].right) << i;
    }
    // Guards against a hollow success: two silent renderings would be equal too.
    EXPECT_NE(mixed[frames - 1].left, 0.25f);
}

// Voices are rendered side by side in groups; the result must still be exactly that of each
// voice rendering on its own, added in voice order, whatever the voices' settings and however
// they start and end inside blocks.
TEST(PolyphonicSynth, RendersLikeSeparateVoices) {
    // Entries 3, 4, 8 and 9 are on/off settings, here on, off, off and on.
    const float parameters[16] = {0.3f, 0.2f, 0.9f, 1,    0,     0.1f, 0.6f, -0.7f,
                                  0,    1,    0.2f, 0.5f, 0.03f, 2.7f, 1,    0.4f};
    auto synth = std::make_unique<PolyphonicSynth>();
    synth->setParameters(16, parameters);
    std::vector<std::unique_ptr<SimpleSynth>> alone;
    std::vector<StereoFrame> mixed(9000, StereoFrame{0.0f, 0.0f});
    std::vector<StereoFrame> expected(9000, StereoFrame{0.0f, 0.0f});

    // Seven notes (one group of four and one of three), started at different frames.
    int rendered = 0;
    for (int note = 0; note < 7; ++note) {
        synth->noteOn(150.0f + 97.0f * note);
        alone.push_back(std::make_unique<SimpleSynth>());
        for (int i = 0; i < 16; ++i) {
            // Set by name and as raw values, the way setParameters treats the whole set.
            alone.back()->setParameter(synth->getVoice(0).getParameterName(i), parameters[i], true);
        }
        alone.back()->noteOn(150.0f + 97.0f * note, 0);
        // Blocks of 37, 138, 239 and so on up to 643 frames start the notes at uneven places: 0,
        // 37, 175, 414, 754, 1195 and 1737.
        const int frames = 37 + 101 * note;
        synth->process(mixed.data() + rendered, frames);
        // Oldest note first, which is voice order; float sums can differ in the last bit when
        // added in another order.
        for (auto& voice : alone) {
            voice->process(expected.data() + rendered, frames);
        }
        rendered += frames;
    }
    synth->process(mixed.data() + rendered, 9000 - rendered);
    for (auto& voice : alone) {
        voice->process(expected.data() + rendered, 9000 - rendered);
    }
    for (int i = 0; i < 9000; ++i) {
        ASSERT_EQ(mixed[i].left, expected[i].left) << i;
        ASSERT_EQ(mixed[i].right, expected[i].right) << i;
    }
    // All notes must be over by frame 9000, otherwise the comparison would not have covered their
    // ends.
    for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
        EXPECT_FALSE(synth->getVoice(v).isPlaying()) << v;
    }
    EXPECT_NE(expected[3000].left, 0.0f);
}

std::vector<float> parameterSnapshot(SimpleSynth& voice) {
    std::vector<float> values;
    // Covers the 16 values of a set and the level at index 16.
    for (int i = 0; i < 17; ++i) {
        values.push_back(voice.getParameter(i));
    }
    return values;
}

// 17 is the number of parameters a voice has, but a set leaves out the level and holds 16. A
// refused set must change nothing, not even its first 16 values.
TEST(PolyphonicSynth, RefusesAParameterSetOfTheWrongLength) {
    auto synth = std::make_unique<PolyphonicSynth>();
    const std::vector<float> before = parameterSnapshot(synth->getVoice(0));
    const std::vector<float> values(17, 0.75f);

    testing::internal::CaptureStdout();
    synth->setParameters(17, values.data());
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, "PolyphonicSynth: Number of parameters in file does not match synth's "
                       "number of parameters.\n");
    for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
        EXPECT_EQ(parameterSnapshot(synth->getVoice(v)), before) << "voice " << v;
    }
}

TEST(PolyphonicSynth, AppliesSixteenRawValuesToEveryVoice) {
    auto synth = std::make_unique<PolyphonicSynth>();
    std::vector<float> values;
    for (int i = 0; i < 16; ++i) {
        // Puts the on/off settings on both sides of 0.5: 0.35 and 0.45 at 3 and 4 become 0, 0.85
        // and 0.95 at 8 and 9 become 1.
        values.push_back(0.1f * i + 0.05f);
    }
    values[14] = 2.5f; // octave, not mapped when raw

    testing::internal::CaptureStdout();
    synth->setParameters(16, values.data());
    // An accepted set prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    for (int v : {0, 17, 31}) {
        SimpleSynth& voice = synth->getVoice(v);
        for (int i = 0; i < 16; ++i) {
            const bool flag = i == 3 || i == 4 || i == 8 || i == 9;
            const float expected = flag ? (values[i] > 0.5f ? 1.0f : 0.0f) : values[i];
            EXPECT_EQ(voice.getParameter(i), expected) << voice.getParameterName(i);
        }
        EXPECT_EQ(voice.getParameter(16), 1.0f) << "level is not part of a set";
    }
}

} // namespace

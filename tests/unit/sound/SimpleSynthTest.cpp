/*
 * Checks a one-note synthesizer by rendering short notes into stereo buffers and comparing the
 * samples, or the state its getters report, with known values. A test sets parameters by name,
 * starts a note with noteOn, which picks up the octave and the wavetables, and then calls process
 * to render. Rendering is repeatable, so many checks need no stored audio: they compare two
 * renders sample for sample, divide one by the other, or measure the pitch of one. The
 * parameterized cases double as a table of the parameter mappings, note lengths, cutoffs and table
 * limits that callers can rely on.
 */
#include "sound/SimpleSynth.h"
#include "sound/Wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Settings = std::vector<std::pair<const char*, float>>;

// Settings are stored raw, as the synth's own values and not as control positions. They are
// applied in order, so a later entry for the same name wins; Envelope relies on this when it
// appends a case's settings to its own.
void apply(SimpleSynth& synth, const Settings& settings) {
    for (const auto& [name, value] : settings) {
        synth.setParameter(name, value, true);
    }
}

// Renders frames of one note and answers the left channel.
std::vector<float> renderNote(const Settings& settings, float frequency, int frames,
                              int delay = 0) {
    // A fresh synth for each render leaves unlisted parameters at their defaults and starts from
    // the same state, which is what makes two renders comparable sample by sample.
    SimpleSynth synth;
    apply(synth, settings);
    synth.noteOn(frequency, delay);
    std::vector<StereoFrame> buffer(frames, StereoFrame{0.0f, 0.0f});
    synth.process(buffer.data(), frames);
    std::vector<float> left;
    for (const StereoFrame& frame : buffer) {
        // The note is centred, so checking the channels for equality here lets callers look at the
        // left one alone. EXPECT is needed because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(frame.left, frame.right);
        left.push_back(frame.left);
    }
    return left;
}

struct LengthCase {
    float noteLength;
    int frames;
};

class NoteLength : public testing::TestWithParam<LengthCase> {};

// Time is summed in single precision, so a note runs a little longer than 2 x noteLength.
TEST_P(NoteLength, RendersAnExactNumberOfFramesThenStops) {
    SimpleSynth synth;
    synth.setParameter("noteLength", GetParam().noteLength, true);
    synth.setParameter("attackTime", 0.0f, true);
    synth.noteOn(440.0f, 0);

    std::vector<StereoFrame> buffer(GetParam().frames, StereoFrame{0.0f, 0.0f});
    synth.process(buffer.data(), GetParam().frames);
    // The note still counts as playing after its last sounding frame. It takes one more frame to
    // notice the end, and that frame stays silent, so both sides of the boundary are pinned: a
    // note one frame shorter or longer fails.
    EXPECT_TRUE(synth.isPlaying());

    StereoFrame after{0.0f, 0.0f};
    synth.process(&after, 1);
    EXPECT_FALSE(synth.isPlaying());
    EXPECT_EQ(after.left, 0.0f);
    EXPECT_EQ(after.right, 0.0f);
}

// A noteLength of 0.5 would be 44100 frames exactly, but the summed time reaches the end after
// 44122; 1.0 gives 88273 instead of 88200. A change in how time is accumulated shows up here
// first.
INSTANTIATE_TEST_SUITE_P(Cases, NoteLength,
                         testing::Values(LengthCase{0.5f, 44122}, LengthCase{1.0f, 88273}));

// The size of the block must not affect the sound, so oscillator, filter and envelope state has to
// carry over between calls exactly. The note lasts roughly 4410 frames, so 5000 also cover its
// end.
TEST(SimpleSynth, RendersFrameByFrameAsInOneBlock) {
    const Settings settings = {{"noteLength", 0.05f}, {"detunedSawAmount", 0.5f}};
    const std::vector<float> block = renderNote(settings, 330.0f, 5000);

    SimpleSynth synth;
    apply(synth, settings);
    synth.noteOn(330.0f, 0);
    for (int i = 0; i < 5000; ++i) {
        StereoFrame frame{0.0f, 0.0f};
        synth.process(&frame, 1);
        ASSERT_EQ(frame.left, block[i]) << "frame " << i;
    }
    EXPECT_FALSE(synth.isPlaying());
}

struct TableCase {
    float frequency;
    float octave;
    int table;
};

class TableChoice : public testing::TestWithParam<TableCase> {};

TEST_P(TableChoice, HigherNotesGetFewerHarmonics) {
    SimpleSynth synth;
    synth.setParameter("octave", GetParam().octave, true);
    synth.noteOn(GetParam().frequency, 0);
    // The table is chosen from the frequency after the octave factor: 3000 Hz at octave 0.5 counts
    // as 1500 Hz and gets table 5.
    const float scaled = GetParam().frequency * GetParam().octave;
    EXPECT_EQ(synth.getFrequency(), scaled);
    // The factor is 0.999 as a float, written out because the comparison is exact.
    EXPECT_EQ(synth.getDetunedFrequency(), scaled * 0.9990000128746033f);
    EXPECT_EQ(synth.getSawTable(), Wavetables::instance().saw(GetParam().table));
    EXPECT_EQ(synth.getSquareTable(), Wavetables::instance().square(GetParam().table));
}

// The cases put the limits at multiples of 220 Hz, each belonging to the lower table: up to 440 Hz
// is table 0, up to 660 is table 1, and so on to table 5 at 1540. At 1541 Hz the last one, table
// 6, takes over.
INSTANTIATE_TEST_SUITE_P(Cases, TableChoice,
                         testing::Values(TableCase{440.0f, 1.0f, 0}, TableCase{440.0f, 2.0f, 2},
                                         TableCase{440.5f, 1.0f, 1}, TableCase{660.0f, 1.0f, 1},
                                         TableCase{1100.0f, 1.0f, 3}, TableCase{1320.0f, 1.0f, 4},
                                         TableCase{1540.0f, 1.0f, 5}, TableCase{1541.0f, 1.0f, 6},
                                         TableCase{3000.0f, 0.5f, 5}, TableCase{3100.0f, 0.5f, 6}));

struct EnvelopeCase {
    // Becomes the name of the test instance, so it must be unique and hold only letters, digits or
    // underscores.
    const char* label;
    Settings settings;
    // (fraction of the note, expected amplitude)
    std::vector<std::pair<float, float>> points;
};

class Envelope : public testing::TestWithParam<EnvelopeCase> {};

// The amplitude envelope multiplies after the distortion, so dividing a note by the same
// note at full amplitude (no attack, no release) recovers the envelope sample by sample.
TEST_P(Envelope, ShapesTheAmplitude) {
    // Twice the noteLength of 0.5 at 44100 Hz, so a fraction of the buffer is also a fraction of
    // the note.
    const int frames = 44100;
    Settings flat = {{"attackTime", 0.0f}, {"releaseTime", 0.0f}, {"noteLength", 0.5f}};
    Settings shaped = {{"noteLength", 0.5f}};
    shaped.insert(shaped.end(), GetParam().settings.begin(), GetParam().settings.end());
    const std::vector<float> reference = renderNote(flat, 441.0f, frames);
    const std::vector<float> note = renderNote(shaped, 441.0f, frames);

    for (const auto& [fraction, expected] : GetParam().points) {
        // Nearest frame with a clear signal in the reference.
        int i = static_cast<int>(fraction * frames);
        // Near a zero crossing the quotient would be meaningless, so the search moves on to a
        // louder frame. At 441 Hz a period is 100 frames, which keeps the shift small against the
        // note. A new point must leave such a frame before the end of the buffer.
        while (std::fabs(reference[i]) < 0.01f) {
            ++i;
        }
        EXPECT_NEAR(note[i] / reference[i], expected, 0.01f)
            << "at " << fraction << " of the note (frame " << i << ")";
    }
}

// In the defaults case the attack ends at 0.25 and the release takes half of the remaining 0.75,
// so it starts at 0.625. The point 0.8125 is the middle of that release, where the slow curve is
// still at 0.9, just as slowRelease is at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Envelope,
    testing::Values(
        // No attack: full level from the first sound on.
        EnvelopeCase{"noAttack", {{"attackTime", 0.0f}}, {{0.001f, 1.0f}, {0.5f, 1.0f}}},
        // Release 1 falls over everything after the attack; the curve gives 0.25 at half way
        // and 0.1 at three quarters.
        EnvelopeCase{"wholeNoteRelease",
                     {{"attackTime", 0.0f}, {"releaseTime", 1.0f}, {"releaseCurve", 1.0f}},
                     {{0.001f, 1.0f}, {0.5f, 0.25f}, {0.75f, 0.1f}, {0.999f, 0.0f}}},
        EnvelopeCase{"slowRelease",
                     {{"attackTime", 0.0f}, {"releaseTime", 1.0f}, {"releaseCurve", 0.0f}},
                     {{0.5f, 0.9f}, {0.75f, 0.75f}}},
        // Attack over half the note: fast start reaches 0.75 at its middle, slow start 0.1.
        EnvelopeCase{"fastAttack",
                     {{"attackTime", 0.5f}, {"releaseTime", 0.0f}, {"attackCurve", 0.0f}},
                     {{0.0f, 0.0f}, {0.25f, 0.75f}, {0.75f, 1.0f}}},
        EnvelopeCase{"slowAttack",
                     {{"attackTime", 0.5f}, {"releaseTime", 0.0f}, {"attackCurve", 1.0f}},
                     {{0.25f, 0.1f}, {0.75f, 1.0f}}},
        // Defaults: fast-starting attack over a quarter, hold, then a slow-starting release
        // over half of the remainder.
        EnvelopeCase{"defaults", {}, {{0.002f, 0.024f}, {0.5f, 1.0f}, {0.8125f, 0.9f}}}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.label); });

struct CutoffCase {
    float cutoff;
    float envAmount;
    double hz;
};

class Cutoff : public testing::TestWithParam<CutoffCase> {};

// With no filter attack and no filter release the envelope sits at full depth all note long.
TEST_P(Cutoff, FollowsBaseAndEnvelopeBetween50And11075Hz) {
    SimpleSynth synth;
    apply(synth, {{"filterCutoff", GetParam().cutoff},
                  {"filterEnvAmount", GetParam().envAmount},
                  {"filterAttackTime", 0.0f},
                  {"filterReleaseTime", 0.0f},
                  {"filterRes", 0.25f}});
    synth.noteOn(440.0f, 0);
    std::vector<StereoFrame> buffer(64, StereoFrame{0.0f, 0.0f});
    synth.process(buffer.data(), 64);
    EXPECT_FLOAT_EQ(synth.getFilter().getCutoff(), GetParam().hz);
    EXPECT_FLOAT_EQ(synth.getFilter().getResonance(), 0.25);
}

// The cases fit a base of 50 + cutoff * 10975 Hz, which a positive amount moves towards 11075 and
// a negative one towards 50. Cutoff 0.4 gives 4440, and -0.5 goes half way down to 2245; cutoff 0
// gives 50, and 0.5 goes half way up to 5562.5.
INSTANTIATE_TEST_SUITE_P(Cases, Cutoff,
                         testing::Values(CutoffCase{0.3f, -1.0f, 50.0},
                                         CutoffCase{1.0f, 1.0f, 11075.0},
                                         CutoffCase{1.0f, 0.0f, 11025.0},
                                         CutoffCase{0.0f, 0.5f, 5562.5},
                                         CutoffCase{0.4f, -0.5f, 2245.0}));

struct ParameterCase {
    const char* name;
    float value;
    bool raw;
    int index;
    float stored;
};

class Parameter : public testing::TestWithParam<ParameterCase> {};

TEST_P(Parameter, IsStoredMappedOrRaw) {
    SimpleSynth synth;
    synth.setParameter(GetParam().name, GetParam().value, GetParam().raw);
    EXPECT_EQ(synth.getParameterName(GetParam().index), GetParam().name);
    EXPECT_FLOAT_EQ(synth.getParameter(GetParam().index), GetParam().stored);
}

// Unmapped octave values round to a step from 0 to 4, with 0.5 and 2.5 going down, and each step
// halves a factor that starts at 4: 1.9 becomes step 2 and stores 1, 3.9 becomes step 4 and stores
// 0.25. Raw values skip the mapping, except that a curve is a switch and snaps to 0 or 1 even
// then, as 0.6 does.
INSTANTIATE_TEST_SUITE_P(Cases, Parameter,
                         testing::Values(ParameterCase{"octave", 2.5f, false, 14, 1.0f},
                                         ParameterCase{"octave", 2.5f, true, 14, 2.5f},
                                         ParameterCase{"octave", 0.5f, false, 14, 4.0f},
                                         ParameterCase{"octave", 0.9f, false, 14, 2.0f},
                                         ParameterCase{"octave", 1.9f, false, 14, 1.0f},
                                         ParameterCase{"octave", 3.0f, false, 14, 0.5f},
                                         ParameterCase{"octave", 3.9f, false, 14, 0.25f},
                                         ParameterCase{"filterCutoff", 0.5f, false, 1, 0.3f},
                                         ParameterCase{"filterCutoff", 1.0f, false, 1, 1.0f},
                                         ParameterCase{"filterCutoff", 0.5f, true, 1, 0.5f},
                                         ParameterCase{"noteLength", 0.0f, false, 12, 0.05f},
                                         ParameterCase{"noteLength", 0.0f, true, 12, 0.0f},
                                         ParameterCase{"distGain", 1.0f, false, 13, 4.0f},
                                         ParameterCase{"attackCurve", 0.6f, true, 8, 1.0f},
                                         ParameterCase{"filterReleaseCurve", 0.5f, false, 4, 0.0f},
                                         ParameterCase{"filterEnvAmount", -0.7f, false, 7, -0.7f},
                                         ParameterCase{"level", 0.3f, true, 16, 0.3f}));

// Names must match exactly, including case and trailing spaces. The loops run to 17 although the
// reported count is 16, because level at index 16 can be read and set but is not counted.
TEST(SimpleSynth, IgnoresUnknownNamesAndIndices) {
    SimpleSynth synth;
    std::vector<float> before;
    for (int i = 0; i < 17; ++i) {
        before.push_back(synth.getParameter(i));
    }
    synth.setParameter("Octave", 3.0f, true);
    synth.setParameter("octave ", 3.0f, true);
    synth.setParameter("", 3.0f, true);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(synth.getParameter(i), before[i]) << synth.getParameterName(i);
    }
    EXPECT_EQ(synth.getNumParameters(), 16);
    EXPECT_EQ(synth.getParameterName(17), "");
    EXPECT_EQ(synth.getParameterName(-1), "");
    EXPECT_EQ(synth.getParameter(17), 0.0f);
}

// Frequency from the spacing of upward zero crossings, interpolated between samples.
double measureFrequency(const std::vector<float>& samples, int skip) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t i = skip + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            // Places the crossing on the straight line between the two samples: -0.25 followed by
            // 0.75 crosses a quarter of a frame after the first.
            const double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = at;
            } else {
                ++crossings;
            }
            last = at;
        }
    }
    // The first crossing only marks the start, so crossings counts whole periods between first and
    // last. With fewer than two crossings there is no period to measure and the answer is 0.
    return crossings > 0 ? 44100.0 * crossings / (last - first) : 0.0;
}

struct PitchCase {
    float frequency;
    float octave;
    float waveAmount;
};

class Pitch : public testing::TestWithParam<PitchCase> {};

TEST_P(Pitch, MatchesTheRequestedFrequency) {
    // A constant level and a cutoff fixed at 11025 Hz keep the envelopes from moving the zero
    // crossings.
    const Settings settings = {{"octave", GetParam().octave}, {"waveAmount", GetParam().waveAmount},
                               {"attackTime", 0.0f},          {"releaseTime", 0.0f},
                               {"filterCutoff", 1.0f},        {"filterEnvAmount", 0.0f}};
    const std::vector<float> samples = renderNote(settings, GetParam().frequency, 20000);
    const double expected = GetParam().frequency * GetParam().octave;
    EXPECT_NEAR(measureFrequency(samples, 100), expected, expected * 0.001);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pitch,
                         testing::Values(PitchCase{440.0f, 1.0f, 0.0f},
                                         PitchCase{440.0f, 2.0f, 1.0f},
                                         PitchCase{110.0f, 0.5f, 0.5f},
                                         PitchCase{1000.0f, 1.0f, 0.0f},
                                         PitchCase{3520.0f, 1.0f, 1.0f}));

struct DelayCase {
    int delay;
    int shift;
};

class StartDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(StartDelay, HoldsTheNoteBack) {
    const Settings settings = {{"noteLength", 0.01f}, {"attackTime", 0.0f}};
    const std::vector<float> prompt = renderNote(settings, 500.0f, 1200);
    const std::vector<float> late = renderNote(settings, 500.0f, 1200, GetParam().delay);
    const int shift = GetParam().shift;
    for (int i = 0; i < shift; ++i) {
        ASSERT_EQ(late[i], 0.0f) << "frame " << i;
    }
    for (int i = shift; i < 1200; ++i) {
        ASSERT_EQ(late[i], prompt[i - shift]) << "frame " << i;
    }
}

// The delay counts the frame on which the note starts, so a delay of 100 leaves 99 silent frames,
// and 1, 0 and negative values all start at once.
INSTANTIATE_TEST_SUITE_P(Cases, StartDelay,
                         testing::Values(DelayCase{0, 0}, DelayCase{1, 0}, DelayCase{-5, 0},
                                         DelayCase{2, 1}, DelayCase{100, 99}));

TEST(SimpleSynth, SaturatesAsTanhRoundedToFloat) {
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f) {
        ASSERT_EQ(SimpleSynth::saturate(x), static_cast<float>(std::tanh(static_cast<double>(x))))
            << x;
    }
    // Points on and beside 0.0625 and on either side of 10 that the sweep could step over. The
    // comparison treats 0 and -0 as equal, so the sign of zero is not checked.
    for (float x : {0.0f, -0.0f, 1.0e-30f, 0.0624999f, 0.0625f, -0.0625f, 9.99f, 10.5f}) {
        EXPECT_EQ(SimpleSynth::saturate(x), static_cast<float>(std::tanh(static_cast<double>(x))))
            << x;
    }
    EXPECT_EQ(SimpleSynth::saturate(INFINITY), 1.0f);
    EXPECT_EQ(SimpleSynth::saturate(-INFINITY), -1.0f);
    EXPECT_TRUE(std::isnan(SimpleSynth::saturate(NAN)));
}

// A hand-edited pitch file can ask for anything; the voice must stay inside its tables and
// keep its output finite.
TEST(SimpleSynth, SurvivesAbsurdFrequencies) {
    // Octave 4 pushes 3.0e38 beyond the float range, so a finite request can still become infinite
    // inside the voice. The 1000 frames outlast the note of about 882, so its end is covered too.
    for (float frequency : {-440.0f, 1.0e7f, 3.0e38f, INFINITY, NAN, 0.0f}) {
        const std::vector<float> samples =
            renderNote({{"octave", 4.0f}, {"noteLength", 0.01f}}, frequency, 1000);
        for (float sample : samples) {
            ASSERT_TRUE(std::isfinite(sample)) << frequency;
        }
    }
}

} // namespace

/*
 * Turns game events into notes on the game side and mixes the sounding voices into the output
 * block on the audio side. A note request maps x to an entry of the pitch table and starts a voice
 * in one of the six blocks. For each piece of a block, the voices of all instruments are rendered
 * into per-instrument buffers, each buffer then passes through its own echo, and the results are
 * summed. A pitch file should be loaded before notes are asked for, since the table starts out as
 * zeros.
 */
#include "audio/GlintmereSounder.h"

#include "GameRandom.h"
#include "helper/DebugFile.h"
#include "helper/UTF8File.h"
#include "sound/FlushDenormals.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// One parameter set per instrument, in the voice's parameter order (applied raw).
const float instrumentParameters[GlintmereSounder::numInstruments][16] = {
    {0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.03070175f, 0.84210527f, 0.46363637f, 0.0f, 1.0f, 0.0f,
     0.7719298f, 0.16287129f, 1.0445545f, 2.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.2090909f, 0.0f, 0.0f, 0.0f, 0.7719298f,
     0.10643564f, 1.0f, 0.5f, 1.0f},
    {0.0f, 0.08194742f, 0.30813953f, 1.0f, 1.0f, 0.23684211f, 0.77005345f, 0.8f, 1.0f, 1.0f,
     0.64912283f, 0.70149255f, 1.0f, 4.0f, 1.0f, 1.0f},
    {0.4882353f, 0.03574387f, 0.78488374f, 1.0f, 1.0f, 0.44298247f, 0.5614035f, 0.9818182f, 0.0f,
     1.0f, 0.03070175f, 0.8552036f, 0.2240099f, 2.8861387f, 0.5f, 0.0f},
    {1.0f, 0.0f, 0.8197674f, 1.0f, 0.0f, 0.18421052f, 0.6535088f, 0.56363636f, 0.0f, 0.0f, 0.0f,
     0.9780702f, 0.23341584f, 1.0f, 2.0f, 0.0f},
    {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.8114035f, 0.13465346f,
     1.0f, 1.0f, 0.0f},
};

// Indexed by instrument number, like the parameter rows above and the pitch factors below. The
// three tables must keep the same order as the numbers passed to play.
const float echoSeconds[GlintmereSounder::numInstruments] = {0.125f, 0.25f,  0.33f,
                                                             0.167f, 0.167f, 0.125f};
const float pitchFactor[GlintmereSounder::numInstruments] = {2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

StereoFrame* frames(float* block) {
    // The cast relies on StereoFrame being exactly two floats, left then right, with no padding.
    return reinterpret_cast<StereoFrame*>(block);
}

} // namespace

GlintmereSounder::GlintmereSounder() {
    for (int k = 0; k < numInstruments; ++k) {
        blocks[k].synth.setParameters(16, instrumentParameters[k]);
        blocks[k].delay.setDelayTime(echoSeconds[k]);
        blocks[k].delay.setFeedback(0.75f);
    }
}

void GlintmereSounder::addSoundFile(std::shared_ptr<SoundFileLoader> /*loader*/) {}

// The instrument number is not range-checked; the public note methods pass the constants 0 to 5.
void GlintmereSounder::play(int instrument, float x) {
    if (muted) {
        return;
    }
    // Callers keep x within 0 to 1; anything else still must not read past the table.
    const float scaled = x * 7.989999771118164f;
    // The limit of 7 is applied before the conversion because turning a huge float into an int is
    // undefined. NaN fails the comparison and gives entry 0. For x = 0.5 the scaled value is about
    // 3.995, so entry 3 is used; x = 1 gives about 7.99 and entry 7.
    int index = scaled >= 0.0f ? static_cast<int>(std::min(scaled, 7.0f)) : 0;
    index = std::clamp(index, 0, 7);
    blocks[instrument].synth.noteOn(pitchTable[index] * pitchFactor[instrument]);
}

void GlintmereSounder::process(const float* /*input*/, float* output, int frameCount) {
    if (output == nullptr || frameCount <= 0 || numOutputs <= 0) {
        return;
    }
    // Named so that it lasts until the method returns: fading echoes decay into denormal numbers,
    // which many processors handle slowly.
    const FlushDenormals flush;
    // The mixing buffers hold maxFrames frames, so 20000 frames are rendered as 8192, 8192 and
    // 3616.
    for (int start = 0; start < frameCount; start += maxFrames) {
        const int count = std::min(maxFrames, frameCount - start);
        if (numOutputs == 2) {
            renderStereo(output + 2 * static_cast<long>(start), count);
            continue;
        }
        // Cleared for each piece because renderStereo builds on what its output buffer already
        // holds.
        std::fill(stereo, stereo + 2 * count, 0.0f);
        renderStereo(stereo, count);
        float* piece = output + static_cast<long>(start) * numOutputs;
        for (int f = 0; f < count; ++f) {
            float* frame = piece + static_cast<long>(f) * numOutputs;
            // Mono gets the average of left and right. With more than two channels, the third and
            // later ones are left untouched.
            if (numOutputs == 1) {
                frame[0] += (stereo[2 * f] + stereo[2 * f + 1]) * 0.5f;
            } else {
                frame[0] += stereo[2 * f];
                frame[1] += stereo[2 * f + 1];
            }
        }
    }
}

void GlintmereSounder::renderStereo(float* output, int count) {
    for (float* buffer : mixing) {
        std::fill(buffer, buffer + 2 * count, 0.0f);
    }
    // The voices of all six instruments are rendered together, so that even a few voices per
    // instrument fill the renderer's vector lanes; each goes to its instrument's buffer.
    SimpleSynth* voices[numInstruments * PolyphonicSynth::numVoices];
    StereoFrame* targets[numInstruments * PolyphonicSynth::numVoices];
    // Running total that is also the next free slot in both arrays. With three voices playing on
    // instrument 0 and two on instrument 1, slots 0 to 2 target output and slots 3 and 4 target
    // mixing[0].
    int playing = 0;
    for (int k = 0; k < numInstruments; ++k) {
        const int found = blocks[k].synth.collectPlaying(voices + playing);
        StereoFrame* target = frames(k == 0 ? output : mixing[k - 1]);
        for (int i = 0; i < found; ++i) {
            targets[playing + i] = target;
        }
        playing += found;
    }
    PolyphonicSynth::renderVoices(voices, targets, playing, count);
    // The echoes run even when no voice is playing, so that earlier notes can ring out.
    blocks[0].delay.process(output, count);
    for (int k = 1; k < numInstruments; ++k) {
        blocks[k].delay.process(mixing[k - 1], count);
    }
    for (int i = 0; i < 2 * count; ++i) {
        output[i] = ((((output[i] + mixing[0][i]) + mixing[1][i]) + mixing[2][i]) + mixing[3][i]) +
                    mixing[4][i];
    }
}

void GlintmereSounder::loadRandomPitches() {
    loadRandomPitches(FilePath::getExecutableFolder().join(L"pitches"));
}

void GlintmereSounder::loadRandomPitches(const FilePath& folder) {
    const int count = folder.countEntries();
    // Drawn before the empty-folder check, so the shared random sequence advances by one whether
    // or not there are files.
    const float r = GameRandom::next();
    const int index = static_cast<int>(r * static_cast<float>(count));
    if (count == 0) {
        // The game still plays, so this is worth telling: every note would be silent.
        logEntry("GlintmereSounder: No pitch files in ", folder,
                 "; notes keep their last pitches, silent if none were loaded.");
        return;
    }
    // An unsuitable entry leaves the current pitches in place, and no second entry is tried. The
    // extension must match in lower case.
    const FilePath file = folder.getEntry(index);
    if (file.empty() || !file.exists() || file.getExtension() != L"txt") {
        return;
    }
    loadPitchFile(file);
    logEntry("GlintmereSounder: Pitches from ", file, ".");
}

// Stops after eight numbers or when readLine returns true. A shorter file replaces just the first
// entries, and the rest keep their earlier values.
void GlintmereSounder::loadPitchFile(const FilePath& file) {
    UTF8File text(file);
    std::wstring line;
    int position = 0;
    while (position < 8 && !text.readLine(line)) {
        std::wistringstream reader(line);
        float frequency = 0.0f;
        // A line that does not start with a number (a note, a blank line) is skipped.
        if (reader >> frequency) {
            // A line with 440 stores 110, which instrument 0 then doubles to 220 when it plays.
            pitchTable[position++] = frequency * 0.25f;
        }
    }
}

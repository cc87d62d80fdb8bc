#pragma once

#include "sound/SimpleSynth.h"

#include <array>

// 32 voices sharing one parameter set. A new note takes the first idle voice; when every
// voice is busy the note is dropped rather than cutting one short.
class PolyphonicSynth {
public:
    static constexpr int numVoices = 32;

    // Applies values (raw) to every voice by parameter index. Only before audio starts.
    void setParameters(int count, const float* values);
    // Game thread.
    void noteOn(float frequency);
    // Audio thread: adds every playing voice into buffer.
    void process(StereoFrame* buffer, int frames);

    SimpleSynth& getVoice(int index) { return voices[index]; }

    // Audio thread: the voices seen playing, in index order; answers how many.
    int collectPlaying(SimpleSynth** playing);
    // Audio thread: renders playing voices (of any instruments), each added into its own
    // target. Voices sharing a target must come in index order; the result is then the same
    // as each instrument's process.
    static void renderVoices(SimpleSynth* const* voices, StereoFrame* const* targets, int count,
                             int frames);

private:
    std::array<SimpleSynth, numVoices> voices;
};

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

private:
    std::array<SimpleSynth, numVoices> voices;
};

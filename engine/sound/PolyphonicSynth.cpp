#include "sound/PolyphonicSynth.h"

#include <iostream>

void PolyphonicSynth::setParameters(int count, const float* values) {
    if (count != voices[0].getNumParameters()) {
        std::cout << "PolyphonicSynth: Number of parameters in file does not match synth's "
                     "number of parameters."
                  << std::endl;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string name = voices[0].getParameterName(i);
        for (SimpleSynth& voice : voices) {
            voice.setParameter(name, values[i], true);
        }
    }
}

void PolyphonicSynth::noteOn(float frequency) {
    for (SimpleSynth& voice : voices) {
        if (!voice.isPlaying()) {
            voice.noteOn(frequency, 0);
            return;
        }
    }
}

void PolyphonicSynth::process(StereoFrame* buffer, int frames) {
    for (SimpleSynth& voice : voices) {
        if (voice.isPlaying()) {
            voice.process(buffer, frames);
        }
    }
}

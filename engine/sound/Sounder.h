#pragma once

#include <memory>

class SoundFileLoader;

// Everything the game hears is rendered by the sounder, on the audio thread, through
// process. The channel counts and rate are copied from the device before it starts.
class Sounder {
public:
    virtual ~Sounder() = default;
    virtual void process(const float* input, float* output, int frames) = 0;
    virtual void addSoundFile(std::shared_ptr<SoundFileLoader> loader) = 0;

    void setFormat(int inputs, int outputs, double rate) {
        numInputs = inputs;
        numOutputs = outputs;
        sampleRate = rate;
    }

    int numInputs = 0;
    int numOutputs = 2;
    double sampleRate = 44100.0;
};

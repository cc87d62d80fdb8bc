#pragma once

#include "sound/Sounder.h"

#include <algorithm>

// A sounder that renders silence: for programs and tests that need one without music.
class SilentSounder : public Sounder {
public:
    void process(const float* /*input*/, float* output, int frames) override {
        std::fill(output, output + static_cast<long>(frames) * numOutputs, 0.0f);
    }
    void addSoundFile(std::shared_ptr<SoundFileLoader> /*loader*/) override {}
};

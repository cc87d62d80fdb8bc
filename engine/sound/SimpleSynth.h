#pragma once

#include "sound/LadderFilter.h"
#include "sound/MonophonicSynth.h"

// One subtractive voice: a sawtooth/square wavetable oscillator with an optional detuned
// second sawtooth, a resonant low-pass swept by its own envelope, tanh distortion and an
// amplitude envelope. A note lasts 2 x noteLength seconds and then stops by itself.
// All timing assumes 44100 samples per second, whatever the device runs at.
class SimpleSynth : public MonophonicSynth {
public:
    SimpleSynth();

    void process(StereoFrame* buffer, int frames) override;
    void noteOn(float frequency, int delaySamples) override;
    void setParameter(const std::string& name, float value, bool raw) override;
    int getNumParameters() override { return 16; }
    float getParameter(int index) override;
    std::string getParameterName(int index) override;

    float getFrequency() const { return frequency; }
    float getDetunedFrequency() const { return detunedFrequency; }
    const float* getSawTable() const { return sawTable; }
    const float* getSquareTable() const { return squareTable; }
    const LadderFilter& getFilter() const { return filter; }

private:
    float waveAmount = 0.0f;
    float detunedSawAmount = 0.0f;
    float filterCutoff = 0.5f;
    float filterRes = 0.0f;
    bool filterAttackCurve = false;
    bool filterReleaseCurve = false;
    float filterAttackTime = 0.25f;
    float filterReleaseTime = 0.5f;
    float filterEnvAmount = 0.01f;
    bool attackCurve = false;
    bool releaseCurve = false;
    float attackTime = 0.25f;
    float releaseTime = 0.5f;
    float noteLength = 0.5f;
    float distGain = 1.0f;
    float octave = 1.0f;
    float level = 1.0f;
    int tableSize = 1024;
    const float* sawTable;
    const float* squareTable;
    float phase = 0.0f;
    float detunedPhase = 0.0f;
    float frequency = 440.0f;
    float detunedFrequency = 439.0f;
    LadderFilter filter;
    float time = 0.0f;
    float timeStep = 2.2675736545352265e-05f;
    bool waiting = false;
    int delay = 0;
};

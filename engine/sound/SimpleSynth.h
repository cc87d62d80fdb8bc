#pragma once

#include "sound/LadderFilter.h"
#include "sound/MonophonicSynth.h"

#include <bit>
#include <cmath>
#include <cstdint>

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

    // The voice's distortion: tanh, rounded to the nearest float. The library's tanhf took
    // most of a voice's time and is itself up to 2 ulp off; this evaluates exp by its series
    // in double, which is exact to well below a float's rounding.
    static float saturate(float input) {
        const double x = input;
        const double magnitude = std::fabs(x);
        if (magnitude < 0.0625) {
            // Near 0, e - 1 below would cancel too many digits; the series of tanh does not.
            const double x2 = x * x;
            return static_cast<float>(
                x + x * x2 *
                        (-1.0 / 3.0 + x2 * (2.0 / 15.0 + x2 * (-17.0 / 315.0 +
                                                               x2 * (62.0 / 2835.0 +
                                                                     x2 * (-1382.0 / 155925.0))))));
        }
        if (!(magnitude <= 10.0)) {
            // tanh is 1 to float precision from about 9 on; not a number stays one.
            return magnitude > 10.0 ? (x > 0.0 ? 1.0f : -1.0f) : input;
        }
        // e = exp(2 |x|) = 2^n exp(r) with |r| <= ln 2 / 2; exp(r) to the 12th power of r.
        const double y = 2.0 * magnitude;
        const int n = static_cast<int>(y * 1.4426950408889634 + 0.5);
        const double r = y - n * 0.6931471805599453;
        const double r2 = r * r;
        const double r4 = r2 * r2;
        const double r8 = r4 * r4;
        const double low =
            (1.0 + r) + r2 * (1.0 / 2.0 + r * (1.0 / 6.0)) +
            r4 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + r * (1.0 / 5040.0)));
        const double high = (1.0 / 40320.0 + r * (1.0 / 362880.0)) +
                            r2 * (1.0 / 3628800.0 + r * (1.0 / 39916800.0)) +
                            r4 * (1.0 / 479001600.0);
        // 2^n built directly: ldexp is a library call with checks n never needs (0..29).
        const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
        const double e = (low + r8 * high) * scale;
        const double t = (e - 1.0) / (e + 1.0);
        return static_cast<float>(x < 0.0 ? -t : t);
    }

    // Rendering in two stages, so that an instrument can run the filters of several voices
    // side by side. prepare works out up to chunk frames up to the filter: for each frame
    // whether it sounds and, if so, the oscillator value, the cutoff and the amplitude. It
    // answers whether the note ended within them (the playing flag is left to the caller,
    // who clears it once the filter state is stored too). finish turns a filtered sample into
    // the frame's output.
    static constexpr int chunk = 64;
    bool prepare(int frames, float* osc, float* cutoffHz, float* amplitude, bool* sounding);
    float finish(float filtered, float amplitude) const {
        return saturate(distGain * filtered) * amplitude * 0.125f * level;
    }
    void endNote() { playing.store(false, std::memory_order_release); }
    LadderFilter& voiceFilter() { return filter; }
    float getResonance() const { return filterRes; }
    float getDistGain() const { return distGain; }
    float getLevel() const { return level; }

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

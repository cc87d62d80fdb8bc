#pragma once

#include <array>

// A feedback echo on interleaved stereo blocks, in place. Up to two seconds of delay; each
// repeat is feedback times the one before, mixed in at mix.
class StereoDelay {
public:
    static constexpr int lineLength = 88200;

    // Seconds; kept within what the lines can hold.
    void setDelayTime(float seconds);
    void setFeedback(float factor) { feedback = factor; }
    void process(float* block, int frames);

    float getDelayTime() const { return delayTime; }
    const std::array<float, lineLength>& getLeftLine() const { return leftLine; }
    const std::array<float, lineLength>& getRightLine() const { return rightLine; }

private:
    std::array<float, lineLength> leftLine{};
    std::array<float, lineLength> rightLine{};
    float writePos = 0.0f;
    float delayTime = 0.0f;
    float feedback = 0.0f;
    float mix = 0.5f;
    float sampleRate = 44100.0f;
};

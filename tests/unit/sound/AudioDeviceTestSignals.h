#pragma once

// Signals, recordings and measurements shared by the audio device and sound file tests.

#include "sound/AudioDevice.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace audiotest {

// Adds a sine of one frequency into every channel of each block, as the game's producers do.
class SineCallback : public AudioDeviceCallback {
public:
    SineCallback(double frequency, double sampleRate, int channels)
        : step(2.0 * std::numbers::pi * frequency / sampleRate), channels(channels) {}

    void process(const float* /*input*/, float* output, int frames) override {
        for (int f = 0; f < frames; ++f) {
            const auto value = static_cast<float>(0.5 * std::sin(phase));
            phase += step;
            for (int c = 0; c < channels; ++c) {
                output[f * channels + c] += value;
            }
        }
        blocks.fetch_add(1);
    }

    std::atomic<int> blocks{0};

private:
    double step;
    int channels;
    double phase = 0.0;
};

inline std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian signed 16-bit samples.
inline std::vector<std::int16_t> readS16File(const std::string& path) {
    const std::vector<char> bytes = readBytes(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    return samples;
}

// Native (little-endian) 32-bit floats.
inline std::vector<float> readFloatFile(const std::string& path) {
    const std::vector<char> bytes = readBytes(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + samples.size() * sizeof(float),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

// One channel of interleaved samples, as floats.
template <typename T>
std::vector<float> channel(const std::vector<T>& interleaved, int channels, int index) {
    std::vector<float> out;
    for (std::size_t i = index; i < interleaved.size(); i += channels) {
        out.push_back(static_cast<float>(interleaved[i]));
    }
    return out;
}

// Frequency from the upward zero crossings (interpolated between samples) of a signal;
// silence before and after the tone does not count. 0 when there are too few crossings.
inline double measureFrequency(const std::vector<float>& samples, double sampleRate) {
    std::vector<double> crossings;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double fraction = -samples[i - 1] / (samples[i] - samples[i - 1]);
            crossings.push_back(static_cast<double>(i - 1) + fraction);
        }
    }
    if (crossings.size() < 10) {
        return 0.0;
    }
    const double span = crossings.back() - crossings.front();
    return static_cast<double>(crossings.size() - 1) * sampleRate / span;
}

} // namespace audiotest

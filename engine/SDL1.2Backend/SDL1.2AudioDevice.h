#pragma once

#include "sound/AudioDevice.h"

#include <cstdint>
#include <vector>

// The SDL 1.2 audio output: signed 16-bit blocks of 4096 frames, converted to and from
// floats for the callback. SDL 1.2 has one audio device, so only one of these can run.
class SDL1_2AudioDevice : public AudioDevice {
public:
    SDL1_2AudioDevice() = default;
    ~SDL1_2AudioDevice() override;
    SDL1_2AudioDevice(const SDL1_2AudioDevice&) = delete;
    SDL1_2AudioDevice& operator=(const SDL1_2AudioDevice&) = delete;

    void setApi(const std::wstring& name) override;
    bool start() override;
    void stop() override;
    bool reopen() override;
    bool outputLost() override;

    // Converts one block of the SDL stream (little-endian signed 16-bit samples) through the
    // callback. Called by SDL's audio callback on its audio thread.
    void fillStream(std::uint8_t* stream, int lengthInBytes);

private:
    // Closes the SDL audio and frees the granted format record and the conversion buffer.
    void closeAudio();

    bool running = false;
    std::vector<float> conversionBuffer;
    int bufferFrames = 0;
};

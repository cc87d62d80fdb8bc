#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Streams the samples of one recorded sound file.
class SoundFileLoader {
public:
    // Makes loaders for one kind of file; registered in the load list under a file extension.
    class Creator {
    public:
        virtual ~Creator() = default;
        virtual std::shared_ptr<SoundFileLoader> create(const std::wstring& path) = 0;
    };

    virtual ~SoundFileLoader() = default;

    // Writes frames (numSamples / channel count) from *position onwards into out, always two
    // interleaved floats per frame starting at frame startFrame, and advances *position.
    // Answers the number of the frame after the last one written; at the end of the sound
    // *position goes back to 0 so that the next read starts again from the beginning.
    virtual int read(float* out, std::int64_t* position, int numSamples, int startFrame) = 0;
    // Length in sample frames.
    virtual std::int64_t getLength() = 0;
    virtual float getSampleRate() = 0;
    virtual int getNumChannels() = 0;
    virtual std::wstring getFilePath() = 0;

protected:
    // Per-channel sample arrays for loaders that keep their sound in memory.
    std::vector<std::vector<float>> channelSamples;
};

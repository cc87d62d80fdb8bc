#pragma once

#include "sound/SoundFileLoader.h"

#include <vorbis/vorbisfile.h>

// Decodes an Ogg Vorbis file with vorbisfile. A file that cannot be opened leaves a loader
// that reads nothing.
class VorbisfileLoader : public SoundFileLoader {
public:
    class Creator : public SoundFileLoader::Creator {
    public:
        std::shared_ptr<SoundFileLoader> create(const std::wstring& path) override;
    };

    // The program's one creator of Ogg Vorbis loaders.
    static Creator& getCreator();

    explicit VorbisfileLoader(const std::wstring& path);
    ~VorbisfileLoader() override;
    VorbisfileLoader(const VorbisfileLoader&) = delete;
    VorbisfileLoader& operator=(const VorbisfileLoader&) = delete;

    // out must have room for 2 x (numSamples / channel count) floats, whatever the file's
    // channel count: a mono file fills only the left slots, channels beyond two are dropped.
    int read(float* out, std::int64_t* position, int numSamples, int startFrame) override;
    std::int64_t getLength() override { return length; }
    float getSampleRate() override { return sampleRate; }
    int getNumChannels() override { return numChannels; }
    std::wstring getFilePath() override { return filePath; }

    bool isOpened() const { return opened; }

private:
    std::wstring filePath;
    OggVorbis_File decoder{};
    std::int64_t length = 0;
    float sampleRate = 44100.0f;
    int numChannels = 2;
    bool opened = false;
    // ov_fopen succeeded, so the decoder holds a file that ov_clear must release.
    bool decoderInUse = false;
};

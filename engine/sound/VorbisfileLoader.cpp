/*
 * Serves decoded Ogg Vorbis samples from a file that stays open for the loader's lifetime. The
 * constructor opens the decoder and notes the first logical stream's format and length; read then
 * seeks to the caller's position and decodes from there. The position belongs to the caller, but
 * the decoder is shared by all reads of one loader.
 */
#include "sound/VorbisfileLoader.h"

#include "helper/DebugFile.h"
#include "helper/FilePath.h"

VorbisfileLoader::Creator& VorbisfileLoader::getCreator() {
    static Creator creator;
    return creator;
}

std::shared_ptr<SoundFileLoader> VorbisfileLoader::Creator::create(const std::wstring& path) {
    return std::make_shared<VorbisfileLoader>(path);
}

VorbisfileLoader::VorbisfileLoader(const std::wstring& path) : filePath(path) {
    const FilePath file(path);
    if (!file.exists()) {
        logEntry(L"VorbisfileLoader: There was no file at: ", path);
        return;
    }
    if (ov_fopen(file.toUtf8().c_str(), &decoder) != 0) {
        logEntry(L"VorbisfileLoader: Could not open file: ", path);
        return;
    }
    // Set before the stream check, so that the destructor also releases a decoder whose file
    // turned out to have no streams.
    decoderInUse = true;
    if (ov_streams(&decoder) < 1) {
        logEntry(L"VorbisfileLoader: No streams in file? ", path);
        return;
    }
    const vorbis_info* info = ov_info(&decoder, 0);
    sampleRate = static_cast<float>(info->rate);
    numChannels = info->channels;
    length = ov_pcm_total(&decoder, 0);
    opened = true;
}

VorbisfileLoader::~VorbisfileLoader() {
    if (decoderInUse) {
        ov_clear(&decoder);
    }
}

int VorbisfileLoader::read(float* out, std::int64_t* position, int numSamples, int startFrame) {
    if (!opened) {
        return startFrame;
    }
    // Counted from the start of out, not from startFrame: 1024 stereo samples with startFrame 100
    // fill frames 100 to 511.
    const int frames = numSamples / numChannels;
    ov_pcm_seek(&decoder, *position);

    int f = startFrame;
    while (f < frames) {
        float** pcm = nullptr;
        int stream = 0;
        // One call may deliver fewer frames than asked for, hence the loop.
        const long decoded = ov_read_float(&decoder, &pcm, frames - f, &stream);
        if (stream > 0 || decoded <= 0) {
            // End of the first logical stream (or a decoding error): start again from the
            // beginning next time, so the sound loops.
            *position = 0;
            // A sound that ends exactly at the end of the block is noticed only by the next read,
            // which then writes nothing and rewinds.
            return f;
        }
        for (long i = 0; i < decoded; ++i) {
            out[2 * f] = pcm[0][i];
            if (numChannels > 1) {
                out[2 * f + 1] = pcm[1][i];
            }
            ++*position;
            ++f;
        }
    }
    return f;
}

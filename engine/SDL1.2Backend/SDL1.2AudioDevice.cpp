#include "SDL1.2Backend/SDL1.2AudioDevice.h"

#include "helper/DebugFile.h"
#include "helper/UTF8File.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void sdlAudioCallback(void* userData, Uint8* stream, int length) {
    static_cast<SDL1_2AudioDevice*>(userData)->fillStream(stream, length);
}

constexpr int framesPerBlock = 4096;

} // namespace

SDL1_2AudioDevice::~SDL1_2AudioDevice() {
    stop();
}

void SDL1_2AudioDevice::setApi(const std::wstring& /*name*/) {}

bool SDL1_2AudioDevice::start() {
    if (running) {
        return false;
    }
    if (handle != nullptr) {
        closeAudio();
    }

    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(sampleRate);
    desired.format = AUDIO_S16LSB;
    desired.channels = static_cast<Uint8>(std::max(numInputs, numOutputs));
    desired.samples = framesPerBlock;
    desired.callback = sdlAudioCallback;
    desired.userdata = this;

    logEntry(L"SDL1.2AudioDevice: Desired audioSpec: ", numInputs, L"(in) ", numOutputs,
             L"(out); samplerate: ", sampleRate);

    auto* obtained = new SDL_AudioSpec{};
    if (SDL_OpenAudio(&desired, obtained) < 0) {
        delete obtained;
        std::wstring error;
        UTF8File::charToWstring(SDL_GetError(), error);
        logEntry(L"SDL1.2AudioDevice: Could not open audio device: ", error);
        return false;
    }
    handle = obtained;
    if (obtained->freq != desired.freq || obtained->format != desired.format ||
        obtained->channels != desired.channels || obtained->samples != desired.samples) {
        logEntry(L"SDL1.2AudioDevice: Obtained audioSpec different to requested.");
    }
    // SDL's audio thread runs from the open on. Under the audio lock it cannot call back, and
    // taking the lock orders everything set here before its first block: the granted format,
    // the buffer (allocated on this thread, so the audio thread never allocates) and the
    // callback's own copy of the format (SDL may grant fewer channels than were asked for).
    SDL_LockAudio();
    numInputs = obtained->channels;
    numOutputs = obtained->channels;
    sampleRate = obtained->freq;
    bufferFrames = obtained->samples;
    conversionBuffer.assign(static_cast<std::size_t>(obtained->channels) * bufferFrames, 0.0f);
    if (callback != nullptr) {
        callback->formatGranted(numInputs, numOutputs, sampleRate);
    }
    SDL_UnlockAudio();
    SDL_PauseAudio(0);
    running = true;
    return true;
}

void SDL1_2AudioDevice::stop() {
    if (!running) {
        return;
    }
    SDL_PauseAudio(1);
    closeAudio();
    running = false;
}

void SDL1_2AudioDevice::closeAudio() {
    SDL_CloseAudio();
    delete static_cast<SDL_AudioSpec*>(handle);
    handle = nullptr;
    conversionBuffer.clear();
    conversionBuffer.shrink_to_fit();
    bufferFrames = 0;
}

void SDL1_2AudioDevice::fillStream(std::uint8_t* stream, int lengthInBytes) {
    const int channels = getNumOutputs();
    if (channels <= 0 || bufferFrames <= 0 || stream == nullptr) {
        return;
    }
    int framesLeft = lengthInBytes / 2 / channels;
    // SDL hands over one block of the obtained size; should a block ever be longer, it is
    // converted in buffer-sized pieces rather than written past the buffer.
    while (framesLeft > 0) {
        const int frames = std::min(framesLeft, bufferFrames);
        const int count = frames * channels;
        float* buffer = conversionBuffer.data();
        for (int i = 0; i < count; ++i) {
            const auto sample = static_cast<std::int16_t>(
                static_cast<std::uint16_t>(stream[2 * i] | (stream[2 * i + 1] << 8)));
            buffer[i] = static_cast<float>(sample / 32767.0);
        }
        if (callback != nullptr) {
            callback->process(buffer, buffer, frames);
        }
        for (int i = 0; i < count; ++i) {
            // NaN would pass the clamp and has no integer value: it becomes silence.
            const double value = std::isnan(buffer[i]) ? 0.0 : static_cast<double>(buffer[i]);
            const double clipped = std::clamp(value, -1.0, 1.0);
            const auto sample = static_cast<std::int16_t>(clipped * 32767.0);
            const auto bits = static_cast<std::uint16_t>(sample);
            stream[2 * i] = static_cast<std::uint8_t>(bits & 0xff);
            stream[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
        }
        stream += 2 * count;
        framesLeft -= frames;
    }
}

#include "SDL1.2Backend/SDL1.2AudioDevice.h"

#include "helper/DebugFile.h"
#include "helper/UTF8File.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void sdlAudioCallback(void* userData, Uint8* stream, int length) {
    static_cast<SDL1_2AudioDevice*>(userData)->fillStream(stream, length);
}

constexpr int framesPerBlock = 4096;

// sdl12-compat answers SDL_GetAudioStatus from a record of its own, which still says playing
// after SDL2 has given up on an output whose sound server went away (SDL2 then keeps calling
// back into a buffer nobody hears). SDL2, already loaded underneath, knows: its device 1 is
// the one SDL_OpenAudio opens.
using DeviceStatusFunction = int (*)(std::uint32_t);
constexpr std::uint32_t legacyDeviceId = 1;

DeviceStatusFunction sdl2DeviceStatus() {
    static const DeviceStatusFunction function = [] {
        void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return sdl2 != nullptr
                   ? reinterpret_cast<DeviceStatusFunction>(dlsym(sdl2, "SDL_GetAudioDeviceStatus"))
                   : nullptr;
    }();
    return function;
}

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
    // The first question about missing sound: which of SDL's drivers (pulseaudio, pipewire,
    // alsa...) plays it, and in what blocks.
    char driver[64] = {};
    const char* name = SDL_AudioDriverName(driver, sizeof(driver));
    logEntry(L"SDL1.2AudioDevice: Playing through SDL's ", name != nullptr ? name : "unknown",
             L" driver, ", static_cast<int>(obtained->channels), L" channels at ", obtained->freq,
             L" Hz in blocks of ", static_cast<int>(obtained->samples), L" frames.");
    return true;
}

bool SDL1_2AudioDevice::reopen() {
    stop();
    // SDL's audio keeps the connection to the sound server it made when it started; a server
    // that went away and came back is found only by starting SDL's audio afresh.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::wstring error;
        UTF8File::charToWstring(SDL_GetError(), error);
        logEntry(L"SDL1.2AudioDevice: Could not start SDL audio: ", error);
        return false;
    }
    return start();
}

bool SDL1_2AudioDevice::outputLost() {
    if (!running) {
        return false;
    }
    if (const DeviceStatusFunction status = sdl2DeviceStatus()) {
        return status(legacyDeviceId) == SDL_AUDIO_STOPPED;
    }
    return SDL_GetAudioStatus() == SDL_AUDIO_STOPPED;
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

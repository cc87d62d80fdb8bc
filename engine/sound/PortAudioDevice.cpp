#include "sound/PortAudioDevice.h"

#include "helper/DebugFile.h"
#include "helper/UTF8File.h"

#include <algorithm>
#include <cstring>

namespace {

struct HostApiName {
    const wchar_t* name;
    PaHostApiTypeId id;
};

constexpr HostApiName hostApiNames[] = {
    {L"DirectSound", paDirectSound},
    {L"MME", paMME},
    {L"ASIO", paASIO},
    {L"CoreAudio", paCoreAudio},
    {L"OSS", paOSS},
    {L"ALSA", paALSA},
    {L"WDM", paWDMKS},
    {L"JACK", paJACK},
    {L"WASAPI", paWASAPI},
};

} // namespace

PortAudioDevice::~PortAudioDevice() {
    stop();
}

void PortAudioDevice::setApi(const std::wstring& name) {
    hostApi = paDirectSound;
    for (const HostApiName& entry : hostApiNames) {
        if (name == entry.name) {
            hostApi = entry.id;
        }
    }
}

bool PortAudioDevice::start() {
    if (running) {
        return false;
    }
    if (Pa_Initialize() != paNoError) {
        logEntry(L"PortAudioDevice Error: Could not initialise.");
        return false;
    }

    const PaHostApiIndex apiIndex =
        Pa_HostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(hostApi));
    if (apiIndex < 0) {
        // The host API is not there: no message, but PortAudio is not left initialised.
        Pa_Terminate();
        return false;
    }

    for (const HostApiName& entry : hostApiNames) {
        if (entry.id == hostApi) {
            logEntry(L"PortAudioDevice: Using ", entry.name, L" API.");
        }
    }

    const PaHostApiInfo* apiInfo = Pa_GetHostApiInfo(apiIndex);
    PaStreamParameters inputParameters{};
    inputParameters.device = apiInfo != nullptr ? apiInfo->defaultInputDevice : paNoDevice;
    inputParameters.channelCount = numInputs;
    inputParameters.sampleFormat = paFloat32;
    inputParameters.suggestedLatency = 0;
    inputParameters.hostApiSpecificStreamInfo = nullptr;

    PaStreamParameters outputParameters{};
    outputParameters.device = apiInfo != nullptr ? apiInfo->defaultOutputDevice : paNoDevice;
    outputParameters.channelCount = numOutputs;
    outputParameters.sampleFormat = paFloat32;
    const PaDeviceInfo* outputInfo = Pa_GetDeviceInfo(outputParameters.device);
    outputParameters.suggestedLatency =
        outputInfo != nullptr ? outputInfo->defaultLowOutputLatency : 0;
    outputParameters.hostApiSpecificStreamInfo = nullptr;

    if (Pa_IsFormatSupported(nullptr, &outputParameters, sampleRate) == paInvalidSampleRate) {
        logEntry(L"44100Hz samplerate not supported, using 48000Hz.");
        sampleRate = 48000.0;
        if (Pa_IsFormatSupported(nullptr, &outputParameters, sampleRate) == paInvalidSampleRate) {
            logEntry(L"48000Hz not supported either?");
        }
    }

    PaStream* stream = nullptr;
    // The device itself is the user data, so that the callback knows how many output
    // channels to clear.
    PaError error = Pa_OpenStream(&stream, numInputs >= 1 ? &inputParameters : nullptr,
                                  numOutputs >= 1 ? &outputParameters : nullptr, sampleRate,
                                  paFramesPerBufferUnspecified, paNoFlag, streamCallback, this);
    if (error != paNoError) {
        logEntry(L"PortAudioDevice Error: Could not open stream.");
        std::wstring text;
        UTF8File::charToWstring(Pa_GetErrorText(error), text);
        logEntry(text);
        Pa_Terminate();
        return false;
    }
    if (Pa_StartStream(stream) != paNoError) {
        logEntry(L"PortAudioDevice Error: Could not start stream.");
        Pa_CloseStream(stream);
        Pa_Terminate();
        return false;
    }
    handle = stream;
    running = true;
    return true;
}

void PortAudioDevice::stop() {
    if (!running) {
        return;
    }
    Pa_StopStream(static_cast<PaStream*>(handle));
    Pa_CloseStream(static_cast<PaStream*>(handle));
    handle = nullptr;
    Pa_Terminate();
    running = false;
}

int PortAudioDevice::streamCallback(const void* input, void* output, unsigned long frames,
                                    const PaStreamCallbackTimeInfo* /*timeInfo*/,
                                    PaStreamCallbackFlags /*statusFlags*/, void* userData) {
    auto* device = static_cast<PortAudioDevice*>(userData);
    auto* out = static_cast<float*>(output);
    if (out != nullptr) {
        // Cleared for as many channels as the stream has, since producers add into the block.
        std::memset(out, 0, sizeof(float) * frames * std::max(device->numOutputs, 0));
    }
    if (device->callback != nullptr) {
        device->callback->process(static_cast<const float*>(input), out, static_cast<int>(frames));
    }
    return paContinue;
}

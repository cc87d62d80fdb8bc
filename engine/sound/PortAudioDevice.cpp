/*
 * Plays sound through a PortAudio stream, on a host API chosen by name, and passes each block to a
 * callback object. setApi only records the choice; start resolves it, falls back to the default
 * API if it is absent, and leaves PortAudio initialised only when the stream runs. From then on
 * streamCallback serves the blocks until stop closes the stream and ends the PortAudio session.
 * outputLost can be polled meanwhile to learn that the stream ended by itself.
 */
#include "sound/PortAudioDevice.h"

#include "helper/DebugFile.h"
#include "helper/UTF8File.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

struct HostApiName {
    const wchar_t* name;
    // A fixed type id, not the index PortAudio gives an API at run time; start converts one into
    // the other.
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

bool sameIgnoringCase(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) {
            return false;
        }
    }
    // Both strings must have ended, so a mere prefix such as "als" does not match "ALSA".
    return i == a.size() && b[i] == L'\0';
}

// Takes a type id and answers null for one the table lacks, so hostApisHere falls back to
// PortAudio's own name for it.
const wchar_t* nameOf(int hostApi) {
    for (const HostApiName& entry : hostApiNames) {
        if (entry.id == hostApi) {
            return entry.name;
        }
    }
    return nullptr;
}

std::wstring widen(const char* text) {
    std::wstring wide;
    UTF8File::charToWstring(text != nullptr ? text : "", wide);
    return wide;
}

// The host APIs this PortAudio found, with their device counts: what a player can name instead.
std::wstring hostApisHere() {
    std::wstring list;
    const PaHostApiIndex count = Pa_GetHostApiCount();
    for (PaHostApiIndex i = 0; i < count; ++i) {
        const PaHostApiInfo* info = Pa_GetHostApiInfo(i);
        if (info == nullptr) {
            continue;
        }
        const wchar_t* name = nameOf(info->type);
        // Builds text such as "ALSA (5 devices), OSS (1 devices)".
        list += (list.empty() ? L"" : L", ") +
                (name != nullptr ? std::wstring(name) : widen(info->name)) + L" (" +
                std::to_wstring(info->deviceCount) + L" devices)";
    }
    return list.empty() ? L"none" : list;
}

} // namespace

// Gives the table's spelling, "alsa" becoming "ALSA"; an unknown name comes back unchanged.
std::wstring PortAudioDevice::canonicalName(const std::wstring& name) {
    for (const HostApiName& entry : hostApiNames) {
        if (sameIgnoringCase(name, entry.name)) {
            return entry.name;
        }
    }
    return name;
}

PortAudioDevice::~PortAudioDevice() {
    stop();
}

void PortAudioDevice::setApi(const std::wstring& name) {
    // The setting outlives the run in config.txt, so "alsa" is taken for ALSA rather than left
    // to silence every later start.
    apiName = name;
    // Cleared first, so that an unknown name does not leave the previous choice in force. A
    // running stream is not touched; the choice counts at the next start.
    hostApi = noSuchApi;
    for (const HostApiName& entry : hostApiNames) {
        if (sameIgnoringCase(name, entry.name)) {
            hostApi = entry.id;
        }
    }
}

bool PortAudioDevice::start() {
    // false here means that the device already plays, not that opening it failed.
    if (running) {
        return false;
    }
    // A successful Pa_Initialize has to be paired with Pa_Terminate, which is why each failing
    // exit below calls it.
    if (Pa_Initialize() != paNoError) {
        logEntry(L"PortAudioDevice Error: Could not initialise.");
        return false;
    }

    // PortAudio reports a missing API as a negative error code, so the test for less than zero
    // covers both an unknown name and an absent API.
    PaHostApiIndex apiIndex =
        hostApi == noSuchApi
            ? paHostApiNotFound
            : Pa_HostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(hostApi));
    if (apiIndex < 0) {
        // A named API that is not here (JACK without its server, a Windows API) would leave
        // every later start silent too, since the name is kept in config.txt: the default one
        // plays instead.
        const std::wstring reason =
            hostApi == noSuchApi
                ? L"There is no audio API called \"" + apiName + L"\""
                : L"The " + std::wstring(nameOf(hostApi)) + L" API is not available here";
        logEntry(L"PortAudioDevice: ", reason, L"; the APIs here: ", hostApisHere(), L".");
        apiIndex = Pa_GetDefaultHostApi();
        if (apiIndex < 0) {
            logEntry(L"PortAudioDevice Error: No audio API to use instead.");
            Pa_Terminate();
            return false;
        }
    }

    const PaHostApiInfo* apiInfo = Pa_GetHostApiInfo(apiIndex);
    if (const wchar_t* name = apiInfo != nullptr ? nameOf(apiInfo->type) : nullptr) {
        logEntry(L"PortAudioDevice: Using ", name, L" API.");
    }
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

    // Only a refused sample rate leads to the fallback; other errors are left for Pa_OpenStream to
    // report. The new rate is not local to this call, so it remains set after start returns.
    if (Pa_IsFormatSupported(nullptr, &outputParameters, sampleRate) == paInvalidSampleRate) {
        logEntry(L"44100Hz samplerate not supported, using 48000Hz.");
        sampleRate = 48000.0;
        // A second refusal is only logged: opening the stream is still tried and decides the
        // outcome.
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
        logEntry(L"PortAudioDevice: The APIs here: ", hostApisHere(), L".");
        Pa_Terminate();
        return false;
    }
    // From this call on streamCallback may run on another thread, even before running is set; it
    // reads only numOutputs and callback, so both must be in place by now.
    if (Pa_StartStream(stream) != paNoError) {
        logEntry(L"PortAudioDevice Error: Could not start stream.");
        Pa_CloseStream(stream);
        Pa_Terminate();
        return false;
    }
    // Set only once the stream has started, so that stop and outputLost can take running as proof
    // of a valid handle.
    handle = stream;
    running = true;
    const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream);
    // outputLatency is in seconds, so 0.0232 is logged as 23 ms, the fraction being cut off.
    logEntry(L"PortAudioDevice: Playing through ",
             widen(apiInfo != nullptr ? apiInfo->name : nullptr), L" on \"",
             widen(outputInfo != nullptr ? outputInfo->name : nullptr), L"\", ",
             streamInfo != nullptr ? static_cast<int>(streamInfo->outputLatency * 1000.0) : 0,
             L" ms of output latency.");
    return true;
}

// Pa_IsStreamActive answers 1 while active, 0 when not and a negative code on error, so an error
// counts as lost too. running stays true after a loss: stop has to come before the next start,
// which would otherwise refuse.
bool PortAudioDevice::outputLost() {
    // PortAudio's callback thread ends the stream on an error it cannot get past.
    return running && Pa_IsStreamActive(static_cast<PaStream*>(handle)) != 1;
}

void PortAudioDevice::stop() {
    // Makes repeated calls harmless, including the destructor's after an explicit stop.
    if (!running) {
        return;
    }
    // Pa_StopStream waits for pending buffers to finish, so the callback is no longer in use when
    // the stream is closed. Pa_Terminate comes last because the stream belongs to the session it
    // ends.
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
    // Two channels of 256 frames clear 2048 bytes. The max matters because a negative channel
    // count would turn into a huge unsigned size.
    if (out != nullptr) {
        // Cleared for as many channels as the stream has, since producers add into the block.
        std::memset(out, 0, sizeof(float) * frames * std::max(device->numOutputs, 0));
    }
    if (device->callback != nullptr) {
        device->callback->process(static_cast<const float*>(input), out, static_cast<int>(frames));
    }
    // The stream keeps running even without a producer and then plays the cleared block as
    // silence.
    return paContinue;
}

#pragma once

#include "sound/AudioDevice.h"

#include <portaudio.h>

#include <string>

// The PortAudio output: 32-bit float callback streams on the default devices of one host
// API, chosen by name.
class PortAudioDevice : public AudioDevice {
public:
    PortAudioDevice() = default;
    ~PortAudioDevice() override;
    PortAudioDevice(const PortAudioDevice&) = delete;
    PortAudioDevice& operator=(const PortAudioDevice&) = delete;

    // Matches the names without regard to case.
    void setApi(const std::wstring& name) override;
    // Opens the named host API's default output, or the default host API's when the named one
    // is not here (saying so in the log, with the ones that are).
    bool start() override;
    void stop() override;
    bool outputLost() override;

    // The host API identifier the name chose, or noSuchApi.
    int getHostApi() const { return hostApi; }
    static constexpr int noSuchApi = -1;
    // A host API name in its usual spelling ("alsa" gives "ALSA"); other names unchanged.
    static std::wstring canonicalName(const std::wstring& name);

private:
    // Fills one block on PortAudio's audio thread.
    static int streamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* timeInfo,
                              PaStreamCallbackFlags statusFlags, void* userData);

    int hostApi = paDirectSound;
    std::wstring apiName = L"DirectSound";
    bool running = false;
};

#pragma once

#include "sound/AudioDevice.h"

#include <portaudio.h>

// The PortAudio output: 32-bit float callback streams on the default devices of one host
// API, chosen by name.
class PortAudioDevice : public AudioDevice {
public:
    PortAudioDevice() = default;
    ~PortAudioDevice() override;
    PortAudioDevice(const PortAudioDevice&) = delete;
    PortAudioDevice& operator=(const PortAudioDevice&) = delete;

    void setApi(const std::wstring& name) override;
    bool start() override;
    void stop() override;

    // The PortAudio host API type identifier in use (1 is DirectSound).
    int getHostApi() const { return hostApi; }

private:
    // Fills one block on PortAudio's audio thread.
    static int streamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* timeInfo,
                              PaStreamCallbackFlags statusFlags, void* userData);

    int hostApi = paDirectSound;
    bool running = false;
};

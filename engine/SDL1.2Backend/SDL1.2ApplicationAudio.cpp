/*
 * Turns an audio API name into a configured device and starts it together with the sounder. The
 * name has to go through canonicalAudioApi first, because createAudioDevice compares it exactly.
 * The callback is set before the start, since the SDL device reports its granted format from
 * within start.
 */
#include "SDL1.2Backend/SDL1.2ApplicationAudio.h"

#include "SDL1.2Backend/SDL1.2AudioDevice.h"
#include "helper/DebugFile.h"
#include "sound/PortAudioDevice.h"
#include "sound/Sounder.h"

#include <cwctype>

std::wstring canonicalAudioApi(const std::wstring& name) {
    std::wstring lower;
    for (wchar_t c : name) {
        lower += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    // Only the SDL test uses the lowered copy: "Sdl" becomes "SDL", while other names reach
    // PortAudioDevice as given.
    const std::wstring canonical = lower == L"sdl" ? L"SDL" : PortAudioDevice::canonicalName(name);
    if (canonical != name) {
        logEntry(L"SDL1.2Application: Audio API \"", name, L"\" taken as \"", canonical, L"\".");
    }
    return canonical;
}

std::shared_ptr<AudioDevice> createAudioDevice(const std::wstring& audioApi,
                                               AudioDeviceCallback* callback) {
    std::shared_ptr<AudioDevice> device;
    if (audioApi == L"SDL") {
        device = std::make_shared<SDL1_2AudioDevice>();
        logEntry(L"SDL1.2Application: Using SDL1.2AudioDevice for sound.");
    } else {
        device = std::make_shared<PortAudioDevice>();
        logEntry(L"SDL1.2Application: Using PortAudioDevice for sound.");
    }
    device->setApi(audioApi);
    // The SDL device calls this raw pointer from its audio thread, so the callback must outlive
    // playback.
    device->setCallback(callback);
    return device;
}

bool startAudioDevice(AudioDevice& device, Sounder& sounder, bool mute) {
    sounder.setFormat(device.getNumInputs(), device.getNumOutputs(), device.getSampleRate());
    logEntry(L"SDL1.2Application: Sounder initialised.");

    // From a successful start the audio thread reads the sounder, so the sounder is not
    // written here any more: a granted format reached it through the callback beforehand.
    bool started = false;
    if (mute) {
        logEntry(L"SDL1.2Application: Mute is on; the audio device is not started.");
    } else if (device.start()) {
        logEntry(L"SDL1.2Application: Audio device started.");
        started = true;
    } else {
        logEntry(L"SDL1.2Application: Could not start audio device.");
    }
    // Read after the start, so SDL shows what it granted: 2 channels asked and 1 granted logs 1 in
    // and 1 out.
    logEntry(L"SDL1.2Application: Audio device num channels: ", device.getNumInputs(), L"(in) ",
             device.getNumOutputs(), L"(out)");
    logEntry(L"SDL1.2Application: Audio device samplerate: ", device.getSampleRate());
    // False covers both mute and a failed start.
    return started;
}

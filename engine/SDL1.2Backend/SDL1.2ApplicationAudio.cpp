#include "SDL1.2Backend/SDL1.2ApplicationAudio.h"

#include "SDL1.2Backend/SDL1.2AudioDevice.h"
#include "helper/DebugFile.h"
#include "sound/PortAudioDevice.h"
#include "sound/Sounder.h"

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
    device->setCallback(callback);
    return device;
}

void startAudioDevice(AudioDevice& device, Sounder& sounder, bool mute) {
    sounder.setFormat(device.getNumInputs(), device.getNumOutputs(), device.getSampleRate());
    logEntry(L"SDL1.2Application: Sounder initialised.");

    // From a successful start the audio thread reads the sounder, so the sounder is not
    // written here any more: a granted format reached it through the callback beforehand.
    if (mute) {
        logEntry(L"SDL1.2Application: Mute is on; the audio device is not started.");
    } else if (device.start()) {
        logEntry(L"SDL1.2Application: Audio device started.");
    } else {
        logEntry(L"SDL1.2Application: Could not start audio device.");
    }
    logEntry(L"SDL1.2Application: Audio device num channels: ", device.getNumInputs(), L"(in) ",
             device.getNumOutputs(), L"(out)");
    logEntry(L"SDL1.2Application: Audio device samplerate: ", device.getSampleRate());
}

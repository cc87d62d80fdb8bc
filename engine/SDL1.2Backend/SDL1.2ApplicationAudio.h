#pragma once

#include "sound/AudioDevice.h"

#include <memory>
#include <string>

class Sounder;

// The audio part of the application's start-up, apart from the window so that the hand-over
// between the main thread and the audio thread can be run and checked on its own.

// The audio API setting in its usual spelling ("sdl" is SDL, "alsa" is ALSA), logged when
// that differs from what was given.
std::wstring canonicalAudioApi(const std::wstring& name);

// The device the audio API names (SDL's, or PortAudio's with that host API), calling back
// into callback once it runs.
std::shared_ptr<AudioDevice> createAudioDevice(const std::wstring& audioApi,
                                               AudioDeviceCallback* callback);

// Gives the sounder the device's format and starts the device unless muted. A device that is
// granted another format tells the callback before its first block, so the callback must pass
// it on to this sounder. Whether the device plays.
bool startAudioDevice(AudioDevice& device, Sounder& sounder, bool mute);

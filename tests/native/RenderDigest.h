#pragma once

#include <string>

// A fingerprint of every sample the game's sounder gives for a fixed few seconds of notes on
// all six instruments, alone and several at once (the voices' one-voice and vector paths).
std::string renderDigest();

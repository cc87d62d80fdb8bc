/*
 * Counts presented frames over successive stretches of time and reports the first slow one. Once
 * that is told, every later call answers false, even after a restart.
 */
#include "helper/FrameRateWatch.h"

bool FrameRateWatch::framePresented(std::uint64_t micros) {
    if (told) {
        return false;
    }
    if (!watching || micros - lastFrame > stallMicros || micros < lastFrame) {
        watching = true;
        stretchStart = micros;
        lastFrame = micros;
        frames = 0;
        return false;
    }
    lastFrame = micros;
    ++frames;
    const std::uint64_t elapsed = micros - stretchStart;
    if (elapsed < stretchMicros) {
        return false;
    }
    // For example, 270 frames in 5,000,000 microseconds give 54 a second, which is under the
    // limit.
    const double rate = static_cast<double>(frames) * 1e6 / static_cast<double>(elapsed);
    // The next stretch starts with this frame.
    stretchStart = micros;
    frames = 0;
    if (rate < slowRate) {
        told = true;
        slowRate_ = rate;
        return true;
    }
    return false;
}

void FrameRateWatch::restart() {
    watching = false;
}

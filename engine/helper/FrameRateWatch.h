#pragma once

#include <cstdint>

// Notices a loop that cannot keep up: game time counts frames, so a machine that presents
// fewer than 60 a second plays the game slowed. It watches stretches of 5 s of presented
// frames and answers true once, for the first stretch whose rate stays under 55 a second.
// A stall (a frame more than 1 s after the one before: loading, a dragged window) and a
// restart (a new screen, a resting loop) begin a new stretch, so neither counts as slowness.
class FrameRateWatch {
public:
    static constexpr std::uint64_t stretchMicros = 5000000;
    static constexpr double slowRate = 55.0;
    static constexpr std::uint64_t stallMicros = 1000000;

    // A frame was presented at this time; true only for the frame that ends the first slow
    // stretch.
    bool framePresented(std::uint64_t micros);
    void restart();

    // Frames a second over the stretch that was found slow.
    double slowStretchRate() const { return slowRate_; }

private:
    bool watching = false;
    bool told = false;
    std::uint64_t stretchStart = 0;
    std::uint64_t lastFrame = 0;
    long frames = 0; // presented since stretchStart, not counting the one that began it
    double slowRate_ = 0.0;
};

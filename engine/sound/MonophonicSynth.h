#pragma once

#include <atomic>
#include <string>

// One left/right sample pair; synths add into arrays of these.
struct StereoFrame {
    float left;
    float right;
};

// A one-voice instrument. Notes are started on the game thread and rendered on the audio
// thread; playing is the only field both threads touch while a note sounds. The starter
// writes everything else first and then sets playing with release ordering; the renderer
// reads it with acquire ordering and clears it (release) when the note is over.
class MonophonicSynth {
public:
    virtual ~MonophonicSynth() = default;
    // Adds the next frames of sound to buffer.
    virtual void process(StereoFrame* buffer, int frames) = 0;
    virtual void noteOn(float frequency, int delaySamples) = 0;
    virtual void setParameter(const std::string& name, float value, bool raw) = 0;
    virtual int getNumParameters() = 0;
    virtual float getParameter(int index) = 0;
    virtual std::string getParameterName(int index) = 0;

    bool isPlaying() const { return playing.load(std::memory_order_acquire); }

protected:
    std::atomic<bool> playing{false};
};

// Interleaved float blocks and frame arrays are used interchangeably.
static_assert(sizeof(StereoFrame) == 2 * sizeof(float));

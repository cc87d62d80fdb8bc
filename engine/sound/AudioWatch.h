#pragma once

#include <cstdint>

// Decides, from what the frame thread can see, when the sound output has gone and when to try
// opening it again. It is given the time rather than reading a clock, so that the policy can be
// checked with a clock the test drives.
class AudioWatch {
public:
    struct Timing {
        // No block for this long means the device stopped calling back.
        std::uint64_t stallMs = 1500;
        // A fresh stream may take a while to ask for its first block (PulseAudio fills its
        // buffer first: about a second here).
        std::uint64_t firstBlockMs = 4000;
        // Wait before the first try, doubling after each failure up to the longest.
        std::uint64_t firstRetryMs = 1000;
        std::uint64_t longestRetryMs = 8000;
        // A calm moment (a new screen) tries at once, but not more often than this.
        std::uint64_t calmGapMs = 1000;
    };

    enum class Verdict {
        Fine,
        // The output has just gone: say so once.
        Lost,
        // Start opening the device again now.
        Reopen,
    };

    AudioWatch() = default;
    explicit AudioWatch(const Timing& timing) : timing(timing) {}

    // The device was opened (at start-up or again): watching starts.
    void playing(std::uint64_t nowMs, std::uint64_t beats);
    // Once a frame with the callback's block count and whether the back end itself says its
    // output is gone.
    Verdict check(std::uint64_t nowMs, std::uint64_t beats, bool backendLost);
    // The game reached a moment where a reopen disturbs nothing.
    void calmMoment() { calmPending = true; }
    void reopenFailed(std::uint64_t nowMs);

    bool isSilent() const { return state == State::Lost || state == State::Reopening; }
    bool isReopening() const { return state == State::Reopening; }
    // How long the next wait is after a failed try.
    std::uint64_t retryDelayMs() const { return retryDelay; }
    // Whether the loss was a stopped callback (rather than the back end's own word).
    bool stalled() const { return lostByStall; }

private:
    enum class State { Idle, Playing, Lost, Reopening };

    Timing timing;
    State state = State::Idle;
    std::uint64_t lastBeats = 0;
    bool sawBlock = false;
    std::uint64_t lastBeatMs = 0;
    std::uint64_t lastCheckMs = 0;
    std::uint64_t retryAtMs = 0;
    std::uint64_t retryDelay = 0;
    std::uint64_t lastAttemptMs = 0;
    bool attempted = false;
    bool calmPending = false;
    bool lostByStall = false;
};

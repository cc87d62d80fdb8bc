/*
 * Turns one clock reading and block count per frame into a verdict on the sound output. playing
 * arms the watch, check reports a loss once and later asks for a reopen, and after that it answers
 * Fine until the caller reports back through playing or reopenFailed. The state moves only in
 * these three; calmMoment just leaves a flag for check.
 */
#include "sound/AudioWatch.h"

#include <algorithm>

void AudioWatch::playing(std::uint64_t nowMs, std::uint64_t beats) {
    state = State::Playing;
    lastBeats = beats;
    sawBlock = false;
    lastBeatMs = nowMs;
    lastCheckMs = nowMs;
    attempted = false;
    calmPending = false;
}

AudioWatch::Verdict AudioWatch::check(std::uint64_t nowMs, std::uint64_t beats, bool backendLost) {
    switch (state) {
    case State::Idle:
    case State::Reopening:
        return Verdict::Fine;
    case State::Playing: {
        const std::uint64_t sinceCheck = nowMs - lastCheckMs;
        lastCheckMs = nowMs;
        if (beats != lastBeats) {
            lastBeats = beats;
            lastBeatMs = nowMs;
            sawBlock = true;
        } else if (sinceCheck > timing.stallMs) {
            // The frame thread itself was away (a long load, a suspended machine): what it did
            // not watch is no evidence of a stall.
            lastBeatMs = nowMs;
        }
        const std::uint64_t limit = sawBlock ? timing.stallMs : timing.firstBlockMs;
        const bool stall = nowMs - lastBeatMs >= limit;
        if (!backendLost && !stall) {
            return Verdict::Fine;
        }
        state = State::Lost;
        lostByStall = !backendLost;
        retryDelay = timing.firstRetryMs;
        retryAtMs = nowMs + retryDelay;
        calmPending = false;
        return Verdict::Lost;
    }
    case State::Lost: {
        const bool calmTry =
            calmPending && (!attempted || nowMs - lastAttemptMs >= timing.calmGapMs);
        // Spent even when the gap refuses it, so a calm moment that comes too early is dropped,
        // not postponed.
        calmPending = false;
        if (!calmTry && nowMs < retryAtMs) {
            return Verdict::Fine;
        }
        state = State::Reopening;
        attempted = true;
        lastAttemptMs = nowMs;
        return Verdict::Reopen;
    }
    }
    return Verdict::Fine;
}

void AudioWatch::reopenFailed(std::uint64_t nowMs) {
    state = State::Lost;
    // With the default timing the waits run 1000, 2000, 4000, 8000 ms and then stay at 8000.
    retryDelay = std::min(retryDelay * 2, timing.longestRetryMs);
    retryAtMs = nowMs + retryDelay;
}

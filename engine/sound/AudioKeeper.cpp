/*
 * Watches a sound device through its beat counter and its own loss report, and reopens it on a
 * separate thread when the watch asks for that. While a reopening runs, frame() only polls a flag.
 * The worker leaves its outcome in plain fields and raises the flag last; the thread is then
 * joined and the watch told how it went.
 */
#include "sound/AudioKeeper.h"

#include "helper/DebugFile.h"
#include "sound/AudioDevice.h"

#include <chrono>

AudioKeeper::AudioKeeper(AudioDevice& device, BackendThread::Creator* threads,
                         const AudioWatch::Timing& timing)
    : device(device), threads(threads), watch(timing) {}

AudioKeeper::~AudioKeeper() {
    // The worker uses this object and the device, so destruction waits for it, and the device must
    // outlive the keeper.
    finish();
}

void AudioKeeper::started(std::uint64_t nowMs) {
    watch.playing(nowMs, beats.load(std::memory_order_relaxed));
}

void AudioKeeper::frame(std::uint64_t nowMs) {
    if (watch.isReopening()) {
        if (reopenDone.load(std::memory_order_acquire)) {
            reopenFinished(nowMs);
        }
        // Returning here also keeps outputLost() from being called while the worker reopens the
        // device.
        return;
    }
    switch (watch.check(nowMs, beats.load(std::memory_order_relaxed), device.outputLost())) {
    case AudioWatch::Verdict::Fine:
        return;
    case AudioWatch::Verdict::Lost:
        if (watch.stalled()) {
            logEntry(L"AudioKeeper: The audio device stopped calling back (the sound server went "
                     L"away?); the game is silent until it opens again.");
        } else {
            logEntry(L"AudioKeeper: The audio output is gone (the sound server went away?); the "
                     L"game is silent until it opens again.");
        }
        return;
    case AudioWatch::Verdict::Reopen:
        break;
    }
    // Without a thread source each attempt counts as failed, but the log says so only once.
    if (threads == nullptr) {
        if (!saidNoThreads) {
            logEntry(L"AudioKeeper: No thread to open the audio device again on; staying silent.");
            saidNoThreads = true;
        }
        watch.reopenFailed(nowMs);
        return;
    }
    logEntry(L"AudioKeeper: Opening the audio device again.");
    // This must be cleared before the thread starts, or the flag left from the previous reopening
    // would end this one at once.
    reopenDone.store(false, std::memory_order_relaxed);
    reopenThread = threads->create();
    if (!reopenThread || !reopenThread->start(reopenEntry, L"audio reopen", this)) {
        reopenThread.reset();
        watch.reopenFailed(nowMs);
        return;
    }
}

int AudioKeeper::reopenEntry(void* data) {
    auto* keeper = static_cast<AudioKeeper*>(data);
    const auto begin = std::chrono::steady_clock::now();
    keeper->reopenOpened = keeper->device.reopen();
    keeper->reopenMillis = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - begin)
                                                .count());
    // The release pairs with the acquire in frame(), making both result fields visible there, so
    // it must follow their writes.
    keeper->reopenDone.store(true, std::memory_order_release);
    return 0;
}

void AudioKeeper::reopenFinished(std::uint64_t nowMs) {
    // The thread has returned from its work; this only collects it.
    reopenThread->waitToFinish();
    reopenThread.reset();
    if (reopenOpened) {
        logEntry(L"AudioKeeper: The audio device is open again (in ", reopenMillis, L" ms).");
        watch.playing(nowMs, beats.load(std::memory_order_relaxed));
    } else {
        // The watch is told first, so the delay logged below is read after this failure has been
        // counted.
        watch.reopenFailed(nowMs);
        logEntry(L"AudioKeeper: Could not open the audio device again (in ", reopenMillis,
                 L" ms); next try in ", watch.retryDelayMs() / 1000.0, L" s.");
    }
}

void AudioKeeper::finish() {
    // A thread already collected leaves the pointer empty, so a repeated call does nothing.
    if (reopenThread) {
        reopenThread->waitToFinish();
        reopenThread.reset();
    }
}
